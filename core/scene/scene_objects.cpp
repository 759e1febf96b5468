#include "core/scene/scene_objects.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

#include "core/scene/coordinate.h"
#include "core/scene/scene_text.h"
#include "textfile/line_marks.h"
#include "textfile/text.h"

namespace core {

using textfile::scanFor;

namespace {

constexpr std::string_view kObject = "Object";
constexpr std::string_view kPosition = "Position:";
constexpr std::string_view kModel = "model=";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view withoutLeadingBlanks(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.substr(i);
}

std::string_view trimmed(std::string_view s) {
    s = withoutLeadingBlanks(s);
    size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

// Exactly three numbers, split at runs of spaces and tabs.
bool readPosition(std::string_view rest, SceneObject& object) {
    std::string_view parts[3];
    size_t n = 0;
    rest = trimmed(rest);
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !isBlank(rest[end])) ++end;
        if (n == 3 || !isDecimalNumber(rest.substr(0, end))) return false;
        parts[n++] = rest.substr(0, end);
        rest = withoutLeadingBlanks(rest.substr(end));
    }
    if (n != 3) return false;
    object.x = parts[0];
    object.y = parts[1];
    object.z = parts[2];
    object.hasPosition = true;
    return true;
}

// A line: where it starts, its text without the line break, and where the next begins.
struct Line {
    size_t start = 0;
    std::string_view text;
    size_t next = 0;
};

// The next "\n" from `from`, or `size`.
inline size_t nextLineBreak(const char* data, size_t from, size_t size) {
    return textfile::nextByteOf(reinterpret_cast<const unsigned char*>(data), size, from, '\n', '\n');
}

inline Line lineAt(std::string_view text, size_t start) {
    const size_t end = nextLineBreak(text.data(), start, text.size());
    const bool broken = end < text.size();
    size_t textEnd = end;
    if (broken && textEnd > start && text[textEnd - 1] == '\r') --textEnd;
    return {start, text.substr(start, textEnd - start), broken ? end + 1 : text.size()};
}

// "{" or "}" and nothing but spaces and tabs after it (usually nothing at all).
inline bool onlyBlanksAfterFirst(std::string_view t) {
    for (size_t i = 1; i < t.size(); ++i)
        if (!isBlank(t[i])) return false;
    return true;
}

inline bool startsWith(std::string_view s, std::string_view with) {
    return s.size() >= with.size() && std::memcmp(s.data(), with.data(), with.size()) == 0;
}

uint32_t lineOf(std::string_view text, size_t at) {
    return 1 + static_cast<uint32_t>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(at), '\n'));
}

}  // namespace

namespace {

// Which objects read are kept: every one, or those whose "Object" lines are
// among `lines` (sorted, each once), met in the order of their lines.
struct Keep {
    const std::vector<uint32_t>* lines = nullptr;
    size_t next = 0;

    bool operator()(uint32_t line) {
        if (!lines) return true;
        while (next < lines->size() && (*lines)[next] < line) ++next;
        return next < lines->size() && (*lines)[next] == line;
    }
};

// Where reading a part of the text ended.
struct PartEnd {
    bool stopped = false;  // at the line it was to stop at, outside any block
    uint32_t lines = 0;    // lines read
    size_t objects = 0;    // objects read
    int depth = 0;         // inside a block at the end when above zero...
    uint32_t openLine = 0; // ...the line that block began on
};

// The count line, before any object is read.
SceneObjects startReading(std::string_view text) {
    SceneObjects out;
    const CountLine countLine = findCountLine(text);
    out.count = countLine.count;
    if (out.count) {
        out.countLine = lineOf(text, countLine.raisable ? countLine.numberAt : countLine.markerAt);
    } else {
        out.problems.push_back({SceneProblemKind::noCountLine, 1});
    }
    return out;
}

// Every object from `from` (a line's start, outside any block), those
// `keep` wants added to `out` in the file's order, its lines counted from 1
// there; until the end, or until the line at `stop` when it is reached
// outside any block.
PartEnd readPart(std::string_view text, size_t from, size_t stop, SceneObjects& out, Keep keep) {
    PartEnd end;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    // The line from `at`: its text (without leading blanks when `first` is
    // past them), where the next starts, and one problem for it when it holds
    // bytes that end a text.
    struct Taken {
        std::string_view t;
        size_t textEnd, next;
    };
    textfile::LineMarks marks(bytes, size);
    const auto take = [&](size_t at, size_t first, uint32_t lineNo) {
        size_t brk = marks.nextStop(first);
        while (brk < size && bytes[brk] != '\n') {
            if (textfile::endsTextAt(bytes, brk)) {
                // One problem for the line: the rest of it is only passed
                // over, so a line full of such bytes costs one look.
                out.problems.push_back({SceneProblemKind::terminatorByte, lineNo});
                brk = nextLineBreak(text.data(), brk, size);
                break;
            }
            brk = marks.nextStop(brk + 1);
        }
        const size_t textEnd = brk < size && brk > at && bytes[brk - 1] == '\r' ? brk - 1 : brk;
        const size_t t = std::min(first, textEnd);  // a "\r" or "\n" is never a blank
        return Taken{text.substr(t, textEnd - t), textEnd, brk < size ? brk + 1 : size};
    };

    SceneObject current;
    int depth = 0;  // inside an object's block when above zero
    bool positionSeen = false, modelSeen = false;
    uint32_t lineNo = 0;
    for (size_t start = from; start < text.size();) {
        if (start == stop && depth == 0) {
            end.stopped = true;
            break;
        }
        // The blanks that start a line are passed over once (many lines start with a few).
        const size_t lineStart = start;
        const Taken line = take(start, marks.nextNonBlank(start), ++lineNo);
        const std::string_view t = line.t;
        start = line.next;
        if (depth == 0) {
            if (t.size() <= kObject.size() || !startsWith(t, kObject) || !isBlank(t[kObject.size()])) continue;
            // An object only with its "{" on the next line: blanks, "{", blanks.
            const size_t brace = marks.nextNonBlank(start);
            const size_t afterBrace = brace < size && bytes[brace] == '{' ? marks.nextNonBlank(brace + 1) : brace;
            const bool braceLine = brace < size && bytes[brace] == '{' &&
                                   (afterBrace == size || bytes[afterBrace] == '\n' ||
                                    (bytes[afterBrace] == '\r' && afterBrace + 1 < size && bytes[afterBrace + 1] == '\n'));
            if (!braceLine) {
                out.problems.push_back({SceneProblemKind::objectWithoutBrace, lineNo});
                continue;
            }
            current = SceneObject{};
            current.name = t.substr(kObject.size() + 1);
            current.line = lineNo;
            current.begin = static_cast<uint32_t>(lineStart);
            positionSeen = modelSeen = false;
            // That line holds nothing else, so no byte that ends a text.
            start = afterBrace == size ? size : afterBrace + (bytes[afterBrace] == '\n' ? 1 : 2);
            ++lineNo;
            depth = 1;
            continue;
        }
        if (!t.empty() && (t[0] == '{' || t[0] == '}')) {
            if (!onlyBlanksAfterFirst(t)) continue;
            if (t[0] == '{') {
                ++depth;
            } else if (--depth == 0) {
                current.end = static_cast<uint32_t>(line.textEnd);
                if (!positionSeen) out.problems.push_back({SceneProblemKind::noPosition, current.line});
                else if (!current.hasPosition) out.problems.push_back({SceneProblemKind::badPosition, current.line});
                if (!modelSeen) out.problems.push_back({SceneProblemKind::noModel, current.line});
                ++end.objects;
                if (keep(current.line)) out.objects.push_back(current);
            }
        } else if (!positionSeen && startsWith(t, kPosition)) {
            positionSeen = true;
            readPosition(t.substr(kPosition.size()), current);
        } else if (!modelSeen && startsWith(t, kModel)) {
            modelSeen = true;
            current.model = t.substr(kModel.size());
            current.hasModel = true;
        }
    }
    end.lines = lineNo;
    end.depth = depth;
    end.openLine = current.line;
    return end;
}

// What is known once every line has been read.
void finishReading(SceneObjects& out, const PartEnd& end) {
    if (end.depth > 0) out.problems.push_back({SceneProblemKind::unclosedBlock, end.openLine});
    if (out.count && *out.count != static_cast<int64_t>(end.objects))
        out.problems.push_back({SceneProblemKind::countMismatch, out.countLine});
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const SceneProblem& a, const SceneProblem& b) { return a.line < b.line; });
}

// Room for the objects the count line promises and a few more (a count a
// little short is common), within what the text can hold, so the list is not
// copied as it grows: room not filled is never touched.
size_t roomForObjects(const SceneObjects& read, size_t textBytes) {
    if (!read.count || *read.count <= 0) return 0;
    const size_t promised = static_cast<size_t>(*read.count);
    return std::min(promised + promised / 8 + 64, textBytes / 16 + 1);
}

// Every object read that `keep` wants. One reader for every caller (the
// program's size counts too).
SceneObjects readObjects(std::string_view text, Keep keep) {
    SceneObjects out = startReading(text);
    out.objects.reserve(keep.lines ? keep.lines->size() : roomForObjects(out, text.size()));
    finishReading(out, readPart(text, 0, std::string_view::npos, out, keep));
    return out;
}

// The start of the first line at or after `near` that an object could begin
// on ("Object" and a space or tab, after any); the text's size when none does.
size_t objectLineFrom(std::string_view text, size_t near) {
    size_t at = near == 0 ? 0 : nextLineBreak(text.data(), near - 1, text.size()) + 1;
    while (at < text.size()) {
        const Line line = lineAt(text, at);
        const std::string_view t = withoutLeadingBlanks(line.text);
        if (t.size() > kObject.size() && startsWith(t, kObject) && isBlank(t[kObject.size()])) return at;
        at = line.next;
    }
    return text.size();
}

}  // namespace

// A large scene is read in two parts side by side. The second starts at an
// "Object" line; the first stops there when it finds it outside any block,
// as it almost always does, and the two are joined. When that line lies
// inside a block, the first reads on to the end and the second is not used.
SceneObjects readSceneObjectsInTwoParts(std::string_view text, size_t near) {
    const size_t split = objectLineFrom(text, std::min(near, text.size()));
    if (split >= text.size()) return readSceneObjects(text, std::string_view::npos);
    SceneObjects out = startReading(text);
    const size_t room = roomForObjects(out, text.size());
    out.objects.reserve(room);
    SceneObjects rest;  // its lines counted from 1 at the split
    rest.objects.reserve(static_cast<size_t>(static_cast<double>(room) * static_cast<double>(text.size() - split) /
                                             static_cast<double>(text.size())));
    PartEnd end;
    size_t first = 0;  // objects of the first part
    std::thread other;
    try {
        other = std::thread([&] {
            end = readPart(text, 0, split, out, Keep{});
            first = out.objects.size();
            if (!end.stopped || split == 0) return;
            // While the second part may still be read, the list is made as
            // long as both will likely need (as dense as the first part,
            // within the room kept): joining them then copies into memory
            // already touched, which on a large map costs a good part of
            // the copy. Within the room kept, nothing is allocated.
            const double likely = static_cast<double>(first) * static_cast<double>(text.size() - split) /
                                  static_cast<double>(split);
            out.objects.resize(std::min(out.objects.capacity(), first + static_cast<size_t>(likely)));
        });
    } catch (const std::system_error&) {
        return readSceneObjects(text, std::string_view::npos);  // no thread: in one go
    }
    const PartEnd restEnd = readPart(text, split, std::string_view::npos, rest, Keep{});
    other.join();
    if (end.stopped) {
        out.objects.resize(first + rest.objects.size());
        for (size_t i = 0; i < rest.objects.size(); ++i) {
            out.objects[first + i] = rest.objects[i];
            out.objects[first + i].line += end.lines;
        }
        for (SceneProblem p : rest.problems) {
            p.line += end.lines;
            out.problems.push_back(p);
        }
        end = {true, end.lines + restEnd.lines, end.objects + restEnd.objects, restEnd.depth,
               restEnd.openLine + end.lines};
    }
    finishReading(out, end);
    return out;
}

SceneObjects readSceneObjects(std::string_view text, size_t twoPartsFrom) {
    if (text.size() >= twoPartsFrom) return readSceneObjectsInTwoParts(text, text.size() / 2);
    return readObjects(text, Keep{});
}

SceneObjects readSceneObjectsOnLines(std::string_view text, std::vector<uint32_t> lines) {
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return readObjects(text, Keep{&lines});
}

}  // namespace core

namespace core {

const SceneObject* objectOnLine(const SceneObjects& read, uint32_t line) {
    const auto found = std::lower_bound(read.objects.begin(), read.objects.end(), line,
                                        [](const SceneObject& o, uint32_t l) { return o.line < l; });
    return found != read.objects.end() && found->line == line ? &*found : nullptr;
}

RemovedObjects withObjectsRemoved(std::string_view text, const std::vector<uint32_t>& givenLines) {
    RemovedObjects out;
    // Each line once, however often it was given.
    std::vector<uint32_t> lines(givenLines);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // The number the add raised is the one lowered.
    const CountLine countLine = findCountLine(text);
    if (!countLine.raisable) {
        out.refusal = RemoveRefusal::unusualCountLine;
        return out;
    }
    const int32_t count = *countLine.count;
    const size_t numberStart = countLine.numberAt;
    const std::string_view number = text.substr(numberStart, countLine.numberSize);
    if (static_cast<int64_t>(count) < static_cast<int64_t>(lines.size())) {
        out.refusal = RemoveRefusal::countBelowRemoved;
        return out;
    }

    const SceneObjects read = readSceneObjects(text);
    std::vector<std::pair<size_t, size_t>> cuts;  // byte ranges to take out
    for (const uint32_t line : lines) {
        const SceneObject* found = objectOnLine(read, line);
        if (!found) {
            out.refusal = RemoveRefusal::notAnObject;
            out.line = line;
            return out;
        }
        size_t from = found->begin, to = found->end;
        if (from >= 2 && text.compare(from - 2, 2, "\r\n") == 0) from -= 2;
        else if (from >= 1 && text[from - 1] == '\n') from -= 1;
        else if (text.compare(to, 2, "\r\n") == 0) to += 2;  // the block on line 1 takes the break after it
        else if (to < text.size() && text[to] == '\n') to += 1;
        cuts.emplace_back(from, to);
    }
    std::sort(cuts.begin(), cuts.end());
    for (const auto& [from, to] : cuts)
        if (from <= numberStart && numberStart < to) {  // a count line inside a block taken out
            out.refusal = RemoveRefusal::unusualCountLine;
            return out;
        }

    out.count = static_cast<int32_t>(static_cast<int64_t>(count) - static_cast<int64_t>(lines.size()));
    const std::string newNumber = textfile::numberToText(out.count);
    size_t at = 0;
    out.text.reserve(text.size() + newNumber.size());
    const auto copyUpTo = [&](size_t to) {
        // The count's number is written anew where it stands.
        if (at <= numberStart && numberStart < to) {
            out.text.append(text.substr(at, numberStart - at));
            out.text.append(newNumber);
            at = numberStart + number.size();
        }
        if (to > at) out.text.append(text.substr(at, to - at));
        at = std::max(at, to);
    };
    for (const auto& [from, to] : cuts) {
        copyUpTo(from);
        at = std::max(at, to);
    }
    copyUpTo(text.size());
    // The number lowered must be the count as it is read afterwards: a file
    // whose count the add does not raise where it is read is left alone.
    if (readObjectCount(out.text) != out.count) {
        out.text.clear();
        out.refusal = RemoveRefusal::unusualCountLine;
    }
    return out;
}

}  // namespace core

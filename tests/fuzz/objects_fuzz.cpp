// The scene-object reader over any bytes: it never fails, every object's
// block lies inside the text and starts with its "Object" line, blocks come in
// order without overlapping, and every problem names a line of the text.
// Taking out every object it found lowers the count line by as many, read
// back as the add reads it. A change of any kind (name, position, offset,
// model, yaw, turn, chosen from the input's own hash) to any object changes
// only the bytes of those fields, and the reader reads the new values back;
// it is refused only for a reason the object gives. Copies of an object read
// back as one object each, moved and renamed as asked. Read in two parts,
// split anywhere, it reads the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// FNV-1a: every mutation of the input picks other choices.
uint64_t hashOf(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

core::ObjectChange changeFrom(uint64_t choice) {
    core::ObjectChange change;
    if (choice & 1) change.name = "n" + std::to_string(choice % 97);
    if (choice & 2) change.x = (choice & 64) ? "-3.25" : "2147483647";
    if (choice & 4) change.by = {{"0.5", "-1", (choice & 128) ? "-0.000" : "7"}};
    if (choice & 8) change.model = "m.mdl";
    if (choice & 16) change.yaw = static_cast<double>((choice >> 8) % 720) / 2;
    if (choice & 32) change.turn = (choice & 256) ? 45.0 : -1.5;
    return change;
}

struct Expected {
    std::vector<core::ObjectChangeRefusal> reasons;  // why it may be refused; none: it may not
    std::string text;                                // otherwise
    std::string x, y, z;                             // the position read back
    std::optional<double> yaw;                       // the yaw written
};

// What a change to `o` must give, worked out field by field from the reader's views.
Expected expectedOf(std::string_view text, const core::SceneObject& o, const core::ObjectChange& change,
                    uint32_t times) {
    using R = core::ObjectChangeRefusal;
    Expected e;
    struct Replacement {
        size_t at, size;
        std::string with;
    };
    std::vector<Replacement> replacements;
    const auto at = [&](std::string_view part) { return static_cast<size_t>(part.data() - text.data()); };
    if (change.name) replacements.push_back({at(o.name), o.name.size(), *change.name});
    e.x = o.x, e.y = o.y, e.z = o.z;
    if (change.x || change.by) {
        if (!o.hasPosition) e.reasons.push_back(R::noPosition);
        std::string* values[3] = {&e.x, &e.y, &e.z};
        const std::string_view old[3] = {o.x, o.y, o.z};
        if (change.x) *values[0] = *change.x;
        for (int k = 0; change.by && o.hasPosition && k < 3; ++k) {
            std::optional<std::string> step = core::coordinateTimes((*change.by)[static_cast<size_t>(k)], times);
            std::optional<std::string> sum = step ? core::coordinateSum(*values[k], *step) : std::nullopt;
            if (!sum) {
                e.reasons.push_back(R::beyondRange);
                break;
            }
            *values[k] = *sum;
        }
        for (int k = 0; o.hasPosition && k < 3; ++k)
            if (*values[k] != old[k]) replacements.push_back({at(old[k]), old[k].size(), *values[k]});
    }
    if (change.model) {
        if (!o.hasModel) e.reasons.push_back(R::noModel);
        else replacements.push_back({at(o.model), o.model.size(), *change.model});
    }
    if (change.yaw || change.turn) {
        const std::optional<std::array<std::string_view, 4>> q = core::quaternionOf(text, o);
        if (!q) {
            e.reasons.push_back(R::noOrientation);
        } else {
            std::optional<double> now = change.yaw ? change.yaw : core::yawOf((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
            if (change.turn && !now) e.reasons.push_back(R::tilted);
            e.yaw = change.turn ? now.value_or(0) + *change.turn * times : change.yaw.value_or(0);
            const std::array<std::string, 4> numbers = core::quaternionOfYaw(*e.yaw);
            for (size_t k = 0; k < 4; ++k) replacements.push_back({at((*q)[k]), (*q)[k].size(), numbers[k]});
        }
    }
    std::sort(replacements.begin(), replacements.end(), [](auto& a, auto& b) { return a.at > b.at; });
    e.text = text;
    for (const Replacement& r : replacements) e.text.replace(r.at, r.size, r.with);
    return e;
}

// Three decimals hold a yaw to about 0.12 degree, and a yaw is read as the
// tenth (a whole degree where one fits) whose numbers they are: what is read
// back is within 0.15 degree of any yaw written.
bool sameYaw(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d) < 0.15;
}

void checkChange(std::string_view text, const core::SceneObjects& read, const core::SceneObject& o,
                 uint64_t choice) {
    const core::ObjectChange change = changeFrom(choice);
    const Expected e = expectedOf(text, o, change, 1);
    const core::ChangedObjects changed = core::withObjectsChanged(text, {o.line}, change);
    if (changed.refusal != core::ObjectChangeRefusal::none) {
        check(std::find(e.reasons.begin(), e.reasons.end(), changed.refusal) != e.reasons.end());
        check(changed.line == o.line);
        return;
    }
    check(e.reasons.empty());
    check(changed.text == e.text);
    const core::SceneObjects again = core::readSceneObjects(changed.text);
    check(again.objects.size() == read.objects.size());
    for (const core::SceneObject& a : again.objects) {
        if (a.line != o.line) continue;
        check(a.name == (change.name ? std::string_view(*change.name) : o.name));
        check(a.x == e.x && a.y == e.y && a.z == e.z);
        check(a.model == (change.model ? std::string_view(*change.model) : o.model));
        if (e.yaw) {
            const auto q = core::quaternionOf(changed.text, a);
            check(q.has_value());
            const std::optional<double> yaw = core::yawOf((*q)[0], (*q)[1], (*q)[2], (*q)[3]);
            check(yaw && sameYaw(*yaw, *e.yaw));
        }
    }
}

// Copies 1..3 of an object, moved and turned i times: each reads back alone
// as one object with the name and position asked.
void checkCopies(std::string_view text, const core::SceneObject& o, uint64_t choice) {
    core::ObjectChange change = changeFrom(choice);
    change.x.reset();
    change.yaw.reset();
    const uint32_t count = 1 + static_cast<uint32_t>((choice >> 40) % 3);
    const core::DuplicatedObject copies = core::copiesOfObject(text, o.line, count, change);
    if (copies.refusal != core::ObjectChangeRefusal::none) {
        bool justified = false;
        for (uint32_t i = 1; i <= count; ++i) {
            const Expected e = expectedOf(text, o, change, i);
            justified |= std::find(e.reasons.begin(), e.reasons.end(), copies.refusal) != e.reasons.end();
        }
        check(justified);
        return;
    }
    check(copies.copies.size() == count);
    for (uint32_t i = 1; i <= count; ++i) {
        const Expected e = expectedOf(text, o, change, i);
        check(e.reasons.empty());
        // The copy is the block's own bytes, changed as the object itself would be.
        check(copies.copies[i - 1] == std::string_view(e.text).substr(o.begin, o.end - o.begin + (e.text.size() - text.size())));
        const core::SceneObjects alone = core::readSceneObjects(copies.copies[i - 1]);
        check(!alone.objects.empty());
        const core::SceneObject& c = alone.objects.front();
        check(c.name == (change.name ? std::string_view(*change.name) : o.name));
        check(c.x == e.x && c.y == e.y && c.z == e.z);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const core::SceneObjects read = core::readSceneObjects(text);
    const uint32_t lines = 1 + static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n'));
    size_t after = 0;
    uint32_t lastLine = 0;
    for (const core::SceneObject& o : read.objects) {
        check(o.begin >= after && o.begin < o.end && o.end <= text.size());
        check(o.begin == 0 || text[o.begin - 1] == '\n');
        const std::string_view block = text.substr(o.begin, o.end - o.begin);
        const size_t object = block.find_first_not_of(" \t");
        check(object != std::string_view::npos && block.compare(object, 6, "Object") == 0);
        // Its last line is its closing brace (with any spaces and tabs around it).
        const std::string_view last = block.substr(block.rfind('\n') + 1);
        check(last.find_first_not_of(" \t\r") != std::string_view::npos &&
              last.substr(last.find_first_not_of(" \t")).substr(0, 1) == "}" &&
              last.find_first_not_of(" \t}") == std::string_view::npos);
        check(o.line > lastLine && o.line <= lines);
        // The name is a view into the object's own line.
        check(o.name.data() >= text.data() + o.begin && o.name.data() + o.name.size() <= text.data() + o.end);
        after = o.end;
        lastLine = o.line;
    }
    for (const core::SceneProblem& p : read.problems) check(p.line >= 1 && p.line <= lines);
    // Read in two parts, split where the input's hash says: the same read.
    const core::SceneObjects halves = core::readSceneObjectsInTwoParts(text, size ? hashOf(text) % size : 0);
    check(halves.objects.size() == read.objects.size() && halves.problems.size() == read.problems.size() &&
          halves.count == read.count && halves.countLine == read.countLine);
    // The same views: the same bytes of the text, not only equal ones.
    const auto same = [](std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); };
    for (size_t i = 0; i < read.objects.size(); ++i) {
        const core::SceneObject &a = halves.objects[i], &b = read.objects[i];
        check(a.line == b.line && a.begin == b.begin && a.end == b.end && same(a.name, b.name) && same(a.x, b.x) &&
              same(a.y, b.y) && same(a.z, b.z) && same(a.model, b.model) && a.hasPosition == b.hasPosition &&
              a.hasModel == b.hasModel);
    }
    for (size_t i = 0; i < read.problems.size(); ++i)
        check(halves.problems[i].kind == read.problems[i].kind && halves.problems[i].line == read.problems[i].line);

    std::vector<uint32_t> all;
    for (const core::SceneObject& o : read.objects) all.push_back(o.line);
    const core::RemovedObjects removed = core::withObjectsRemoved(text, all);
    if (removed.refusal == core::RemoveRefusal::none) {
        check(removed.count == static_cast<int32_t>(*read.count - static_cast<int64_t>(all.size())));
        check(core::readObjectCount(removed.text) == removed.count);
        check(removed.text.size() <= text.size() + 11);  // at most a longer number (digits and a sign)
    }
    // Each of the first objects with its own choice of change, so that a
    // field a mutation left readable is tried often.
    uint64_t choice = hashOf(text);
    for (size_t i = 0; i < read.objects.size() && i < 8; ++i) {
        checkChange(text, read, read.objects[i], choice);
        checkCopies(text, read.objects[i], choice >> 3);
        choice = choice * 6364136223846793005ull + 1442695040888963407ull;
    }

    // The first object with a position, moved along X and renamed.
    for (const core::SceneObject& o : read.objects) {
        if (!o.hasPosition) continue;
        core::ObjectChange change;
        change.by = {{"1", "0", "0"}};
        change.name = "moved";
        const core::ChangedObjects changed = core::withObjectsChanged(text, {o.line}, change);
        if (changed.refusal != core::ChangedObjects{}.refusal) break;  // beyond the range
        // Each number is the exact sum ("-0" plus 0 is "0"); every other byte as it was.
        const std::string_view old[3] = {o.x, o.y, o.z};
        const char* by[3] = {"1", "0", "0"};
        std::string sums[3];
        for (int k = 0; k < 3; ++k) {
            const std::optional<std::string> sum = core::coordinateSum(old[k], by[k]);
            check(sum.has_value());
            sums[k] = *sum;
        }
        std::string want(text);
        for (int k = 2; k >= 0; --k) want.replace(static_cast<size_t>(old[k].data() - text.data()), old[k].size(), sums[k]);
        want.replace(static_cast<size_t>(o.name.data() - text.data()), o.name.size(), "moved");
        check(changed.text == want);
        const core::SceneObjects again = core::readSceneObjects(changed.text);
        check(again.objects.size() == read.objects.size());
        for (const core::SceneObject& a : again.objects)
            if (a.line == o.line) check(a.name == "moved" && a.x == sums[0] && a.y == sums[1] && a.z == sums[2]);
        break;
    }
    return 0;
}

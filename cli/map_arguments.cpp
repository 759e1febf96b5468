// The arguments most commands share: the game folder, the map, the encoding.
#include <algorithm>
#include <cctype>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/user_path.h"
#include "core/scene/coordinate.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/settings.h"
#include "core/texts/messages.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

// The folder that comes back may be empty: without --game, whatever the settings hold is handed on
// as it is.
Text gameFolder(const Arguments& a) {
    if (a.game.empty()) {
        const core::LoadedGameFolder loaded = core::loadGameFolder();
        if (loaded.unreadable) throw Refused(utf8(core::kSettingsUnreadableMessage) + shownPath(core::settingsFilePath()));
        return loaded.folder;
    }
    // The program has moved to its own folder by now, so a relative --game is resolved from where
    // the user started it.
    const std::string absolute = normalPath(pathFromStart(a.startedIn, a.game));
    Text folder;
    if (!textfile::utf8ToGbk(absolute, folder))
        throw WrongUsage(utf8(core::kFolderNotGbkMessage) + a.game);
    return folder;
}

// Takes a map's number, id or name and gives its index counted from 0, so "1" becomes 0; nullopt
// when nothing matches.
std::optional<int32_t> mapIndex(const std::string& given) {
    Text gbk;
    if (!textfile::utf8ToGbk(given, gbk) || gbk.empty()) return std::nullopt;
    const bool digits = gbk.find_first_not_of("0123456789") == Text::npos;
    // Two digits at most keep stoi within range. A short number outside 1 to kMapCount ends here,
    // while a longer run of digits is still compared with ids and names.
    if (digits && gbk.size() <= 2) {
        const int n = std::stoi(gbk);
        if (n >= 1 && n <= core::kMapCount) return n - 1;
        return std::nullopt;
    }
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    for (int32_t i = 0; i < core::kMapCount; ++i) {
        const Text id = core::mapIdForIndex(i);
        // Only the id is matched without regard to case. The name is compared in the bytes given,
        // because the second byte of a GBK character can fall among the ASCII letters and lowering
        // would change it.
        Text lower = gbk;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == id || gbk == textfile::member(names, i + 1)) return i;
    }
    return std::nullopt;
}

TableEncoding encodingGiven(const Arguments& a) {
    if (a.encoding.empty()) return TableEncoding::undecided;
    if (a.encoding == "utf-8" || a.encoding == "utf8" || a.encoding == "UTF-8") return TableEncoding::utf8;
    if (a.encoding == "gbk" || a.encoding == "GBK") return TableEncoding::gbk;
    throw WrongUsage(utf8(core::kBadEncodingOption));
}

std::vector<uint32_t> linesGiven(const Arguments& a) {
    std::vector<uint32_t> lines;
    for (const std::string& given : a.lines) {
        // Nine digits fit in uint32_t, so the cast loses nothing. Empty, signed or longer text
        // becomes 0 and is refused together with a real 0.
        const bool digits = !given.empty() && given.size() <= 9 &&
                            std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; });
        const uint32_t line = digits ? static_cast<uint32_t>(std::stoul(given)) : 0;
        if (line == 0) throw WrongUsage(utf8(core::kBadLineMessage) + given);
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            throw WrongUsage(utf8(core::kLineTwiceMessage) + given);
        lines.push_back(line);
    }
    if (lines.empty()) throw WrongUsage(utf8(core::kMissingOption) + "--line");
    return lines;
}

// The three parts stay text, so the digits reach the caller as typed; "1,2" has two parts and is
// refused.
std::optional<std::array<std::string, 3>> offsetGiven(const Arguments& a) {
    if (a.by.empty()) return std::nullopt;
    const textfile::TextList parts = textfile::splitText(a.by, ",");
    if (parts.size() != 3) throw WrongUsage(utf8(core::kBadByMessage) + a.by);
    std::array<std::string, 3> by;
    for (size_t k = 0; k < 3; ++k) {
        if (!core::isDecimalNumber(parts[k])) throw WrongUsage(utf8(core::kBadByMessage) + a.by);
        by[k] = parts[k];
    }
    return by;
}

// The bytes are returned undecoded, with any mark still on them, because decideEncoding judges a
// table by both.
std::string tableGiven(const Arguments& a) {
    // Read as a spreadsheet that still has it open lets others read it.
    const textfile::WholeFile file = textfile::readWholeFileNamedInUtf8(pathFromStart(a.startedIn, a.table));
    if (file.outcome != textfile::ReadOutcome::read) throw Refused(utf8(core::kTableUnreadableMessage) + a.table);
    return std::string(file.bytes.begin(), file.bytes.end());
}

// No digest given is nullopt, but one that cannot be read throws, so a mistyped guard is not taken
// for none.
std::optional<textfile::Digest> digestGiven(const Arguments& a) {
    if (a.ifDigest.empty()) return std::nullopt;
    const std::optional<textfile::Digest> digest = textfile::digestFromHex(a.ifDigest);
    if (!digest) throw WrongUsage(utf8(core::kBadDigestMessage) + a.ifDigest);
    return digest;
}

// An empty --map is refused here too, since mapIndex finds nothing in it.
int32_t requiredMap(const Arguments& a) {
    const std::optional<int32_t> map = mapIndex(a.map);
    if (!map) throw WrongUsage(utf8(core::kNoSuchMapMessage) + a.map);
    return *map;
}

}  // namespace cli

// The commands of adder-cli, one file each; command_line.cpp parses the
// arguments into Arguments and calls one of these. Each returns the exit
// status; a refusal or a wrong argument may also be thrown as Refused or
// WrongUsage (output.h), which the dispatch turns into its message.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/object_table.h"
#include "core/search/object_find.h"
#include "textfile/digest.h"
#include "textfile/text.h"

namespace cli {

struct Arguments {
    std::string game, map, name, x, y, z, model, table, encoding;
    std::string by, yaw, turn, copies, ifDigest;  // edit and duplicate, as given
    std::string to, keepDays;                     // revert and history, as given
    std::string change;                           // revert --change, as given
    std::string fromVersion, output;              // diff --from, merge -o, as given
    std::vector<std::string> files;               // diff and merge: the files named, as given
    std::vector<std::string> fixes;               // check --fix, as given
    bool strict = false;
    std::vector<std::string> lines;  // remove, edit, duplicate --line, as given
    bool json = false, csv = false, dryRun = false;
    std::vector<std::string> maps;  // find: --map, each as given
    std::string box, kind;          // find, as given
    std::string toMap;              // copy and move: --to-map, as given
    bool matchCase = false;         // find --case
    std::string startedIn;  // UTF-8: relative paths are taken from here
    std::vector<std::string> given;  // the options given, by name

    bool wasGiven(std::string_view option) const {
        return std::find(given.begin(), given.end(), option) != given.end();
    }
};

// The game folder as the core names folders: GBK, and a folder text that does
// not end in a separator gets one. From --game (relative to where the program
// was started) or the settings file.
textfile::Text gameFolder(const Arguments& a);

// A map by number (1-22), id ("sn03") or name as the window's list shows it.
std::optional<int32_t> mapIndex(const std::string& given);
// The same, or WrongUsage.
int32_t requiredMap(const Arguments& a);
// --encoding (utf-8 or gbk; undecided when not given), or WrongUsage.
TableEncoding encodingGiven(const Arguments& a);
// --line, each a positive number given once, at least one; or WrongUsage.
std::vector<uint32_t> linesGiven(const Arguments& a);
// --by DX,DY,DZ (nothing when not given), or WrongUsage.
std::optional<std::array<std::string, 3>> offsetGiven(const Arguments& a);
// The bytes of the table --from names, or Refused.
std::string tableGiven(const Arguments& a);
// --if-digest as a digest (nothing when not given), or WrongUsage.
std::optional<textfile::Digest> digestGiven(const Arguments& a);

int runMaps(const Arguments& a, Console& console);
int runPreview(const Arguments& a, Console& console);
int runAdd(const Arguments& a, Console& console);
int runList(const Arguments& a, Console& console);
int runCheck(const Arguments& a, Console& console);
int runRemove(const Arguments& a, Console& console);
int runRestore(const Arguments& a, Console& console);
int runEdit(const Arguments& a, Console& console);
int runDuplicate(const Arguments& a, Console& console);
int runApply(const Arguments& a, Console& console);
int runHistory(const Arguments& a, Console& console);
int runRevert(const Arguments& a, Console& console);
int runFind(const Arguments& a, Console& console);
int runReplace(const Arguments& a, Console& console);
int runCopy(const Arguments& a, Console& console);
int runMove(const Arguments& a, Console& console);
int runDiff(const Arguments& a, Console& console);
int runMerge(const Arguments& a, Console& console);

// find's and replace's: the maps given by each --map (every map when none), in map order, or WrongUsage.
std::vector<int32_t> mapsGiven(const Arguments& a);
// The filters given (--name, --model, --box, --kind, --case), or WrongUsage;
// `spellings` holds the game's models when the letter case is asked for.
core::FindQuery findQueryGiven(const Arguments& a, const textfile::Text& folder, core::ModelSpellings& spellings);

}  // namespace cli

// Parsing and dispatch: which command, with which arguments; the commands
// themselves live in a file each. Parsed by a table of our own, which says
// every refusal in the tool's words and keeps the program small.
#include "cli/command_line.h"

#include <algorithm>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

// The usage's lines for one command (its forms and their continuation
// lines); for none, every command's form: the usage up to its first blank line.
std::string usageLines(std::string_view command) {
    // Kept in a local for the whole call, since the line views below point into it.
    const std::string usage = utf8(core::kCliUsage);
    std::string out;
    bool taking = false;
    size_t at = 0;
    while (at < usage.size()) {
        const size_t end = usage.find('\n', at);
        // The view leaves out the newline. A last line without one runs to the end of the text,
        // and setting at to the size then ends the loop.
        const std::string_view line(usage.data() + at, (end == std::string::npos ? usage.size() : end) - at);
        at = end == std::string::npos ? usage.size() : end + 1;
        if (command.empty()) {
            if (line.empty()) break;
            out += std::string(line) + "\n";
            continue;
        }
        // The closing space keeps a command from matching a longer name that begins with its own;
        // it also means a form is found only when something follows the name on its line.
        const std::string form = "  adder-cli " + std::string(command) + " ";
        // rfind with position 0 is a plain prefix test. A matching form switches taking on,
        // continuation lines indented by four spaces leave it as it is, and other lines switch it
        // off, so a command with several separate forms gets them all.
        if (line.rfind(form, 0) == 0) taking = true;
        else if (line.rfind("    ", 0) != 0 || line.rfind("  adder-cli", 0) == 0) taking = false;
        if (taking) out += std::string(line) + "\n";
    }
    return out;
}

// Prints and hands back the status in one go, so that run can refuse with a single return. Without
// a command the message shows every command's form.
int usageError(const std::string& why, Console& console, std::string_view command = {}) {
    console.err(usageErrorText(why, command));
    return kWrongUsage;
}

// How an option of a command takes what follows it.
enum class Takes { value, values, flag };

// Exactly one of the three member pointers is set, the one that takes names. parse follows that
// pointer without testing it, so specs should be built through value, values and flag below, which
// keep the two in step.
struct OptionSpec {
    std::string_view name;
    Takes takes;
    // A pointer to member names a field of Arguments before any Arguments exists, which lets one
    // constant table serve every parse.
    std::string Arguments::*value = nullptr;
    std::vector<std::string> Arguments::*values = nullptr;
    bool Arguments::*flag = nullptr;
};

constexpr OptionSpec value(std::string_view name, std::string Arguments::*field) {
    return {name, Takes::value, field, nullptr, nullptr};
}
constexpr OptionSpec values(std::string_view name, std::vector<std::string> Arguments::*field) {
    return {name, Takes::values, nullptr, field, nullptr};
}
constexpr OptionSpec flag(std::string_view name, bool Arguments::*field) {
    return {name, Takes::flag, nullptr, nullptr, field};
}

enum class Command {
    maps, preview, add, list, check, remove, restore, edit, duplicate, apply, history, revert, find, replace, copy, move,
    diff, merge
};

// The options of the commands, and which commands take each.
const OptionSpec kGame = value("--game", &Arguments::game), kMap = value("--map", &Arguments::map),
                 kName = value("--name", &Arguments::name), kX = value("--x", &Arguments::x),
                 kY = value("--y", &Arguments::y), kZ = value("--z", &Arguments::z),
                 kModel = value("--model", &Arguments::model), kFrom = value("--from", &Arguments::table),
                 kEncoding = value("--encoding", &Arguments::encoding), kBy = value("--by", &Arguments::by),
                 kYaw = value("--yaw", &Arguments::yaw), kTurn = value("--turn", &Arguments::turn),
                 kCopies = value("--copies", &Arguments::copies), kIfDigest = value("--if-digest", &Arguments::ifDigest),
                 kTo = value("--to", &Arguments::to), kKeepDays = value("--keep-days", &Arguments::keepDays),
                 kLine = values("--line", &Arguments::lines), kFix = values("--fix", &Arguments::fixes),
                 kJson = flag("--json", &Arguments::json), kCsv = flag("--csv", &Arguments::csv),
                 kDryRun = flag("--dry-run", &Arguments::dryRun), kStrict = flag("--strict", &Arguments::strict),
                 kMaps = values("--map", &Arguments::maps), kBox = value("--box", &Arguments::box),
                 kKind = value("--kind", &Arguments::kind), kCase = flag("--case", &Arguments::matchCase),
                 kToMap = value("--to-map", &Arguments::toMap), kChange = value("--change", &Arguments::change),
                 kFromVersion = value("--from", &Arguments::fromVersion), kOutput = value("-o", &Arguments::output);

// One row of the command table: parse looks the name up and accepts only the options listed here,
// and run dispatches on the enumerator.
struct CommandSpec {
    std::string_view name;
    Command command;
    // Two specs may share a name and fill different fields: --from is kFrom for add but
    // kFromVersion for diff, --map is kMap or kMaps. A list must hold only one of such a pair, as
    // parse keeps the last spec whose name matches.
    std::vector<const OptionSpec*> options;
    bool takesFiles = false;  // diff and merge: the files named after the command
};

// Built on the first call and kept until the program ends, so the CommandSpec pointer that parse
// returns stays valid.
const std::vector<CommandSpec>& commands() {
    // --map is taken by preview too, as before, though it has no use there.
    static const std::vector<CommandSpec> all = {
        {"maps", Command::maps, {&kGame, &kJson}},
        {"preview", Command::preview, {&kMap, &kName, &kX, &kY, &kZ, &kModel}},
        {"add", Command::add, {&kMap, &kName, &kX, &kY, &kZ, &kModel, &kGame, &kFrom, &kEncoding, &kDryRun, &kJson}},
        {"list", Command::list, {&kMap, &kJson, &kCsv, &kEncoding, &kGame}},
        {"check", Command::check, {&kMap, &kJson, &kStrict, &kFix, &kDryRun, &kGame}},
        {"remove", Command::remove, {&kMap, &kLine, &kDryRun, &kIfDigest, &kGame, &kFrom, &kEncoding}},
        {"restore", Command::restore, {&kMap, &kDryRun, &kGame}},
        {"history", Command::history, {&kMap, &kKeepDays, &kJson, &kGame}},
        {"revert", Command::revert, {&kMap, &kTo, &kChange, &kDryRun, &kJson, &kGame}},
        {"edit", Command::edit,
         {&kMap, &kLine, &kName, &kX, &kY, &kZ, &kBy, &kTurn, &kDryRun, &kJson, &kModel, &kYaw, &kIfDigest, &kGame}},
        {"duplicate", Command::duplicate,
         {&kMap, &kLine, &kName, &kX, &kY, &kZ, &kBy, &kTurn, &kDryRun, &kJson, &kCopies, &kIfDigest, &kGame}},
        {"apply", Command::apply, {&kMap, &kFrom, &kEncoding, &kDryRun, &kJson, &kIfDigest, &kGame}},
        {"find", Command::find, {&kGame, &kMaps, &kName, &kModel, &kBox, &kKind, &kCase, &kJson, &kCsv, &kEncoding}},
        {"replace", Command::replace,
         {&kGame, &kMaps, &kName, &kModel, &kTo, &kBox, &kKind, &kCase, &kDryRun, &kJson}},
        {"copy", Command::copy, {&kGame, &kMap, &kLine, &kToMap, &kBy, &kIfDigest, &kDryRun, &kJson}},
        {"move", Command::move, {&kGame, &kMap, &kLine, &kToMap, &kBy, &kIfDigest, &kDryRun, &kJson}},
        {"diff", Command::diff, {&kGame, &kMap, &kFromVersion, &kTo, &kJson}, true},
        {"merge", Command::merge, {&kOutput, &kJson}, true},
    };
    return all;
}

// The options that take a value.
bool takesValue(std::string_view arg) {
    // Asked before the command is known, so it searches the options of all commands. A name must
    // therefore take a value everywhere or nowhere: if one command made --json take a value, every
    // other command's --json would swallow the argument after it.
    for (const CommandSpec& c : commands())
        for (const OptionSpec* o : c.options)
            if (o->name == arg && o->takes != Takes::flag) return true;
    return false;
}

// What parse found besides the values, which go straight into Arguments. parse refuses nothing
// itself; run reads these fields and decides which complaint comes first.
struct Parsed {
    const CommandSpec* command = nullptr;
    bool help = false, version = false;
    bool understood = true;             // false: an option given twice, or a flag given a value
    std::vector<std::string> unknown;   // in the order given
    // Each option's name once, in the order first given. The views point at the names in the
    // option specs, not at the arguments.
    std::vector<std::string_view> given;
};

// Before the command only --help (-h) and --version; after it, that
// command's options. Anything else is unknown, and said so.
Parsed parse(const std::vector<std::string>& joined, Arguments& a) {
    Parsed p;
    for (const std::string& arg : joined) {
        if (!p.command) {
            if (arg == "--help" || arg == "-h") p.help = true;
            else if (arg == "--version") p.version = true;
            else {
                // The first argument that names a command fixes it; later arguments are read as
                // its options or files, so a second command name becomes unknown or, for diff and
                // merge, a file.
                for (const CommandSpec& c : commands())
                    if (c.name == arg) p.command = &c;
                if (!p.command) p.unknown.push_back(arg);
            }
            continue;
        }
        // Only the first equals sign splits, so "--name=a=b" gives the value "a=b". Without one,
        // substr takes the whole argument as the name.
        const size_t equals = arg.find('=');
        const std::string_view name = std::string_view(arg).substr(0, equals);
        // Values were already joined to their options by run, so in "diff --from 3" the 3 is not
        // mistaken for a file.
        if (p.command->takesFiles && arg.rfind("-", 0) != 0) {
            a.files.push_back(arg);
            continue;
        }
        const OptionSpec* option = nullptr;
        if (arg.rfind("-", 0) == 0)
            for (const OptionSpec* o : p.command->options)
                if (o->name == name) option = o;
        // Reached by an option the command does not list, and by a bare word after a command that
        // takes no files.
        if (!option) {
            p.unknown.push_back(arg);
            continue;
        }
        // Compared by name alone. A repeat matters only for single values: flags may be repeated
        // harmlessly, and list options gather each value.
        const bool twice = std::find(p.given.begin(), p.given.end(), option->name) != p.given.end();
        // Empty for a flag, and also for "--x=", which still counts as given.
        const std::string given = equals == std::string::npos ? std::string() : arg.substr(equals + 1);
        switch (option->takes) {
        case Takes::flag:
            if (equals != std::string::npos) p.understood = false;
            a.*(option->flag) = true;
            break;
        case Takes::value:
            if (twice) p.understood = false;
            // A repeat overwrites the earlier value, but run then refuses the whole line, so no
            // command sees it.
            a.*(option->value) = given;
            break;
        case Takes::values: (a.*(option->values)).push_back(given); break;
        }
        if (!twice) p.given.push_back(option->name);
    }
    return p;
}

// The order is fixed: check the encoding, join values, parse, refuse what was not understood,
// answer help and version, then report unknown arguments, and only then check what the command
// requires. So "--help bogus" still prints the usage and succeeds.
int run(const std::vector<std::string>& args, const std::string& startedIn, Console& console) {
    // Comes first because later refusals repeat arguments in their text.
    for (const std::string& arg : args)
        if (!textfile::isUtf8(arg)) return usageError(utf8(core::kNotUtf8ArgumentMessage), console);
    // Said here, in the tool's words, rather than left to the parser's English.
    // An option and its value are joined, so that a value such as "-1,0,0"
    // is never taken for an option.
    std::vector<std::string> joined;
    for (size_t i = 0; i < args.size(); ++i) {
        // Arguments already written as "--x=5" match no option name here and pass through
        // unchanged.
        if (!takesValue(args[i])) {
            joined.push_back(args[i]);
            continue;
        }
        // Two dashes mark a forgotten value, one dash does not: "--by --json" is refused, while
        // "--by -1,0,0" becomes "--by=-1,0,0".
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
            return usageError(args[i] + utf8(core::kMissingValueClosing), console);
        // An option the command does not take is joined as well, so "maps --to 5" is reported as
        // the unknown argument "--to=5".
        joined.push_back(args[i] + "=" + args[i + 1]);
        ++i;
    }

    Arguments a;
    a.startedIn = startedIn;
    const Parsed parsed = parse(joined, a);
    // Copied into strings for wasGiven, through which a command can tell an option left out from
    // one given an empty value.
    a.given.assign(parsed.given.begin(), parsed.given.end());
    if (!parsed.understood)
        return usageError(utf8(core::kArgumentsNotUnderstood), console,
                          parsed.command ? parsed.command->name : std::string_view());
    if (parsed.help) {
        console.out(utf8(core::kCliUsage));
        return kDone;
    }
    if (parsed.version) {
        console.out("adder-cli " ADDER_VERSION "\n");
        return kDone;
    }
    // Only the first unknown argument is named, even when there are several.
    if (!parsed.unknown.empty())
        return usageError(utf8(core::kUnknownArgument) + parsed.unknown.front(), console,
                          parsed.command ? parsed.command->name : std::string_view());
    if (!parsed.command) return usageError(utf8(core::kNoCommandMessage), console);
    const Command command = parsed.command->command;
    const std::string_view name = parsed.command->name;

    // Which options the command was given.
    const auto given = [&parsed](std::string_view name) {
        return std::find(parsed.given.begin(), parsed.given.end(), name) != parsed.given.end();
    };
    // A table that names its maps (remove --from) stands for --map and --line.
    const bool byTable =
        (command == Command::remove || command == Command::apply || command == Command::add) && given("--from");
    // A change across maps is taken back by its id alone: its maps are in their histories.
    const bool byChange = command == Command::revert && given("--change");
    if (byChange && (given("--map") || given("--to")))
        return usageError(utf8(core::kChangeAloneMessage), console, name);
    // The exempt commands are listed, so a command newly added to the enum requires --map until it
    // is named here.
    if (command != Command::maps && command != Command::preview && command != Command::check &&
        command != Command::find && command != Command::replace && command != Command::diff &&
        command != Command::merge && !byTable && !byChange && !given("--map"))
        return usageError(utf8(core::kMissingOption) + "--map", console, name);
    if (command == Command::revert && !byChange && !given("--to"))
        return usageError(utf8(core::kMissingOption) + "--to", console, name);
    if ((command == Command::remove || command == Command::edit || command == Command::duplicate ||
         command == Command::copy || command == Command::move) &&
        !byTable && !given("--line"))
        return usageError(utf8(core::kMissingOption) + "--line", console, name);
    const char* fields[] = {"--name", "--x", "--y", "--z", "--model"};
    // preview and add need all five fields, and the first one absent is named: with only --name
    // and --x given, the complaint is about --y. With --from, add takes them from the table, so
    // "add --from t.csv --x 5" is refused over --x.
    if (command == Command::preview || command == Command::add) {
        const bool table = command == Command::add && given("--from");
        for (const char* f : fields) {
            if (table && given(f)) return usageError(std::string(f) + utf8(core::kNotWithFrom), console, name);
            if (!table && !given(f)) return usageError(utf8(core::kMissingOption) + f, console, name);
        }
    }
    // WrongUsage is caught here, where the command's name is known and its own usage lines can be
    // shown. Refused passes on to runCommandLine.
    try {
        switch (command) {
        case Command::maps: return runMaps(a, console);
        case Command::preview: return runPreview(a, console);
        case Command::add: return runAdd(a, console);
        case Command::list: return runList(a, console);
        case Command::check: return runCheck(a, console);
        case Command::remove: return runRemove(a, console);
        case Command::restore: return runRestore(a, console);
        case Command::edit: return runEdit(a, console);
        case Command::duplicate: return runDuplicate(a, console);
        case Command::apply: return runApply(a, console);
        case Command::history: return runHistory(a, console);
        case Command::revert: return runRevert(a, console);
        case Command::find: return runFind(a, console);
        case Command::replace: return runReplace(a, console);
        case Command::copy: return runCopy(a, console);
        case Command::move: return runMove(a, console);
        case Command::diff: return runDiff(a, console);
        case Command::merge: return runMerge(a, console);
        }
        // Every enumerator returns above, so this is reached only by a value outside the enum.
        return kFailed;
    } catch (const WrongUsage& w) {
        return usageError(w.why(), console, name);
    }
}

}  // namespace

// The reason, then the command's usage (every command's forms when none is
// known), then where the whole usage is.
std::string usageErrorText(const std::string& why, std::string_view command) {
    // move takes what copy takes, as its line says.
    std::string lines = command.empty() ? std::string()
                        : command == "move" ? usageLines("copy") + usageLines(command)
                                            : usageLines(command);
    // Also covers a command whose form was not found in the usage; the opening line is then left
    // out, as the forms shown are not one command's.
    if (lines.empty()) lines = usageLines({});
    else lines = utf8(core::kUsageOpening) + lines;
    return utf8(core::kWrongUsageOpening) + why + "\n\n" + lines + utf8(core::kFullUsageLine) + "\n";
}

int runCommandLine(const std::vector<std::string>& args, const std::string& startedIn, Console& console) {
    // Stays a failure until run returns or a handler sets it.
    int status = kFailed;
    try {
        status = run(args, startedIn, console);
    } catch (const Refused& r) {
        // Adds the closing newline only when the reason lacks one, so a text of several lines gets
        // no blank line after it.
        std::string why = r.why();
        if (why.empty() || why.back() != '\n') why += '\n';
        console.err(why);
        status = kRefused;
    } catch (const std::exception& e) {
        console.err(utf8(core::kInternalErrorOpening) + e.what() + "\n");
        status = kFailed;
    }
    // Output that could not be written: the caller cannot know what happened.
    return console.failed() ? kFailed : status;
}

}  // namespace cli

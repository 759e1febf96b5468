// Parsing and dispatch: which command, with which arguments; the commands
// themselves live in a file each.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/output.h"
#include "core/texts/messages.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

int usageError(const std::string& why, Console& console) {
    console.err(utf8(core::kWrongUsageOpening) + why + "\n\n" + utf8(core::kCliUsage));
    return kWrongUsage;
}

// The options that take a value.
constexpr std::string_view kValueOptions[] = {"--game", "--map",  "--name", "--x",    "--y",    "--z",
                                              "--model", "--from", "--encoding", "--line", "--by",  "--yaw",
                                              "--turn", "--copies", "--if-digest"};

bool takesValue(std::string_view arg) {
    for (const std::string_view o : kValueOptions)
        if (arg == o) return true;
    return false;
}

int run(const std::vector<std::string>& args, const std::filesystem::path& startedIn, Console& console) {
    for (const std::string& arg : args)
        if (!textfile::isUtf8(arg)) return usageError(utf8(core::kNotUtf8ArgumentMessage), console);
    // Said here, in the tool's words, rather than left to the parser's English.
    // An option and its value are joined, so that a value such as "-1,0,0"
    // is never taken for an option.
    std::vector<std::string> joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!takesValue(args[i])) {
            joined.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
            return usageError(args[i] + utf8(core::kMissingValueClosing), console);
        joined.push_back(args[i] + "=" + args[i + 1]);
        ++i;
    }

    CLI::App app("adder-cli");
    app.set_help_flag();
    bool help = false, version = false;
    app.add_flag("--help,-h", help);
    app.add_flag("--version", version);
    app.require_subcommand(0, 1);
    app.allow_extras();
    Arguments a;
    a.startedIn = startedIn;
    CLI::App* maps = app.add_subcommand("maps");
    maps->add_option("--game", a.game);
    maps->add_flag("--json", a.json);
    CLI::App* preview = app.add_subcommand("preview");
    CLI::App* add = app.add_subcommand("add");
    // --map is taken by preview too, as before, though it has no use there.
    preview->add_option("--map", a.map);
    add->add_option("--map", a.map);
    for (CLI::App* c : {preview, add}) {
        c->add_option("--name", a.name);
        c->add_option("--x", a.x);
        c->add_option("--y", a.y);
        c->add_option("--z", a.z);
        c->add_option("--model", a.model);
    }
    add->add_option("--game", a.game);
    add->add_option("--from", a.table);
    add->add_option("--encoding", a.encoding);
    add->add_flag("--dry-run", a.dryRun);
    add->add_flag("--json", a.json);
    CLI::App* list = app.add_subcommand("list");
    list->add_option("--map", a.map);
    list->add_flag("--json", a.json);
    list->add_flag("--csv", a.csv);
    list->add_option("--encoding", a.encoding);
    CLI::App* check = app.add_subcommand("check");
    check->add_option("--map", a.map);
    check->add_flag("--json", a.json);
    check->add_flag("--strict", a.strict);
    check->add_option("--fix", a.fixes);
    check->add_flag("--dry-run", a.dryRun);
    CLI::App* remove = app.add_subcommand("remove");
    remove->add_option("--map", a.map);
    remove->add_option("--line", a.lines);
    remove->add_flag("--dry-run", a.dryRun);
    CLI::App* restore = app.add_subcommand("restore");
    restore->add_option("--map", a.map);
    restore->add_flag("--dry-run", a.dryRun);
    CLI::App* history = app.add_subcommand("history");
    history->add_option("--map", a.map);
    history->add_option("--keep-days", a.keepDays);
    history->add_flag("--json", a.json);
    CLI::App* revert = app.add_subcommand("revert");
    revert->add_option("--map", a.map);
    revert->add_option("--to", a.to);
    revert->add_flag("--dry-run", a.dryRun);
    revert->add_flag("--json", a.json);
    CLI::App* edit = app.add_subcommand("edit");
    CLI::App* duplicate = app.add_subcommand("duplicate");
    for (CLI::App* c : {edit, duplicate}) {
        c->add_option("--map", a.map);
        c->add_option("--line", a.lines);
        c->add_option("--name", a.name);
        c->add_option("--x", a.x);
        c->add_option("--y", a.y);
        c->add_option("--z", a.z);
        c->add_option("--by", a.by);
        c->add_option("--turn", a.turn);
        c->add_flag("--dry-run", a.dryRun);
        c->add_flag("--json", a.json);
    }
    edit->add_option("--model", a.model);
    edit->add_option("--yaw", a.yaw);
    duplicate->add_option("--copies", a.copies);
    CLI::App* apply = app.add_subcommand("apply");
    apply->add_option("--map", a.map);
    apply->add_option("--from", a.table);
    apply->add_option("--encoding", a.encoding);
    apply->add_flag("--dry-run", a.dryRun);
    apply->add_flag("--json", a.json);
    for (CLI::App* c : {edit, duplicate, remove, apply}) c->add_option("--if-digest", a.ifDigest);
    for (CLI::App* c : {list, check, remove, restore, edit, duplicate, apply, history, revert})
        c->add_option("--game", a.game);
    for (CLI::App* c : {maps, preview, add, list, check, remove, restore, edit, duplicate, apply, history, revert})
        c->allow_extras();

    std::vector<std::string> reversed(joined.rbegin(), joined.rend());  // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
        // What is checked above and below leaves little for the parser to
        // refuse; its English is not shown.
        return usageError(utf8(core::kArgumentsNotUnderstood), console);
    }
    if (help) {
        console.out(utf8(core::kCliUsage));
        return kDone;
    }
    if (version) {
        console.out("adder-cli " ADDER_VERSION "\n");
        return kDone;
    }
    CLI::App* command = app.get_subcommands().empty() ? nullptr : app.get_subcommands().front();
    std::vector<std::string> extras = app.remaining();
    if (command && extras.empty()) extras = command->remaining();
    if (!extras.empty()) return usageError(utf8(core::kUnknownArgument) + extras.front(), console);
    if (!command) return usageError(utf8(core::kNoCommandMessage), console);

    // Which options a command was given.
    const auto given = [](CLI::App* c, const char* name) { return c->count(name) > 0; };
    for (CLI::App* c : {add, list, remove, restore, edit, duplicate, apply, history, revert})
        if (command == c && !given(c, "--map")) return usageError(utf8(core::kMissingOption) + "--map", console);
    if (command == revert && !given(revert, "--to")) return usageError(utf8(core::kMissingOption) + "--to", console);
    for (CLI::App* c : {remove, edit, duplicate})
        if (command == c && !given(c, "--line")) return usageError(utf8(core::kMissingOption) + "--line", console);
    const char* fields[] = {"--name", "--x", "--y", "--z", "--model"};
    if (command == preview || command == add) {
        const bool table = command == add && given(add, "--from");
        for (const char* f : fields) {
            if (table && given(command, f)) return usageError(std::string(f) + utf8(core::kNotWithFrom), console);
            if (!table && !given(command, f)) return usageError(utf8(core::kMissingOption) + f, console);
        }
    }
    try {
        if (command == maps) return runMaps(a, console);
        if (command == preview) return runPreview(a, console);
        if (command == list) return runList(a, console);
        if (command == check) return runCheck(a, console);
        if (command == remove) return runRemove(a, console);
        if (command == restore) return runRestore(a, console);
        if (command == edit) return runEdit(a, console);
        if (command == duplicate) return runDuplicate(a, console);
        if (command == apply) return runApply(a, console);
        if (command == history) return runHistory(a, console);
        if (command == revert) return runRevert(a, console);
        return runAdd(a, console);
    } catch (const WrongUsage& w) {
        return usageError(w.why(), console);
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const std::filesystem::path& startedIn, Console& console) {
    int status = kFailed;
    try {
        status = run(args, startedIn, console);
    } catch (const Refused& r) {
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

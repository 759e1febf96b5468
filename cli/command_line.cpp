// Parsing and dispatch: which command, with which arguments; the commands
// themselves live in a file each.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/output.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace {

constexpr std::string_view kUsage =
    "用法：\n"
    "  adder-cli maps    [--game 游戏目录] [--json]\n"
    "  adder-cli preview --name 名称 --x X --y Y --z Z --model 模型\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --name 名称 --x X --y Y --z Z --model 模型 [--json]\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --from 表格.csv [--encoding utf-8|gbk] [--dry-run] [--json]\n"
    "  adder-cli --help | --version\n"
    "\n"
    "maps     列出 22 张地图：编号、名称、编号名、场景文件路径、物品数（或文件为何不能用）；--json 输出 JSON。\n"
    "preview  显示物品条目，与窗口中的预览相同。\n"
    "add      把物品添加到地图的场景文件，计数加一，输出新的物品数；原文件保存为 snNN.des.bak。\n"
    "         --from 一次添加表格中的每一行（一次写入）；有一行不对就什么也不写，并列出每个有误的行。\n"
    "         --dry-run 只检查，输出将达到的物品数，不写入。--json 以 JSON 输出结果。\n"
    "\n"
    "地图：编号 1-22、编号名（如 sn03）或列表中的名称（如 一线天）。\n"
    "游戏目录：默认为程序旁设置文件中的目录，与窗口相同；本程序从不修改设置文件。\n"
    "坐标：整数或小数，可带前导“-”（如 12、-4、88.5）；整数按窗口的方式规整，小数原样写入。\n"
    "表格：以逗号分隔，第一行为列名 name,x,y,z,model（顺序、大小写不限），引号按 RFC 4180，\n"
    "      一个带引号的格子不能跨行。编码：带 BOM 的 UTF-8 或 UTF-16，或 --encoding 指定，\n"
    "      否则 UTF-8 或 GBK（两者都说得通时拒绝，请用 --encoding 指明）。\n"
    "退出状态：0 完成；1 因文件或表格被拒绝（未写入任何内容）；2 用法错误（含参数值不对，未写入任何内容）；\n"
    "          3 内部错误或输出无法写出（此时场景文件可能已写入：用 adder-cli maps 查看物品数）。\n";

int usageError(const std::string& why, Console& console) {
    console.err("用法错误：" + why + "\n\n" + std::string(kUsage));
    return kWrongUsage;
}

int run(const std::vector<std::string>& args, const std::filesystem::path& startedIn, Console& console) {
    for (const std::string& arg : args)
        if (!textfile::isUtf8(arg)) return usageError("参数不是 UTF-8 文本", console);

    CLI::App app("adder-cli");
    app.set_help_flag();
    bool help = false, version = false;
    app.add_flag("--help,-h", help);
    app.add_flag("--version", version);
    app.require_subcommand(0, 1);
    Arguments a;
    a.startedIn = startedIn;
    CLI::App* maps = app.add_subcommand("maps");
    maps->add_option("--game", a.game);
    maps->add_flag("--json", a.json);
    CLI::App* preview = app.add_subcommand("preview");
    CLI::App* add = app.add_subcommand("add");
    // --map is taken by preview too, as before, though it has no use there.
    preview->add_option("--map", a.map);
    add->add_option("--map", a.map)->required();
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

    std::vector<std::string> reversed(args.rbegin(), args.rend());  // as CLI11 takes them
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return usageError(e.what(), console);
    }
    if (help) {
        console.out(kUsage);
        return kDone;
    }
    if (version) {
        console.out("adder-cli " ADDER_VERSION "\n");
        return kDone;
    }
    if (app.get_subcommands().empty()) return usageError("缺少命令（maps、preview 或 add）", console);

    // Which options a command was given.
    const auto given = [](CLI::App* c, const char* name) { return c->count(name) > 0; };
    const char* fields[] = {"--name", "--x", "--y", "--z", "--model"};
    CLI::App* command = app.get_subcommands().front();
    if (command == preview || command == add) {
        const bool table = command == add && given(add, "--from");
        for (const char* f : fields) {
            if (table && given(command, f)) return usageError(std::string(f) + " 不能与 --from 同用", console);
            if (!table && !given(command, f)) return usageError("缺少 " + std::string(f), console);
        }
    }
    try {
        if (command == maps) return runMaps(a, console);
        if (command == preview) return runPreview(a, console);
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
        console.err(std::string("出错了：") + e.what() + "\n");
        status = kFailed;
    }
    // Output that could not be written: the caller cannot know what happened.
    return console.failed() ? kFailed : status;
}

}  // namespace cli

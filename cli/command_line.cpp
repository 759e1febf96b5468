#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

#include "cli/object_fields.h"
#include "cli/object_table.h"
#include "core/item_editor.h"
#include "core/map_catalogue.h"
#include "core/scene_add.h"
#include "core/scene_text.h"
#include "core/settings.h"
#include "textfile/files.h"
#include "textfile/utf8_text.h"

namespace cli {

namespace fs = std::filesystem;
using textfile::Text;

namespace {

constexpr std::string_view kUsage =
    "用法：\n"
    "  adder-cli maps    [--game 游戏目录] [--json]\n"
    "  adder-cli preview --map 地图 --name 名称 --x X --y Y --z Z --model 模型\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --name 名称 --x X --y Y --z Z --model 模型\n"
    "  adder-cli add     [--game 游戏目录] --map 地图 --from 表格.csv [--dry-run]\n"
    "  adder-cli --help | --version\n"
    "\n"
    "maps     列出 22 张地图：编号、名称、编号名、场景文件路径、物品数（或文件为何不能用）；--json 输出 JSON。\n"
    "preview  显示物品条目，与窗口中的预览相同。\n"
    "add      把物品添加到地图的场景文件，计数加一，输出新的物品数；原文件保存为 snNN.des.bak。\n"
    "         --from 一次添加表格中的每一行（一次写入）；有一行不对就什么也不写。\n"
    "         --dry-run 只检查，输出将达到的物品数，不写入。\n"
    "\n"
    "地图：编号 1-22、编号名（如 sn03）或列表中的名称（如 一线天）。\n"
    "游戏目录：默认为程序旁设置文件中的目录，与窗口相同；本程序从不修改设置文件。\n"
    "坐标：整数，可带前导“-”。\n"
    "表格：第一行为列名 name,x,y,z,model（顺序不限），引号按 RFC 4180；UTF-8（可带 BOM）或 GBK。\n"
    "退出状态：0 完成；1 被拒绝（说明原因，未写入任何内容）；2 用法错误。\n";

std::string utf8(std::string_view gbk) {
    std::string out;
    // GBK the core builds is valid; bytes from a file may not be: show them as they are.
    return textfile::gbkToUtf8(gbk, out) ? out : std::string(gbk);
}

// A core message: its "\r\n" line breaks become the console's.
std::string message(std::string_view gbk) {
    std::string m;
    for (const char c : utf8(gbk))
        if (c != '\r') m += c;  // a core message's only CRs begin its line breaks
    return m + "\n";
}

// A path the core built, as the user's system writes it.
std::string shownPath(std::string_view gbkPath) {
    std::string path = utf8(textfile::resolvedPath(gbkPath));
#ifndef _WIN32
    for (char& c : path)  // UTF-8 never has 0x5C inside a character
        if (c == '\\') c = '/';
#endif
    return path;
}

class Refused {
public:
    explicit Refused(std::string why) : why_(std::move(why)) {}
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

fs::path fromUtf8(const std::string& s) {
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// The game folder as the core names folders: GBK, ending in a separator.
// Relative to where the program was started; from the settings file when not given.
std::optional<Text> gameFolder(const std::string& given, const fs::path& startedIn, std::string& problem) {
    if (given.empty()) {
        const core::LoadedGameFolder loaded = core::loadGameFolder();
        if (loaded.unreadable) {
            problem = "无法读取设置文件：" + shownPath(core::settingsFilePath());
            return std::nullopt;
        }
        return loaded.folder;
    }
    const fs::path absolute = (startedIn / fromUtf8(given)).lexically_normal();
    const std::u8string u8 = absolute.u8string();
    Text folder;
    if (!textfile::utf8ToGbk(std::string(u8.begin(), u8.end()), folder)) {
        problem = "游戏目录含有 GBK 无法表示的字符：" + given;
        return std::nullopt;
    }
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
}

// A map by number (1-22), id ("sn03") or name as the window's list shows it.
std::optional<int32_t> mapIndex(const std::string& given) {
    Text gbk;
    if (!textfile::utf8ToGbk(given, gbk) || gbk.empty()) return std::nullopt;
    const bool digits = gbk.find_first_not_of("0123456789") == Text::npos;
    if (digits && gbk.size() <= 2) {
        const int n = std::stoi(gbk);
        if (n >= 1 && n <= core::kMapCount) return n - 1;
        return std::nullopt;
    }
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    for (int32_t i = 0; i < core::kMapCount; ++i) {
        const Text id = core::mapIdForIndex(i);
        Text lower = gbk;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == id || gbk == textfile::member(names, i + 1)) return i;
    }
    return std::nullopt;
}

struct MapState {
    std::optional<int32_t> count;
    const char* problem;  // for JSON
    const char* shown;    // for people
};

MapState mapState(const Text& path) {
    const textfile::FileText f = textfile::readFileText(path);
    if (f.outcome == textfile::ReadOutcome::absent) return {{}, "missing", "文件不存在"};
    if (f.outcome == textfile::ReadOutcome::refused) return {{}, "unreadable", "无法读取（只读或被其他程序占用）"};
    if (f.cut) return {{}, "terminator", "含有 0x00 或 0x1A 字节，不能添加"};
    if (f.text.empty()) return {{}, "empty", "文件为空"};
    const std::optional<int32_t> count = core::readObjectCount(f.text);
    if (!count) return {{}, "no-count-line", "没有 DummeyObjects 计数行"};
    return {count, nullptr, nullptr};
}

int listMaps(const Text& folder, bool json, Console& console) {
    const textfile::TextList names = textfile::splitText(core::MapCatalogue, "\r\n");
    nlohmann::json all = nlohmann::json::array();
    std::string lines;
    for (int32_t i = 0; i < core::kMapCount; ++i) {
        const Text id = core::mapIdForIndex(i);
        const std::string path = shownPath(core::sceneFilePath(folder, id));
        const std::string name = utf8(textfile::member(names, i + 1));
        const MapState s = mapState(core::sceneFilePath(folder, id));
        nlohmann::json m = {{"number", i + 1}, {"name", name}, {"id", id}, {"path", path}};
        if (s.count)
            m["count"] = *s.count;
        else
            m["problem"] = s.problem;
        all.push_back(m);
        lines += std::to_string(i + 1) + "\t" + name + "\t" + id + "\t" + path + "\t" +
                 (s.count ? std::to_string(*s.count) : std::string(s.shown)) + "\n";
    }
    // Paths from a settings file may hold bytes that are not text: shown, not refused.
    console.out(json ? all.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n" : lines);
    return kDone;
}

struct Arguments {
    std::string game, map, name, x, y, z, model, table;
    bool json = false, dryRun = false;
};

CheckedEntry entryFromArguments(const Arguments& a) {
    ObjectFields f;
    if (!fieldToGbk(a.name, false, f.name)) return {{}, "name 含有 GBK 无法表示的字符"};
    if (!fieldToGbk(a.model, false, f.model)) return {{}, "model 含有 GBK 无法表示的字符"};
    f.x = a.x;
    f.y = a.y;
    f.z = a.z;
    return entryFromFields(f);
}

std::vector<Text> entriesToAdd(const Arguments& a, const fs::path& startedIn) {
    if (a.table.empty()) {
        CheckedEntry one = entryFromArguments(a);
        if (!one.problem.empty()) throw Refused(one.problem);
        return {std::move(one.entry)};
    }
    std::ifstream in(startedIn / fromUtf8(a.table), std::ios::binary);
    if (!in) throw Refused("无法读取表格：" + a.table);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw Refused("无法读取表格：" + a.table);
    ObjectTable table = readObjectTable(bytes);
    if (!table.problem.empty()) throw Refused(table.problem);
    return std::move(table.entries);
}

int addObjects(const Arguments& a, const Text& folder, int32_t map, const fs::path& startedIn, Console& console) {
    const std::vector<Text> entries = entriesToAdd(a, startedIn);
    const Text mapId = core::mapIdForIndex(map);
    const Text path = core::sceneFilePath(folder, mapId);
    const core::SceneAddOutcome added = core::addEntriesToSceneFile(path, entries, {.write = !a.dryRun});
    if (added.refusal != core::AddRefusal::none) {
        std::string said = message(core::refusalMessage(added.refusal)) + shownPath(path) + "\n";
        if (added.error.failed() && added.error.code != 0)
            said += utf8(textfile::systemErrorText(added.error.code)) + "\n";
        console.err(said);
        return kRefused;
    }
    if (a.dryRun) {
        console.err("检查通过，未写入：将添加 " + std::to_string(entries.size()) + " 个物品到 " +
                    shownPath(path) + "\n");
    } else if (entries.empty()) {
        console.err("表格中没有物品，场景文件未改动。\n");
    } else {
        Text done(core::kAddedMessage);
        if (!added.backedUp)
            done = textfile::concatTexts({done, "\r\n", core::noBackupLine(mapId)});
        console.err(message(done));
    }
    console.out(std::to_string(added.count.value_or(0)) + "\n");
    return kDone;
}

int usageError(const std::string& why, Console& console) {
    console.err("用法错误：" + why + "\n\n" + std::string(kUsage));
    return kWrongUsage;
}

int run(const std::vector<std::string>& args, const fs::path& startedIn, Console& console) {
    CLI::App app("adder-cli");
    app.set_help_flag();
    bool help = false, version = false;
    app.add_flag("--help,-h", help);
    app.add_flag("--version", version);
    app.require_subcommand(0, 1);
    Arguments a;
    CLI::App* maps = app.add_subcommand("maps");
    maps->add_option("--game", a.game);
    maps->add_flag("--json", a.json);
    CLI::App* preview = app.add_subcommand("preview");
    CLI::App* add = app.add_subcommand("add");
    for (CLI::App* c : {preview, add}) {
        c->add_option("--map", a.map)->required();
        c->add_option("--name", a.name);
        c->add_option("--x", a.x);
        c->add_option("--y", a.y);
        c->add_option("--z", a.z);
        c->add_option("--model", a.model);
    }
    add->add_option("--game", a.game);
    add->add_option("--from", a.table);
    add->add_flag("--dry-run", a.dryRun);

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

    // Which options a command was given, beyond --map.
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

    std::string problem;
    if (command == maps) {
        const std::optional<Text> folder = gameFolder(a.game, startedIn, problem);
        if (!folder) throw Refused(problem);
        return listMaps(*folder, a.json, console);
    }
    const std::optional<int32_t> map = mapIndex(a.map);
    if (!map) return usageError("没有这张地图：" + a.map, console);
    if (command == preview) {
        const CheckedEntry entry = entryFromArguments(a);
        if (!entry.problem.empty()) throw Refused(entry.problem);
        console.out(utf8(entry.entry) + "\r\n");
        return kDone;
    }
    const std::optional<Text> folder = gameFolder(a.game, startedIn, problem);
    if (!folder) throw Refused(problem);
    return addObjects(a, *folder, *map, startedIn, console);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const fs::path& startedIn, Console& console) {
    try {
        return run(args, startedIn, console);
    } catch (const Refused& r) {
        console.err(r.why() + "\n");
        return kRefused;
    } catch (const std::exception& e) {
        console.err(std::string("出错了：") + e.what() + "\n");
        return kRefused;
    }
}

}  // namespace cli

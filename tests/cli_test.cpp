// The command-line front end, run in-process over real files: exit status,
// what goes to each stream, and the scene file's bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <thread>

#include "cli/command_line.h"
#include "cli/object_table.h"
#include "core/entry_template.h"
#include "core/scene_text.h"
#include "support/temp_folder.h"
#include "textfile/utf8_text.h"
#ifdef _WIN32
#include "textfile/wide_text.h"
#endif

using namespace testsupport;
using textfile::Text;

namespace {

class Captured : public cli::Console {
public:
    void out(std::string_view s) override { out_ += s; }
    void err(std::string_view s) override { err_ += s; }
    std::string out_, err_;
};

const std::string kScene = "SceneName t\r\nDummeyObjects 2\r\nObject a\r\n{\r\n}";
// "shi tou" (stone) in GBK and in UTF-8.
const std::string kStoneGbk = "\xCA\xAF\xCD\xB7", kStoneUtf8 = "\xE7\x9F\xB3\xE5\xA4\xB4";

class CommandLine : public ::testing::Test {
protected:
    // The game folder's name holds Chinese: "you xi" (game).
    fs::path game() const { return work.path() / fs::path(u8"\u6E38\u620F"); }
    fs::path scene(const char* id) const { return game() / id / (std::string(id) + ".des"); }
    fs::path backup(const char* id) const { return fs::path(scene(id)) += ".bak"; }
    void writeScene(const char* id, const std::string& bytes) const {
        fs::create_directories(scene(id).parent_path());
        writeRaw(scene(id), bytes);
    }
    std::string gameArgument() const {
        const std::u8string s = game().u8string();
        return std::string(s.begin(), s.end());
    }
    int run(std::vector<std::string> args) {
        result = {};
        return cli::runCommandLine(args, work.path(), result);
    }
    static Text entry(const Text& name, const char* x, const char* y, const char* z, const Text& model) {
        return core::composeObjectEntry(name, x, y, z, model);
    }

    TempFolder program, work;
    ProgramFolderScope scope{program};
    Captured result;
};

TEST_F(CommandLine, MapsListsEveryMapAndWhyABrokenOneCannotBeUsed) {
    writeScene("sn01", kScene);
    writeScene("sn03", "SceneName t\r\nObject a");
    writeScene("sn04", std::string("DummeyObjects 1\r\n\0x", 19));
    writeScene("sn05", "");
    ASSERT_EQ(run({"maps", "--game", gameArgument()}), cli::kDone);
    std::vector<std::string> lines;
    for (size_t from = 0, to; (to = result.out_.find('\n', from)) != std::string::npos; from = to + 1)
        lines.push_back(result.out_.substr(from, to - from));
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\t', 2)), "1\t\xE9\x92\x9F\xE4\xB9\xB3\xE6\xB4\x9E");  // "zhong ru dong"
    EXPECT_NE(lines[0].find("\tsn01\t"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].rfind('\t')), "\t2");
    EXPECT_NE(lines[1].find("\xE6\x96\x87\xE4\xBB\xB6\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8"), std::string::npos);  // missing

    ASSERT_EQ(run({"maps", "--json", "--game", gameArgument()}), cli::kDone);
    const auto maps = nlohmann::json::parse(result.out_);
    ASSERT_EQ(maps.size(), 22u);
    EXPECT_EQ(maps[0]["count"], 2);
    EXPECT_EQ(maps[2]["id"], "sn03");
    EXPECT_EQ(maps[2]["name"], "\xE4\xB8\x80\xE7\xBA\xBF\xE5\xA4\xA9");  // "yi xian tian"
    const std::pair<int, const char*> problems[] = {{1, "missing"}, {2, "no-count-line"}, {3, "terminator"}, {4, "empty"}};
    for (const auto& [i, problem] : problems) {
        EXPECT_EQ(maps[i]["problem"], problem) << i;
        EXPECT_FALSE(maps[i].contains("count")) << i;
    }
    const std::string path = maps[0]["path"];
    EXPECT_EQ(fs::path(std::u8string(path.begin(), path.end())), scene("sn01"));
}

TEST_F(CommandLine, AddsOneObjectAsTheWindowWould) {
    writeScene("sn03", kScene);
    // By name, with the coordinates as the boxes leave them: "007" shows as 7.
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "\xE4\xB8\x80\xE7\xBA\xBF\xE5\xA4\xA9", "--name",
                   kStoneUtf8, "--x", "-5", "--y", "007", "--z", "-0", "--model", "rock.mdl"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(result.out_, "3\n");
    EXPECT_EQ(readRaw(scene("sn03")), core::withEntryAdded(kScene, 2, entry(kStoneGbk, "-5", "7", "0", "rock.mdl")));
    EXPECT_EQ(readRaw(backup("sn03")), kScene);
    EXPECT_NE(result.err_.find("\xE7\x89\xA9\xE5\x93\x81\xE5\xB7\xB2\xE6\xB7\xBB\xE5\x8A\xA0"), std::string::npos);

    // The preview prints the same entry.
    ASSERT_EQ(run({"preview", "--map", "sn03", "--name", kStoneUtf8, "--x", "-5", "--y", "007", "--z", "0",
                   "--model", "rock.mdl"}),
              cli::kDone);
    Text shown;
    ASSERT_TRUE(textfile::utf8ToGbk(result.out_, shown));
    EXPECT_EQ(shown, entry(kStoneGbk, "-5", "7", "0", "rock.mdl") + "\r\n");
}

TEST_F(CommandLine, GameFolderComesFromTheSettingsFileAndIsNeverWritten) {
    writeScene("sn02", kScene);
    Text folder;
    ASSERT_TRUE(textfile::utf8ToGbk(gameArgument(), folder));
    const fs::path settings = program.path() / fs::path(u8"\u914D\u7F6E.cfg");
    writeRaw(settings, folder + "\\");
    ASSERT_EQ(run({"add", "--map", "2", "--name", "a", "--x", "1", "--y", "2", "--z", "3", "--model", "m"}), cli::kDone)
        << result.err_;
    EXPECT_EQ(result.out_, "3\n");
    EXPECT_EQ(readRaw(settings), folder + "\\");
}

TEST_F(CommandLine, TableAddsEveryRowInOneWriteAsTheAddsOneByOne) {
    const std::string rows = "model,z,name,x,y,extra\r\n"
                             "rock.mdl,3,\"a, \"\"quoted\"\" name\",1,2,ignored\r\n"
                             "tree.mdl,-0,NAME,-7,0012,\r\n"
                             "\r\n"
                             "m,1,LAST,1,1,\n";
    const auto withStone = [&](const std::string& name) {
        std::string t = rows;
        t.replace(t.find("NAME"), 4, name);
        return t;
    };
    const struct {
        const char* name;
        std::string table;
    } cases[] = {
        {"GBK", withStone(kStoneGbk)},
        {"UTF-8", withStone(kStoneUtf8)},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + withStone(kStoneUtf8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeScene("sn04", kScene);
        writeRaw(work.path() / "t.csv", c.table);
        // A relative table path is the user's: from where the program started.
        ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "4", "--from", "t.csv"}), cli::kDone) << result.err_;
        EXPECT_EQ(result.out_, "5\n");
        const std::string batch = readRaw(scene("sn04"));
        EXPECT_EQ(readRaw(backup("sn04")), kScene);

        // The same three through single adds.
        writeScene("sn04", kScene);
        const std::vector<std::vector<std::string>> singles = {
            {"a, \"quoted\" name", "1", "2", "3", "rock.mdl"}, {kStoneUtf8, "-7", "0012", "-0", "tree.mdl"},
            {"LAST", "1", "1", "1", "m"}};
        for (const auto& s : singles)
            ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "sn04", "--name", s[0], "--x", s[1], "--y", s[2],
                           "--z", s[3], "--model", s[4]}),
                      cli::kDone);
        EXPECT_EQ(batch, readRaw(scene("sn04")));
    }
}

TEST_F(CommandLine, ABadRowWritesNothingAndSaysWhere) {
    const struct {
        const char* name;
        std::string table;
        std::string said;
    } cases[] = {
        {"coordinate not whole", "name,x,y,z,model\na,1,2,3,m\nb,1.5,2,3,m\nc,1,2,3,m\n", "\xE7\xAC\xAC 3 \xE8\xA1\x8C"},
        {"sign not leading", "name,x,y,z,model\na,1,2,3,m\nb,1,2-,3,m\n", "\xE7\xAC\xAC 3 \xE8\xA1\x8C"},
        {"outside GBK", "name,x,y,z,model\na,1,2,3,m\nb,1,2,3,m\n\xE0\xB8\x81,1,2,3,m\n", "\xE7\xAC\xAC 4 \xE8\xA1\x8C"},
        {"missing column", "name,x,y,model\na,1,2,m\n", "z"},
        {"row too short", "name,x,y,z,model\na,1,2,3,m\nb,1,2,3\n", "\xE7\xAC\xAC 3 \xE8\xA1\x8C"},
        {"quote not closed", "name,x,y,z,model\n\"a,1,2,3,m\n", "\xE7\xAC\xAC 2 \xE8\xA1\x8C"},
        {"line break in a name", "name,x,y,z,model\na\r,1,2,3,m\n", "\xE7\xAC\xAC 2 \xE8\xA1\x8C"},
        {"empty table", "", "name,x,y,z,model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeScene("sn05", kScene);
        writeRaw(work.path() / "bad.csv", c.table);
        EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "5", "--from", "bad.csv"}), cli::kRefused);
        EXPECT_NE(result.err_.find(c.said), std::string::npos) << result.err_;
        EXPECT_EQ(result.out_, "");
        EXPECT_EQ(readRaw(scene("sn05")), kScene);
        EXPECT_FALSE(fs::exists(backup("sn05")));
    }
}

TEST_F(CommandLine, DryRunAndRefusedFilesWriteNothing) {
    writeScene("sn06", kScene);
    writeRaw(work.path() / "t.csv", "name,x,y,z,model\na,1,2,3,m\nb,4,5,6,m\n");
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "6", "--from", "t.csv", "--dry-run"}), cli::kDone);
    EXPECT_EQ(result.out_, "4\n");
    EXPECT_EQ(readRaw(scene("sn06")), kScene);
    EXPECT_FALSE(fs::exists(backup("sn06")));
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "6", "--from", "no-such.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find("no-such.csv"), std::string::npos);
    EXPECT_EQ(readRaw(scene("sn06")), kScene);

    const std::string single[] = {"--name", "a", "--x", "1", "--y", "2", "--z", "3", "--model", "m"};
    const struct {
        const char* name;
        std::string content;  // empty: no file
    } refused[] = {
        {"no file", ""},
        {"no count line", "SceneName t\r\nObject a"},
        {"zero byte", std::string("DummeyObjects 1\r\n\0x", 19)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        fs::remove_all(game() / "sn07");
        if (!r.content.empty()) writeScene("sn07", r.content);
        std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "7"};
        args.insert(args.end(), std::begin(single), std::end(single));
        EXPECT_EQ(run(args), cli::kRefused);
        EXPECT_EQ(result.out_, "");
        EXPECT_NE(result.err_.find("sn07"), std::string::npos) << result.err_;
        if (!r.content.empty()) {
            EXPECT_EQ(readRaw(scene("sn07")), r.content);
        }
    }
    // Arguments the window's boxes would not take.
    const std::vector<std::vector<std::string>> badFields = {
        {"--name", "\xE0\xB8\x81", "--x", "1", "--y", "2", "--z", "3", "--model", "m"},  // a Thai letter
        {"--name", "a", "--x", "1.5", "--y", "2", "--z", "3", "--model", "m"},
        {"--name", "a", "--x", "", "--y", "2", "--z", "3", "--model", "m"},
    };
    writeScene("sn07", kScene);
    for (const auto& fields : badFields) {
        std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "7"};
        args.insert(args.end(), fields.begin(), fields.end());
        EXPECT_EQ(run(args), cli::kRefused) << fields[1] << fields[3];
        EXPECT_EQ(readRaw(scene("sn07")), kScene);
    }
}

TEST_F(CommandLine, WrongUsageShowsTheUsage) {
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"unknown"},
        {"maps", "--map", "1"},
        {"add", "--name", "a"},
        {"add", "--map", "23", "--from", "t.csv"},
        {"add", "--map", "sn99", "--from", "t.csv"},
        {"add", "--map", "1", "--from", "t.csv", "--name", "a"},
        {"add", "--map", "1", "--name", "a", "--x", "1", "--y", "2", "--z", "3"},
        {"preview", "--map", "1"},
    };
    for (const auto& args : wrong) {
        EXPECT_EQ(run(args), cli::kWrongUsage) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(result.err_.find("adder-cli add"), std::string::npos);
        EXPECT_EQ(result.out_, "");
    }
    EXPECT_EQ(run({"--help"}), cli::kDone);
    EXPECT_NE(result.out_.find("adder-cli maps"), std::string::npos);
    EXPECT_EQ(run({"--version"}), cli::kDone);
    EXPECT_EQ(result.out_.rfind("adder-cli ", 0), 0u);
}

#ifdef ADDER_CLI_EXE
// The built program as its own process, with Chinese arguments taken as
// Unicode and a game folder whose path holds Chinese; its output read through
// a pipe, so as UTF-8.
struct ProcessResult {
    DWORD exit = 0;
    std::string out, err;
};

// Reads a pipe to its end on a thread of its own, so neither pipe can fill
// while the other is read.
std::thread drain(HANDLE readEnd, std::string& into) {
    return std::thread([readEnd, &into] {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) into.append(buffer, got);
        CloseHandle(readEnd);
    });
}

ProcessResult runProgram(const std::wstring& arguments) {
    std::wstring exe = L"Z:" ADDER_CLI_EXE;  // Wine shows the host's root as Z:
    for (wchar_t& c : exe)
        if (c == L'/') c = L'\\';
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return {~0u, {}, {}};
    if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) return {~0u, {}, {}};
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    ProcessResult r{~0u, {}, {}};
    const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    std::thread outReader = drain(outRead, r.out), errReader = drain(errRead, r.err);
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &r.exit);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    outReader.join();
    errReader.join();
    return r;
}

TEST_F(CommandLine, WindowsProgramTakesChineseArgumentsAndPaths) {
    writeScene("sn03", kScene);
    const std::wstring gameFolder = game().wstring();
    // "yi xian tian" (the map's name), "shi tou" (stone).
    ProcessResult r = runProgram(L"add --game \"" + gameFolder +
                                 L"\" --map \u4E00\u7EBF\u5929 --name \u77F3\u5934 --x -5 --y 7 --z 0 --model rock.mdl");
    EXPECT_EQ(r.exit, 0u);
    EXPECT_EQ(r.out, "3\r\n");  // Windows line breaks in a pipe
    EXPECT_EQ(readRaw(scene("sn03")), core::withEntryAdded(kScene, 2, entry(kStoneGbk, "-5", "7", "0", "rock.mdl")));

    r = runProgram(L"maps --game \"" + gameFolder + L"\"");
    EXPECT_EQ(r.exit, 0u);
    EXPECT_NE(r.out.find("3\t\xE4\xB8\x80\xE7\xBA\xBF\xE5\xA4\xA9\tsn03\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\xE6\xB8\xB8\xE6\x88\x8F\\sn03\\sn03.des\t3\r\n"), std::string::npos) << r.out;

    // The entry's own line breaks are kept, not doubled.
    r = runProgram(L"preview --map 3 --name a --x 1 --y 2 --z 3 --model m");
    EXPECT_EQ(r.out, core::composeObjectEntry("a", "1", "2", "3", "m") + "\r\n");

    r = runProgram(L"add --map 99");
    EXPECT_EQ(r.exit, 2u);
}
#endif

// The built program run as a process of its own, on either platform:
// arguments in UTF-8, output as it comes.
#if defined(ADDER_CLI_EXE)
ProcessResult runCli(const std::vector<std::string>& args) {
    std::wstring line;
    for (const std::string& a : args) {
        std::wstring w;
        if (!textfile::utf8ToWide(a, w)) return {~0u, {}, {}};
        line += L"\"" + w + L"\" ";
    }
    return runProgram(line);
}
#elif defined(ADDER_CLI_PROGRAM)
struct ProcessResult {
    int exit = -1;
    std::string out, err;
};

ProcessResult runCli(const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        std::vector<char*> argv{const_cast<char*>(ADDER_CLI_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ADDER_CLI_PROGRAM, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ProcessResult r;
    // Small outputs: reading one pipe after the other cannot fill either.
    for (const auto& [fd, into] : {std::pair{out[0], &r.out}, std::pair{err[0], &r.err}}) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) into->append(buffer, static_cast<size_t>(got));
        close(fd);
    }
    int status = 0;
    waitpid(child, &status, 0);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
#endif

// Two programs adding to one map at once: every add lands once, none is lost.
TEST_F(CommandLine, TwoProcessesAddingToOneMapLoseNothing) {
    const std::string scene = "SceneName t\r\nDummeyObjects 0";
    writeScene("sn01", scene);
    constexpr int kAdds = 200;
    std::vector<ProcessResult> results[2];
    std::thread writers[2];
    for (int w = 0; w < 2; ++w)
        writers[w] = std::thread([&, w] {
            for (int i = 0; i < kAdds; ++i)
                results[w].push_back(runCli({"add", "--game", gameArgument(), "--map", "1", "--name",
                                             "p" + std::to_string(w) + "-" + std::to_string(i), "--x", "1", "--y", "2",
                                             "--z", "3", "--model", "m"}));
        });
    for (std::thread& t : writers) t.join();

    const std::string text = readRaw(this->scene("sn01")) + "\r\n";
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kAdds; ++i) {
            const ProcessResult& r = results[w][static_cast<size_t>(i)];
            ASSERT_EQ(r.exit, 0) << w << "-" << i << ": " << r.err;
            const std::string line = "\r\nObject p" + std::to_string(w) + "-" + std::to_string(i) + "\r\n";
            const size_t at = text.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
        }
    EXPECT_EQ(core::readObjectCount(text), 2 * kAdds);
}

}  // namespace

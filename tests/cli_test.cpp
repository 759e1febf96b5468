// The command-line front end, run in-process over real files: exit status,
// what goes to each stream, and the scene file's bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <thread>

#include "cli/command_line.h"
#include "cli/object_table.h"
#include "cli/output.h"
#include "core/texts/messages.h"
#include "core/editor/found_objects.h"
#include "core/scene/entry_template.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/object_edit.h"
#include "core/scene/scene_text.h"
#include "support/temp_folder.h"
#include "textfile/digest.h"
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

// The built program, as Wine shows the host's root: Z:.
std::wstring builtProgram() {
    std::wstring exe = L"Z:" ADDER_CLI_EXE;
    for (wchar_t& c : exe)
        if (c == L'/') c = L'\\';
    return exe;
}

ProcessResult runProgram(const std::wstring& arguments, const std::wstring& exe = builtProgram(),
                         const wchar_t* workingFolder = nullptr) {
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
    // A program that could not be started has done nothing, so it is started
    // again: under Wine on a busy machine a start now and then fails with
    // ERROR_INTERNAL_ERROR (seen about once in 4,000 starts).
    bool started = false;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, workingFolder, &si, &pi);
        if (!started) startError = GetLastError();
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    std::thread outReader = drain(outRead, r.out), errReader = drain(errRead, r.err);
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        if (!GetExitCodeProcess(pi.hProcess, &r.exit)) r.err += "(no exit code: " + std::to_string(GetLastError()) + ")";
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    outReader.join();
    errReader.join();
    if (!started) r.err += "(not started: error " + std::to_string(startError) + ")";
    return r;
}

#endif

// The built program run as a process of its own, on either platform:
// arguments in UTF-8, output as it comes.
#if defined(ADDER_CLI_EXE)
// One argument as the program's start-up code splits a command line back:
// in quotes, a quote as \", and the backslashes before a quote doubled.
std::wstring quotedArgument(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

ProcessResult runCli(const std::vector<std::string>& args, const std::wstring& exe = builtProgram(),
                     const wchar_t* workingFolder = nullptr) {
    std::wstring line;
    for (const std::string& a : args) {
        std::wstring w;
        // Bytes that are not UTF-8 become what Windows has for an argument
        // that is not text: an unpaired surrogate.
        if (!textfile::utf8ToWide(a, w)) w = L"\xD800";
        line += quotedArgument(w) + L" ";
    }
    return runProgram(line, exe, workingFolder);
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

// UTF-8 text as UTF-16 with its byte-order mark, as spreadsheets save "Unicode text".
std::string utf16(const std::string& utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += n;
        std::vector<uint16_t> units;
        if (cp >= 0x10000) units = {static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)), static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        else units = {static_cast<uint16_t>(cp)};
        for (uint16_t u : units) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
    }
    return out;
}

// "\r\n" as "\n": what a Windows program writes to a pipe, made comparable.
std::string unixLineBreaks(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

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
    // Natively in this process; in the Windows build as adder-cli.exe, a
    // process of its own beside its settings file in the program folder, its
    // output read through pipes (line breaks made "\n" again).
    int run(std::vector<std::string> args) {
        result = {};
#ifdef ADDER_CLI_EXE
        const fs::path exe = program.path() / "adder-cli.exe";
        if (!fs::exists(exe) && !CreateHardLinkW(exe.c_str(), builtProgram().c_str(), nullptr))
            CopyFileW(builtProgram().c_str(), exe.c_str(), TRUE);
        const ProcessResult r = runCli(args, exe.wstring(), work.path().c_str());
        result.out_ = unixLineBreaks(r.out);
        result.err_ = unixLineBreaks(r.err);
        return static_cast<int>(r.exit);
#else
        return cli::runCommandLine(args, work.path(), result);
#endif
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
    EXPECT_EQ(unixLineBreaks(shown), unixLineBreaks(entry(kStoneGbk, "-5", "7", "0", "rock.mdl") + "\r\n"));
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
        const char* encoding;  // --encoding, if given
    } cases[] = {
        {"GBK, said so", withStone(kStoneGbk), "gbk"},
        {"UTF-8", withStone(kStoneUtf8), nullptr},
        {"UTF-8, said so", withStone(kStoneUtf8), "utf-8"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + withStone(kStoneUtf8), nullptr},
        {"UTF-16 LE with BOM", utf16(withStone(kStoneUtf8), false), nullptr},
        {"UTF-16 BE with BOM", utf16(withStone(kStoneUtf8), true), nullptr},
        {"header in any letter case, with spaces", " MODEL,Z , Name,x,Y,extra" + withStone(kStoneUtf8).substr(withStone(kStoneUtf8).find("\r\n")), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeScene("sn04", kScene);
        writeRaw(work.path() / "t.csv", c.table);
        // A relative table path is the user's: from where the program started.
        std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "4", "--from", "t.csv"};
        if (c.encoding) args.insert(args.end(), {"--encoding", c.encoding});
        ASSERT_EQ(run(args), cli::kDone) << result.err_;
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

// "di N hang" (line N), as the messages say it.
std::string line(int n) { return "\xE7\xAC\xAC " + std::to_string(n) + " \xE8\xA1\x8C"; }

TEST_F(CommandLine, ABadRowWritesNothingAndSaysWhere) {
    const std::string header = "name,x,y,z,model\n";
    const struct {
        const char* name;
        std::string table;
        std::vector<std::string> said;  // each must be in the message
        const char* encoding = nullptr;
    } cases[] = {
        {"exponent", header + "a,1,2,3,m\nb,1e3,2,3,m\nc,1,2,3,m\n", {line(3)}},
        {"sign not leading", header + "a,1,2,3,m\nb,1,2-,3,m\n", {line(3)}},
        {"plus sign", header + "a,+5,2,3,m\n", {line(2)}},
        {"decimal comma", header + "a,\"1,5\",2,3,m\n", {line(2)}},
        {"tab inside a coordinate", header + "a,1\t2,2,3,m\n", {line(2)}},
        {"control character as a coordinate", header + "a,\x01,2,3,m\n", {line(2)}},
        {"space around a coordinate", header + "a, 1,2,3,m\n", {line(2)}},
        {"full-width digit", header + "a,\xEF\xBC\x91,2,3,m\n", {line(2)}},
        {"empty coordinate", header + "a,,2,3,m\n", {line(2)}},
        // Beyond the range: refused and named, never written as another value.
        {"whole beyond the range", header + "a,30000000000,2,3,m\n", {line(2), "30000000000"}},
        {"decimal beyond the range", header + "a,1,2147483647.5,3,m\n", {line(2), "2147483647.5"}},
        {"negative beyond the range", header + "a,1,2,-2147483648,m\n", {line(2), "-2147483648"}},
        {"outside GBK, named", header + "a,1,2,3,m\nb,1,2,3,m\n\xE0\xB8\x81,1,2,3,m\n", {line(4), "\xE0\xB8\x81"}},
        // "shu mu" and an emoji, UTF-8 without a mark: refused, never read as GBK.
        {"emoji in UTF-8", header + "\xE6\xA0\x91\xE6\x9C\xA8\xF0\x9F\x98\x80,1,2,3,m\n", {line(2), "\xF0\x9F\x98\x80"}},
        {"emoji in UTF-8, said so", header + "\xE6\xA0\x91\xE6\x9C\xA8\xF0\x9F\x98\x80,1,2,3,m\n", {line(2)}, "utf-8"},
        // "xiao xie" in GBK is also valid UTF-8 (Cyrillic): refused as ambiguous, both readings shown.
        {"GBK that reads as UTF-8", header + "a,1,2,3,m\n\xD0\xA1\xD0\xB4,1,2,3,m\n",
         {"--encoding", line(3), "\xD0\xA1\xD0\xB4", "\xE5\xB0\x8F\xE5\x86\x99"}},
        {"neither UTF-8 nor GBK", header + "\x80\xFF,1,2,3,m\n", {"UTF-8", "GBK"}},
        {"not UTF-8, said to be", header + "a,1,2,3,m\n\xB0\xA1,1,2,3,m\n", {line(3), "UTF-8"}, "utf-8"},
        {"missing column", "name,x,y,model\na,1,2,m\n", {"z"}},
        {"semicolons", "name;x;y;z;model\na;1;2;3;m\n", {"\xE9\x80\x97\xE5\x8F\xB7"}},  // "dou hao" (comma)
        {"tabs", "name\tx\ty\tz\tmodel\na\t1\t2\t3\tm\n", {"\xE9\x80\x97\xE5\x8F\xB7"}},
        {"row too short", header + "a,1,2,3,m\nb,1,2,3\n", {line(3)}},
        {"quote not closed", header + "\"a,1,2,3,m\n", {line(2)}},
        {"line break in a name", header + "a\r,1,2,3,m\n", {line(2)}},
        {"every bad row", header + "a,x,2,3,m\nb,1,2,3,m\nc,1,2\nd,1,2,3,m,\xE0\xB8\x81\ne,1,2,y,m\n", {line(2), line(4), line(6)}},
        {"empty table", "", {"name,x,y,z,model"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeScene("sn05", kScene);
        writeRaw(work.path() / "bad.csv", c.table);
        std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "5", "--from", "bad.csv"};
        if (c.encoding) args.insert(args.end(), {"--encoding", c.encoding});
        EXPECT_EQ(run(args), cli::kRefused);
        for (const std::string& said : c.said) EXPECT_NE(result.err_.find(said), std::string::npos) << said << "\n" << result.err_;
        EXPECT_EQ(result.out_, "");
        EXPECT_EQ(readRaw(scene("sn05")), kScene);
        EXPECT_FALSE(fs::exists(backup("sn05")));
    }
}

TEST_F(CommandLine, ManyBadRowsAreCountedPastTheFirstTwenty) {
    std::string table = "name,x,y,z,model\n";
    for (int i = 0; i < 25; ++i) table += "a,bad,2,3,m\n";
    writeScene("sn05", kScene);
    writeRaw(work.path() / "bad.csv", table);
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "5", "--from", "bad.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find(line(21)), std::string::npos);
    EXPECT_EQ(result.err_.find(line(22)), std::string::npos);
    EXPECT_NE(result.err_.find("\xE5\x8F\xA6\xE6\x9C\x89 5 \xE8\xA1\x8C"), std::string::npos) << result.err_;  // "5 more lines"
}

// Table bytes that could only be read one way with --encoding go in exactly;
// decimal positions are written as given.
TEST_F(CommandLine, AnEncodingGivenOrDecimalsGoInExactly) {
    writeScene("sn05", kScene);
    writeRaw(work.path() / "t.csv", "name,x,y,z,model\n\xD0\xA1\xD0\xB4,12.500,-0.5,007,m\n");
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "5", "--from", "t.csv", "--encoding", "gbk"}), cli::kDone)
        << result.err_;
    EXPECT_EQ(readRaw(scene("sn05")), core::withEntryAdded(kScene, 2, entry("\xD0\xA1\xD0\xB4", "12.500", "-0.5", "7", "m")));

    // A mark that disagrees with the encoding given is wrong usage.
    writeRaw(work.path() / "t.csv", "\xEF\xBB\xBFname,x,y,z,model\na,1,2,3,m\n");
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "5", "--from", "t.csv", "--encoding", "gbk"}), cli::kWrongUsage);
    writeRaw(work.path() / "t.csv", utf16("name,x,y,z,model\na,1,2,3,m\n", false));
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "5", "--from", "t.csv", "--encoding", "utf-8"}), cli::kWrongUsage);
}

TEST_F(CommandLine, DryRunAndRefusedFilesWriteNothing) {
    writeScene("sn06", kScene);
    writeRaw(work.path() / "t.csv", "name,x,y,z,model\na,1,2,3,m\nb,4,5,6,m\n");
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "6", "--from", "t.csv", "--dry-run"}), cli::kDone);
    EXPECT_EQ(result.out_, "4\n");
    EXPECT_EQ(readRaw(scene("sn06")), kScene);
    EXPECT_FALSE(fs::exists(backup("sn06")));

    // Each row's name as read, and the columns that will not be written: a
    // GBK table of a few characters that is also valid UTF-8 ("han ban fu"
    // reads as two other characters) shows how it was read before anything is.
    writeRaw(work.path() / "t.csv", "name,x,y,z,model,Rotation\n\xE5\xAB\xB0\xE4\xB8\xAE,1,2,3,m,90\n");
    EXPECT_EQ(run({"add", "--game", gameArgument(), "--map", "6", "--from", "t.csv", "--dry-run"}), cli::kDone);
    EXPECT_NE(result.err_.find(line(2) + "\xEF\xBC\x9A\xE5\x90\x8D\xE7\xA7\xB0\xE8\xAF\xBB\xE4\xBD\x9C "
                                         "\xE5\xAB\xB0\xE4\xB8\xAE\n"),
              std::string::npos)
        << result.err_;
    EXPECT_NE(result.err_.find("Rotation"), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn06")), kScene);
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
    // Argument values the command line does not take are wrong usage.
    const std::vector<std::vector<std::string>> badFields = {
        {"--name", "\xE0\xB8\x81", "--x", "1", "--y", "2", "--z", "3", "--model", "m"},  // a Thai letter
        {"--name", "a", "--x", "1e3", "--y", "2", "--z", "3", "--model", "m"},
        {"--name", "a", "--x", "", "--y", "2", "--z", "3", "--model", "m"},
        {"--name", "a", "--x", "1\t2", "--y", "2", "--z", "3", "--model", "m"},
        {"--name", "a", "--x", "30000000000", "--y", "2", "--z", "3", "--model", "m"},
        {"--name", "a", "--x", "1", "--y", "99999999999999999999.5", "--z", "3", "--model", "m"},
    };
    writeScene("sn07", kScene);
    for (const auto& fields : badFields) {
        std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "7"};
        args.insert(args.end(), fields.begin(), fields.end());
        EXPECT_EQ(run(args), cli::kWrongUsage) << fields[1] << fields[3];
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
        {"add", "--map", "1", "--name", "a", "--x", "1e3", "--y", "2", "--z", "3", "--model", "m"},
        {"add", "--map", "1", "--from", "t.csv", "--encoding", "latin1"},
        {"maps", "\xB0\xA1"},  // raw GBK bytes: not UTF-8
    };
    // The reason, the command's usage (every command's forms when there is
    // none), where the whole usage is; never the whole help.
    const std::string fullUsage(core::kFullUsageLine.utf8()), exitStatus = "\xE9\x80\x80\xE5\x87\xBA";  // "tui chu"
    for (const auto& args : wrong) {
        const std::string command = args.empty() || args[0] == "unknown" || args[0].find('\xB0') != std::string::npos
                                        ? std::string("add")
                                        : args[0];
        EXPECT_EQ(run(args), cli::kWrongUsage) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(result.err_.find("adder-cli " + command), std::string::npos) << result.err_;
        EXPECT_NE(result.err_.find(fullUsage), std::string::npos) << result.err_;
        EXPECT_EQ(result.err_.find(exitStatus), std::string::npos) << result.err_;
        EXPECT_EQ(result.out_, "");
    }
    // A known command's usage alone (move's with copy's, whose options it takes).
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> shown, notShown;
    } own[] = {
        {{"edit", "--map", "1"}, {"adder-cli edit"}, {"adder-cli add", "adder-cli duplicate"}},
        {{"maps", "--map", "1"}, {"adder-cli maps"}, {"adder-cli add", "adder-cli edit"}},
        {{"move", "--map", "1"}, {"adder-cli copy", "adder-cli move"}, {"adder-cli add"}},
        {{"list", "--map", "1", "--colour"}, {"adder-cli list"}, {"adder-cli add"}},
    };
    for (const auto& o : own) {
        EXPECT_EQ(run(o.args), cli::kWrongUsage) << o.args[0];
        for (const std::string& line : o.shown) EXPECT_NE(result.err_.find(line), std::string::npos) << result.err_;
        for (const std::string& line : o.notShown) EXPECT_EQ(result.err_.find(line), std::string::npos) << result.err_;
    }
    // Said in Chinese, naming the option or the argument: never the parser's English.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } named[] = {
        {{"add", "--name", "a"}, "--map"},
        {{"list"}, "--map"},
        {{"restore"}, "--map"},
        {{"remove", "--map", "1"}, "--line"},
        {{"list", "--map"}, "--map"},
        {{"add", "--map", "--name", "a"}, "--map"},
        {{"list", "--map", "1", "--colour"}, "--colour"},
        {{"unknown"}, "unknown"},
        {{"add", "--map", "1", "--name", "a", "--x", "1", "--y", "2", "--z", "3"}, "--model"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.named);
        EXPECT_EQ(run(n.args), cli::kWrongUsage);
        const std::string firstLine = result.err_.substr(0, result.err_.find('\n'));
        EXPECT_EQ(firstLine.rfind("\xE7\x94\xA8\xE6\xB3\x95\xE9\x94\x99\xE8\xAF\xAF", 0), 0u) << firstLine;  // "yong fa cuo wu"
        EXPECT_NE(firstLine.find(n.named), std::string::npos) << firstLine;
        for (const char* english : {"required", "expected", "missing", "Expected"})
            EXPECT_EQ(firstLine.find(english), std::string::npos) << firstLine;
    }
    EXPECT_EQ(run({"--help"}), cli::kDone);
    EXPECT_NE(result.out_.find("adder-cli maps"), std::string::npos);
    EXPECT_EQ(run({"--version"}), cli::kDone);
    EXPECT_EQ(result.out_.rfind("adder-cli ", 0), 0u);
}

// Results a script can read: one JSON object for an add, with the entries a
// dry run would add.
TEST_F(CommandLine, AddTellsScriptsWhatItDidInJson) {
    writeScene("sn03", kScene);
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "3", "--name", kStoneUtf8, "--x", "1", "--y", "-2",
                   "--z", "88.5", "--model", "m", "--json"}),
              cli::kDone)
        << result.err_;
    auto added = nlohmann::json::parse(result.out_);
    EXPECT_EQ(added["map"], 3);
    EXPECT_EQ(added["id"], "sn03");
    EXPECT_EQ(added["name"], "\xE4\xB8\x80\xE7\xBA\xBF\xE5\xA4\xA9");  // "yi xian tian"
    const std::string path = added["path"];
    EXPECT_EQ(fs::path(std::u8string(path.begin(), path.end())), scene("sn03"));
    EXPECT_EQ(added["count_before"], 2);
    EXPECT_EQ(added["count"], 3);
    EXPECT_EQ(added["added"], 1);
    EXPECT_EQ(added["backup"], true);
    EXPECT_FALSE(added.contains("entries"));

    writeRaw(work.path() / "t.csv", "name,x,y,z,model\na,1,2,3,m\n" + kStoneUtf8 + ",-007,2.50,0,tree.mdl\n");
    const std::string before = readRaw(scene("sn03"));
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "3", "--from", "t.csv", "--dry-run", "--json"}), cli::kDone)
        << result.err_;
    added = nlohmann::json::parse(result.out_);
    EXPECT_EQ(added["count_before"], 3);
    EXPECT_EQ(added["count"], 5);
    EXPECT_EQ(added["backup"], false);
    ASSERT_EQ(added["entries"].size(), 2u);
    EXPECT_EQ(added["entries"][1], nlohmann::json({{"name", kStoneUtf8}, {"x", "-7"}, {"y", "2.50"}, {"z", "0"}, {"model", "tree.mdl"}}));
    EXPECT_EQ(added["ignored_columns"], nlohmann::json::array());
    EXPECT_EQ(readRaw(scene("sn03")), before);
}

class FailingConsole : public Captured {
public:
    bool failed() const override { return true; }
};

TEST_F(CommandLine, ExitStatusSaysWhatHappened) {
    // Not one usable scene file: refused, saying so.
    EXPECT_EQ(run({"maps", "--game", gameArgument()}), cli::kRefused);
    EXPECT_NE(result.err_.find("\xE6\xB2\xA1\xE6\x9C\x89\xE5\x8F\xAF\xE7\x94\xA8"), std::string::npos) << result.err_;  // "mei you ke yong"
    EXPECT_NE(result.err_.find(gameArgument()), std::string::npos) << result.err_;  // the folder looked in
    EXPECT_NE(result.err_.find("--game"), std::string::npos) << result.err_;  // and how to give one
    // With no folder given or remembered, the program's own folder was looked in.
    EXPECT_EQ(run({"maps"}), cli::kRefused);
    const std::u8string programFolder = program.path().u8string();
    EXPECT_NE(result.err_.find(std::string(programFolder.begin(), programFolder.end())), std::string::npos)
        << result.err_;
    writeScene("sn02", kScene);
    EXPECT_EQ(run({"maps", "--game", gameArgument()}), cli::kDone);

    // preview needs no map.
    EXPECT_EQ(run({"preview", "--name", "a", "--x", "1", "--y", "2", "--z", "3", "--model", "m"}), cli::kDone);

    // An argument that is not UTF-8 says so.
    EXPECT_EQ(run({"add", "--map", "\xB0\xA1"}), cli::kWrongUsage);
    EXPECT_NE(result.err_.find("UTF-8"), std::string::npos);

    // Output that could not be written: the caller cannot know what happened.
    FailingConsole failing;
    EXPECT_EQ(cli::runCommandLine({"add", "--game", gameArgument(), "--map", "2", "--name", "a", "--x", "1", "--y", "2",
                                   "--z", "3", "--model", "m"},
                                  work.path(), failing),
              cli::kFailed);
}

// What a map holds, listed three ways; the table goes back in unchanged.
TEST_F(CommandLine, ListShowsTheObjectsAndItsTableGoesBackInAsItWas) {
    // Hand-made objects beside the tool's own: a decimal position, a name
    // with a comma and quotes, one object without a model, Chinese names.
    const std::string scene = "SceneName t\r\nDummeyObjects 3\r\n" +
                              entry("tree, \"old\"", "10", "-5", "0", "tree.mdl") + "\r\n" +
                              "Object " + kStoneGbk + "\r\n{\r\n  Position: 120 -4 88.5\r\n  model=" + kStoneGbk +
                              ".mdl\r\n}\r\nObject bare\r\n{\r\n  Position: 1 2 3\r\n}";
    writeScene("sn03", scene);
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "3"}), cli::kDone) << result.err_;
    EXPECT_NE(result.out_.find("1\ttree, \"old\"\t10\t-5\t0\ttree.mdl\t0.0\t3\n"), std::string::npos) << result.out_;
    EXPECT_NE(result.out_.find("2\t" + kStoneUtf8 + "\t120\t-4\t88.5\t" + kStoneUtf8 + ".mdl\t\t13\n"), std::string::npos);
    EXPECT_NE(result.err_.find(line(18)), std::string::npos) << result.err_;  // the missing model, with its line

    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "sn03", "--json"}), cli::kDone);
    const auto listed = nlohmann::json::parse(result.out_);
    EXPECT_EQ(listed["count"], 3);
    ASSERT_EQ(listed["objects"].size(), 3u);
    EXPECT_EQ(listed["objects"][1], nlohmann::json({{"line", 13}, {"name", kStoneUtf8}, {"x", "120"}, {"y", "-4"},
                                                    {"z", "88.5"}, {"model", kStoneUtf8 + ".mdl"}, {"yaw", nullptr}}));
    EXPECT_EQ(listed["objects"][0]["yaw"], 0.0);  // the template's orientation
    EXPECT_EQ(listed["digest"], textfile::digestHex(textfile::digestOf(scene)));
    EXPECT_TRUE(listed["objects"][2]["model"].is_null());
    ASSERT_EQ(listed["problems"].size(), 1u);
    EXPECT_EQ(listed["problems"][0]["line"], 18);

    // The round trip: the table of the first two, added to a scene with no
    // objects, lists the same objects in the same order.
    const std::string twoObjects = scene.substr(0, scene.find("\r\nObject bare"));
    writeScene("sn03", twoObjects);
    for (const char* encoding : {"utf-8", "gbk"}) {
        SCOPED_TRACE(encoding);
        writeScene("sn03", twoObjects);
        ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "3", "--csv", "--encoding", encoding}), cli::kDone);
        writeRaw(work.path() / "round.csv", result.out_);
        writeScene("sn09", "SceneName empty\r\nDummeyObjects 0");
        std::vector<std::string> add = {"add", "--game", gameArgument(), "--map", "9", "--from", "round.csv"};
        if (std::string(encoding) == "gbk") add.insert(add.end(), {"--encoding", "gbk"});
        ASSERT_EQ(run(add), cli::kDone) << result.err_;
        ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "9", "--json"}), cli::kDone);
        const auto back = nlohmann::json::parse(result.out_);
        ASSERT_EQ(back["objects"].size(), 2u);
        for (size_t i = 0; i < 2; ++i)
            for (const char* key : {"name", "x", "y", "z", "model"})
                EXPECT_EQ(back["objects"][i][key], listed["objects"][i][key]) << i << key;
    }

    // An unreadable file is refused.
    EXPECT_EQ(run({"list", "--game", gameArgument(), "--map", "4"}), cli::kRefused);
}

// A damaged file: bytes that begin no GBK character are shown as \xNN in the
// table and JSON (always UTF-8), and a UTF-8 table refuses such an object,
// naming its line, rather than writing those bytes into a file it calls UTF-8.
TEST_F(CommandLine, ListNeverPassesBytesThatAreNotGbk) {
    const std::string damaged = "SceneName t\r\nDummeyObjects 2\r\n" + entry("ok", "1", "2", "3", "m") + "\r\n" +
                                entry("bad\x80\xFF", "4", "5", "6", "m\xFF");
    writeScene("sn05", damaged);
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "5"}), cli::kDone) << result.err_;
    EXPECT_NE(result.out_.find("2\tbad\\x80\\xFF\t4\t5\t6\tm\\xFF\t"), std::string::npos) << result.out_;
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "5", "--json"}), cli::kDone);
    const auto listed = nlohmann::json::parse(result.out_);
    EXPECT_EQ(listed["objects"][1]["name"], "bad\\x80\\xFF");
    EXPECT_EQ(listed["objects"][1]["model"], "m\\xFF");

    EXPECT_EQ(run({"list", "--game", gameArgument(), "--map", "5", "--csv"}), cli::kRefused);
    EXPECT_EQ(result.out_, "");
    EXPECT_NE(result.err_.find(line(13)), std::string::npos) << result.err_;  // the damaged object's line
    // In GBK the bytes go out as the file holds them.
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "5", "--csv", "--encoding", "gbk"}), cli::kDone);
    EXPECT_NE(result.out_.find("bad\x80\xFF,4,5,6,m\xFF"), std::string::npos);
}

TEST_F(CommandLine, CheckSaysWhatIsWrongInEachMap) {
    writeScene("sn01", kScene);
    EXPECT_EQ(run({"check", "--game", gameArgument(), "--map", "1"}), cli::kRefused);  // count 2, one object
    EXPECT_NE(result.out_.find(line(2)), std::string::npos) << result.out_;
    writeScene("sn01", "DummeyObjects 1\r\n" + entry("a", "1", "2", "3", "m"));
    EXPECT_EQ(run({"check", "--game", gameArgument(), "--map", "1"}), cli::kDone);
    EXPECT_EQ(result.out_, "\xE6\xB2\xA1\xE6\x9C\x89\xE5\x8F\x91\xE7\x8E\xB0\xE9\x97\xAE\xE9\xA2\x98\n");  // "no problems found"

    // Every map: the 21 missing files are problems of their maps.
    EXPECT_EQ(run({"check", "--game", gameArgument(), "--json"}), cli::kRefused);
    const auto all = nlohmann::json::parse(result.out_);
    ASSERT_EQ(all.size(), 22u);
    EXPECT_TRUE(all[0]["problems"].empty());
    EXPECT_EQ(all[1]["problems"].size(), 1u);
    EXPECT_TRUE(all[1]["problems"][0]["line"].is_null());
}

// Warnings are findings with a kind, a severity and the other line; they
// change the exit status only with --strict; --fix mends the kinds given in
// one write, and a kind with nothing to fix writes nothing.
TEST_F(CommandLine, CheckGivesWarningsAndFixesThem) {
    const std::string g = gameArgument();
    // Two rocks in one place, a tree with a trailing space; the count says 5.
    const std::string made = "DummeyObjects 5\r\n" + entry("a", "1", "2", "3", "Rock.mdl") + "\r\n" +
                              entry("b", "1", "2", "3", "Rock.mdl") + "\r\n" + entry("c", "9", "2", "3", "tree.mdl ");
    writeScene("sn04", made);
    // Elsewhere the rock is written in lower case, more often.
    writeScene("sn09", "DummeyObjects 3\r\n" + entry("x", "1", "2", "3", "rock.mdl") + "\r\n" +
                           entry("y", "5", "2", "3", "rock.mdl") + "\r\n" + entry("z", "7", "2", "3", "rock.mdl"));
    EXPECT_EQ(run({"check", "--game", g, "--map", "4", "--json"}), cli::kRefused);  // the count is a problem
    const auto checked = nlohmann::json::parse(result.out_);
    ASSERT_EQ(checked.size(), 1u);
    const auto& findings = checked[0]["findings"];
    std::vector<std::string> kinds;
    for (const auto& f : findings) kinds.push_back(f["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"count-mismatch", "model-case", "doubled", "model-case", "model-spacing"}));
    EXPECT_EQ(findings[0]["severity"], "problem");
    EXPECT_EQ(findings[2]["severity"], "warning");
    EXPECT_EQ(findings[2]["line"], 12);
    EXPECT_EQ(findings[2]["other_line"], 2);
    EXPECT_EQ(findings[2]["message"], "与第 2 行的物品重合");
    EXPECT_TRUE(findings[1]["other_line"].is_null());
    EXPECT_EQ(checked[0]["problems"].size(), 1u);  // as before: the problems alone

    // Only warnings: done, unless --strict.
    ASSERT_EQ(run({"check", "--game", g, "--map", "4", "--fix", "count-mismatch"}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn04")), "DummeyObjects 3" + made.substr(15));
    EXPECT_EQ(run({"check", "--game", g, "--map", "4"}), cli::kDone);
    EXPECT_NE(result.out_.find("提示"), std::string::npos) << result.out_;
    EXPECT_EQ(run({"check", "--game", g, "--map", "4", "--strict"}), cli::kRefused);

    const std::string counted = readRaw(scene("sn04"));
    ASSERT_EQ(run({"check", "--game", g, "--map", "4", "--fix", "doubled", "--fix", "model-spacing", "--dry-run"}),
              cli::kDone);
    EXPECT_EQ(readRaw(scene("sn04")), counted);
    // The objects it would change, named as a revert's dry run names them.
    EXPECT_NE(result.err_.find(cli::utf8(textfile::concatTexts({core::kDifferenceTakesAway, "1",
                                                                core::kDifferenceObjectsOpening, "b"}))),
              std::string::npos)
        << result.err_;
    EXPECT_NE(result.err_.find(cli::utf8(textfile::concatTexts({core::kDifferenceChangesBack, "1",
                                                                core::kDifferenceObjectsOpening, "c"}))),
              std::string::npos)
        << result.err_;
    ASSERT_EQ(run({"check", "--game", g, "--map", "4", "--fix", "doubled", "--fix", "model-spacing", "--fix",
                   "model-case"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(result.out_, "2\n");
    EXPECT_EQ(readRaw(scene("sn04")), "DummeyObjects 2\r\n" + entry("a", "1", "2", "3", "rock.mdl") + "\r\n" +
                                          entry("c", "9", "2", "3", "tree.mdl"));
    EXPECT_EQ(readRaw(backup("sn04")), counted);
    EXPECT_EQ(run({"check", "--game", g, "--map", "4", "--strict"}), cli::kDone);
    // Nothing left of that kind: nothing written.
    const std::string fixedAll = readRaw(scene("sn04"));
    ASSERT_EQ(run({"check", "--game", g, "--map", "4", "--fix", "doubled"}), cli::kDone);
    EXPECT_EQ(readRaw(backup("sn04")), counted);
    EXPECT_EQ(readRaw(scene("sn04")), fixedAll);
    EXPECT_EQ(run({"check", "--game", g, "--map", "4", "--fix", "stray"}), cli::kWrongUsage);
    EXPECT_EQ(run({"check", "--game", g, "--fix", "doubled"}), cli::kWrongUsage);
}

TEST_F(CommandLine, RemoveTakesOutWhatAnAddPutIn) {
    writeScene("sn02", kScene);
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "2", "--name", "x", "--x", "1", "--y", "2", "--z", "3",
                   "--model", "m"}),
              cli::kDone);
    const std::string added = readRaw(scene("sn02"));
    // The new object's block starts on line 6.
    ASSERT_EQ(run({"remove", "--game", gameArgument(), "--map", "2", "--line", "6", "--dry-run"}), cli::kDone);
    EXPECT_EQ(result.out_, "2\n");
    EXPECT_NE(result.err_.find("x  (1, 2, 3)"), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn02")), added);
    ASSERT_EQ(run({"remove", "--game", gameArgument(), "--map", "2", "--line", "6"}), cli::kDone) << result.err_;
    EXPECT_EQ(result.out_, "2\n");
    EXPECT_EQ(readRaw(scene("sn02")), kScene);
    EXPECT_EQ(readRaw(backup("sn02")), added);

    const struct {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
        int status;
    } refused[] = {
        {"not a block's first line", kScene, {"4"}, cli::kRefused},
        {"past the end", kScene, {"40"}, cli::kRefused},
        {"count line not the usual form", "DummeyObjects 02\r\nObject a\r\n{\r\n}", {"2"}, cli::kRefused},
        {"the same line twice", kScene, {"3", "3"}, cli::kWrongUsage},
        {"not a line number", kScene, {"x"}, cli::kWrongUsage},
        {"line zero", kScene, {"0"}, cli::kWrongUsage},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        writeScene("sn02", r.content);
        fs::remove(backup("sn02"));
        std::vector<std::string> args = {"remove", "--game", gameArgument(), "--map", "2"};
        for (const std::string& l : r.lines) args.insert(args.end(), {"--line", l});
        EXPECT_EQ(run(args), r.status) << result.err_;
        EXPECT_EQ(readRaw(scene("sn02")), r.content);
        EXPECT_FALSE(fs::exists(backup("sn02")));
    }
}

// restore puts the backup back; the file it replaces becomes the backup, so
// a second restore takes it back.
TEST_F(CommandLine, RestoreSwapsTheSceneAndItsBackup) {
    writeScene("sn08", kScene);
    EXPECT_EQ(run({"restore", "--game", gameArgument(), "--map", "8"}), cli::kRefused);  // no backup yet
    EXPECT_NE(result.err_.find("sn08.des.bak"), std::string::npos) << result.err_;
    ASSERT_EQ(run({"add", "--game", gameArgument(), "--map", "8", "--name", "x", "--x", "1", "--y", "2", "--z", "3",
                   "--model", "m"}),
              cli::kDone);
    const std::string added = readRaw(scene("sn08"));
    ASSERT_EQ(run({"restore", "--game", gameArgument(), "--map", "8"}), cli::kDone) << result.err_;
    EXPECT_EQ(result.out_, "2\n");
    EXPECT_EQ(readRaw(scene("sn08")), kScene);
    EXPECT_EQ(readRaw(backup("sn08")), added);
    ASSERT_EQ(run({"restore", "--game", gameArgument(), "--map", "8"}), cli::kDone);
    EXPECT_EQ(readRaw(scene("sn08")), added);
    EXPECT_EQ(readRaw(backup("sn08")), kScene);
}

// Adds, a table, an edit, a remove, a restore and another program's save:
// history --json lists each version newest first with its kind, and revert
// writes each back byte for byte; what cannot be written back writes nothing.
TEST_F(CommandLine, HistoryListsEveryVersionAndRevertWritesEachBack) {
    const std::string g = gameArgument();
    writeScene("sn05", kScene);
    std::vector<std::string> kept{kScene};
    const auto step = [&](std::vector<std::string> args) {
        ASSERT_EQ(run(std::move(args)), cli::kDone) << result.err_;
        kept.push_back(readRaw(scene("sn05")));
    };
    step({"add", "--game", g, "--map", "5", "--name", "lamp_1", "--x", "1", "--y", "2", "--z", "3", "--model", "m"});
    writeRaw(work.path() / "t.csv", "name,x,y,z,model\r\nb1,1,1,1,m\r\nb2,2,2,2,m\r\n");
    step({"add", "--game", g, "--map", "5", "--from", (work.path() / "t.csv").string()});
    step({"edit", "--game", g, "--map", "5", "--line", "16", "--by", "1,0,0"});
    step({"remove", "--game", g, "--map", "5", "--line", "3"});
    step({"restore", "--game", g, "--map", "5"});
    std::string saved = kept.back();
    saved.replace(0, 11, "SceneName u");
    writeRaw(scene("sn05"), saved);
    kept.push_back(saved);
    step({"add", "--game", g, "--map", "5", "--name", "lamp_2", "--x", "1", "--y", "2", "--z", "3", "--model", "m"});

    ASSERT_EQ(run({"history", "--game", g, "--map", "5", "--json"}), cli::kDone) << result.err_;
    const auto listed = nlohmann::json::parse(result.out_);
    EXPECT_EQ(listed["map"], 5);
    EXPECT_EQ(listed["id"], "sn05");
    EXPECT_EQ(listed["keep_days"], 90);
    const std::vector<std::string> kinds = {"add", "found", "restore", "remove", "move", "batch", "add", "found"};
    ASSERT_EQ(listed["versions"].size(), kinds.size());
    std::vector<uint64_t> ids;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const auto& v = listed["versions"][k];
        const std::string& bytes = kept[kept.size() - 1 - k];
        SCOPED_TRACE(k);
        EXPECT_EQ(v["kind"], kinds[k]);
        EXPECT_EQ(v["current"], k == 0);
        EXPECT_EQ(v["lost"], false);
        EXPECT_EQ(v["size"], bytes.size());
        EXPECT_EQ(v["digest"], textfile::digestHex(textfile::digestOf(bytes)));
        EXPECT_EQ(v["count"], *core::readObjectCount(bytes));
        ids.push_back(v["id"]);
        if (k) {
            EXPECT_LT(ids[k], ids[k - 1]);
        }
    }
    EXPECT_EQ(listed["versions"][0]["what"], "添加 lamp_2");
    EXPECT_EQ(listed["versions"][2]["time"].get<std::string>().size(), 25u);

    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(k);
        const std::string before = readRaw(scene("sn05"));
        ASSERT_EQ(run({"revert", "--game", g, "--map", "5", "--to", std::to_string(ids[k]), "--dry-run"}), cli::kDone);
        EXPECT_EQ(readRaw(scene("sn05")), before);
        ASSERT_EQ(run({"revert", "--game", g, "--map", "5", "--to", std::to_string(ids[k])}), cli::kDone) << result.err_;
        EXPECT_EQ(readRaw(scene("sn05")), kept[kept.size() - 1 - k]);
    }
    // The oldest: what it would take away, by name.
    ASSERT_EQ(run({"revert", "--game", g, "--map", "5", "--to", std::to_string(ids[0]), "--dry-run", "--json"}),
              cli::kDone);
    const auto dry = nlohmann::json::parse(result.out_);
    EXPECT_EQ(dry["written"], false);
    EXPECT_EQ(dry["brings_back"], nlohmann::json({"lamp_1", "b1", "b2", "lamp_2"}));
    EXPECT_EQ(dry["count"], 6);

    const std::string before = readRaw(scene("sn05"));
    EXPECT_EQ(run({"revert", "--game", g, "--map", "5", "--to", "999"}), cli::kRefused);
    EXPECT_EQ(run({"revert", "--game", g, "--map", "5", "--to", "x"}), cli::kWrongUsage);
    EXPECT_EQ(run({"revert", "--game", g, "--map", "5"}), cli::kWrongUsage);
    EXPECT_EQ(readRaw(scene("sn05")), before);
    EXPECT_EQ(run({"history", "--game", g, "--map", "5", "--keep-days", "0"}), cli::kWrongUsage);
    ASSERT_EQ(run({"history", "--game", g, "--map", "5", "--keep-days", "30", "--json"}), cli::kDone);
    EXPECT_EQ(nlohmann::json::parse(result.out_)["keep_days"], 30);
}

TEST_F(CommandLine, RestoreDryRunSaysWhatTheBackupBringsBack) {
    const std::string g = gameArgument();
    writeScene("sn06", kScene);
    for (const char* name : {"lamp_1", "lamp_2"})
        ASSERT_EQ(run({"add", "--game", g, "--map", "6", "--name", name, "--x", "1", "--y", "2", "--z", "3", "--model", "m"}),
                  cli::kDone);
    ASSERT_EQ(run({"remove", "--game", g, "--map", "6", "--line", "3"}), cli::kDone);  // "a"
    const std::string now = readRaw(scene("sn06"));
    ASSERT_EQ(run({"restore", "--game", g, "--map", "6", "--dry-run"}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn06")), now);
    EXPECT_EQ(result.out_, "4\n");
    EXPECT_NE(result.err_.find("将带回 1 个物品：a\n"), std::string::npos)
        << result.err_;
    EXPECT_NE(result.err_.find("现在 3，之后 4"), std::string::npos) << result.err_;
}

#ifdef ADDER_CLI_EXE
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


// Standard output that cannot be written (a full disk; a reader that has
// gone) makes the program end with 3, though the add itself was done.
TEST_F(CommandLine, AFailedWriteToStandardOutputGivesThree) {
    writeScene("sn01", kScene);
    const std::vector<std::string> args = {"add", "--game", gameArgument(), "--map", "1", "--name", "a",
                                           "--x", "1", "--y", "2", "--z", "3", "--model", "m"};
#if defined(ADDER_CLI_EXE)
    std::wstring line = L"\"Z:" ADDER_CLI_EXE L"\"";
    for (wchar_t& c : line)
        if (c == L'/') c = L'\\';
    for (const std::string& a : args) {
        std::wstring w;
        ASSERT_TRUE(textfile::utf8ToWide(a, w));
        line += L" \"" + w + L"\"";
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    CloseHandle(readEnd);  // nobody will read it
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(writeEnd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(code, static_cast<DWORD>(cli::kFailed));
#elif defined(ADDER_CLI_PROGRAM)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        std::vector<char*> argv{const_cast<char*>(ADDER_CLI_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ADDER_CLI_PROGRAM, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), cli::kFailed);
#endif
    EXPECT_EQ(core::readObjectCount(readRaw(scene("sn01"))), 3);  // the add went through all the same
}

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

// Changing what is placed: edit and duplicate by line, only to the file the
// lines were read from, and every wrong usage refused before anything is read.
TEST_F(CommandLine, EditAndDuplicateChangeOnlyWhatIsAsked) {
    const std::string placed = "SceneName t\r\nDummeyObjects 1\r\n" + entry("lamp", "10", "-2", "5", "lamp.mdl");
    writeScene("sn04", placed);
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "4", "--json"}), cli::kDone);
    const std::string digest = nlohmann::json::parse(result.out_)["digest"];

    ASSERT_EQ(run({"edit", "--game", gameArgument(), "--map", "4", "--line", "3", "--by", "-1,0,0.5", "--yaw", "90",
                   "--if-digest", digest, "--json"}),
              cli::kDone)
        << result.err_;
    const auto edited = nlohmann::json::parse(result.out_);
    EXPECT_EQ(edited["count"], 1);
    EXPECT_EQ(edited["backup"], true);
    // The fields it changed: not Y, which an offset of 0 leaves alone.
    EXPECT_EQ(edited["changed"], nlohmann::json::parse(R"([{"line": 3, "name": "lamp", "fields": ["x", "z", "yaw"]}])"));
    core::ObjectChange want;
    want.by = {{"-1", "0", "0.5"}};
    want.yaw = 90;
    EXPECT_EQ(readRaw(scene("sn04")), core::withObjectsChanged(placed, {3}, want).text);
    // A model it already has and a whole turn are not said; a new name is.
    const std::string beforeRename = readRaw(scene("sn04"));
    ASSERT_EQ(run({"edit", "--game", gameArgument(), "--map", "4", "--line", "3", "--model", "lamp.mdl", "--name", "lamp2",
                   "--dry-run", "--json"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(nlohmann::json::parse(result.out_)["changed"],
              nlohmann::json::parse(R"([{"line": 3, "name": "lamp2", "fields": ["name"]}])"));
    ASSERT_EQ(run({"edit", "--game", gameArgument(), "--map", "4", "--line", "3", "--turn", "360", "--dry-run", "--json"}),
              cli::kDone);
    EXPECT_EQ(nlohmann::json::parse(result.out_)["changed"],
              nlohmann::json::parse(R"([{"line": 3, "name": "lamp", "fields": []}])"));
    EXPECT_EQ(readRaw(scene("sn04")), beforeRename);

    // The digest of the file before that edit no longer holds: refused, nothing written.
    const std::string afterEdit = readRaw(scene("sn04"));
    for (const char* command : {"edit", "remove"}) {
        std::vector<std::string> args = {command, "--game", gameArgument(), "--map", "4", "--line", "3",
                                         "--if-digest", digest};
        if (std::string(command) == "edit") args.insert(args.end(), {"--name", "x"});
        EXPECT_EQ(run(args), cli::kRefused) << command;
        EXPECT_EQ(readRaw(scene("sn04")), afterEdit);
    }

    // A row of copies, the count raised by as many; taking them out gives the bytes back.
    ASSERT_EQ(run({"duplicate", "--game", gameArgument(), "--map", "4", "--line", "3", "--copies", "3", "--by=2,0,0",
                   "--turn", "90"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(result.out_, "4\n");
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "4", "--json"}), cli::kDone);
    const auto listed = nlohmann::json::parse(result.out_);
    ASSERT_EQ(listed["objects"].size(), 4u);
    EXPECT_EQ(listed["objects"][3]["x"], "15");
    EXPECT_EQ(listed["objects"][3]["yaw"], 0.0);  // 90 + 3 x 90
    std::vector<std::string> remove = {"remove", "--game", gameArgument(), "--map", "4"};
    for (size_t i = 1; i < 4; ++i) remove.insert(remove.end(), {"--line", std::to_string(int(listed["objects"][i]["line"]))});
    ASSERT_EQ(run(remove), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn04")), afterEdit);

    // What an object cannot take is refused with its line.
    writeScene("sn05", "DummeyObjects 1\r\nObject bare\r\n{\r\n  Position: 1 2 3\r\n}");
    EXPECT_EQ(run({"edit", "--game", gameArgument(), "--map", "5", "--line", "2", "--turn", "10"}), cli::kRefused);
    EXPECT_NE(result.err_.find(line(2)), std::string::npos) << result.err_;

    const std::vector<std::vector<std::string>> wrong = {
        {"edit", "--map", "4", "--line", "3"},                                   // no change
        {"edit", "--map", "4", "--line", "3", "--by", "1,0,0", "--x", "1"},       // --by with --x
        {"edit", "--map", "4", "--line", "3", "--yaw", "1", "--turn", "2"},        // --yaw with --turn
        {"edit", "--map", "4", "--line", "3", "--by", "1,0"},                     // two numbers
        {"edit", "--map", "4", "--line", "3", "--x", "1e3"},                      // not a coordinate
        {"edit", "--map", "4", "--line", "3", "--yaw", "north"},                  // not an angle
        {"edit", "--map", "4", "--line", "3", "--name", "a\nb"},                  // a line break
        {"edit", "--map", "4", "--line", "3", "--name", "a", "--if-digest", "12"},  // not a digest
        {"duplicate", "--map", "4", "--line", "3", "--copies", "0"},
        {"duplicate", "--map", "4", "--line", "3", "--copies", "10001"},
        {"duplicate", "--map", "4", "--line", "3", "--x", "1", "--y", "2"},       // not all three
        {"duplicate", "--map", "4", "--line", "3", "--copies", "2", "--x", "1", "--y", "2", "--z", "3"},
        {"duplicate", "--map", "4", "--line", "3", "--line", "13"},
        {"duplicate", "--map", "4", "--line", "3", "--model", "m"},
    };
    for (const auto& w : wrong) {
        std::vector<std::string> args = w;
        args.insert(args.begin() + 1, {"--game", gameArgument()});
        EXPECT_EQ(run(args), cli::kWrongUsage) << args[5] << " " << args.back();
        EXPECT_EQ(readRaw(scene("sn04")), afterEdit);
    }
}

// A change table keeps each row's cells in one text: every row gives back
// the change it was read with, whichever cells it gives.
TEST(ChangeTableRows, EachRowGivesBackItsOwnCells) {
    const std::string table = "line,name,x,y,z,model,yaw\n"
                              "3,lamp,1,2,3,lamp.mdl,90\n"
                              "13,,,-4,,,\n"
                              "33," + kStoneUtf8 + ",,,7.50,,\n"
                              "43,,,,,m.mdl,-45.5\n";
    // A bad row is said with its line, and no row is given.
    std::string bad = table;
    bad.insert(bad.find("33,"), "23,bad,1,north,3,rock.mdl,\n");
    const cli::ChangeTable refused = cli::readChangeTable(bad, cli::TableEncoding::utf8, "t.csv");
    ASSERT_EQ(refused.problems.size(), 1u);
    EXPECT_NE(refused.problems[0].find(line(4)), std::string::npos) << refused.problems[0];
    EXPECT_TRUE(refused.rows.empty());

    const cli::ChangeTable read = cli::readChangeTable(table, cli::TableEncoding::utf8, "t.csv");
    ASSERT_TRUE(read.problems.empty()) << read.problems[0];
    const auto change = [](std::optional<std::string> name, std::optional<std::string> x, std::optional<std::string> y,
                           std::optional<std::string> z, std::optional<std::string> model, std::optional<double> yaw) {
        core::ObjectChange c;
        c.name = std::move(name);
        c.x = std::move(x);
        c.y = std::move(y);
        c.z = std::move(z);
        c.model = std::move(model);
        c.yaw = yaw;
        return c;
    };
    const struct {
        uint32_t line;
        core::ObjectChange change;
    } want[] = {
        {3, change("lamp", "1", "2", "3", "lamp.mdl", 90.0)},
        {13, change({}, {}, "-4", {}, {}, {})},
        {33, change(kStoneGbk, {}, {}, "7.50", {}, {})},
        {43, change({}, {}, {}, {}, "m.mdl", -45.5)},
    };
    const auto same = [](const core::ObjectChange& a, const core::ObjectChange& b) {
        return a.name == b.name && a.x == b.x && a.y == b.y && a.z == b.z && a.model == b.model && a.yaw == b.yaw &&
               !a.by && !a.turn;
    };
    ASSERT_EQ(read.rows.size(), std::size(want));
    const core::ObjectChangeRows all = cli::changeRows(read);
    ASSERT_EQ(all.count, std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        EXPECT_EQ(all.line(k), want[k].line) << k;
        EXPECT_TRUE(same(all.change(k), want[k].change)) << k;
    }
    // Some rows, in the order asked.
    const core::ObjectChangeRows some = cli::changeRows(read, {3, 0});
    ASSERT_EQ(some.count, 2u);
    EXPECT_EQ(some.line(0), 43u);
    EXPECT_TRUE(same(some.change(0), want[3].change));
    EXPECT_EQ(some.line(1), 3u);
    EXPECT_TRUE(same(some.change(1), want[0].change));
}

// The spreadsheet round trip: list --csv, a few cells changed as a
// spreadsheet saves them, apply writes exactly those fields.
TEST_F(CommandLine, ApplyWritesOnlyTheCellsChanged) {
    const std::string placed = "SceneName t\r\nDummeyObjects 2\r\n" + entry("lamp", "10", "-2", "5.500", "lamp.mdl") +
                               "\r\n" + entry(kStoneGbk, "1", "2", "3", "rock.mdl");
    writeScene("sn06", placed);
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "6", "--csv"}), cli::kDone);
    // As a spreadsheet writes it back: "5.500" shown and saved as "5.5", the BOM
    // kept, CR LF line breaks; nothing else changed.
    std::string table = result.out_;
    const size_t at = table.find("5.500");
    ASSERT_NE(at, std::string::npos);
    table.replace(at, 5, "5.5");
    writeRaw(work.path() / "same.csv", table);
    ASSERT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "same.csv"}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn06")), placed);
    EXPECT_FALSE(fs::exists(backup("sn06")));  // nothing written, no backup either

    // Two cells changed: the lamp's Y and the rock's model.
    table.replace(table.find(",-2,"), 4, ",-1,");
    table.replace(table.find("rock.mdl"), 8, "boulder.mdl");
    writeRaw(work.path() / "changed.csv", table);
    ASSERT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "changed.csv", "--json"}), cli::kDone)
        << result.err_;
    const auto applied = nlohmann::json::parse(result.out_);
    ASSERT_EQ(applied["changed"].size(), 2u);
    EXPECT_EQ(applied["changed"][0]["fields"], nlohmann::json({"y"}));
    EXPECT_EQ(applied["changed"][0]["name"], "lamp");
    EXPECT_EQ(applied["changed"][1]["fields"], nlohmann::json({"model"}));
    std::string want = placed;
    want.replace(want.find(" -2 "), 4, " -1 ");
    want.replace(want.find("rock.mdl"), 8, "boulder.mdl");
    EXPECT_EQ(readRaw(scene("sn06")), want);

    // A dry run names each object by the name its own row gives it, not by
    // the first row's.
    writeRaw(work.path() / "renamed.csv", "line,name\n3,lamp\n13,pebble\n");
    ASSERT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "renamed.csv", "--dry-run", "--json"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(nlohmann::json::parse(result.out_)["changed"],
              nlohmann::json::parse(R"([{"line": 13, "name": "pebble", "fields": ["name"]}])"));
    EXPECT_EQ(readRaw(scene("sn06")), want);

    // Every bad row named with its table line; nothing written.
    writeRaw(work.path() / "bad.csv", "line,x,yaw\n3,1,\n4,1,\n3,2,\n13,1e3,\n13,,north\n");
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "bad.csv"}), cli::kRefused);
    for (const int tableLine : {4, 5, 6})
        EXPECT_NE(result.err_.find(line(tableLine)), std::string::npos) << tableLine << result.err_;
    writeRaw(work.path() / "bad.csv", "line,x\n3,1\n4,1\n5,1\n");
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "bad.csv"}), cli::kRefused);
    // Table lines 3 and 4 name lines 4 and 5: no object there, both said at once.
    EXPECT_NE(result.err_.find(line(3)), std::string::npos) << result.err_;
    EXPECT_NE(result.err_.find(line(4)), std::string::npos) << result.err_;
    // A row naming no object is said before another row's refusal, wherever it stands.
    writeScene("sn07", "SceneName t\r\nDummeyObjects 1\r\nObject bare\r\n{\r\n  model=m.mdl\r\n}");
    const std::string bare = readRaw(scene("sn07"));
    writeRaw(work.path() / "bare.csv", "line,x\n3,1\n9,1\n");
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "7", "--from", "bare.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find(line(3)), std::string::npos) << result.err_;  // table line 3 names line 9
    EXPECT_EQ(result.err_.find("Position"), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn07")), bare);
    EXPECT_EQ(readRaw(scene("sn06")), want);
}

// Rows name objects by line and lines move: a table listed before a remove
// is refused whole, naming the digest the file has now, rather than change
// whatever object now stands on the row's line.
TEST_F(CommandLine, ApplyRefusesATableFromAnotherVersionOfTheFile) {
    std::string placed = "SceneName t\r\nDummeyObjects 3";
    for (const char* name : {"tree", "lamp_10", "rock_11"}) placed += "\r\n" + entry(name, "1", "2", "3", "m.mdl");
    writeScene("sn06", placed);
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "6", "--csv"}), cli::kDone);
    std::string table = result.out_;
    ASSERT_NE(table.find("line,digest"), std::string::npos) << table;
    // Only the lamp's row, one cell changed.
    const size_t lamp = table.find("lamp_10");
    std::string row = table.substr(lamp, table.find('\n', lamp) + 1 - lamp);
    row.replace(row.find(",2,"), 3, ",7,");
    writeRaw(work.path() / "lamp.csv", table.substr(0, table.find('\n') + 1) + row);
    ASSERT_EQ(run({"remove", "--game", gameArgument(), "--map", "6", "--line", "3"}), cli::kDone) << result.err_;
    const std::string afterRemove = readRaw(scene("sn06"));
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "lamp.csv"}), cli::kRefused);
    EXPECT_EQ(readRaw(scene("sn06")), afterRemove);
    EXPECT_NE(result.err_.find(textfile::digestHex(textfile::digestOf(afterRemove))), std::string::npos) << result.err_;
    // --if-digest of the file as it is now does not make the table's rows name its objects.
    const std::string staleSaid = result.err_;
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "lamp.csv", "--if-digest",
                   textfile::digestHex(textfile::digestOf(afterRemove))}),
              cli::kRefused);
    EXPECT_EQ(result.err_, staleSaid);
    EXPECT_EQ(readRaw(scene("sn06")), afterRemove);

    // Listed again, the same change goes to the lamp.
    ASSERT_EQ(run({"list", "--game", gameArgument(), "--map", "6", "--csv"}), cli::kDone);
    table = result.out_;
    table.replace(table.find(",2,", table.find("lamp_10")), 3, ",7,");
    writeRaw(work.path() / "lamp.csv", table);
    ASSERT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "lamp.csv"}), cli::kDone) << result.err_;
    const std::string applied = readRaw(scene("sn06"));
    const core::SceneObjects read = core::readSceneObjects(applied);
    ASSERT_EQ(read.objects.size(), 2u);
    EXPECT_EQ(read.objects[0].name, "lamp_10");
    EXPECT_EQ(read.objects[0].y, "7");
    EXPECT_EQ(read.objects[1].y, "2");

    // One object in two rows: refused, naming both table lines.
    writeRaw(work.path() / "twice.csv", "line,x\n3,1\n13,1\n3,2\n");
    EXPECT_EQ(run({"apply", "--game", gameArgument(), "--map", "6", "--from", "twice.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find(line(4)), std::string::npos) << result.err_;
    EXPECT_NE(result.err_.find("另见表格第 2 行"), std::string::npos) << result.err_;
}

// What a write wrote as asked and the checks then warn about is said with
// it, on standard error and in --json; the write stands and the exit is 0.
TEST_F(CommandLine, AWriteSaysWhatTheChecksWouldWarnAbout) {
    writeScene("sn06", "SceneName t\r\nDummeyObjects 0");
    const std::vector<std::string> add = {"add", "--game", gameArgument(), "--map", "6", "--name", "lamp",
                                          "--x", "1", "--y", "2", "--z", "3", "--model", "lamp.mdl"};
    ASSERT_EQ(run(add), cli::kDone) << result.err_;
    EXPECT_EQ(result.err_.find("提示"), std::string::npos) << result.err_;
    std::vector<std::string> again = add;
    again.push_back("--json");
    ASSERT_EQ(run(again), cli::kDone) << result.err_;
    EXPECT_NE(result.err_.find("提示：与第 3 行的物品重合"), std::string::npos) << result.err_;
    const auto added = nlohmann::json::parse(result.out_);
    ASSERT_EQ(added["hints"].size(), 1u);
    EXPECT_EQ(added["hints"][0]["kind"], "doubled");
    EXPECT_EQ(added["hints"][0]["line"], 13);
    EXPECT_EQ(added["hints"][0]["other_line"], 3);
    EXPECT_EQ(core::readObjectCount(readRaw(scene("sn06"))), 2);

    // An edit that leaves spaces around a model.
    ASSERT_EQ(run({"edit", "--game", gameArgument(), "--map", "6", "--line", "3", "--model", "lamp.mdl ", "--json"}),
              cli::kDone)
        << result.err_;
    EXPECT_NE(result.err_.find("提示：模型名前后有空格"), std::string::npos) << result.err_;
    EXPECT_EQ(nlohmann::json::parse(result.out_)["hints"][0]["kind"], "model-spacing");
}

// find: every map, or those given; the map first on every row; what it found
// and the maps it could not read on standard error; exit 0 whatever it found.
TEST_F(CommandLine, FindGoesOverEveryMap) {
    // "chuan song men" (a portal) in GBK, on two maps; a lamp under two spellings.
    const std::string portal = "\xB4\xAB\xCB\xCD\xC3\xC5";
    const std::string sn03 = "DummeyObjects 3\r\n"
                             "Object " + portal + "_1\r\n{\r\n\tPosition: 10 0 10\r\n\tmodel=gate.mdl\r\n}\r\n"
                             "Object lamp_1\r\n{\r\n\tPosition: 1 2 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n"
                             "Object lamp_1\r\n{\r\n\tPosition: 1 2 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n";
    const std::string sn07 = "DummeyObjects 2\r\n"
                             "Object " + portal + "_2\r\n{\r\n\tPosition: -50 0 7.5\r\n\tmodel=gate.mdl\r\n}\r\n"
                             "Object lamp_2\r\n{\r\n\tPosition: 5 0 5\r\n\tmodel=LAMP_OLD.mdl\r\n}\r\n";
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();
    const std::string portalUtf8 = "\xE4\xBC\xA0\xE9\x80\x81\xE9\x97\xA8";

    ASSERT_EQ(run({"find", "--game", g, "--name", portalUtf8 + "*"}), cli::kDone) << result.err_;
    EXPECT_EQ(result.out_, "\xE5\x9C\xB0\xE5\x9B\xBE\t" "\xE5\x90\x8D\xE7\xA7\xB0\tX\tY\tZ\t" "\xE6\xA8\xA1\xE5\x9E\x8B\t"
                           "\xE6\x9C\x9D\xE5\x90\x91\t" "\xE8\xA1\x8C\n"  // 地图 名称 X Y Z 模型 朝向 行
                           "sn03\t" + portalUtf8 + "_1\t10\t0\t10\tgate.mdl\t\t2\n"
                           "sn07\t" + portalUtf8 + "_2\t-50\t0\t7.5\tgate.mdl\t\t2\n");
    // The 20 maps without a file are named, and the count.
    EXPECT_NE(result.err_.find("sn01"), std::string::npos) << result.err_;
    EXPECT_EQ(result.err_.find("sn03"), std::string::npos) << result.err_;
    EXPECT_NE(result.err_.find("\xE6\x89\xBE\xE5\x88\xB0 2 "), std::string::npos) << result.err_;  // 找到 2

    const struct {
        std::vector<std::string> filters;
        std::string rows;  // map and line of each row found
    } cases[] = {
        {{"--model", "lamp_old.mdl"}, "sn03:7 sn03:12 sn07:7 "},
        {{"--model", "lamp_old.mdl", "--case"}, "sn03:7 sn03:12 "},
        {{"--model", "*.MDL"}, "sn03:2 sn03:7 sn03:12 sn07:2 sn07:7 "},
        {{"--box", "10,0,10,-50,2,7.5"}, "sn03:2 sn07:2 "},        // both portals, on the edges
        {{"--box", "0,0,0,5,2,5"}, "sn03:7 sn03:12 sn07:7 "},
        {{"--kind", "doubled"}, "sn03:12 "},
        {{"--kind", "model-case", "--map", "7"}, "sn07:7 "},
        {{"--name", "lamp_?", "--map", "sn07", "--map", "3"}, "sn03:7 sn03:12 sn07:7 "},
        {{"--name", "nothing*"}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"find", "--game", g, "--csv"};
        args.insert(args.end(), c.filters.begin(), c.filters.end());
        ASSERT_EQ(run(args), cli::kDone) << c.filters[0] << " " << result.err_;
        std::string rows;
        const std::string csv = unixLineBreaks(result.out_);
        size_t at = csv.find('\n') + 1;
        while (at < csv.size()) {
            const size_t end = csv.find('\n', at);
            const std::string row = csv.substr(at, end - at);
            const size_t lineAt = row.rfind(',', row.rfind(',') - 1) + 1;
            rows += row.substr(0, 4) + ":" + row.substr(lineAt, row.rfind(',') - lineAt) + " ";
            at = end + 1;
        }
        EXPECT_EQ(rows, c.rows) << c.filters[0] << " " << c.filters[1];
    }

    // The table: the map first, the digest of the map's text on each row.
    ASSERT_EQ(run({"find", "--game", g, "--model", "gate.mdl", "--csv"}), cli::kDone);
    const std::string table = unixLineBreaks(result.out_);
    EXPECT_EQ(table.rfind("\xEF\xBB\xBFmap,name,x,y,z,model,yaw,line,digest\n", 0), 0u) << table;
    const std::string digest03 = textfile::digestHex(textfile::digestOf(sn03));
    EXPECT_NE(table.find("sn03," + portalUtf8 + "_1,10,0,10,gate.mdl,,2," + digest03 + "\n"), std::string::npos) << table;
    // The find window's 导出表格 writes the very same table from what it found.
    std::string folder;
    ASSERT_TRUE(textfile::utf8ToGbk(g, folder));
    core::FindQuery gates;
    gates.model.emplace("gate.mdl", false);
    std::vector<core::MapSearched> searched;
    std::vector<core::FoundObject> rows;
    for (int32_t map = 0; map < core::kMapCount; ++map) {
        searched.push_back(core::searchMap(folder, map, gates));
        rows.insert(rows.end(), searched.back().found.begin(), searched.back().found.end());
    }
    const core::FoundTable exported = core::foundTable(rows, searched);
    EXPECT_FALSE(exported.notGbk);
    EXPECT_EQ(unixLineBreaks(exported.bytes), table);

    ASSERT_EQ(run({"find", "--game", g, "--model", "gate.mdl", "--json"}), cli::kDone);
    const auto found = nlohmann::json::parse(result.out_);
    EXPECT_EQ(found["found"], 2);
    ASSERT_EQ(found["maps"].size(), 2u);  // the maps read, each with what was found there
    EXPECT_EQ(found["maps"][0]["id"], "sn03");
    EXPECT_EQ(found["maps"][0]["digest"], digest03);
    EXPECT_EQ(found["maps"][1]["objects"][0]["name"], portalUtf8 + "_2");
    EXPECT_EQ(found["maps"][1]["objects"][0]["x"], "-50");

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"find", "--game", g, "--box", "1,2,3,4,5"},
             {"find", "--game", g, "--box", "1,2,3,4,5,x"},
             {"find", "--game", g, "--kind", "lamps"},
             {"find", "--game", g, "--map", "23"},
             {"find", "--game", g, "--csv", "--json"},
             {"find", "--game", g, "--name", "a", "--name", "b"},
         }) {
        EXPECT_EQ(run(wrong), cli::kWrongUsage) << wrong[3];
        EXPECT_EQ(result.out_, "");
    }
    // Nothing it does writes.
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    EXPECT_EQ(readRaw(scene("sn07")), sn07);
}

// replace: one change across maps, exact to the byte outside the models,
// all or nothing, named in each map's history.
TEST_F(CommandLine, ReplaceChangesTheModelOnEveryMapAtOnce) {
    const std::string lamp = "\r\n{\r\n\tPosition: 1 2 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n";
    const std::string sn03 = "DummeyObjects 3\r\nObject a" + lamp + "Object b" + lamp +
                             "Object c\r\n{\r\n\tPosition: 0 0 0\r\n\tmodel=rock.mdl\r\n}\r\n";
    const std::string sn07 = "DummeyObjects 1\r\nObject d\r\n{\r\n\tmodel=LAMP_old.mdl \r\n\tPosition: 5 5 5\r\n}\r\n";
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();
    const auto swapped = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };

    ASSERT_EQ(run({"replace", "--game", g, "--model", "lamp_old.mdl", "--to", "lamp.mdl", "--dry-run"}), cli::kDone)
        << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn03\t2\n");  // "LAMP_old.mdl " has a space: not the same model
    EXPECT_EQ(readRaw(scene("sn03")), sn03);

    ASSERT_EQ(run({"replace", "--game", g, "--model", "lamp_old*", "--to", "lamp.mdl"}), cli::kDone) << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn03\t2\nsn07\t1\n");
    EXPECT_NE(result.err_.find(" 3 "), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn03")), swapped(sn03, "model=lamp_old.mdl", "model=lamp.mdl"));
    EXPECT_EQ(readRaw(scene("sn07")), swapped(sn07, "model=LAMP_old.mdl ", "model=lamp.mdl"));
    ASSERT_EQ(run({"history", "--game", g, "--map", "7", "--json"}), cli::kDone);
    const auto history = nlohmann::json::parse(result.out_);
    // "ti huan mo xing: lamp_old* -> lamp.mdl (2 zhang di tu)"
    EXPECT_EQ(history["versions"][0]["what"],
              "\xE6\x9B\xBF\xE6\x8D\xA2\xE6\xA8\xA1\xE5\x9E\x8B\xEF\xBC\x9A" "lamp_old* \xE2\x86\x92 lamp.mdl\xEF\xBC\x88"
              "2 \xE5\xBC\xA0\xE5\x9C\xB0\xE5\x9B\xBE\xEF\xBC\x89");

    // One map that cannot take it: nothing written on any map.
    const std::string now03 = readRaw(scene("sn03"));
    const std::string cut = sn07 + std::string("\x1A", 1);
    writeScene("sn07", cut);
    EXPECT_EQ(run({"replace", "--game", g, "--model", "*", "--to", "x.mdl"}), cli::kRefused);
    EXPECT_NE(result.err_.find("\xE6\x9C\xAA\xE5\xAF\xB9\xE4\xBB\xBB\xE4\xBD\x95"), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn03")), now03);
    EXPECT_EQ(readRaw(scene("sn07")), cut);

    EXPECT_EQ(run({"replace", "--game", g, "--model", "a"}), cli::kWrongUsage);
    EXPECT_EQ(run({"replace", "--game", g, "--to", "a"}), cli::kWrongUsage);
}

// The worked example: find a model, fix it on every map, take it back whole.
TEST_F(CommandLine, RevertChangeTakesAChangeBackOnEveryMapOrNone) {
    const std::string lamp = "\r\n{\r\n\tPosition: 1 2 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n";
    const std::string sn03 = "DummeyObjects 1\r\nObject a" + lamp, sn07 = "DummeyObjects 1\r\nObject b" + lamp;
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();

    ASSERT_EQ(run({"find", "--game", g, "--model", "lamp_old.mdl", "--csv"}), cli::kDone) << result.err_;
    EXPECT_NE(result.out_.find("sn07,b,"), std::string::npos) << result.out_;
    ASSERT_EQ(run({"replace", "--game", g, "--model", "lamp_old.mdl", "--to", "lamp.mdl", "--json"}), cli::kDone)
        << result.err_;
    const std::string id = nlohmann::json::parse(result.out_)["change"];
    ASSERT_EQ(id.size(), 8u);
    EXPECT_NE(result.err_.find("revert --change " + id), std::string::npos) << result.err_;
    ASSERT_EQ(run({"history", "--game", g, "--map", "sn07", "--json"}), cli::kDone);
    EXPECT_EQ(nlohmann::json::parse(result.out_)["versions"][0]["change"], id);
    EXPECT_TRUE(nlohmann::json::parse(result.out_)["versions"][1]["change"].is_null());  // the file as found
    ASSERT_EQ(run({"history", "--game", g, "--map", "sn03"}), cli::kDone);
    EXPECT_NE(result.out_.find(id), std::string::npos) << result.out_;
    const std::string replaced03 = readRaw(scene("sn03"));

    ASSERT_EQ(run({"revert", "--game", g, "--change", id, "--dry-run"}), cli::kDone) << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn03\t1\nsn07\t1\n");
    EXPECT_EQ(readRaw(scene("sn03")), replaced03);
    ASSERT_EQ(run({"revert", "--game", g, "--change", id, "--json"}), cli::kDone) << result.err_;
    const auto reverted = nlohmann::json::parse(result.out_);
    EXPECT_EQ(reverted["maps"].size(), 2u);
    EXPECT_EQ(reverted["maps"][1]["changes_back"], nlohmann::json::array({"b"}));
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    EXPECT_EQ(readRaw(scene("sn07")), sn07);
    // The taking back is itself a change that can be taken back.
    const std::string back = reverted["taken_back_as"];
    ASSERT_EQ(run({"revert", "--game", g, "--change", back}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn03")), replaced03);

    // A map changed since: refused, named, nothing written on any map.
    ASSERT_EQ(run({"replace", "--game", g, "--model", "lamp.mdl", "--to", "lamp_new.mdl", "--json"}), cli::kDone);
    const std::string again = nlohmann::json::parse(result.out_)["change"];
    const std::string sn03Now = readRaw(scene("sn03")), sn07Edited = readRaw(scene("sn07")) + "\r\n";
    writeScene("sn07", sn07Edited);
    EXPECT_EQ(run({"revert", "--game", g, "--change", again}), cli::kRefused);
    EXPECT_NE(result.err_.find("sn07.des"), std::string::npos) << result.err_;
    EXPECT_EQ(result.err_.find("sn03.des"), std::string::npos) << result.err_;
    EXPECT_EQ(readRaw(scene("sn03")), sn03Now);
    EXPECT_EQ(readRaw(scene("sn07")), sn07Edited);

    EXPECT_EQ(run({"revert", "--game", g, "--change", "0000abcd"}), cli::kRefused);  // no such change
    EXPECT_EQ(run({"revert", "--game", g, "--change", "12"}), cli::kWrongUsage);
    EXPECT_EQ(run({"revert", "--game", g, "--change", again, "--map", "3"}), cli::kWrongUsage);
}

// copy and move: whole blocks to another map, as one change across the two.
TEST_F(CommandLine, CopyAndMoveTakeObjectsToAnotherMap) {
    const std::string shop = "Object shop\r\n{\r\n\tPosition: 10 0 -4.5\r\n\tmodel=shop.mdl\r\n}";
    const std::string sign = "Object sign\r\n{\r\n\tPosition: 12 0 -4\r\n\tmodel=sign.mdl\r\n}";
    const std::string sn03 = "DummeyObjects 2\r\n" + shop + "\r\n" + sign + "\r\n";
    const std::string sn07 = "DummeyObjects 0\r\n";
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();

    // A dry run gives the counts as they would be, and writes nothing.
    ASSERT_EQ(run({"move", "--game", g, "--map", "3", "--line", "2", "--to-map", "7", "--dry-run"}), cli::kDone);
    EXPECT_EQ(unixLineBreaks(result.out_), "1\t1\n");
    EXPECT_EQ(readRaw(scene("sn07")), sn07);
    ASSERT_EQ(run({"copy", "--game", g, "--map", "3", "--line", "2", "--to-map", "7", "--by", "0.5,0,-0.5"}),
              cli::kDone)
        << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "2\t1\n");
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    const std::string copied = readRaw(scene("sn07"));
    EXPECT_EQ(copied.rfind("DummeyObjects 1\r\n", 0), 0u) << copied;
    EXPECT_NE(copied.find("Object shop\r\n{\r\n\tPosition: 10.5 0 -5.0\r\n\tmodel=shop.mdl\r\n}"), std::string::npos)
        << copied;

    // A move with a stale digest: refused, nothing written on either map.
    EXPECT_EQ(run({"move", "--game", g, "--map", "3", "--line", "2", "--line", "7", "--to-map", "sn07", "--if-digest",
                   textfile::digestHex(textfile::digestOf(std::string("another text")))}),
              cli::kRefused);
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    EXPECT_EQ(readRaw(scene("sn07")), copied);

    ASSERT_EQ(run({"move", "--game", g, "--map", "3", "--line", "2", "--line", "7", "--to-map", "sn07", "--if-digest",
                   textfile::digestHex(textfile::digestOf(sn03)), "--json"}),
              cli::kDone)
        << result.err_;
    const auto moved = nlohmann::json::parse(result.out_);
    EXPECT_EQ(moved["from"]["count"], 0);
    EXPECT_EQ(moved["to"]["count"], 3);
    EXPECT_EQ(readRaw(scene("sn03")), "DummeyObjects 0\r\n");
    const std::string after = readRaw(scene("sn07"));
    EXPECT_NE(after.find(shop), std::string::npos);
    EXPECT_NE(after.find(sign), std::string::npos);

    EXPECT_EQ(run({"copy", "--game", g, "--map", "7", "--line", "2", "--to-map", "7"}), cli::kWrongUsage);
    EXPECT_EQ(run({"copy", "--game", g, "--map", "7", "--line", "2"}), cli::kWrongUsage);
    EXPECT_EQ(run({"move", "--game", g, "--map", "7", "--line", "2", "--to-map", "3"}), cli::kRefused);  // a blank line
    EXPECT_EQ(readRaw(scene("sn07")), after);
}

// remove --from: the table find --csv writes, edited, takes out what it names
// on every map it names, as one change; stale or bad rows write nothing.
TEST_F(CommandLine, RemoveByATableThatNamesItsMaps) {
    const auto lamp = [](const std::string& name) {
        return "Object " + name + "\r\n{\r\n\tPosition: 1 2 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n";
    };
    const std::string sn03 = "DummeyObjects 2\r\n" + lamp("a") + lamp("b");
    const std::string sn07 = "DummeyObjects 1\r\n" + lamp("c");
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();
    ASSERT_EQ(run({"find", "--game", g, "--model", "lamp_old.mdl", "--csv"}), cli::kDone);
    const std::string found = unixLineBreaks(result.out_);
    // Keep "b": its row leaves the table.
    std::string table;
    for (size_t at = 0; at < found.size();) {
        const size_t end = found.find('\n', at);
        const std::string row = found.substr(at, end - at + 1);
        if (row.find(",b,") == std::string::npos) table += row;
        at = end + 1;
    }
    writeRaw(work.path() / "gone.csv", table);

    // A bad line on one map: nothing written on either, the row named by its table line.
    std::string bad = table;
    bad.replace(bad.find("sn07,c,1,2,3,lamp_old.mdl,,2,"), 29, "sn07,c,1,2,3,lamp_old.mdl,,3,");
    writeRaw(work.path() / "bad.csv", bad);
    EXPECT_EQ(run({"remove", "--game", g, "--from", "bad.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find("\xE8\xA1\xA8\xE6\xA0\xBC\xE7\xAC\xAC 3 "), std::string::npos) << result.err_;  // table line 3
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    EXPECT_EQ(readRaw(scene("sn07")), sn07);

    ASSERT_EQ(run({"remove", "--game", g, "--from", "gone.csv", "--dry-run"}), cli::kDone) << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn03\t1\nsn07\t0\n");
    EXPECT_EQ(readRaw(scene("sn03")), sn03);
    ASSERT_EQ(run({"remove", "--game", g, "--from", "gone.csv"}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(scene("sn03")), "DummeyObjects 1\r\n" + lamp("b"));
    EXPECT_EQ(readRaw(scene("sn07")), "DummeyObjects 0\r\n");

    // The same table again: both maps changed since its digests, refused.
    writeScene("sn07", sn07);
    EXPECT_EQ(run({"remove", "--game", g, "--from", "gone.csv"}), cli::kRefused);
    EXPECT_EQ(readRaw(scene("sn07")), sn07);
    EXPECT_EQ(run({"remove", "--game", g, "--from", "gone.csv", "--map", "3"}), cli::kWrongUsage);
}

// apply --from a table with a map column: find --csv edited in a spreadsheet
// changes each map it names as one change; a stale map refuses it all.
TEST_F(CommandLine, ApplyATableThatNamesItsMaps) {
    const auto lamp = [](const std::string& name, const std::string& y) {
        return "Object " + name + "\r\n{\r\n\tPosition: 1 " + y + " 3\r\n\tmodel=lamp_old.mdl\r\n}\r\n";
    };
    const std::string sn03 = "DummeyObjects 2\r\n" + lamp("a", "2") + lamp("b", "2");
    const std::string sn07 = "DummeyObjects 1\r\n" + lamp("c", "2");
    writeScene("sn03", sn03);
    writeScene("sn07", sn07);
    const std::string g = gameArgument();
    ASSERT_EQ(run({"find", "--game", g, "--model", "lamp_old.mdl", "--csv"}), cli::kDone);
    std::string table = unixLineBreaks(result.out_);
    // Every Y made 9 and every model lamp.mdl, in the spreadsheet.
    for (size_t at = table.find(",1,2,3,lamp_old.mdl,"); at != std::string::npos; at = table.find(",1,2,3,lamp_old.mdl,"))
        table.replace(at, 20, ",1,9,3,lamp.mdl,");
    writeRaw(work.path() / "lamps.csv", table);

    ASSERT_EQ(run({"apply", "--game", g, "--from", "lamps.csv"}), cli::kDone) << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn03\t2\t2\nsn07\t1\t1\n");
    const auto changed = [](std::string text) {
        for (size_t at = text.find("Position: 1 2 3\r\n\tmodel=lamp_old.mdl"); at != std::string::npos;
             at = text.find("Position: 1 2 3\r\n\tmodel=lamp_old.mdl"))
            text.replace(at, 36, "Position: 1 9 3\r\n\tmodel=lamp.mdl");
        return text;
    };
    EXPECT_EQ(readRaw(scene("sn03")), changed(sn03));
    EXPECT_EQ(readRaw(scene("sn07")), changed(sn07));

    // Applied again, its digests name texts the maps no longer hold: refused, nothing written.
    const std::string now03 = readRaw(scene("sn03"));
    writeScene("sn07", sn07);
    EXPECT_EQ(run({"apply", "--game", g, "--from", "lamps.csv"}), cli::kRefused);
    EXPECT_EQ(readRaw(scene("sn03")), now03);
    EXPECT_EQ(readRaw(scene("sn07")), sn07);
    EXPECT_EQ(run({"apply", "--game", g, "--from", "lamps.csv", "--map", "3"}), cli::kWrongUsage);
}

// add --from a table with a map column: what find found on one map added to
// others, as one change; a bad row or a stale digest writes nothing anywhere.
TEST_F(CommandLine, AddATableThatNamesItsMaps) {
    const std::string shop = "Object shop\r\n{\r\n\tPosition: 10 0 -4.5\r\n\tmodel=shop.mdl\r\n}\r\n";
    const std::string sn03 = "DummeyObjects 1\r\n" + shop, empty = "DummeyObjects 0\r\n";
    writeScene("sn03", sn03);
    writeScene("sn07", empty);
    writeScene("sn09", empty);
    const std::string g = gameArgument();
    ASSERT_EQ(run({"find", "--game", g, "--map", "3", "--csv"}), cli::kDone) << result.err_;
    const std::string found = unixLineBreaks(result.out_);
    // The same shop wanted on two other maps, the digest column dropped.
    writeRaw(work.path() / "shops.csv", "map,name,x,y,z,model\n7,shop,10,0,-4.5,shop.mdl\nsn09,shop,11,0,-4.5,shop.mdl\n");

    ASSERT_EQ(run({"add", "--game", g, "--from", "shops.csv", "--dry-run"}), cli::kDone) << result.err_;
    EXPECT_EQ(unixLineBreaks(result.out_), "sn07\t1\t1\nsn09\t1\t1\n");
    EXPECT_EQ(readRaw(scene("sn07")), empty);
    ASSERT_EQ(run({"add", "--game", g, "--from", "shops.csv", "--json"}), cli::kDone) << result.err_;
    const auto added = nlohmann::json::parse(result.out_);
    EXPECT_EQ(added["added"], 2);
    ASSERT_EQ(added["change"].get<std::string>().size(), 8u);
    EXPECT_EQ(readRaw(scene("sn07")), "DummeyObjects 1\r\n\r\n" + core::composeObjectEntry("shop", "10", "0", "-4.5", "shop.mdl"));
    EXPECT_EQ(readRaw(scene("sn09")), "DummeyObjects 1\r\n\r\n" + core::composeObjectEntry("shop", "11", "0", "-4.5", "shop.mdl"));
    // The two maps' histories share the change's id.
    ASSERT_EQ(run({"history", "--game", g, "--map", "9", "--json"}), cli::kDone);
    EXPECT_EQ(nlohmann::json::parse(result.out_)["versions"][0]["change"], added["change"]);

    // A table as find wrote it: its digest guards the map, and it is stale once the map changed.
    writeRaw(work.path() / "again.csv", found);
    ASSERT_EQ(run({"add", "--game", g, "--from", "again.csv"}), cli::kDone) << result.err_;
    const std::string twice03 = readRaw(scene("sn03"));
    EXPECT_EQ(twice03, "DummeyObjects 2\r\n" + shop + "\r\n" + core::composeObjectEntry("shop", "10", "0", "-4.5", "shop.mdl"));
    EXPECT_EQ(run({"add", "--game", g, "--from", "again.csv"}), cli::kRefused);
    EXPECT_EQ(readRaw(scene("sn03")), twice03);

    // A bad row on one map: nothing written on any, the row named by its table line.
    const std::string sn07Now = readRaw(scene("sn07"));
    writeRaw(work.path() / "bad.csv", "map,name,x,y,z,model\n7,shop,1,0,0,shop.mdl\n9,shop,x,0,0,shop.mdl\n");
    EXPECT_EQ(run({"add", "--game", g, "--from", "bad.csv"}), cli::kRefused);
    EXPECT_NE(result.err_.find("\xE8\xA1\xA8\xE6\xA0\xBC\xE7\xAC\xAC 3 "), std::string::npos) << result.err_;  // "biao ge di 3 hang"
    EXPECT_EQ(readRaw(scene("sn07")), sn07Now);
    writeRaw(work.path() / "nomap.csv", "map,name,x,y,z,model\nsn99,shop,1,0,0,shop.mdl\n");
    EXPECT_EQ(run({"add", "--game", g, "--from", "nomap.csv"}), cli::kRefused);

    EXPECT_EQ(run({"add", "--game", g, "--from", "shops.csv", "--map", "3"}), cli::kWrongUsage);
    writeRaw(work.path() / "plain.csv", "name,x,y,z,model\nshop,1,0,0,shop.mdl\n");
    EXPECT_EQ(run({"add", "--game", g, "--from", "plain.csv"}), cli::kWrongUsage);  // no map column, no --map
}

}  // namespace

TEST_F(CommandLine, DiffAndMergeTellObjectsApart) {
    const Text head = "SceneName t\r\nDummeyObjects ";
    const Text a = entry("a", "1", "0", "1", "lamp.mdl"), b = entry("b", "2", "0", "2", "lamp.mdl"),
               movedA = entry("a", "3", "0", "0", "lamp.mdl"), c = entry("c", "3", "3", "3", "rock.mdl");
    const fs::path base = work.path() / "base.des", ours = work.path() / "ours.des", theirs = work.path() / "theirs.des";
    writeRaw(base, head + "2\r\n" + a + "\r\n" + b + "\r\n");
    writeRaw(ours, head + "2\r\n" + movedA + "\r\n" + b + "\r\n");
    writeRaw(theirs, head + "3\r\n" + a + "\r\n" + b + "\r\n" + c + "\r\n");

    ASSERT_EQ(run({"diff", "base.des", "ours.des"}), 1) << result.err_;
    // "di 3 hang a: yi dong dX 2 dY 0 dZ -1"
    EXPECT_EQ(result.out_, "\xE7\xAC\xAC 3 \xE8\xA1\x8C a\xEF\xBC\x9A\xE7\xA7\xBB\xE5\x8A\xA8 \xCE\x94X 2 \xCE\x94Y 0 \xCE\x94Z -1\n");
    ASSERT_EQ(run({"diff", "base.des", "theirs.des", "--json"}), 1);
    const auto d = nlohmann::json::parse(result.out_);
    EXPECT_EQ(d["differences"].size(), 1u);
    EXPECT_EQ(d["differences"][0]["kind"], "added");
    EXPECT_EQ(d["differences"][0]["name"], "c");
    EXPECT_EQ(d["count"]["old"], 2);
    EXPECT_EQ(d["count"]["new"], 3);
    EXPECT_EQ(run({"diff", "base.des", "base.des"}), cli::kDone);
    EXPECT_EQ(result.out_, "");

    ASSERT_EQ(run({"merge", "base.des", "ours.des", "theirs.des", "-o", "merged.des"}), cli::kDone) << result.err_;
    EXPECT_EQ(readRaw(work.path() / "merged.des"), head + "3\r\n" + movedA + "\r\n" + b + "\r\n" + c + "\r\n");
    // Into ours without -o, as git calls it; a conflict keeps ours and says so.
    writeRaw(theirs, head + "2\r\n" + entry("a", "9", "0", "1", "lamp.mdl") + "\r\n" + b + "\r\n");
    const Text oursBefore = readRaw(ours);
    ASSERT_EQ(run({"merge", "base.des", "ours.des", "theirs.des", "--json"}), 1);
    EXPECT_EQ(readRaw(ours), oursBefore);
    EXPECT_NE(result.err_.find("Position:  9 0 1"), std::string::npos) << result.err_;
    EXPECT_EQ(nlohmann::json::parse(result.out_)["conflicts"][0]["line"], 3);

    // Files the merge cannot take, and wrong usage: 2, nothing written.
    writeRaw(theirs, head + "2\r\n" + a + "\x1A\r\n" + b + "\r\n");
    EXPECT_EQ(run({"merge", "base.des", "ours.des", "theirs.des"}), cli::kWrongUsage);
    writeRaw(theirs, "SceneName t\r\n" + a + "\r\n");
    EXPECT_EQ(run({"merge", "base.des", "ours.des", "theirs.des"}), cli::kWrongUsage);
    EXPECT_EQ(readRaw(ours), oursBefore);
    EXPECT_EQ(run({"merge", "base.des", "ours.des"}), cli::kWrongUsage);
    EXPECT_EQ(run({"diff", "base.des"}), cli::kWrongUsage);
    EXPECT_EQ(run({"diff", "base.des", "missing.des"}), cli::kWrongUsage);
}

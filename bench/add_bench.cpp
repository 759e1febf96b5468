// One whole add on a large scene file, side by side on the same file on disk,
// alternating in each iteration:
//   in this process, with the flushes and again with them left out on both
//   sides (where flushing dominates every ratio looks close to 1, hiding the
//   work beyond the disk):
//     editor   ItemEditor::addEntry over a view that keeps nothing: fresh
//              read, count, compose, safe replace with backup, digest, reload;
//     minimal  the least the job needs: read the file into a buffer of its
//              size, one pass building the new bytes, write a temporary file,
//              flush it, rename, flush the folder, read the file back;
//   as whole processes, with the flushes (BM_AddAsProcesses):
//     cli      adder-cli add (the same core add, and a backup);
//     minimal  this program started again to do the minimal add;
//     script   a Python script doing the same as the minimal add, run by the
//              system's interpreter itself (not a version manager's shim,
//              whose start-up alone costs more than the add).
// Reported: median times; ratio_to_minimal and ratio_to_minimal_no_flush
// (goal: at most 1.15), cli_ratio_to_minimal (goal: at most 1.15),
// cli_ratio_to_script (goal: at most 0.8), and peak memory over the file
// size (editor and cli goal: at most 2.1), counting what each holds before
// it starts. POSIX only (Linux /proc for the peak memory).
//
// BM_TableVsSingleAdd: adder-cli's add of a 100,000-row table to a 64 MiB
// scene (one read, one compose, one write) against one single add through
// adder-cli on the same file plus the table's parsing alone; goal:
// ratio_to_single_plus_parse at most 1.5.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_timing.h"
#include "cli/command_line.h"
#include "cli/object_table.h"
#include "core/changes/scene_change.h"
#include "core/editor/editor_view.h"
#include "core/editor/item_editor.h"
#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_preview.h"
#include "textfile/files.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

constexpr char kCountMarker[] = "DummeyObjects ";

// The window as an add sees it: map 1 picked, the fields filled, the short
// preview; messages and previews go nowhere.
class QuietView : public core::EditorView {
public:
    explicit QuietView(core::Text folder) : folder_(std::move(folder)) {}
    core::Text folderText() override { return folder_; }
    void setFolderText(const core::Text& text) override { folder_ = text; }
    int32_t selectedMapIndex() override { return 0; }
    void selectMap(int32_t) override {}
    void clearMapList() override {}
    void addMapName(const core::Text&) override {}
    core::Text objectName() override { return "bench-rock"; }
    void setObjectName(const core::Text&) override {}
    core::Text coordinateText(core::Axis a) override { return a == core::Axis::Y ? "-12" : "345"; }
    void setCoordinateText(core::Axis, const core::Text&) override {}
    core::Text modelName() override { return "rock.mdl"; }
    void setModelName(const core::Text&) override {}
    bool boxesFitGbk() override { return true; }
    bool fullPreview() override { return false; }
    size_t previewRowBytes() override { return core::kLongLineBytes; }
    void setPreviewText(const core::Text&) override {}
    void showMessage(const core::Text&) override {}
    bool askYesNo(const core::Text&) override { return false; }
    void beep() override {}
    core::ExecutablePathChoice askExecutablePath() override { return {"", false}; }

private:
    core::Text folder_;
};

long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

// Makes VmHWM start again from what is resident now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakOverSize(long rssBeforeKiB, size_t heldBefore, size_t fileSize) {
    const double peak = static_cast<double>(statusKiB("VmHWM:") - rssBeforeKiB) * 1024.0 + static_cast<double>(heldBefore);
    return peak / static_cast<double>(fileSize);
}

bool readFully(int fd, char* to, size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, to, n);
        if (got <= 0) return false;
        to += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

bool writeFully(int fd, const char* from, size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, from, n);
        if (put <= 0) return false;
        from += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

char* readWhole(const std::string& path, size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    fstat(fd, &st);
    size = static_cast<size_t>(st.st_size);
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!readFully(fd, buffer, size)) std::abort();
    ::close(fd);
    return buffer;
}

// The least an add needs, as a small C program would do it.
void minimalAdd(const std::string& path, const std::string& folder, const std::string& entry, bool flush) {
    size_t size = 0;
    char* old = readWhole(path, size);
    const char* marker = static_cast<const char*>(memmem(old, size, kCountMarker, sizeof kCountMarker - 1));
    if (!marker) std::abort();
    const char* number = marker + sizeof kCountMarker - 1;
    const char* lineEnd = static_cast<const char*>(memmem(number, size - static_cast<size_t>(number - old), "\r\n", 2));
    const std::string newNumber = std::to_string(std::strtol(number, nullptr, 10) + 1);
    const size_t head = static_cast<size_t>(number - old), tail = size - static_cast<size_t>(lineEnd - old);
    const size_t newSize = head + newNumber.size() + tail + 2 + entry.size();
    char* out = static_cast<char*>(std::malloc(newSize));
    char* at = out;
    std::memcpy(at, old, head), at += head;
    std::memcpy(at, newNumber.data(), newNumber.size()), at += newNumber.size();
    std::memcpy(at, lineEnd, tail), at += tail;
    std::memcpy(at, "\r\n", 2), at += 2;
    std::memcpy(at, entry.data(), entry.size());
    std::free(old);

    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!writeFully(fd, out, newSize) || (flush && fsync(fd) != 0)) std::abort();
    ::close(fd);
    std::free(out);
    if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
    if (flush) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        fsync(dir);
        ::close(dir);
    }

    size_t again = 0;
    char* reread = readWhole(path, again);
    benchmark::DoNotOptimize(reread);
    std::free(reread);
}

constexpr char kScript[] = R"(import os, sys
path, entry = sys.argv[1], sys.argv[2].encode()
data = open(path, 'rb').read()
i = data.index(b'DummeyObjects ') + 14
j = data.index(b'\r\n', i)
new = data[:i] + str(int(data[i:j]) + 1).encode() + data[j:] + b'\r\n' + entry
with open(path + '.tmp', 'wb') as f:
    f.write(new)
    f.flush()
    os.fsync(f.fileno())
os.replace(path + '.tmp', path)
d = os.open(os.path.dirname(path), os.O_RDONLY)
os.fsync(d)
os.close(d)
open(path, 'rb').read()
)";

// Runs a whole process; its peak memory in KiB, or -1 when it failed.
long runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

std::string selfPath() { return fs::read_symlink("/proc/self/exe").string(); }

void BM_AddSideBySide(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const std::string dir = benchFolder();
    const std::string folder = dir + "/sn01", scene = folder + "/sn01.des";
    writeBenchScene(scene, size, 1000000);
    const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");

    QuietView view(dir + "\\");
    core::ItemEditor editor(view);
    editor.loadMap();

    std::vector<double> editorMs, minimalMs, editorQuickMs, minimalQuickMs, editorPeak;
    for (auto _ : state) {
        const long before = statusKiB("VmRSS:");
        const size_t held = editor.sceneText().size();
        resetPeak();
        auto t0 = Clock::now();
        editor.addEntry();
        editorMs.push_back(msSince(t0));
        editorPeak.push_back(peakOverSize(before, held, size));

        t0 = Clock::now();
        minimalAdd(scene, folder, entry, true);
        minimalMs.push_back(msSince(t0));

        textfile::setFlushesSkipped(true);
        t0 = Clock::now();
        editor.addEntry();
        editorQuickMs.push_back(msSince(t0));
        textfile::setFlushesSkipped(false);

        t0 = Clock::now();
        minimalAdd(scene, folder, entry, false);
        minimalQuickMs.push_back(msSince(t0));
    }
    // The editor's count is from its own last add; the minimal add came once after it.
    if (editor.objectCount() != 1000000 + 4 * static_cast<int32_t>(state.iterations()) - 1)
        state.SkipWithError(("the adds did not all land: count " + std::to_string(editor.objectCount())).c_str());

    const double e = median(editorMs), m = median(minimalMs), eq = median(editorQuickMs), mq = median(minimalQuickMs);
    state.counters["editor_ms"] = e;
    state.counters["minimal_ms"] = m;
    state.counters["ratio_to_minimal"] = e / m;
    state.counters["editor_no_flush_ms"] = eq;
    state.counters["minimal_no_flush_ms"] = mq;
    state.counters["ratio_to_minimal_no_flush"] = eq / mq;
    state.counters["editor_peak_x"] = median(editorPeak);
    state.SetLabel(std::to_string(state.range(0)) + " MiB scene");
    editor.release();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The core's add with the map's history record (a difference of a few
// hundred bytes and a journal line, both flushed before the replace) and
// without it, beside the minimal add in the same iteration: ratio_to_minimal
// (goal: at most 1.15, the record's flush counted) and history_over_none, what
// the record adds. Each iteration first lets the history see the file as the
// other two left it, untimed: a user's next add finds the version it wrote.
void BM_AddHistorySideBySide(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const std::string dir = benchFolder();
    const std::string folder = dir + "/sn01", scene = folder + "/sn01.des";
    writeBenchScene(scene, size, 1000000);
    const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");
    // [flushed, not flushed]: where flushing dominates every ratio looks close to 1.
    std::vector<double> withMs[2], withoutMs[2], minimalMs[2];
    bool refused = false;
    for (auto _ : state) {
        for (const bool flush : {true, false}) {
            textfile::setFlushesSkipped(!flush);
            refused |= core::addEntriesToSceneFile(scene, {entry}, {}).refusal != core::ChangeRefusal::none;
            auto t0 = Clock::now();
            refused |= core::addEntriesToSceneFile(scene, {entry}, {}).refusal != core::ChangeRefusal::none;
            withMs[!flush].push_back(msSince(t0));
            t0 = Clock::now();
            refused |= core::addEntriesToSceneFile(scene, {entry}, {.history = false}).refusal != core::ChangeRefusal::none;
            withoutMs[!flush].push_back(msSince(t0));
            textfile::setFlushesSkipped(false);
            t0 = Clock::now();
            minimalAdd(scene, folder, entry, flush);
            minimalMs[!flush].push_back(msSince(t0));
        }
    }
    if (refused) state.SkipWithError("an add was refused");
    for (const bool flush : {true, false}) {
        const std::string tail = flush ? "" : "_no_flush";
        const double w = median(withMs[!flush]), n = median(withoutMs[!flush]), m = median(minimalMs[!flush]);
        state.counters["with_history_ms" + tail] = w;
        state.counters["without_history_ms" + tail] = n;
        state.counters["minimal_ms" + tail] = m;
        state.counters["ratio_to_minimal" + tail] = w / m;
        state.counters["history_over_none" + tail] = w / n;
    }
    state.SetLabel(std::to_string(state.range(0)) + " MiB scene");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// What the history costs on disk: after 100 adds to a 16 MiB scene, the
// scene's folder (scene, backup and history; a file with two names counted
// once) over 3 times the scene's size plus 4 KiB an add (goal: at most 1).
void BM_HistoryFolderAfter100Adds(benchmark::State& state) {
    constexpr int kAdds = 100;
    const size_t size = size_t{16} << 20;
    double folderBytes = 0, limit = 0;
    for (auto _ : state) {
        const std::string dir = benchFolder();
        const std::string folder = dir + "/sn01", scene = folder + "/sn01.des";
        writeBenchScene(scene, size, 250000);
        const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");
        textfile::setFlushesSkipped(true);  // the bytes on disk are the same either way
        for (int n = 0; n < kAdds; ++n)
            if (core::addEntriesToSceneFile(scene, {entry}, {}).refusal != core::ChangeRefusal::none)
                state.SkipWithError("an add was refused");
        textfile::setFlushesSkipped(false);
        std::vector<std::pair<dev_t, ino_t>> seen;
        folderBytes = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder)) {
            struct stat st {};
            if (!e.is_regular_file() || ::stat(e.path().c_str(), &st) != 0) continue;
            if (std::find(seen.begin(), seen.end(), std::make_pair(st.st_dev, st.st_ino)) != seen.end()) continue;
            seen.emplace_back(st.st_dev, st.st_ino);
            folderBytes += static_cast<double>(st.st_size);
        }
        limit = 3.0 * static_cast<double>(fs::file_size(scene)) + 4096.0 * kAdds;
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    state.counters["folder_mib"] = folderBytes / (1 << 20);
    state.counters["limit_mib"] = limit / (1 << 20);
    state.counters["ratio_to_limit"] = folderBytes / limit;
}

// Changing placed objects on the same scene, beside the minimal whole-file
// rewrite and the core's own add (with its history record) in the same
// iteration (goal: each within 1.15 times the add): 0, one edit (a move of an
// object in the middle); 1, one duplicate; 2, a row of 1,000 copies.
void BM_ChangeSideBySide(benchmark::State& state) {
    const std::string dir = benchFolder();
    const std::string folder = dir + "/sn01", scene = folder + "/sn01.des";
    writeBenchScene(scene, size_t{64} << 20, 1000000);
    const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");
    uint32_t line = 0;
    {
        const textfile::FileText read = textfile::readFileText(scene);
        const core::SceneObjects objects = core::readSceneObjects(read.text);
        if (objects.objects.empty()) state.SkipWithError("no objects");
        else line = objects.objects[objects.objects.size() / 2].line;
    }
    core::ObjectChange change;
    change.by = {{"1", "0", "-0.5"}};
    std::vector<double> changeMs, addMs, minimalMs;
    bool refused = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        refused |= core::addEntriesToSceneFile(scene, {entry}, {.digest = true}).refusal != core::ChangeRefusal::none;
        addMs.push_back(msSince(t0));
        t0 = Clock::now();
        const core::SceneChangeOutcome done =
            state.range(0) == 0 ? core::changeObjectsInSceneFile(scene, {line}, change, {.digest = true})
                                : core::duplicateObjectsInSceneFile(scene, {line}, state.range(0) == 1 ? 1 : 1000, change,
                                                                   {.digest = true});
        changeMs.push_back(msSince(t0));
        refused |= done.refusal != core::ChangeRefusal::none;
        t0 = Clock::now();
        minimalAdd(scene, folder, entry, true);
        minimalMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a change was refused");
    const double c = median(changeMs), a = median(addMs), m = median(minimalMs);
    state.counters["change_ms"] = c;
    state.counters["add_ms"] = a;
    state.counters["minimal_ms"] = m;
    state.counters["ratio_to_add"] = c / a;
    state.counters["ratio_to_minimal"] = c / m;
    state.SetLabel(state.range(0) == 0 ? "one edit" : state.range(0) == 1 ? "one duplicate" : "a row of 1,000 copies");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Whole processes, started from here before this process has held anything
// large: a started process's peak memory counts its parent's peak so far.
void BM_AddAsProcesses(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0)) << 20;
    const std::string dir = benchFolder();
    const std::string folder = dir + "/sn01", scene = folder + "/sn01.des";
    writeBenchScene(scene, size, 1000000);
    const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");
    const std::vector<std::string> cliAdd = {ADDER_CLI_PROGRAM, "add", "--game", dir, "--map", "1", "--name", "bench-rock",
                                             "--x", "345", "--y", "-12", "--z", "345", "--model", "rock.mdl"};
    const std::vector<std::string> minimalProcess = {selfPath(), "--minimal-add", scene, folder, entry};
    const std::vector<std::string> scriptProcess = {"/usr/bin/python3", "-c", kScript, scene, entry};
    const long parentKiB = statusKiB("VmRSS:");

    std::vector<double> cliMs, minimalMs, scriptMs;
    long cliPeakKiB = 0, scriptPeakKiB = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const long cliPeak = runProcess(cliAdd);
        cliMs.push_back(msSince(t0));
        t0 = Clock::now();
        const long minimalPeak = runProcess(minimalProcess);
        minimalMs.push_back(msSince(t0));
        t0 = Clock::now();
        const long scriptPeak = runProcess(scriptProcess);
        scriptMs.push_back(msSince(t0));
        if (cliPeak < 0 || minimalPeak < 0 || scriptPeak < 0) state.SkipWithError("a process did not run");
        cliPeakKiB = std::max(cliPeakKiB, cliPeak);
        scriptPeakKiB = std::max(scriptPeakKiB, scriptPeak);
    }
    const double c = median(cliMs), m = median(minimalMs), s = median(scriptMs);
    state.counters["cli_ms"] = c;
    state.counters["minimal_ms"] = m;
    state.counters["script_ms"] = s;
    state.counters["ratio_to_minimal"] = c / m;
    state.counters["ratio_to_script"] = c / s;
    state.counters["cli_peak_x"] = static_cast<double>(cliPeakKiB) * 1024.0 / static_cast<double>(size);
    state.counters["script_peak_x"] = static_cast<double>(scriptPeakKiB) * 1024.0 / static_cast<double>(size);
    state.counters["parent_x"] = static_cast<double>(parentKiB) * 1024.0 / static_cast<double>(size);
    state.SetLabel(std::to_string(state.range(0)) + " MiB scene");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

std::string objectTable(int rows) {
    std::string t = "name,x,y,z,model\r\n";
    for (int i = 0; i < rows; ++i)
        t += "\"\xE6\xA0\x91 " + std::to_string(i) + ", row\"," + std::to_string(i % 5000) + ",-" + std::to_string(i % 97) +
             ",12,tree.mdl\r\n";  // "shu" (tree), a comma inside quotes
    return t;
}

void BM_TableVsSingleAdd(benchmark::State& state) {
    const size_t size = size_t{64} << 20;
    const int rows = static_cast<int>(state.range(0));
    const std::string dir = benchFolder();
    const std::string scene = dir + "/sn01/sn01.des";
    writeBenchScene(scene, size, 1000000);
    std::string original;
    {
        std::ifstream in(scene, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string table = objectTable(rows);
    std::ofstream(dir + "/table.csv", std::ios::binary) << table;
    NoConsole console;
    const auto restore = [&] { std::ofstream(scene, std::ios::binary | std::ios::trunc) << original; };

    std::vector<double> singleMs, parseMs, tableMs;
    for (auto _ : state) {
        restore();
        auto t0 = Clock::now();
        int status = cli::runCommandLine({"add", "--game", dir, "--map", "1", "--name", "rock", "--x", "1", "--y", "2",
                                          "--z", "3", "--model", "rock.mdl"},
                                         dir, console);
        singleMs.push_back(msSince(t0));

        t0 = Clock::now();
        const cli::ObjectTable parsed = cli::readObjectTable(table, cli::TableEncoding::undecided, "table.csv");
        parseMs.push_back(msSince(t0));
        if (parsed.entries.size() != static_cast<size_t>(rows)) state.SkipWithError("the table did not parse");

        restore();
        t0 = Clock::now();
        status |= cli::runCommandLine({"add", "--game", dir, "--map", "1", "--from", "table.csv"}, dir, console);
        tableMs.push_back(msSince(t0));
        if (status != cli::kDone) state.SkipWithError("an add was refused");
    }
    const double single = median(singleMs), parse = median(parseMs), batch = median(tableMs);
    state.counters["single_add_ms"] = single;
    state.counters["parse_ms"] = parse;
    state.counters["table_add_ms"] = batch;
    state.counters["ratio_to_single_plus_parse"] = batch / (single + parse);
    state.SetLabel(std::to_string(rows) + " rows into a 64 MiB scene");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

// First: a started process's peak memory counts its parent's peak so far.
BENCHMARK(BM_AddAsProcesses)->Arg(64)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddHistorySideBySide)->Arg(64)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryFolderAfter100Adds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChangeSideBySide)->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableVsSingleAdd)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddSideBySide)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddSideBySide)->Arg(64)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddSideBySide)->Arg(256)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Started again as the minimal add's own process: --minimal-add SCENE FOLDER ENTRY.
int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--minimal-add") {
        minimalAdd(argv[2], argv[3], argv[4], true);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Comparing and merging versions of a 64 MiB scene by their objects, beside
// the least each job needs, in the same iteration:
//   BM_DiffTwoVersions: adder-cli diff of two versions 1,000 differences
//     apart (objects moved and removed along the file, others added at its
//     end) against reading both with the object reader (goal: at most 2
//     times);
//   BM_MergeThreeVersions: adder-cli merge of a common version and two sides,
//     each with its own moves, removals and adds, written to a file of its
//     own, against reading the three with the object reader (goal: at most
//     3 times).
// Each also shows reading the files' bytes alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "cli/command_line.h"
#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "textfile/files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSceneBytes = size_t{64} << 20;

// What a version changes of the common scene: objects moved 5 along X,
// objects removed, and objects added at the end under a name of their own.
struct Changes {
    std::set<int> moved, removed;
    int added = 0;
    std::string addedName;
};

// The common scene's object i, as the benchmark scenes write it.
std::string entry(int i, int dx) {
    return core::composeObjectEntry("obj" + std::to_string(i), std::to_string(i % 4096 + dx), "12",
                                    std::to_string(-i % 977), "tree.mdl");
}

int objectsIn64MiB() {
    size_t size = 40;
    int n = 0;
    while (size < kSceneBytes) size += 2 + entry(n++, 0).size();
    return n;
}

std::string version(int objects, const Changes& c) {
    std::string body;
    body.reserve(kSceneBytes + 4096);
    int count = 0;
    for (int i = 0; i < objects; ++i) {
        if (c.removed.count(i)) continue;
        body += "\r\n" + entry(i, c.moved.count(i) ? 5 : 0);
        ++count;
    }
    for (int k = 0; k < c.added; ++k, ++count)
        body += "\r\n" + core::composeObjectEntry(c.addedName + std::to_string(k), "1", "2", "3", "rock.mdl");
    return "SceneName bench\r\nDummeyObjects " + std::to_string(count) + "\r\n" + body;
}

// Objects a thousandth of the file apart, the k-th thousandth for k from
// `from`, `how` many: sets from ranges that do not meet never share an object.
std::set<int> spread(int objects, int from, int how) {
    std::set<int> out;
    for (int k = from; k < from + how; ++k) out.insert(k * (objects / 1000) + 1);
    return out;
}

struct Files {
    std::string dir = benchFolder();
    std::vector<std::string> paths;
    Files(const std::vector<std::string>& texts) {
        for (size_t k = 0; k < texts.size(); ++k) {
            paths.push_back(dir + "/v" + std::to_string(k) + ".des");
            std::ofstream(paths.back(), std::ios::binary) << texts[k];
        }
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The files read, and read with the object reader: the least a comparison needs.
void readAll(const std::vector<std::string>& paths, std::vector<double>& bytesMs, std::vector<double>& readerMs,
             size_t& objects) {
    auto t0 = Clock::now();
    for (const std::string& p : paths) benchmark::DoNotOptimize(textfile::readWholeFile(p).bytes.size());
    bytesMs.push_back(msSince(t0));
    t0 = Clock::now();
    for (const std::string& p : paths) {
        const textfile::WholeFile file = textfile::readWholeFile(p);
        objects += core::readSceneObjects(std::string_view(reinterpret_cast<const char*>(file.bytes.data()),
                                                           file.bytes.size()))
                       .objects.size();
    }
    readerMs.push_back(msSince(t0));
}

void BM_DiffTwoVersions(benchmark::State& state) {
    const int n = objectsIn64MiB();
    const Files files({version(n, {}), version(n, {spread(n, 0, 400), spread(n, 400, 300), 300, "new"})});
    std::vector<double> bytesMs, readerMs, diffMs;
    size_t objects = 0, lines = 0;
    bool wrong = false;
    for (auto _ : state) {
        readAll(files.paths, bytesMs, readerMs, objects);
        KeptOutput said;
        const auto t0 = Clock::now();
        // Exit 1: the versions differ.
        wrong |= cli::runCommandLine({"diff", files.paths[0], files.paths[1]}, files.dir, said) != cli::kRefused;
        diffMs.push_back(msSince(t0));
        lines = static_cast<size_t>(std::count(said.kept.begin(), said.kept.end(), '\n'));
    }
    // A line for each difference (as many added as removed: the count is the same).
    if (wrong || objects == 0 || lines != 1000) {
        state.SkipWithError(("diff did not find the 1,000 differences: " + std::to_string(lines)).c_str());
        return;
    }
    state.counters["read_bytes_ms"] = median(bytesMs);
    state.counters["read_ms"] = median(readerMs);
    state.counters["diff_ms"] = median(diffMs);
    state.counters["diff_to_read"] = median(diffMs) / median(readerMs);
}

void BM_MergeThreeVersions(benchmark::State& state) {
    const int n = objectsIn64MiB();
    const Files files({version(n, {}), version(n, {spread(n, 0, 300), spread(n, 300, 100), 100, "ours"}),
                       version(n, {spread(n, 400, 300), spread(n, 700, 100), 100, "theirs"})});
    const std::string out = files.dir + "/merged.des";
    std::vector<double> bytesMs, readerMs, mergeMs;
    size_t objects = 0;
    bool wrong = false;
    for (auto _ : state) {
        readAll(files.paths, bytesMs, readerMs, objects);
        NoConsole quiet;
        const auto t0 = Clock::now();
        wrong |= cli::runCommandLine({"merge", files.paths[0], files.paths[1], files.paths[2], "-o", out}, files.dir,
                                     quiet) != cli::kDone;
        mergeMs.push_back(msSince(t0));
    }
    // Both sides' changes: the common objects less both sides' removals, and both sides' adds.
    const textfile::WholeFile merged = textfile::readWholeFile(out);
    const size_t kept = core::readSceneObjects(std::string_view(reinterpret_cast<const char*>(merged.bytes.data()),
                                                                merged.bytes.size()))
                            .objects.size();
    if (wrong || objects == 0 || kept != static_cast<size_t>(n - 200 + 200))
        state.SkipWithError("merge refused, or did not keep both sides' changes");
    state.counters["read_bytes_ms"] = median(bytesMs);
    state.counters["read_ms"] = median(readerMs);
    state.counters["merge_ms"] = median(mergeMs);
    state.counters["merge_to_read"] = median(mergeMs) / median(readerMs);
}

}  // namespace

BENCHMARK(BM_DiffTwoVersions)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeThreeVersions)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

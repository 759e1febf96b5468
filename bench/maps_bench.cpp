// Working across the 22 maps, each of 64 MiB, beside the least each job
// needs, in the same iteration:
//   BM_FindAcrossMaps: adder-cli find over every map (a name pattern and a
//     model) against reading every map with the object reader alone (goal:
//     at most 1.3 times);
//   BM_ReplaceAcrossMaps: adder-cli replace of one object's model on every
//     map, as one change across maps, against 22 adds of the same files
//     through adder-cli (goal: at most 1.15 times);
//   BM_CopyBetweenMaps: adder-cli copy of 1,000 objects to another map
//     against an add to that map (goal: at most 1.15 times);
//   BM_PasteIntoMap: the objects window's Ctrl+V of 1,000 objects (moved to
//     the point under the mouse) against the window's add of one object to
//     that map (goal: at most 1.15 times).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_timing.h"
#include "cli/command_line.h"
#include "core/changes/scene_change.h"
#include "core/editor/object_clipboard.h"
#include "core/scene/entry_template.h"
#include "core/scene/map_catalogue.h"
#include "core/scene/scene_objects.h"
#include "textfile/files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSceneBytes = size_t{64} << 20;
constexpr int kMaps = 22;

std::string mapPath(const std::string& dir, int map) {
    const std::string id = core::mapIdForIndex(map);
    return dir + "/" + id + "/" + id + ".des";
}

// Every map the same 64 MiB scene; written again before each timed job.
struct Game {
    std::string dir = benchFolder();
    std::string scene = std::string(benchScene(kSceneBytes, 1000000));
    Game() { putBack(); }
    ~Game() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void putBack(int only = -1) const {
        for (int map = 0; map < kMaps; ++map) {
            if (only >= 0 && map != only) continue;
            fs::create_directories(fs::path(mapPath(dir, map)).parent_path());
            std::ofstream(mapPath(dir, map), std::ios::binary | std::ios::trunc) << scene;
        }
    }
};

void BM_FindAcrossMaps(benchmark::State& state) {
    const Game game;
    std::vector<double> readMs, findMs;
    bool refused = false;
    size_t objects = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int map = 0; map < kMaps; ++map) {
            const textfile::WholeFile file = textfile::readWholeFile(mapPath(game.dir, map));
            const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
            objects += core::readSceneObjects(text).objects.size();
        }
        readMs.push_back(msSince(t0));
        KeptOutput found;
        t0 = Clock::now();
        refused |= cli::runCommandLine({"find", "--game", game.dir, "--name", "obj12?45*", "--model", "TREE.mdl"},
                                       game.dir, found) != cli::kDone;
        findMs.push_back(msSince(t0));
        refused |= found.kept.find("obj12345") == std::string::npos;
    }
    if (refused || objects == 0) state.SkipWithError("find was refused or found nothing");
    state.counters["read_ms"] = median(readMs);
    state.counters["find_ms"] = median(findMs);
    state.counters["find_to_read"] = median(findMs) / median(readMs);
}

void BM_ReplaceAcrossMaps(benchmark::State& state) {
    const Game game;
    std::vector<double> addMs, replaceMs;
    bool refused = false;
    for (auto _ : state) {
        game.putBack();
        NoConsole quiet;
        auto t0 = Clock::now();
        for (int map = 0; map < kMaps; ++map)
            refused |= cli::runCommandLine({"add", "--game", game.dir, "--map", std::to_string(map + 1), "--name", "rock",
                                            "--x", "1", "--y", "2", "--z", "3", "--model", "rock.mdl"},
                                           game.dir, quiet) != cli::kDone;
        addMs.push_back(msSince(t0));
        game.putBack();
        t0 = Clock::now();
        refused |= cli::runCommandLine(
                       {"replace", "--game", game.dir, "--name", "obj777", "--model", "tree.mdl", "--to", "oak.mdl"},
                       game.dir, quiet) != cli::kDone;
        replaceMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a command was refused");
    state.counters["adds_ms"] = median(addMs);
    state.counters["replace_ms"] = median(replaceMs);
    state.counters["replace_to_adds"] = median(replaceMs) / median(addMs);
}

void BM_CopyBetweenMaps(benchmark::State& state) {
    const Game game;
    // The first 1,000 objects: ordinary entries of seven lines after the
    // three lines of the head.
    std::vector<std::string> copy = {"copy", "--game", game.dir, "--map", "1", "--to-map", "2"};
    const core::SceneObjects read = core::readSceneObjects(game.scene);
    for (size_t k = 0; k < 1000; ++k) {
        copy.push_back("--line");
        copy.push_back(std::to_string(read.objects[k].line));
    }
    std::vector<double> addMs, copyMs;
    bool refused = false;
    for (auto _ : state) {
        game.putBack(1);
        NoConsole quiet;
        auto t0 = Clock::now();
        refused |= cli::runCommandLine({"add", "--game", game.dir, "--map", "2", "--name", "rock", "--x", "1", "--y", "2",
                                        "--z", "3", "--model", "rock.mdl"},
                                       game.dir, quiet) != cli::kDone;
        addMs.push_back(msSince(t0));
        game.putBack(1);
        t0 = Clock::now();
        refused |= cli::runCommandLine(copy, game.dir, quiet) != cli::kDone;
        copyMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a command was refused");
    state.counters["add_ms"] = median(addMs);
    state.counters["copy_ms"] = median(copyMs);
    state.counters["copy_to_add"] = median(copyMs) / median(addMs);
}

void BM_PasteIntoMap(benchmark::State& state) {
    const Game game;
    const core::SceneObjects read = core::readSceneObjects(game.scene);
    std::set<uint32_t> first;
    for (uint32_t k = 0; k < 1000; ++k) first.insert(k);
    const std::string clipboard = core::copiedObjectsText(game.scene, read, first);
    const core::ObjectsToPaste found = core::objectsToPaste(clipboard);
    core::ObjectChange moved;
    moved.by = std::array<std::string, 3>{"120", "0", "-45"};
    const std::string entry = core::composeObjectEntry("rock", "1", "2", "3", "rock.mdl");
    const std::string path = mapPath(game.dir, 1);
    // As the window makes both: a digest of what is written and the text kept.
    const core::SceneChangeOptions asTheWindow{.write = true, .digest = true, .keepText = true};
    std::vector<double> addMs, pasteMs;
    bool refused = false;
    for (auto _ : state) {
        game.putBack(1);
        auto t0 = Clock::now();
        refused |= core::addEntriesToSceneFile(path, {entry}, asTheWindow).refusal != core::ChangeRefusal::none;
        addMs.push_back(msSince(t0));
        game.putBack(1);
        t0 = Clock::now();
        refused |= core::pasteObjectsIntoSceneFile(path, clipboard, found.lines, moved, asTheWindow).refusal !=
                   core::ChangeRefusal::none;
        pasteMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a change was refused");
    state.counters["add_ms"] = median(addMs);
    state.counters["paste_ms"] = median(pasteMs);
    state.counters["paste_to_add"] = median(pasteMs) / median(addMs);
}

}  // namespace

BENCHMARK(BM_FindAcrossMaps)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplaceAcrossMaps)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyBetweenMaps)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PasteIntoMap)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

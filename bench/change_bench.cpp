// Changes of many objects at once on the 64 MiB scene (403,452 objects),
// each beside the least it is measured against, in the same iteration:
//   BM_ApplyTable: adder-cli apply of the list --csv table unchanged (goal:
//     at most 2 times list --csv) and with the Y of every object changed
//     (goal: at most 3 times an add through adder-cli);
//   BM_WindowChangeOfEveryObject: the window's move of every object by one
//     step, as the objects window makes it (goal: at most 2 times the
//     window's add of one object);
//   BM_RereadKeepingSelection: the objects window's reread (the file read,
//     its digest, the list's rows) that keeps a selection of every object,
//     all named alike, by name and occurrence, as after another program's
//     save (goal: at most 1.2 times the reread alone).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/bench_timing.h"
#include "cli/command_line.h"
#include "core/changes/scene_change.h"
#include "core/editor/object_list.h"
#include "core/editor/selection_edit.h"
#include "core/history/journal.h"
#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "textfile/digest.h"
#include "textfile/files.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSceneBytes = size_t{64} << 20;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putBack(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void BM_ApplyTable(benchmark::State& state) {
    const std::string dir = benchFolder(), scene = dir + "/sn01/sn01.des";
    writeBenchScene(scene, kSceneBytes, 1000000);
    const std::string original = fileBytes(scene);
    std::vector<double> listMs, unchangedMs, addMs, everyYMs;
    bool refused = false;
    for (auto _ : state) {
        putBack(scene, original);
        KeptOutput listed;
        auto t0 = Clock::now();
        refused |= cli::runCommandLine({"list", "--game", dir, "--map", "1", "--csv"}, dir, listed) != cli::kDone;
        listMs.push_back(msSince(t0));
        // Every Y made 13: the third cell of every row (the names hold no comma).
        std::string everyY;
        for (size_t at = 0, end; at < listed.kept.size(); at = end + 1) {
            end = listed.kept.find('\n', at);
            if (end == std::string::npos) end = listed.kept.size();
            std::string row = listed.kept.substr(at, end + 1 - at);
            const size_t second = row.find(',', row.find(',') + 1), third = row.find(',', second + 1);
            if (at > 0 && third != std::string::npos) row.replace(second + 1, third - second - 1, "13");
            everyY += row;
        }
        std::ofstream(dir + "/same.csv", std::ios::binary) << listed.kept;
        std::ofstream(dir + "/every-y.csv", std::ios::binary) << everyY;

        NoConsole quiet;
        t0 = Clock::now();
        refused |= cli::runCommandLine({"apply", "--game", dir, "--map", "1", "--from", "same.csv"}, dir, quiet) != cli::kDone;
        unchangedMs.push_back(msSince(t0));

        putBack(scene, original);
        t0 = Clock::now();
        refused |= cli::runCommandLine({"add", "--game", dir, "--map", "1", "--name", "rock", "--x", "1", "--y", "2", "--z",
                                        "3", "--model", "rock.mdl"},
                                       dir, quiet) != cli::kDone;
        addMs.push_back(msSince(t0));

        putBack(scene, original);
        t0 = Clock::now();
        refused |= cli::runCommandLine({"apply", "--game", dir, "--map", "1", "--from", "every-y.csv"}, dir, quiet) != cli::kDone;
        everyYMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a command was refused");
    const double list = median(listMs), same = median(unchangedMs), add = median(addMs), every = median(everyYMs);
    state.counters["list_csv_ms"] = list;
    state.counters["apply_unchanged_ms"] = same;
    state.counters["add_ms"] = add;
    state.counters["apply_every_y_ms"] = every;
    state.counters["unchanged_to_list"] = same / list;
    state.counters["every_y_to_add"] = every / add;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_WindowChangeOfEveryObject(benchmark::State& state) {
    const std::string dir = benchFolder(), scene = dir + "/sn01/sn01.des";
    writeBenchScene(scene, kSceneBytes, 1000000);
    const std::string entry = core::composeObjectEntry("bench-rock", "345", "-12", "345", "rock.mdl");
    core::ObjectChange step;
    step.by = {{"1", "0", "0"}};
    std::vector<double> moveMs, addMs;
    bool refused = false;
    for (auto _ : state) {
        // As the window has the file: read, its objects' lines, its digest.
        const textfile::FileText seen = textfile::readFileText(scene);
        const core::SceneObjects read = core::readSceneObjects(seen.text);
        std::vector<uint32_t> lines;
        for (const core::SceneObject& o : read.objects) lines.push_back(o.line);
        const textfile::Digest digest = textfile::digestOf(seen.text);
        auto t0 = Clock::now();
        refused |= core::changeObjectsInSceneFile(scene, lines, step,
                                                  {.digest = true, .keepText = true, .onlyIfDigest = digest,
                                                   .note = core::VersionNote{core::VersionKind::move, "all"}})
                       .refusal != core::ChangeRefusal::none;
        moveMs.push_back(msSince(t0));
        t0 = Clock::now();
        refused |= core::addEntriesToSceneFile(scene, {entry}, {.digest = true, .keepText = true}).refusal !=
                   core::ChangeRefusal::none;
        addMs.push_back(msSince(t0));
    }
    if (refused) state.SkipWithError("a change was refused");
    const double move = median(moveMs), add = median(addMs);
    state.counters["move_every_object_ms"] = move;
    state.counters["add_ms"] = add;
    state.counters["ratio_to_add"] = move / add;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_RereadKeepingSelection(benchmark::State& state) {
    // Every object named "tree": the selection is found again by name and occurrence.
    const textfile::Text named = benchScene(kSceneBytes, 1000000);
    textfile::Text text;
    text.reserve(named.size());
    size_t copied = 0;
    for (size_t at = named.find("Object obj"); at != textfile::Text::npos; at = named.find("Object obj", at + 7)) {
        text.append(named, copied, at + 7 - copied);
        text.append("tree");
        copied = named.find('\r', at);
    }
    text.append(named, copied);
    const std::string dir = benchFolder(), scene = dir + "/sn01/sn01.des";
    std::ofstream(scene, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    // The objects window's reread: the file read, its digest, the list's rows.
    const auto reread = [&scene](core::ObjectList& list) {
        textfile::WholeText file = textfile::readWholeTextShared(scene);
        benchmark::DoNotOptimize(file.digest);
        list.load(std::move(file.text));
    };
    std::vector<double> aloneMs, keptMs, keysMs, findMs;
    size_t found = 0;
    for (auto _ : state) {
        core::ObjectList list;
        auto t0 = Clock::now();
        reread(list);
        aloneMs.push_back(msSince(t0));

        std::set<uint32_t> every;
        for (uint32_t i = 0; i < list.read().objects.size(); ++i) every.insert(every.end(), i);
        t0 = Clock::now();
        const std::vector<core::ObjectKey> keys = core::keysOf(list.read(), every);
        keysMs.push_back(msSince(t0));
        core::ObjectList again;
        reread(again);
        const auto t1 = Clock::now();
        found = core::objectsWithKeys(again.read(), keys).size();
        findMs.push_back(msSince(t1));
        keptMs.push_back(msSince(t0));
        if (found != list.read().objects.size()) state.SkipWithError("the selection was not kept");
    }
    const double alone = median(aloneMs), kept = median(keptMs);
    state.counters["objects"] = static_cast<double>(found);
    state.counters["reread_ms"] = alone;
    state.counters["reread_keeping_selection_ms"] = kept;
    state.counters["ratio_to_reread"] = kept / alone;
    state.counters["keys_ms"] = median(keysMs);
    state.counters["found_again_ms"] = median(findMs);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_ApplyTable)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowChangeOfEveryObject)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RereadKeepingSelection)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

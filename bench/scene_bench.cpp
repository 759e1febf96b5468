// Scene text costs on a large map. The key figures: ratio_to_memcpy, the time
// of withEntryAdded on a 64 MiB scene over one memcpy of 64 MiB, measured side
// by side in each iteration (goal: at most 3); and read_gib_per_s, reading
// every object back from it (goal: at least 1). Native (glibc) only.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>

#include "bench/bench_scene.h"
#include "core/checks/scene_checks.h"
#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "core/scene/scene_text.h"
#include "textfile/text.h"

using namespace textfile;

namespace {

constexpr size_t kSceneBytes = size_t{64} << 20;

// A scene of about 64 MiB: count line near the top, then entries.
const Text& bigScene() {
    static const Text scene = benchScene(kSceneBytes, 600000);
    return scene;
}

// Both sides write into memory of the same kind, so the ratio compares the
// copying work: "cold" writes into pages never touched before (each side pays
// the first touch of 64 MiB, which is costly on some virtual machines), "warm"
// into memory already in use (the allocator is told to keep freed blocks).
void BM_WithEntryAddedVsMemcpy(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const Text& scene = bigScene();
    const Text entry = core::composeObjectEntry("new", "1", "2", "3", "rock.mdl");
    const size_t n = scene.size();
    std::vector<char> warmDst(warm ? n : 0, 1);
#ifdef __GLIBC__
    if (warm) {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        benchmark::DoNotOptimize(core::withEntryAdded(scene, 600000, entry).data());
    }
#endif
    using Clock = std::chrono::steady_clock;
    Clock::duration copy{}, add{};
    for (auto _ : state) {
        void* cold = warm ? nullptr
                          : mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        char* dst = warm ? warmDst.data() : static_cast<char*>(cold);
        const auto t0 = Clock::now();
        std::memcpy(dst, scene.data(), n);
        benchmark::DoNotOptimize(dst);
        const auto t1 = Clock::now();
        Text out = core::withEntryAdded(scene, 600000, entry);
        benchmark::DoNotOptimize(out.data());
        const auto t2 = Clock::now();
        if (cold) munmap(cold, n);
        copy += t1 - t0;
        add += t2 - t1;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["memcpy_ms"] = std::chrono::duration<double, std::milli>(copy).count() / iterations;
    state.counters["add_ms"] = std::chrono::duration<double, std::milli>(add).count() / iterations;
    state.counters["ratio_to_memcpy"] =
        std::chrono::duration<double>(add).count() / std::chrono::duration<double>(copy).count();
    state.SetLabel(warm ? "warm memory" : "cold memory");
#ifdef __GLIBC__
    if (warm) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
#endif
}
BENCHMARK(BM_WithEntryAddedVsMemcpy)->Arg(0)->Arg(1)->Iterations(8)->Unit(benchmark::kMillisecond);

// The count reading stops at the count line: the time follows where the line
// stands, not the size of the scene.
void BM_ReadObjectCount(benchmark::State& state) {
    const size_t before = static_cast<size_t>(state.range(0));
    const Text scene = Text(before, 'x') + "\r\nDummeyObjects 42\r\n" + Text(kSceneBytes / 8, 'y');
    for (auto _ : state) benchmark::DoNotOptimize(core::readObjectCount(scene));
}
BENCHMARK(BM_ReadObjectCount)->Arg(16)->Arg(4096)->Arg(1 << 20);

void BM_SplitLines(benchmark::State& state) {
    const Text& scene = bigScene();
    for (auto _ : state) benchmark::DoNotOptimize(splitText(scene, "\r\n").size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.size()));
}
BENCHMARK(BM_SplitLines)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllCaseless(benchmark::State& state) {
    const Text& scene = bigScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(replaceText(scene, "MODEL=", "model=", kFromFirstByte, kNoLimit, false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.size()));
}
BENCHMARK(BM_ReplaceAllCaseless)->Unit(benchmark::kMillisecond);

// Reading every object back from the 64 MiB scene, beside one memcpy of it in
// the same iteration (goal: at least 1 GiB/s; bytes_per_second is the reader's).
void BM_ReadSceneObjects(benchmark::State& state) {
    const Text& scene = bigScene();
    std::vector<char> dst(scene.size(), 1);
    using Clock = std::chrono::steady_clock;
    Clock::duration copy{}, read{};
    size_t objects = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(dst.data(), scene.data(), scene.size());
        benchmark::DoNotOptimize(dst.data());
        const auto t1 = Clock::now();
        const core::SceneObjects got = core::readSceneObjects(scene);
        objects = got.objects.size();
        benchmark::DoNotOptimize(got.objects.data());
        read += Clock::now() - t1;
        copy += t1 - t0;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double readSeconds = std::chrono::duration<double>(read).count() / iterations;
    state.counters["read_ms"] = readSeconds * 1000;
    state.counters["memcpy_ms"] = std::chrono::duration<double, std::milli>(copy).count() / iterations;
    state.counters["read_gib_per_s"] = static_cast<double>(scene.size()) / readSeconds / (1 << 30);
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_ReadSceneObjects)->Iterations(10)->Unit(benchmark::kMillisecond);

// A 64 MiB scene as a map maker's: 61 models taking turns, now and then one
// written in capitals, and now and then an object placed twice.
const Text& checkedScene() {
    static const Text scene = [] {
        Text s = "SceneName bench\r\nDummeyObjects 600000\r\n";
        s.reserve(kSceneBytes + 256);
        std::string x, z, model;
        for (int i = 0; s.size() < kSceneBytes; ++i) {
            if (i % 997 != 0) {
                x = std::to_string(i % 4096), z = std::to_string(-i % 977);
                model = (i % 1009 == 0 ? "TREE" : "tree") + std::to_string(i % 61) + ".mdl";
            }
            s += "\r\n";
            s += core::composeObjectEntry("obj" + std::to_string(i), x, "12", z, model);
        }
        return s;
    }();
    return scene;
}

// The checks of all 22 maps, each a 64 MiB scene (the same text 22 times, so
// memory holds one), as check does them: each map read once, its findings
// and its models counted, then the letter case over the models of all;
// beside reading the 22 maps' objects alone in the same iteration (goal:
// ratio_to_reader, the check with its reading over the reading alone, at
// most 1.3: the checks cost less than a third of a read).
void BM_CheckAll22Maps(benchmark::State& state) {
    const Text& scene = checkedScene();
    using Clock = std::chrono::steady_clock;
    Clock::duration read{}, check{};
    size_t findings = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int map = 0; map < 22; ++map) {
            const core::SceneObjects got = core::readSceneObjects(scene);
            benchmark::DoNotOptimize(got.objects.data());
        }
        read += Clock::now() - t0;
        t0 = Clock::now();
        core::ModelSpellings spellings;
        std::vector<core::ModelLines> models(22);
        findings = 0;
        for (int map = 0; map < 22; ++map) {
            const core::SceneObjects got = core::readSceneObjects(scene);
            findings += core::checkScene(scene, got, nullptr, &models[static_cast<size_t>(map)]).size();
            spellings.count(models[static_cast<size_t>(map)]);
        }
        for (const core::ModelLines& map : models) findings += core::modelCaseFindings(map, spellings).size();
        check += Clock::now() - t0;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double r = std::chrono::duration<double, std::milli>(read).count() / iterations;
    const double c = std::chrono::duration<double, std::milli>(check).count() / iterations;
    state.counters["read_ms"] = r;
    state.counters["check_ms"] = c;
    state.counters["ratio_to_reader"] = c / r;
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckAll22Maps)->Iterations(2)->Unit(benchmark::kMillisecond);

// A damaged scene: one 4 MiB line of 0x1A bytes, each a terminator to
// report, beside one memchr pass over it in the same iteration (goal: read
// in under 0.1 s; it once took minutes).
void BM_ReadLineOfTerminators(benchmark::State& state) {
    const Text scene = "DummeyObjects 0\r\n" + Text(size_t{4} << 20, '\x1A');
    using Clock = std::chrono::steady_clock;
    Clock::duration scan{}, read{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(std::memchr(scene.data(), '\n', scene.size() - 1) != nullptr &&
                                 std::memchr(scene.data() + 17, 0, scene.size() - 17) == nullptr);
        const auto t1 = Clock::now();
        const core::SceneObjects got = core::readSceneObjects(scene);
        benchmark::DoNotOptimize(got.problems.data());
        read += Clock::now() - t1;
        scan += t1 - t0;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["read_ms"] = std::chrono::duration<double, std::milli>(read).count() / iterations;
    state.counters["memchr_ms"] = std::chrono::duration<double, std::milli>(scan).count() / iterations;
}
BENCHMARK(BM_ReadLineOfTerminators)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// What the benchmarks of changes share: a folder of their own, medians of
// times in milliseconds, and a console that keeps nothing (or what it is given).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"

using Clock = std::chrono::steady_clock;

inline std::string benchFolder() {
    const char* given = std::getenv("ADDER_BENCH_DIR");
    const std::filesystem::path root = given ? std::filesystem::path(given) : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = root / ("adder-add-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sn01");
    return dir.string();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

class NoConsole : public cli::Console {
public:
    void out(std::string_view) override {}
    void err(std::string_view) override {}
};

// Keeps what goes to standard output (a table listed, say).
class KeptOutput : public cli::Console {
public:
    std::string kept;
    void out(std::string_view text) override { kept += text; }
    void err(std::string_view) override {}
};

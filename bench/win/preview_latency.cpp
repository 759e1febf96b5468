// How long the real window stays busy when a large scene is shown in the
// whole-file preview: from a map pick (or a press of the preview button) to
// the preview shown and every message the event handled so far dealt with.
// Scenes of 120 KB (lines ending in LF alone), 1, 5 and 50 MiB, a 200 KB
// scene of one line, and an 889 KB scene whose first 100 KB hold no line
// break, each beside the time to read its file (the least a preview needs);
// goal: at most 200 ms each, or a quarter more than reading the file where
// that alone takes longer. Runs under Wine:
//   scripts/wine-run build/windows/wineprefix build/windows/bench/win/preview_latency.exe
// Medians of a few rounds; one line per scene.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/win/window_pump.h"
#include "textfile/files.h"
#include "ui/main_window_binding.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace ui::control;

namespace {

// Handles everything queued, then paints what is waiting to be painted:
// after this the window answers the next input at once.
void drain(HWND window) {
    ::drain();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("adder-latency-" + std::to_string(GetCurrentProcessId()));
    // The scenes, by map: ordinary ones of three sizes, then two of long lines.
    const std::string longLine(200 * 1000, 'a');
    std::string lfOnly = benchScene(120 * 1000, 1000000);
    lfOnly.erase(std::remove(lfOnly.begin(), lfOnly.end(), '\r'), lfOnly.end());
    const struct {
        const char* label;
        size_t bytes;  // ordinary scene of this size, or 0
        std::string text;
    } scenes[] = {
        {"120 KB, LF line ends", 0, lfOnly},
        {"1 MiB scene", size_t{1} << 20, {}},
        {"5 MiB scene", size_t{5} << 20, {}},
        {"50 MiB scene", size_t{50} << 20, {}},
        {"200 KB, one line", 0, "DummeyObjects 0\r\n" + longLine},
        {"889 KB, long first line", 0,
         longLine.substr(0, 100 * 1000) + "\r\n" + benchScene(789 * 1000, 1000000).substr(std::string("SceneName bench\r\n").size())},
    };
    constexpr int kScenes = static_cast<int>(std::size(scenes));
    for (int i = 0; i < kScenes; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "sn%02d", i + 1);
        const fs::path file = root / "game" / id / (std::string(id) + ".des");
        if (scenes[i].bytes) {
            writeBenchScene(file, scenes[i].bytes, 1000000);
        } else {
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << scenes[i].text;
        }
    }
    useProgramAndGameFolders(root);

    int status = 0;
    {
        ui::MainWindowBinding binding;
        if (!binding.create(GetModuleHandleW(nullptr))) return 1;
        HWND window = binding.window();
        drain(window);

        // Each map picked and the preview button pressed, five rounds; first
        // with the short preview (the file's read alone), then the whole-file one.
        struct Figures {
            std::vector<double> pick, press;
            size_t shownChars = 0;
        } figures[2][kScenes];
        // Reading each file whole, as the preview must at least.
        std::vector<double> reading[kScenes];
        for (int round = 0; round < 5; ++round)
            for (int m = 0; m < kScenes; ++m) {
                char id[8];
                std::snprintf(id, sizeof id, "sn%02d", m + 1);
                const std::string path = (root / "game" / id / (std::string(id) + ".des")).string();
                const auto t0 = Clock::now();
                const textfile::FileText read = textfile::readFileText(path);
                reading[m].push_back(msSince(t0));
                if (read.text.empty()) status = 1;
            }
        for (int full = 0; full < 2; ++full) {
            if (full) {
                SendMessageW(binding.control(fullPreviewBox), BM_CLICK, 0, 0);
                drain(window);
            }
            for (int round = 0; round < 5; ++round) {
                for (int m = 0; m < kScenes; ++m) {
                    Figures& f = figures[full][m];
                    HWND list = binding.control(mapList);
                    auto t0 = Clock::now();
                    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(m), 0);
                    // What the list tells its window when the user picks an item.
                    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELENDOK),
                                 reinterpret_cast<LPARAM>(list));
                    drain(window);
                    f.pick.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

                    t0 = Clock::now();
                    SendMessageW(binding.control(previewButton), BM_CLICK, 0, 0);
                    drain(window);
                    f.press.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    f.shownChars = static_cast<size_t>(GetWindowTextLengthW(binding.control(previewBox)));
                }
            }
        }
        std::printf("real window, from the event to the preview shown and the window idle (medians of 5)\n");
        for (int full = 0; full < 2; ++full) {
            for (int m = 0; m < kScenes; ++m) {
                const Figures& f = figures[full][m];
                const double p = median(f.pick), b = median(f.press);
                // A pick reads the whole file besides: where that alone takes
                // longer than the goal, the goal is a quarter more than it.
                const double read = median(reading[m]), goal = std::max(200.0, 1.25 * read);
                std::printf("%-18s %-24s: map pick %7.1f ms, preview button %7.1f ms, reading the file %6.1f ms, "
                            "%6zu characters shown%s\n",
                            full ? "whole-file preview" : "entry preview", scenes[m].label, p, b, read, f.shownChars,
                            std::max(p, b) <= goal ? "" : "  (over the goal)");
                if (f.shownChars == 0) status = 1;  // nothing shown: the figures mean nothing
            }
        }
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}

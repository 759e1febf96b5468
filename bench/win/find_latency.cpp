// The find window and paste on a game of 22 maps of 64 MiB (about 400,000
// objects each), under Wine:
// - the first results shown after 查找, against reading and searching one map
//   alone (the least the first results need); goal 0.5 s;
// - while the search runs, how long the window takes to answer a message
//   sent from another thread (the longest and the median); goal 50 ms;
// - Ctrl+V of 1,000 objects into a map shown in the objects window, against
//   an add of one object with the window following it (the least such a
//   write needs: the whole file rewritten and read back); goal 1.15 times.
//   scripts/wine-run build/windows/wineprefix build/windows/bench/find_latency.exe
// Medians of a few rounds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/win/window_pump.h"
#include "core/changes/scene_change.h"
#include "core/editor/found_objects.h"
#include "core/editor/object_clipboard.h"
#include "core/scene/entry_template.h"
#include "core/scene/scene_objects.h"
#include "textfile/files.h"
#include "ui/clipboard.h"
#include "ui/main_window_binding.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main() {
    const fs::path root = fs::temp_directory_path() / ("adder-find-" + std::to_string(GetCurrentProcessId()));
    const fs::path first = root / "game" / "sn01" / "sn01.des";
    writeBenchScene(first, size_t{64} << 20, 400000);
    // The other maps the same bytes: links, so the disk holds one.
    for (int map = 2; map <= 22; ++map) {
        char id[8];
        std::snprintf(id, sizeof id, "sn%02d", map);
        fs::create_directories(root / "game" / id);
        const fs::path file = root / "game" / id / (std::string(id) + ".des");
        if (!CreateHardLinkW(file.c_str(), first.c_str(), nullptr)) fs::copy_file(first, file);
    }
    useProgramAndGameFolders(root);
    std::string folder = (root / "game").string() + "\\";
    std::replace(folder.begin(), folder.end(), '/', '\\');

    int status = 0;
    {
        ui::MainWindowBinding binding;
        if (!binding.create(GetModuleHandleW(nullptr))) return 1;
        drain();
        binding.openFindWindow();
        drain();
        ui::FindObjectsWindow& finder = binding.findWindow();
        SetWindowTextW(finder.nameBox(), L"obj12*");
        pumpUntil([&] { return finder.modelsCounted(); });

        std::vector<double> firstShown, oneMap, answers, whole;
        size_t found = 0;
        core::FindQuery query;
        query.name.emplace("obj12*", false);
        for (int round = 0; round < 3; ++round) {
            auto t0 = Clock::now();
            const core::MapSearched alone = core::searchMap(folder, 0, query);
            oneMap.push_back(msSince(t0));

            // A thread sends the window a message every few milliseconds while the search runs.
            std::atomic<bool> running{true};
            std::vector<double> answered;
            HWND window = finder.window();
            std::thread prober([&] {
                while (running) {
                    const auto sent = Clock::now();
                    DWORD_PTR result = 0;
                    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
                    if (running) answered.push_back(msSince(sent));
                    Sleep(5);
                }
            });
            t0 = Clock::now();
            SendMessageW(finder.findButton(), BM_CLICK, 0, 0);
            pumpUntil([&] { return ListView_GetItemCount(finder.list()) > 0; });
            firstShown.push_back(msSince(t0));
            pumpUntil([&] { return !finder.searching(); });
            whole.push_back(msSince(t0));
            running = false;
            prober.join();
            answers.insert(answers.end(), answered.begin(), answered.end());
            found = static_cast<size_t>(ListView_GetItemCount(finder.list()));
            if (alone.found.empty()) status = 1;
        }
        const double longest = answers.empty() ? 0 : *std::max_element(answers.begin(), answers.end());
        std::printf("find window on 22 maps of 64 MiB, %zu found (medians of 3)\n", found);
        std::printf("%-36s %8.1f ms%s; one map read and searched alone %.1f ms\n", "first results shown",
                    median(firstShown), median(firstShown) <= 500 ? "" : "  (over the goal)", median(oneMap));
        std::printf("%-36s %8.1f ms longest%s, %.1f ms median, %zu messages\n", "window answers during the search",
                    longest, longest <= 50 ? "" : "  (over the goal)", median(answers), answers.size());
        std::printf("%-36s %8.1f ms\n", "whole search", median(whole));
        if (found == 0 || answers.empty()) status = 1;  // nothing found or asked: the figures mean nothing

        // Paste: 1,000 objects of the map on the clipboard, pasted into the map shown.
        SendMessageW(finder.window(), WM_CLOSE, 0, 0);
        binding.openObjectsWindow();
        drain();
        ui::ObjectsWindow& objects = binding.objectsWindow();
        const std::string scene = first.string();
        const textfile::FileText text = textfile::readFileText(scene);
        const core::SceneObjects read = core::readSceneObjects(text.text);
        std::set<uint32_t> lines;
        for (size_t k = 0; k < 1000; ++k) lines.insert(read.objects[k * 97].line);
        const std::string blocks = core::copiedObjectsText(text.text, read, lines);  // as Ctrl+C puts them
        std::vector<double> paste, add;
        BYTE keys[256] = {};
        for (int round = 0; round < 5; ++round) {
            if (!ui::putObjectsOnClipboard(objects.window(), blocks)) status = 1;
            GetKeyboardState(keys);
            keys[VK_CONTROL] = 0x80;
            SetKeyboardState(keys);
            const MSG ctrlV{objects.list(), WM_KEYDOWN, 'V', 0, 0, {}};
            const int before = ListView_GetItemCount(objects.list());
            auto t0 = Clock::now();
            objects.handleKey(ctrlV);
            drain();
            RedrawWindow(objects.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            paste.push_back(msSince(t0));
            keys[VK_CONTROL] = 0;
            SetKeyboardState(keys);
            if (ListView_GetItemCount(objects.list()) != before + 1000) status = 1;  // not pasted: means nothing
            t0 = Clock::now();
            core::addEntriesToSceneFile(scene, {core::composeObjectEntry("bench", "1", "2", "3", "m.mdl")},
                                        {.digest = true, .keepText = true});
            objects.refresh();
            drain();
            RedrawWindow(objects.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            add.push_back(msSince(t0));
        }
        const double p = median(paste), a = median(add);
        std::printf("%-36s %8.1f ms, %.2f times an add of one object (%.1f ms)%s\n", "Ctrl+V of 1,000 objects", p,
                    p / a, a, p / a <= 1.15 ? "" : "  (over the goal)");
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}

// How long the objects window keeps the program busy on a 64 MiB scene of
// about 400,000 objects: opening it (list and plan painted, which the window
// does before its checks; the open with the checks done beside), and then each of
// scrolling the list a page, sorting by a column, filtering, zooming and
// panning the plan, from the event to everything redrawn and the window idle.
// Goals: open within 0.5 s (beside it, reading the file alone), each of the
// others (the checks that follow each read among them) within 100 ms. Then
// editing: a dot dragged (each mouse move redrawn within 30 ms), a nudge of 1,000
// selected objects shown at once (100 ms), and the write when that run of
// nudges ends, against an add of one object (the least such a write needs:
// the whole file rewritten and read back), both with the window following.
// Runs under Wine:
//   scripts/wine-run build/windows/wineprefix build/windows/bench/objects_latency.exe
// Medians of a few rounds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_scene.h"
#include "bench/win/window_pump.h"
#include "core/changes/scene_change.h"
#include "core/scene/entry_template.h"
#include "textfile/files.h"
#include "ui/main_window_binding.h"
#include "ui/objects_window_ids.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double timed(HWND window, const std::function<void()>& action) {
    const auto t0 = Clock::now();
    action();
    drain();
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return msSince(t0);
}

}  // namespace

int main() {
    const fs::path root = fs::temp_directory_path() / ("adder-objects-" + std::to_string(GetCurrentProcessId()));
    writeBenchScene(root / "game" / "sn01" / "sn01.des", size_t{64} << 20, 400000);
    useProgramAndGameFolders(root);

    int status = 0;
    {
        ui::MainWindowBinding binding;
        if (!binding.create(GetModuleHandleW(nullptr))) return 1;
        drain();
        ui::ObjectsWindow& objects = binding.objectsWindow();
        std::vector<double> reading, open, openAndChecked, checks, scroll, sort, filter, zoom, pan, drag, nudge, runWritten, addWritten;
        const std::string scene = (root / "game" / "sn01" / "sn01.des").string();
        size_t rows = 0;
        for (int round = 0; round < 5; ++round) {
            // Reading the file whole, the least an open needs.
            const auto t0 = Clock::now();
            if (textfile::readWholeTextShared(scene).text.empty()) status = 1;
            reading.push_back(msSince(t0));
            // Shown: the rows and the plan painted, as the window paints them
            // before its checks; then the checks that follow, until idle.
            auto t1 = Clock::now();
            binding.openObjectsWindow();
            RedrawWindow(objects.window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            open.push_back(msSince(t1));
            openAndChecked.push_back(open.back() + timed(objects.window(), [] {}));
            HWND window = objects.window(), list = objects.list(), plan = objects.plan();
            rows = static_cast<size_t>(ListView_GetItemCount(list));
            // The checks that follow each read, run again as a read has them run.
            checks.push_back(timed(window, [&] { SendMessageW(window, ui::kFindingsDue, 0, 0); }));
            scroll.push_back(timed(window, [&] { SendMessageW(list, LVM_SCROLL, 0, 400); }));
            // What the list tells its window when a column's header is clicked.
            NMLISTVIEW click{};
            click.hdr.hwndFrom = list;
            click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
            click.hdr.code = LVN_COLUMNCLICK;
            click.iItem = -1;
            click.iSubItem = 2 + round % 3;  // X, Y, Z in turn
            sort.push_back(timed(window, [&] { SendMessageW(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click)); }));
            filter.push_back(timed(window, [&] { SetWindowTextW(objects.filterBox(), L"obj12"); }));
            timed(window, [&] { SetWindowTextW(objects.filterBox(), L""); });
            RECT r{};
            GetClientRect(plan, &r);
            POINT centre{r.right / 2, r.bottom / 2};
            ClientToScreen(plan, &centre);
            zoom.push_back(timed(window, [&] {
                SendMessageW(plan, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
            }));
            pan.push_back(timed(window, [&] {
                SendMessageW(plan, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
                SendMessageW(plan, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(r.right / 2 + 40, r.bottom / 2 + 25));
                SendMessageW(plan, WM_RBUTTONUP, 0, MAKELPARAM(r.right / 2 + 40, r.bottom / 2 + 25));
            }));

            // A dot dragged: pressed, then each move timed; let go where it
            // was pressed, so nothing is written.
            SendMessageW(plan, WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));  // fitted: every dot in view
            drain();
            const std::optional<POINT> dot = objects.whereDrawn(static_cast<uint32_t>(round * 1000));
            if (dot) {
                SendMessageW(plan, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(dot->x, dot->y));
                for (int step = 1; step <= 6; ++step)
                    drag.push_back(timed(window, [&] {
                        SendMessageW(plan, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dot->x + 5 * step, dot->y + 3 * step));
                    }));
                SendMessageW(plan, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dot->x, dot->y));
                SendMessageW(plan, WM_LBUTTONUP, 0, MAKELPARAM(dot->x, dot->y));
                drain();
            }

            // 1,000 objects selected and nudged: shown at once; then the run
            // written, against an add with the window following it.
            for (int row = 0; row < 1000; ++row) ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
            drain();
            const MSG right{list, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
            nudge.push_back(timed(window, [&] { objects.handleKey(right); }));
            runWritten.push_back(timed(window, [&] { objects.finishEdits(); }));
            addWritten.push_back(timed(window, [&] {
                core::addEntriesToSceneFile(scene, {core::composeObjectEntry("bench", "1", "2", "3", "m.mdl")},
                                            {.digest = true, .keepText = true});
                objects.refresh();
            }));
            SendMessageW(window, WM_CLOSE, 0, 0);
            drain();
        }
        std::printf("objects window on a 64 MiB scene, %zu rows (medians of 5)\n", rows);
        const struct {
            const char* what;
            const std::vector<double>& ms;
            double goal;
        } figures[] = {{"reading the file alone", reading, 1e9},
                       {"open (list and plan shown)", open, 500},
                       {"open, then its checks", openAndChecked, 1e9},
                       {"the checks after a read", checks, 100},
                       {"scroll a page", scroll, 100},
                       {"sort by a column", sort, 100},         {"filter", filter, 100},
                       {"zoom", zoom, 100},                     {"pan", pan, 100},
                       {"drag a dot, each move", drag, 30},     {"nudge 1,000 selected", nudge, 100}};
        for (const auto& f : figures) {
            const double m = median(f.ms);
            std::printf("%-28s %8.1f ms%s\n", f.what, m, m <= f.goal ? "" : "  (over the goal)");
        }
        // A median hides a slow open: the slowest is shown beside it.
        const double slowest = *std::max_element(open.begin(), open.end());
        std::printf("%-28s %8.1f ms%s\n", "open, the slowest", slowest, slowest <= 500 ? "" : "  (over the goal)");
        const double run = median(runWritten), add = median(addWritten);
        std::printf("%-28s %8.1f ms, %.2f times an add of one object (%.1f ms)\n", "the nudges written", run,
                    run / add, add);
        if (drag.empty()) status = 1;  // no dot to drag: the figure means nothing
        if (rows < 300000) status = 1;  // the scene did not load: the figures mean nothing
    }
    std::error_code ec;
    fs::remove_all(root, ec);
    return status;
}

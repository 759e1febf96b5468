// The objects window: its controls, the list's rows on demand, the plan's
// drawing and mouse, and following the scene file.
#include "ui/objects_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/messages.h"
#include "ui/gbk_text.h"

namespace ui {

namespace {

constexpr wchar_t kClassName[] = L"AdderObjectsWindow";
constexpr wchar_t kPlanClassName[] = L"AdderObjectsPlan";
constexpr UINT_PTR kDiskCheckTimer = 1;
constexpr UINT kPlaceHereCommand = 1;
// Ids of the controls, for WM_COMMAND and WM_NOTIFY.
enum : int { kFilterId = 200, kPlaneId, kTemplateId, kRemoveId, kListId, kPlanId, kProblemsId };

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kDot = RGB(70, 100, 160);
constexpr COLORREF kSelectedDot = RGB(220, 30, 30);
constexpr COLORREF kAddedDot = RGB(20, 170, 40);
constexpr COLORREF kAxis = RGB(180, 180, 180);

core::ObjectColumn columnAt(int i) { return static_cast<core::ObjectColumn>(i); }

bool registerClasses(HINSTANCE instance, WNDPROC windowProc, WNDPROC planProc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kClassName, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc)) return false;
    WNDCLASSEXW plan{};
    plan.cbSize = sizeof plan;
    plan.style = CS_DBLCLKS;
    plan.lpfnWndProc = planProc;
    plan.hInstance = instance;
    plan.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    plan.lpszClassName = kPlanClassName;
    return RegisterClassExW(&plan) != 0;
}

// The core's GBK texts as the controls show them.
std::wstring shown(std::string_view gbk) { return shownText(gbk); }

}  // namespace

ObjectsWindow::ObjectsWindow(core::ItemEditor& editor, std::function<void()> changed)
    : editor_(editor), changed_(std::move(changed)) {}

ObjectsWindow::~ObjectsWindow() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool ObjectsWindow::open(HINSTANCE instance, HWND owner, HFONT font) {
    if (window_) {
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        return true;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    if (!registerClasses(instance, windowProc, planProc)) return false;
    owner_ = owner;
    font_ = font;
    // Beside the main window, not over it, where the screen has room; else
    // as wide as it allows.
    RECT main{};
    GetWindowRect(owner, &main);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int right = screenWidth - main.right, left = main.left;
    constexpr int kNarrowest = 420, kWidest = 900;
    int width = std::min(kWidest, screenWidth), x = std::max(0, screenWidth - width);
    if (right >= kNarrowest) {
        width = std::min(kWidest, right);
        x = main.right;
    } else if (left >= kNarrowest) {
        width = std::min(kWidest, left);
        x = main.left - width;
    }
    const int height = std::min(560, screenHeight);
    window_ = CreateWindowExW(0, kClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x,
                              std::max(0, std::min<int>(main.top, screenHeight - height)), width, height, owner, nullptr,
                              instance, this);
    if (!window_) return false;
    const auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0) {
        HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, window_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return h;
    };
    filterLabel_ = make(L"STATIC", shown(core::kFilterLabel).c_str(), SS_RIGHT | SS_CENTERIMAGE, -1);
    filter_ = make(L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFilterId, WS_EX_CLIENTEDGE);
    plane_ = make(L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, kPlaneId);
    for (const core::Message* plane : {&core::kPlaneXz, &core::kPlaneXy, &core::kPlaneZy})
        SendMessageW(plane_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown(*plane).c_str()));
    SendMessageW(plane_, CB_SETCURSEL, 0, 0);
    templateButton_ = make(L"BUTTON", shown(core::kUseAsTemplateButton).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kTemplateId);
    removeButton_ = make(L"BUTTON", shown(core::kRemoveSelectedButton).c_str(), WS_TABSTOP | BS_PUSHBUTTON, kRemoveId);
    list_ = make(WC_LISTVIEWW, L"", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, kListId,
                 WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int widths[core::kObjectColumns] = {60, 140, 60, 60, 60, 110, 60, 60};
    for (int i = 0; i < core::kObjectColumns; ++i) {
        std::wstring name = shown(core::objectColumnTitle(static_cast<core::ObjectColumn>(i)));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        c.fmt = (i == 1 || i == 5) ? LVCFMT_LEFT : LVCFMT_RIGHT;
        c.cx = widths[i];
        c.pszText = name.data();
        ListView_InsertColumn(list_, i, &c);
    }
    reason_ = make(L"STATIC", L"", SS_LEFT, -1);
    ShowWindow(reason_, SW_HIDE);
    plan_ = make(kPlanClassName, L"", 0, kPlanId, WS_EX_CLIENTEDGE);
    SetWindowLongPtrW(plan_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    problems_ = make(L"LISTBOX", L"", WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOSEL, kProblemsId, WS_EX_CLIENTEDGE);
    layOut();
    SetTimer(window_, kDiskCheckTimer, 1000, nullptr);
    refresh();
    fitPlan();
    ShowWindow(window_, SW_SHOW);
    SetFocus(list_);
    return true;
}

std::wstring ObjectsWindow::title() const {
    return shown(textfile::concatTexts({core::kObjectsTitleOpening, editor_.mapName(), core::kObjectsTitleMiddle,
                                         textfile::numberToText(static_cast<int32_t>(objects_.objectCount())),
                                         core::kObjectsTitleClosing}));
}

void ObjectsWindow::refresh(bool afterAdd) {
    if (!window_) return;
    const bool sameFile = path_ == editor_.scenePath();
    const std::set<uint32_t> kept = sameFile ? selectedObjects() : std::set<uint32_t>{};
    path_ = editor_.scenePath();
    // Read letting every writer in (this tool's own above all), and the stamp
    // kept only with a good read: a failed one is tried again on the next tick.
    const textfile::WholeFile file = textfile::readWholeFileShared(path_);
    readable_ = file.outcome == textfile::ReadOutcome::read && !file.bytes.empty();
    stamp_ = readable_ ? std::optional<textfile::FileStamp>(file.stamp) : std::nullopt;
    objects_.load(readable_ ? textfile::Text(file.bytes.begin(), file.bytes.end()) : textfile::Text());
    placeObjects();
    hovered_.reset();
    // The object the add wrote, by where its entry begins: not simply the
    // last object, which is another one when the file ended inside a block.
    lastAdded_.reset();
    if (afterAdd)
        for (uint32_t i = 0; i < objects_.objectCount(); ++i)
            if (objects_.read().objects[i].begin == editor_.lastAddedEntryAt()) lastAdded_ = i;

    // A file that cannot be read says why in place of the list.
    ShowWindow(list_, readable_ ? SW_SHOW : SW_HIDE);
    ShowWindow(reason_, readable_ ? SW_HIDE : SW_SHOW);
    if (!readable_)
        SetWindowTextW(reason_, shown(core::refusalText(core::kUnreadableSceneMessage, textfile::resolvedPath(path_),
                                                       {})).c_str());
    SendMessageW(problems_, LB_RESETCONTENT, 0, 0);
    for (const core::SceneProblem& p : objects_.read().problems)
        SendMessageW(problems_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(shown(core::sceneProblemLine(p, objects_.read())).c_str()));
    SetWindowTextW(window_, title().c_str());
    showRows();
    std::set<uint32_t> select;
    for (const uint32_t o : kept)
        if (o < objects_.objectCount()) select.insert(o);
    if (lastAdded_) select = {*lastAdded_};
    selectObjects(select, lastAdded_.has_value());
    if (!sameFile) fitPlan();
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::placeObjects() {
    placed_.assign(objects_.objectCount(), {NAN, NAN});
    for (uint32_t i = 0; i < objects_.objectCount(); ++i) {
        double p[3];
        if (objects_.position(i, p)) placed_[i] = view_.onPlane(p);
    }
}

void ObjectsWindow::showRows() {
    ListView_SetItemCountEx(list_, static_cast<int>(objects_.rows().size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

std::set<uint32_t> ObjectsWindow::selectedObjects() const {
    std::set<uint32_t> out;
    // Asking a list of many rows for its selection costs: not when there is none.
    if (!list_ || ListView_GetSelectedCount(list_) == 0) return out;
    for (int row = ListView_GetNextItem(list_, -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED))
        if (static_cast<size_t>(row) < objects_.rows().size()) out.insert(objects_.rows()[static_cast<size_t>(row)]);
    return out;
}

void ObjectsWindow::selectObjects(const std::set<uint32_t>& objects, bool scrollTo) {
    if (ListView_GetSelectedCount(list_) > 0) ListView_SetItemState(list_, -1, 0, LVIS_SELECTED);
    int first = -1;
    for (const uint32_t o : objects) {
        const int64_t row = objects_.rowOf(o);
        if (row < 0) continue;
        ListView_SetItemState(list_, static_cast<int>(row), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (first < 0) first = static_cast<int>(row);
    }
    if (scrollTo && first >= 0) ListView_EnsureVisible(list_, first, FALSE);
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::useSelectedAsTemplate() {
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) return;
    const core::SceneObject& o = objects_.read().objects[*selected.begin()];
    editor_.useAsTemplate(o.name, o.hasPosition ? o.x : "0", o.hasPosition ? o.y : "0", o.hasPosition ? o.z : "0",
                          o.hasModel ? o.model : std::string_view());
}

void ObjectsWindow::removeSelected() {
    const std::set<uint32_t> selected = selectedObjects();
    if (selected.empty()) return;
    std::vector<uint32_t> lines;
    for (const uint32_t o : selected) lines.push_back(objects_.read().objects[o].line);
    editor_.removeObjects(lines);
    if (changed_) changed_();
    refresh();
}

bool ObjectsWindow::handleKey(const MSG& m) {
    if (!window_ || m.message != WM_KEYDOWN || !(m.hwnd == window_ || IsChild(window_, m.hwnd))) return false;
    if (m.wParam == VK_ESCAPE) {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        return true;
    }
    if (m.hwnd != list_) return false;
    if (m.wParam == VK_RETURN) {
        useSelectedAsTemplate();
        return true;
    }
    if (m.wParam == VK_DELETE) {
        removeSelected();
        return true;
    }
    return false;
}

void ObjectsWindow::layOut() {
    RECT r{};
    GetClientRect(window_, &r);
    const int pad = 6, line = 24, width = r.right, height = r.bottom;
    const int buttons = 110, labelWidth = 50, planeWidth = 120;
    MoveWindow(filterLabel_, pad, pad, labelWidth, line, TRUE);
    MoveWindow(filter_, pad + labelWidth, pad, std::max(60, width - labelWidth - planeWidth - 2 * buttons - 6 * pad), line, TRUE);
    MoveWindow(plane_, width - planeWidth - 2 * buttons - 3 * pad, pad, planeWidth, 200, TRUE);
    MoveWindow(templateButton_, width - 2 * buttons - 2 * pad, pad, buttons, line, TRUE);
    MoveWindow(removeButton_, width - buttons - pad, pad, buttons, line, TRUE);
    const int top = 2 * pad + line, problems = 70;
    const int listWidth = (width - 3 * pad) * 11 / 20, bodyHeight = std::max(40, height - top - problems - 2 * pad);
    MoveWindow(list_, pad, top, listWidth, bodyHeight, TRUE);
    MoveWindow(reason_, pad, top, listWidth, bodyHeight, TRUE);
    MoveWindow(plan_, 2 * pad + listWidth, top, std::max(40, width - listWidth - 3 * pad), bodyHeight, TRUE);
    MoveWindow(problems_, pad, top + bodyHeight + pad, std::max(40, width - 2 * pad), problems, TRUE);
    RECT planRect{};
    GetClientRect(plan_, &planRect);
    view_.setViewport(planRect.right, planRect.bottom);
}

void ObjectsWindow::fitPlan() {
    std::vector<core::PlanPoint> points;
    points.reserve(placed_.size());
    for (const core::PlanPoint& p : placed_)
        if (!std::isnan(p.x)) points.push_back(p);
    view_.fit(points);
    InvalidateRect(plan_, nullptr, FALSE);
}

void ObjectsWindow::checkFileOnDisk() {
    if (!stamp_ || textfile::stampOfFile(path_) != stamp_) refresh();
}

LRESULT CALLBACK ObjectsWindow::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<ObjectsWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ObjectsWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self && self->window_ == h ? self->handle(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

LRESULT ObjectsWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        layOut();
        return 0;
    case WM_TIMER:
        if (wp == kDiskCheckTimer) checkFileOnDisk();
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (id == kFilterId && code == EN_CHANGE) {
            const std::set<uint32_t> kept = selectedObjects();
            objects_.setFilter(windowGbk(filter_).value_or(textfile::Text()));
            showRows();
            selectObjects(kept, false);
        } else if (id == kPlaneId && code == CBN_SELCHANGE) {
            view_.setPlane(static_cast<core::PlanPlane>(SendMessageW(plane_, CB_GETCURSEL, 0, 0)));
            placeObjects();
            fitPlan();
        } else if (id == kTemplateId && code == BN_CLICKED) {
            useSelectedAsTemplate();
        } else if (id == kRemoveId && code == BN_CLICKED) {
            removeSelected();
        }
        return 0;
    }
    case WM_NOTIFY: {
        const auto* n = reinterpret_cast<const NMHDR*>(lp);
        if (n->hwndFrom != list_) break;
        if (n->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
            if (info->item.mask & LVIF_TEXT) {
                cell_ = shown(objects_.cellText(static_cast<size_t>(info->item.iItem), columnAt(info->item.iSubItem)));
                info->item.pszText = cell_.data();
            }
            return 0;
        }
        if (n->code == LVN_COLUMNCLICK) {
            const auto column = columnAt(reinterpret_cast<const NMLISTVIEW*>(lp)->iSubItem);
            const std::set<uint32_t> kept = selectedObjects();
            objects_.sortBy(column, objects_.sortColumn() == column ? !objects_.ascending() : true);
            showRows();
            selectObjects(kept, true);
            return 0;
        }
        if (n->code == NM_DBLCLK) {
            useSelectedAsTemplate();
            return 0;
        }
        if (n->code == LVN_ITEMCHANGED || n->code == LVN_ODSTATECHANGED) InvalidateRect(plan_, nullptr, FALSE);
        break;
    }
    case WM_CLOSE:
        KillTimer(window_, kDiskCheckTimer);
        DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        window_ = nullptr;
        list_ = plan_ = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, msg, wp, lp);
}

std::optional<POINT> ObjectsWindow::whereDrawn(uint32_t object) const {
    if (object >= placed_.size() || std::isnan(placed_[object].x)) return std::nullopt;
    const core::PlanPoint s = view_.toScreenHeld(placed_[object]);
    return POINT{static_cast<LONG>(std::lround(s.x)), static_cast<LONG>(std::lround(s.y))};
}

std::optional<uint32_t> ObjectsWindow::objectAt(int x, int y) const {
    // The nearest dot within a few pixels.
    constexpr double kReach = 6;
    std::optional<uint32_t> best;
    double bestDistance = kReach * kReach;
    for (uint32_t i = 0; i < placed_.size(); ++i) {
        if (std::isnan(placed_[i].x)) continue;
        const core::PlanPoint s = view_.toScreen(placed_[i]);
        const double d = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
        if (d <= bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

LRESULT CALLBACK ObjectsWindow::planProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ObjectsWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    return self && self->plan_ == h ? self->handlePlan(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
}

// Drawn into a bitmap in memory, then copied at once: no flicker, and the
// dots are written straight into its pixels.
void ObjectsWindow::drawPlan(HDC dc) {
    RECT r{};
    GetClientRect(plan_, &r);
    const int width = std::max<int>(1, r.right), height = std::max<int>(1, r.bottom);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!memory || !bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    const auto bgr = [](COLORREF c) { return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    std::fill(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), bgr(kBackground));

    // Axes: a mark every round step, with its value.
    HGDIOBJ oldFont = SelectObject(memory, font_);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(90, 90, 90));
    HPEN pen = CreatePen(PS_SOLID, 1, kAxis);
    HGDIOBJ oldPen = SelectObject(memory, pen);
    const double step = view_.tickStep(80);
    const core::PlanPoint low = view_.toWorld({0, static_cast<double>(height)}), high = view_.toWorld({static_cast<double>(width), 0});
    for (const double v : view_.ticks(low.x, high.x, step)) {
        const int x = static_cast<int>(std::lround(view_.toScreenHeld({v, 0}).x));
        MoveToEx(memory, x, 0, nullptr);
        LineTo(memory, x, height);
        wchar_t label[32];
        std::swprintf(label, 32, L"%g", std::abs(v) < step / 2 ? 0.0 : v);
        TextOutW(memory, x + 2, height - 16, label, static_cast<int>(wcslen(label)));
    }
    for (const double v : view_.ticks(low.y, high.y, step)) {
        const int y = static_cast<int>(std::lround(view_.toScreenHeld({0, v}).y));
        MoveToEx(memory, 0, y, nullptr);
        LineTo(memory, width, y);
        wchar_t label[32];
        std::swprintf(label, 32, L"%g", std::abs(v) < step / 2 ? 0.0 : v);
        TextOutW(memory, 2, y - 14, label, static_cast<int>(wcslen(label)));
    }
    const wchar_t names[] = L"XYZ";
    const wchar_t axes[4] = {names[view_.rightAxis()], L' ', names[view_.upAxis()], 0};
    TextOutW(memory, width - 30, 2, axes, 3);

    // The dots: the selected and the last added drawn last, larger, in colour.
    const auto dot = [&](uint32_t object, uint32_t colour, int radius) {
        const core::PlanPoint s = view_.toScreenHeld(placed_[object]);
        const int cx = static_cast<int>(std::lround(s.x)), cy = static_cast<int>(std::lround(s.y));
        for (int y = std::max(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x)
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
    };
    const std::set<uint32_t> selected = selectedObjects();
    for (uint32_t i = 0; i < placed_.size(); ++i)
        if (!std::isnan(placed_[i].x)) dot(i, bgr(kDot), 1);
    if (lastAdded_ && *lastAdded_ < placed_.size() && !std::isnan(placed_[*lastAdded_].x)) dot(*lastAdded_, bgr(kAddedDot), 3);
    for (const uint32_t i : selected)
        if (!std::isnan(placed_[i].x)) dot(i, bgr(kSelectedDot), 3);

    // The object under the pointer: its name, model and position.
    if (hovered_ && *hovered_ < objects_.objectCount()) {
        const core::SceneObject& o = objects_.read().objects[*hovered_];
        const std::wstring text = shown(textfile::concatTexts(
            {o.name, "  ", o.hasModel ? o.model : std::string_view(), "  (", o.x, ", ", o.y, ", ", o.z, ")"}));
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, OPAQUE);
        SetBkColor(memory, RGB(255, 255, 225));
        TextOutW(memory, 4, 4, text.c_str(), static_cast<int>(text.size()));
    }
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldFont);
    DeleteObject(pen);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

LRESULT ObjectsWindow::handlePlan(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(plan_, &ps);
        drawPlan(dc);
        EndPaint(plan_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        view_.setViewport(LOWORD(lp), HIWORD(lp));
        InvalidateRect(plan_, nullptr, FALSE);
        return 0;
    case WM_MOUSEWHEEL: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(plan_, &p);
        view_.zoomAt({static_cast<double>(p.x), static_cast<double>(p.y)},
                     std::pow(1.25, GET_WHEEL_DELTA_WPARAM(wp) / static_cast<double>(WHEEL_DELTA)));
        InvalidateRect(plan_, nullptr, FALSE);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(plan_);
        SetCapture(plan_);
        dragging_ = true;
        dragged_ = false;
        dragFrom_ = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return 0;
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (dragging_) {
            const int dx = p.x - dragFrom_.x, dy = p.y - dragFrom_.y;
            if (dragged_ || std::abs(dx) + std::abs(dy) > 3) {
                dragged_ = true;
                view_.panBy(dx, dy);
                dragFrom_ = p;
                InvalidateRect(plan_, nullptr, FALSE);
            }
            return 0;
        }
        const std::optional<uint32_t> over = objectAt(p.x, p.y);
        if (over != hovered_) {
            hovered_ = over;
            InvalidateRect(plan_, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (dragging_) {
            ReleaseCapture();
            dragging_ = false;
            // A click, not a drag: the dot under it selected in the list too.
            if (!dragged_)
                if (const std::optional<uint32_t> hit = objectAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)))
                    selectObjects({*hit}, true);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        fitPlan();
        return 0;
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        const core::PlanPoint world = view_.toWorld({static_cast<double>(p.x), static_cast<double>(p.y)});
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kPlaceHereCommand, shown(core::kPlaceHereMenuText).c_str());
        ClientToScreen(plan_, &p);
        const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.x, p.y, 0, plan_, nullptr);
        DestroyMenu(menu);
        if (chosen == kPlaceHereCommand) {
            char x[32], y[32];
            std::snprintf(x, sizeof x, "%.3f", world.x);
            std::snprintf(y, sizeof y, "%.3f", world.y);
            const core::Axis axes[3] = {core::Axis::X, core::Axis::Y, core::Axis::Z};
            editor_.placeAt(axes[view_.rightAxis()], x, axes[view_.upAxis()], y);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(plan_, msg, wp, lp);
}

}  // namespace ui

/*
 * Shows a modal dialog built from an in-memory template and returns the checked answers for a row
 * of copies. askCopies lays out the controls and hands a Dialog on its own stack to dialogProc,
 * which fills the boxes from it. On OK, readFields parses the boxes and meant asks about unusual
 * requests; the dialog closes with IDOK when both agree and otherwise stays open with what was
 * typed. The answers travel back in the same Dialog.
 */
#include "ui/copies_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/scene/coordinate.h"
#include "core/scene/object_edit.h"
#include "core/texts/messages.h"
#include "ui/dialog_template.h"
#include "ui/gbk_text.h"

namespace ui {

namespace {

constexpr int kFirstField = kCopiesFirstBoxId;
// A field's index is its offset from kFirstField and its place in start, typed and labels, so a
// change of order must be made in all of them.
constexpr int kFields = 5;  // copies, ΔX, ΔY, ΔZ, turn

// Lives on askCopies' stack while the dialog runs; the window holds just a pointer. asked is
// written field by field during the checks, so it counts only after IDOK.
struct Dialog {
    HFONT font;
    std::array<textfile::Text, kFields> start;
    CopiesAsked asked;
};

bool ask(HWND dialog, const textfile::Text& question) {
    return MessageBoxW(dialog, shownText(question).c_str(), shownText(core::kMessageBoxTitle).c_str(),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Copies that would all stand on the original, or very many, only when meant.
bool meant(HWND dialog, const CopiesAsked& asked) {
    const std::string count = std::to_string(asked.copies);
    // The offsets are judged as text: one made of signs, zeros and dots, such as "-0.0", counts as
    // no offset, while "0.5" does not.
    const bool still = asked.turn == 0 && std::all_of(asked.by.begin(), asked.by.end(), [](const textfile::Text& v) {
        return v.find_first_not_of("+-0.") == textfile::Text::npos;
    });
    if (still && !ask(dialog, textfile::concatTexts({core::kCopiesInPlaceOpening, count, core::kCopiesInPlaceClosing})))
        return false;
    // 1000 copies pass without this question, 1001 do not. A row that also stands still gets both
    // questions, one after the other.
    if (asked.copies > 1000 && !ask(dialog, textfile::concatTexts({core::kManyCopiesOpening, count, core::kManyCopiesClosing})))
        return false;
    return true;
}


std::wstring fieldText(HWND dialog, int k) {
    wchar_t buffer[64] = {};
    GetDlgItemTextW(dialog, kFirstField + k, buffer, 64);
    return buffer;
}

void say(HWND dialog, const textfile::Text& text) {
    MessageBoxW(dialog, shownText(text).c_str(), shownText(core::kMessageBoxTitle).c_str(), MB_OK | MB_ICONWARNING);
}

// What was typed, or the first field that is not of its kind said and focused.
bool readFields(HWND dialog, CopiesAsked& out) {
    std::array<std::string, kFields> typed;
    for (int k = 0; k < kFields; ++k) {
        // A character beyond ASCII becomes '?', so that the parsers get plain bytes and the
        // refusal can quote the text.
        for (const wchar_t c : fieldText(dialog, k)) typed[static_cast<size_t>(k)] += c < 128 ? static_cast<char>(c) : '?';
    }
    // Gives false so that a check can return it directly. The focus moves after the message box
    // has closed, with the whole text selected for typing over.
    const auto refuse = [&](int k, const textfile::Text& why) {
        say(dialog, why);
        SetFocus(GetDlgItem(dialog, kFirstField + k));
        SendDlgItemMessageW(dialog, kFirstField + k, EM_SETSEL, 0, -1);
        return false;
    };
    const std::optional<uint32_t> copies = core::copiesFromText(typed[0]);
    if (!copies) return refuse(0, textfile::concatTexts({core::kBadCopiesCountMessage, typed[0]}));
    out.copies = *copies;
    const char* names[3] = {"\xA6\xA4X", "\xA6\xA4Y", "\xA6\xA4Z"};  // ΔX, ΔY, ΔZ in GBK
    for (int k = 0; k < 3; ++k) {
        const std::string& value = typed[static_cast<size_t>(k + 1)];
        // The parsed number serves as a test; the text itself is kept, since the offsets are
        // passed on as text. k + 1 steps over the copies box.
        if (!core::coordinateFromText(value))
            return refuse(k + 1, textfile::concatTexts({names[k], " ", value,
                                                        core::coordinateBeyondRange(value) ? std::string_view(core::kCoordinateBeyondRange)
                                                                                           : std::string_view(core::kNotACoordinate)}));
        out.by[static_cast<size_t>(k)] = value;
    }
    const std::optional<double> turn = core::angleFromText(typed[4]);
    if (!turn) return refuse(4, textfile::concatTexts({core::kBadAngleMessage, typed[4]}));
    out.turn = *turn;
    return true;
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        // The window's user data is still unset at this message, so the pointer comes from lp and
        // is stored for the later ones.
        d = reinterpret_cast<Dialog*>(lp);
        SetWindowLongPtrW(dialog, DWLP_USER, static_cast<LONG_PTR>(lp));
        useFont(dialog, d->font);
        for (int k = 0; k < kFields; ++k) SetDlgItemTextW(dialog, kFirstField + k, shownText(d->start[static_cast<size_t>(k)]).c_str());
        CheckDlgButton(dialog, kCopiesNumberedId, d->asked.numbered ? BST_CHECKED : BST_UNCHECKED);
        SetFocus(GetDlgItem(dialog, kFirstField));
        SendDlgItemMessageW(dialog, kFirstField, EM_SETSEL, 0, -1);
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            d->asked.numbered = IsDlgButtonChecked(dialog, kCopiesNumberedId) == BST_CHECKED;
            // The order matters: meant sees the numbers after readFields has accepted them.
            if (readFields(dialog, d->asked) && meant(dialog, d->asked)) EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

std::optional<CopiesAsked> askCopies(HWND owner, HFONT font, const textfile::Text& step, bool numbered) {
    Template t;
    const short labelWidth = 44, boxWidth = 70, row = 18;
    // The item count must match the items added below: a label and a box for each of 5 fields, one
    // check box and two buttons, 2 * 5 + 3 = 13.
    t.header(shownText(core::kCopiesTitle), static_cast<short>(2 * kFields + 3), 150,
             static_cast<short>((kFields + 1) * row + 34));
    const std::wstring labels[kFields] = {shownText(core::kCopiesCountLabel), L"\u0394X", L"\u0394Y", L"\u0394Z",
                                          shownText(core::kCopiesTurnLabel)};
    for (int k = 0; k < kFields; ++k) {
        const short y = static_cast<short>(8 + k * row);
        t.item(kStatic, labels[k], SS_RIGHT, -1, 8, static_cast<short>(y + 2), labelWidth, 10);
        t.item(kEdit, L"", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kFirstField + k, static_cast<short>(12 + labelWidth), y,
               boxWidth, 13);
    }
    t.item(kButton, shownText(core::kCopiesNumberedBox), WS_TABSTOP | BS_AUTOCHECKBOX, kCopiesNumberedId,
           static_cast<short>(12 + labelWidth), static_cast<short>(8 + kFields * row), boxWidth + 20, 12);
    const short buttons = static_cast<short>(12 + (kFields + 1) * row);
    t.item(kButton, shownText(core::kOkButton), WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 30, buttons, 50, 14);
    t.item(kButton, shownText(core::kCancelButton), WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 88, buttons, 50, 14);
    Dialog d{font, {"3", step, "0", "0", "0"}, {}};
    d.asked.numbered = numbered;
    const INT_PTR answer = DialogBoxIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                                                   t.get(), owner, dialogProc, reinterpret_cast<LPARAM>(&d));
    // Besides Cancel, this covers a dialog that could not be created, whose answer is not IDOK
    // either.
    if (answer != IDOK) return std::nullopt;
    return d.asked;
}

}  // namespace ui

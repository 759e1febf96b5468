/*
 * Moves text and objects between the program and the Windows clipboard. Objects go out twice, as
 * Unicode text and in a registered format as a length followed by the raw bytes; reading tries
 * that format first and falls back to the Unicode text converted to GBK. The functions here open
 * and close the clipboard themselves, so none of them still holds it on return.
 */
#include "ui/clipboard.h"

#include <cstring>

#include "textfile/wide_text.h"
#include "ui/gbk_text.h"

namespace ui {

namespace {

// Our own form: the bytes' count (8 bytes), then the GBK bytes exactly.
UINT objectsFormat() {
    static const UINT format = RegisterClipboardFormatW(L"MapObjectAdder.Objects.GBK");
    return format;
}

// A global block holding these bytes, for SetClipboardData (which then owns it).
HGLOBAL globalCopy(const void* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, bytes, size);
    GlobalUnlock(block);
    return block;
}

// The system owns the block once SetClipboardData succeeds; after a failure it is still ours and
// is freed here.
bool putData(UINT format, const void* bytes, size_t size) {
    HGLOBAL block = globalCopy(bytes, size);
    if (!block) return false;
    if (SetClipboardData(format, block)) return true;
    GlobalFree(block);
    return false;
}

}  // namespace

std::wstring clipboardText(HWND owner) {
    std::wstring out;
    if (!OpenClipboard(owner)) return out;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            out = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return out;
}

bool putObjectsOnClipboard(HWND owner, std::string_view gbk) {
    const std::wstring wide = shownText(gbk);
    // Room for the count comes first: 5 bytes of GBK make a block of 13.
    std::string own(8, '\0');
    const uint64_t size = gbk.size();
    std::memcpy(own.data(), &size, sizeof size);
    own.append(gbk);
    if (!OpenClipboard(owner)) return false;
    const bool put = EmptyClipboard() && putData(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)) &&
                     putData(objectsFormat(), own.data(), own.size());
    CloseClipboard();
    return put;
}

ClipboardObjects objectsOnClipboard(HWND owner) {
    ClipboardObjects out;
    if (!OpenClipboard(owner)) return out;
    if (HANDLE data = GetClipboardData(objectsFormat())) {
        // GlobalSize may report more than was asked for, hence the stored count. With 13 bytes
        // held, a count up to 5 is accepted; subtracting from held avoids the overflow that adding
        // to a huge count would bring.
        const size_t held = GlobalSize(data);
        if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
            uint64_t size = 0;
            if (held >= sizeof size) std::memcpy(&size, p, sizeof size);
            // A block not as we write it is taken for no block of ours.
            if (held >= sizeof size && size <= held - sizeof size) out.text.assign(p + sizeof size, size);
            GlobalUnlock(data);
        }
    }
    // Closed before the fallback, because clipboardText opens the clipboard again.
    CloseClipboard();
    if (!out.text.empty()) return out;
    const std::wstring wide = clipboardText(owner);
    if (!textfile::wideToGbk(wide, out.text)) {
        out.text.clear();
        out.notGbk = true;
    }
    return out;
}

}  // namespace ui

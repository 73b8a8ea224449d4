/*
 * Puts an image or text on the Windows clipboard and reads text back as UTF-8. Both writers go
 * through Place, while the reader prefers Unicode text and falls back to the ANSI form. Once
 * opened, the clipboard is closed by a ScopeExit on every way out.
 */
#include "engine/platform/window/clipboard.h"

#include <cstring>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/text.h"

namespace {

void Place(UINT format, const void* bytes, size_t size) {
    if (!WIN_Exists() || !OpenClipboard(mainWindow.handle)) return;
    const ScopeExit close(CloseClipboard);
    // Besides clearing the old contents, this makes the main window the owner.
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* contents = block ? GlobalLock(block) : nullptr;
    if (contents) {
        std::memcpy(contents, bytes, size);
        GlobalUnlock(block);
    }
    // The system owns the block once SetClipboardData succeeds, so it is freed here only on
    // failure.
    if (!contents || !SetClipboardData(format, block)) GlobalFree(block);
}

/// Up to the terminator, or the block's end.
template <typename Character>
std::optional<std::basic_string<Character>> TextOfFormat(UINT format) {
    const HANDLE block = GetClipboardData(format);
    const auto* contents = static_cast<const Character*>(block ? GlobalLock(block) : nullptr);
    if (!contents) return std::nullopt;
    const ScopeExit unlock([&] { GlobalUnlock(block); });
    // GlobalSize can exceed what was asked for at allocation, so the terminator decides where the
    // text ends.
    const std::basic_string_view<Character> text(contents, GlobalSize(block) / sizeof(Character));
    return std::basic_string<Character>(text.substr(0, text.find(Character{})));
}

}  // namespace

void WIN_SetClipboardImage(const uint8_t* bitmap, int size) { Place(CF_DIB, bitmap, size); }

void WIN_SetClipboardText(const char* text) {
    // The size counts the terminator: "hi" takes three characters, or 6 bytes.
    if (const auto wide = WIN_Widen(B_TextOrEmpty(text), CP_UTF8, 0))
        Place(CF_UNICODETEXT, wide->c_str(), (wide->size() + 1) * sizeof(wchar_t));
}

std::optional<std::string> WIN_ReadClipboard() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    const ScopeExit close(CloseClipboard);
    std::optional<std::wstring> wide = TextOfFormat<wchar_t>(CF_UNICODETEXT);
    if (const auto narrow = wide ? std::nullopt : TextOfFormat<char>(CF_TEXT)) wide = WIN_Widen(*narrow, CP_ACP, 0);
    if (!wide) return std::nullopt;
    return WIN_ToUtf8(*wide);
}

/*
 * Wraps the engine's import table in calls that are easier to use: texts come back as values,
 * formatted output is built in local buffers, and file names are handed out one by one. Everything
 * goes through one pointer, which has to be set before any other call here. The chosen text font
 * is shared state too, used by both drawing and measuring.
 */
#include "game/ui/module/engine_calls.h"

#include <algorithm>

#include "abi/common/exec_mode.h"
#include "base/host.h"
#include "base/text/format.h"
#include "base/text/text.h"

const UIImportTable* uiImports = nullptr;

namespace {

int textFont = kFaceNormal;

}  // namespace

void UI_UseImports(const UIImportTable* imports) {
    // Set before the host functions are handed to base/, since those print and raise errors
    // through it. The table is not copied, so it must outlive the module's calls.
    uiImports = imports;
    B_SetHost(
        {.print = [](const char* text) { UI_SysPrintText(text); }, .error = UI_SysRaiseError, .overflowIsError = true});
}

void UI_SysRaiseError(const char* text) { RaiseErrorThrough<uiImports>(text); }

void UI_ConsolePrintf(const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    UI_SysPrintText(text);
}

void UI_ModuleError(int, const char* format, ...) {
    char text[kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    UI_SysRaiseError(text);
}

EngineText UI_CvarValueText(const char* name) { return FetchEngineText(uiImports->CvarStringInto, name); }
int UI_CvarInt(const char* name) { return B_FloatToInt(UI_SysCvarFloat(name)); }
void UI_SetCvarInt(const char* name, int value) { UI_SysSetCvar(name, B_FormatTemp("%i", value)); }

EngineText UI_Argument(int index) { return FetchEngineText(uiImports->ArgumentInto, index); }

// Appended text is queued and runs later, in the order it was added, not within this call.
void UI_SysExecuteText(const char* text) { uiImports->ExecuteText(kExecAppend, text); }

void UI_Executef(const char* format, ...) {
    // Room for one text of ordinary length and the command around it, so that the line's end is never cut off.
    char text[2 * kMaxStringChars];
    ZARN_FORMAT_INTO(text, format);
    UI_SysExecuteText(text);
}

bool UI_IsSafeInCommand(std::string_view text) {
    // Newlines count among the control characters below the space. The unsigned parameter matters:
    // byte 0xC3 is 195 and passes, but as a signed char it would be negative and be refused.
    return std::none_of(text.begin(), text.end(), [](uint8_t c) { return c < ' ' || c == '"' || c == ';'; });
}

std::optional<size_t> UI_ReadFile(const char* path, std::span<char> out) {
    return ReadTextFileThrough(*uiImports, path, out);
}

bool UI_ReadWholeFile(const char* path, std::span<char> out, const char* kind, const char* missingNote) {
    const std::optional<size_t> length = UI_ReadFile(path, out);
    if (!length) {
        UI_ConsolePrintf("^1%s not found: %s%s\n", kind, path, missingNote);
        return false;
    }
    // The terminator needs a byte as well: a buffer of 32768 takes a file of 32767 bytes and
    // refuses one of 32768. After a refusal the buffer may hold the cut-off start of the file.
    if (*length >= out.size()) {
        UI_ConsolePrintf("^1%s too large: %s is %i, max allowed is %i", kind, path, static_cast<int>(*length),
                         static_cast<int>(out.size()));
        return false;
    }
    return true;
}

// No handle is asked for, so there is none to close.
bool UI_FileExists(const char* path) { return UI_SysOpenFile(path, nullptr, kFileRead) > 0; }

FileListing::FileListing(const char* directory, const char* extension, std::span<char> buffer)
    : rest_(buffer.data(), buffer.size()),
      remaining_(UI_SysListFiles(directory, extension, buffer.data(), static_cast<int>(buffer.size()))) {
    // Ends the last name even when the engine filled the buffer to the brim. The buffer must not
    // be empty, and must outlive the listing.
    buffer.back() = '\0';
    // A mod counts as one, and has two texts.
    if (B_SameText(directory, kModListDirectory)) remaining_ *= 2;
}

const char* FileListing::Next() {
    // The count is needed because the view spans the whole buffer, including what lies behind the
    // last name.
    if (remaining_ <= 0 || rest_.empty()) return nullptr;
    --remaining_;
    // The pointer leads into the caller's buffer, where the zero that was passed over ends the
    // name.
    return B_TakeUntil(rest_, '\0').data();
}

void UI_SetTextFont(int font) { textFont = B_InRange(font, kFaceMono + 1) ? font : kFaceNormal; }

void UI_SysDrawText(float x, float y, const char* text, float size, int limit, bool shadowPass) {
    uiImports->DrawRetailText(x, y, text, textFont, size, EngineTextLimit(limit), nullptr, shadowPass);
}

TextExtent UI_SysMeasureText(const char* text, const char* end, float size, int limit) {
    TextBounds bounds{};
    // Null text leaves the bounds at zero and so measures as nothing.
    if (text) uiImports->MeasureRetailText(text, end, textFont, size, EngineTextLimit(limit), &bounds);
    // Bounds from -1 to 9 give a width of 10.
    return {bounds.maxX - bounds.minX, bounds.ascent};
}

UIClientState UI_SysClientState() {
    UIClientState state{};
    uiImports->ClientStateInto(state);
    return state;
}

EngineText UI_ConfigString(int index) { return FetchEngineText(uiImports->ConfigStringInto, index); }

DownloadBytes UI_SysDownloadProgress(uint64_t item) {
    DownloadBytes bytes{};
    // An engine may leave this slot empty, in which case the zeros stand.
    if (uiImports->DownloadProgress) uiImports->DownloadProgress(item, &bytes.received, &bytes.total);
    return bytes;
}

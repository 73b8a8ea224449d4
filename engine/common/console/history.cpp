/*
 * Keeps the latest typed lines in memory and in a file, and steps an edit line through them.
 * Adding and stepping first call Load, which reads the file once, as soon as the file system has
 * started. Each added line rewrites the whole file, without the lines that hold secrets.
 */
#include "engine/common/console/history.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"

namespace {

constexpr char kHistoryFile[] = "b3history";
// Also bounds what is read from the file: 32 entries of 512 bytes make 16384 bytes.
constexpr size_t kMaxEntries = 32;

struct History {
    std::vector<std::string> entries;  ///< Oldest first.
    size_t shown;                      ///< The entry in the edit line; their number while a new line is typed.
    bool loaded;
} history;

/// Takes the first line off a text, with its line end.
std::string_view TakeLine(std::string_view& text) {
    // "ab\ncd" gives "ab\n" and then "cd". Without a line end the minimum is size - 1, so the
    // whole text is taken. For an empty text both values are npos, and adding 1 wraps to 0.
    const std::string_view line = text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1);
    text.remove_prefix(line.size());
    return line;
}

// Skips an empty line and a repeat of the newest entry, but steps back to the new line in any
// case. At most one entry is added, so erasing one keeps the limit.
void Remember(std::string_view line) {
    std::vector<std::string>& entries = history.entries;
    if (!line.empty() && (entries.empty() || entries.back() != line)) entries.emplace_back(line);
    if (entries.size() > kMaxEntries) entries.erase(entries.begin());
    history.shown = entries.size();
}

void Load() {
    // Until the file system has started the mark stays unset, so a later call tries again. After
    // that a missing file is not looked for twice.
    if (history.loaded || !FS_IsStarted()) return;
    history.loaded = true;
    FileHandle handle;
    const int length = FS_Home_FOpenFileRead(kHistoryFile, &handle);
    const ScopedFile file(handle);
    if (!file) return;

    std::string text(std::min<size_t>(length, kMaxEntries * kEditLineSize), '\0');
    text.resize(FS_Read(text.data(), static_cast<int>(text.size()), handle));
    for (std::string_view rest = text; !rest.empty();) Remember(B_Trim(TakeLine(rest)));
}

void Save() {
    std::string text;
    for (const std::string& entry : history.entries) text += entry + '\n';
    // Only the file's text is filtered; the entries in memory stay whole.
    text = Com_WithoutSecretLines(text);
    if (FS_IsStarted()) FS_WriteFile(kHistoryFile, text.data(), static_cast<int>(text.size()));
}

// An index equal to the number of entries stands for the new line and leaves the text empty.
void Show(size_t index, EditLine& line) {
    history.shown = index;
    EditLine_Clear(line);
    if (index < history.entries.size()) B_strncpyz(line.text, history.entries[index]);
    line.cursor = static_cast<int32_t>(std::strlen(line.text));
    // Puts the cursor into the last visible column: at cursor 100 and width 78 the scroll is 23,
    // and 100 - 23 is column 77, counted from 0.
    if (line.width > 0) line.scroll = std::max(line.cursor - line.width + 1, 0);
}

}  // namespace

void ConHistory_Add(const EditLine& line) {
    Load();
    Remember(B_FieldText(line.text));
    Save();
}

bool ConHistory_Prev(EditLine& line) {
    Load();
    if (history.entries.empty()) return false;
    // At the oldest entry this shows the same one again and still reports a change.
    Show(history.shown > 0 ? history.shown - 1 : 0, line);
    return true;
}

bool ConHistory_Next(EditLine& line) {
    Load();
    // On the new line there is nothing newer. One step past the newest entry gives an empty line
    // and counts as a change.
    if (history.shown == history.entries.size()) return false;
    Show(history.shown + 1, line);
    return true;
}

void ConHistory_Reset() { history = {}; }

bool Com_LineHoldsSecret(std::string_view line) {
    // Any word may be the name, whatever command carries it: "set", "rcon set", "bind x" and so on.
    constexpr std::string_view kSeparators = " \t\r\n\"\\/;";
    bool afterSecretName = false;
    while (!line.empty()) {
        const std::string_view word = line.substr(0, line.find_first_of(kSeparators));
        // In "set password x" the second word marks the third as a value. "password" alone only
        // asks for the value, so the line passes.
        if (!word.empty() && afterSecretName) return true;
        if (!word.empty()) afterSecretName = Cvar_IsSecret(word);
        // A separator at the front gives an empty word, and one byte is removed so that the loop
        // moves on. Empty words leave the mark alone, so quotes or spaces before the value do not
        // hide it.
        line.remove_prefix(std::max<size_t>(word.size(), 1));
    }
    return false;
}

std::string Com_WithoutSecretLines(std::string_view script) {
    std::string kept;
    while (!script.empty()) {
        const std::string_view line = TakeLine(script);
        if (!Com_LineHoldsSecret(line)) kept += line;
    }
    return kept;
}

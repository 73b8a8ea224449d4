/*
 * Makes ScriptRecords from files or from memory, and prints messages with their name and line. A
 * file's path is put together from the base folder and the name, and the file's size is checked
 * before its text is read straight into the record. The base folder is one global, so whoever
 * opens a file sets it beforehand.
 */
#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/botlib/script/lexer.h"
#include "engine/botlib/support/file.h"
#include "engine/botlib/support/host.h"

namespace {

constexpr size_t kLongestPath = 128;
constexpr size_t kLongestReport = 1024;
/// Far above any real script, and far below what would exhaust the zone.
constexpr int kLargestFile = 8 << 20;

char baseFolder[kMaxGamePath];

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

void Lex_SetBaseFolder(std::string_view folder) { B_strncpyz(baseFolder, folder); }

BotPtr<ScriptRecord> Lex_LoadFile(std::string_view name) {
    char path[kLongestPath];
    // With the base folder "botfiles" the prefix takes 9 characters, so a name may have up to 118:
    // a path of 127 still leaves room for the terminator, one of 128 is refused.
    const int length = B_Format(path, "%s%s%.*s", baseFolder, *baseFolder ? "/" : "", ZARN_VIEW_ARGS(name));
    // A cut path would name another file.
    if (length >= static_cast<int>(sizeof(path))) return nullptr;
    B_ReplaceChar('\\', '/', path);

    BotFile file(path, BotFile::Access::kRead);
    if (!file.IsOpen() || file.Length() > kLargestFile) return nullptr;

    // The record starts empty and is sized to the file, so the bytes land in place with no second
    // copy.
    BotPtr<ScriptRecord> script = Lex_LoadMemory("", name);
    script->text.resize(static_cast<size_t>(file.Length()));
    if (!file.Read(script->text.data(), file.Length())) return nullptr;
    return script;
}

BotPtr<ScriptRecord> Lex_LoadMemory(std::string_view text, std::string_view name) {
    BotPtr<ScriptRecord> script = BotLib_New<ScriptRecord>();
    script->fileName = name;
    script->text = text;
    return script;
}

void Lex_Error(const ScriptRecord& script, const char* format, ...) {
    if (script.flags & kLexNoErrors) return;
    char text[kLongestReport];
    ZARN_FORMAT_INTO(text, format);
    BotLib_Error("file %s, line %d: %s\n", script.fileName.c_str(), script.line, text);
}

void Lex_Warning(const ScriptRecord& script, const char* format, ...) {
    if (script.flags & kLexNoWarnings) return;
    char text[kLongestReport];
    ZARN_FORMAT_INTO(text, format);
    BotLib_Warning("file %s, line %d: %s\n", script.fileName.c_str(), script.line, text);
}

// Works in place: length never passes the character being read, so no unread one is overwritten. A
// leading run of separators leaves one backslash.
void Lex_NormalisePath(BotString& path) {
    size_t length = 0;
    for (const char c : path) {
        if (!IsSeparator(c)) {
            path[length++] = c;
        } else if (length == 0 || path[length - 1] != '\\') {
            path[length++] = '\\';
        }
    }
    path.resize(length);
}

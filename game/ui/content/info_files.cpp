#include "game/ui/content/info_files.h"

#include <cstring>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/menu/pools.h"
#include "game/ui/module/engine_calls.h"

namespace {

constexpr int kFileBufferSize = 65536;
constexpr size_t kListingSize = 32768;
constexpr size_t kPathSize = 128;

void ReadPairs(TextCursor& cursor, std::span<char> info) {
    while (!B_SameText(B_NextTokenAnyLine(cursor), "}")) {
        if (!cursor.token[0]) return UI_SysPrintText("Unexpected end of info file\n");
        char key[kMaxTokenChars];
        B_strncpyz(key, cursor.token);
        const char* value = B_NextToken(cursor, false);
        Info_SetValueForKey(info, key, *value ? value : "<NULL>");
    }
}

void LoadFile(const char* path, bool compressed, InfoList& infos) {
    static char text[kFileBufferSize];
    const std::optional<size_t> length = UI_ReadFile(path, text);
    if (!length) return UI_ConsolePrintf("^1file not found: %s\n", path);
    if (*length >= sizeof text) {
        return UI_ConsolePrintf("^1file too large: %s is %i, max allowed is %i", path, static_cast<int>(*length),
                                kFileBufferSize);
    }
    if (compressed) B_CompressText(text);
    UI_ParseInfoBlocks(text, infos);
}

}  // namespace

void UI_ParseInfoBlocks(const char* text, InfoList& infos) {
    for (TextCursor cursor(text); *B_NextTokenAnyLine(cursor);) {
        if (!B_SameText(cursor.token, "{")) return UI_SysPrintText("Missing { in info file\n");
        if (infos.full()) return UI_SysPrintText("Max infos exceeded\n");
        char info[kMaxInfoString] = "";
        ReadPairs(cursor, info);

        const size_t size = std::strlen(info) + 1;
        if (void* copy = UI_Alloc(size)) infos.push_back(static_cast<char*>(std::memcpy(copy, info, size)));
    }
}

void UI_LoadInfoFiles(const InfoFileSet& files, InfoList& infos) {
    infos.clear();
    LoadFile(files.mainFile, files.compressed, infos);
    char names[kListingSize];
    FileListing listing("scripts", files.extension, names);
    while (const char* name = listing.Next()) {
        char path[kPathSize];
        B_Format(path, "scripts/%s", name);
        LoadFile(path, files.compressed, infos);
    }
}

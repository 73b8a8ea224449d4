/*
 * Reads a text token by token, builds each block as an info string on the stack and hands it to
 * the caller's list. One cursor carries the position between the loop over blocks and the loop
 * over pairs.
 */
#include "game/shared/info_blocks.h"

#include "base/text/info.h"
#include "base/text/text.h"
#include "base/text/tokens.h"

namespace {

/// Stands for a value that its line leaves out.
constexpr char kMissingValue[] = "<NULL>";

/// Reads the keys and values up to the closing brace.
void ReadPairs(TextCursor& cursor, std::span<char> info, InfoBlockList& list) {
    while (!B_SameText(B_NextTokenAnyLine(cursor), "}")) {
        // An empty token counts as the end of the text. The caller still keeps the pairs read so
        // far.
        if (cursor.token[0] == '\0') return list.Print("Unexpected end of info file\n");
        char key[kMaxTokenChars];
        // The cursor holds one token at a time, so the key is copied before the value replaces it.
        B_strncpyz(key, cursor.token);
        const char* value = B_NextToken(cursor, false);
        Info_SetValueForKey(info, key, value[0] != '\0' ? value : kMissingValue);
    }
}

}  // namespace

void BG_ReadInfoBlocks(const char* text, InfoBlockList& list) {
    for (TextCursor cursor(text); *B_NextTokenAnyLine(cursor) != '\0';) {
        if (!B_SameText(cursor.token, "{")) return list.Print("Missing { in info file\n");
        if (list.Full()) return list.Print("Max infos exceeded\n");
        char info[kMaxInfoString] = "";
        ReadPairs(cursor, info, list);
        list.Keep(info);
    }
}

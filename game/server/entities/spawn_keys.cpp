/*
 * Holds the keys of one map entity at a time and answers lookups on them. G_ParseSpawnVars empties
 * the shared list and text store and fills them from the engine's tokens; the lookups then search
 * that list. A value found there points into the store, so text that must outlive the entity goes
 * through G_CopySpawnText.
 */
#include "game/server/entities/spawn_keys.h"

#include "base/fixed_vector.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/memory_pool.h"
#include "game/server/module/print.h"
#include "game/shared/names.h"

namespace {

constexpr size_t kMaxSpawnVars = 64;
constexpr size_t kMaxSpawnVarChars = 4096;

FixedVector<SpawnVar, kMaxSpawnVars> spawnVars;
char store[kMaxSpawnVarChars];
size_t storeUsed = 0;

const char* G_AddSpawnVarToken(std::string_view token) {
    const std::span<char> room = std::span(store).subspan(storeUsed);
    // The comparison leaves room for the terminator: with 5 bytes left, a token of 4 characters
    // fits and one of 5 raises the error.
    if (token.size() >= room.size()) G_RaiseError("G_AddSpawnVarToken: MAX_SPAWN_VARS_CHARS");
    B_strncpyz(room, token);
    storeUsed += token.size() + 1;
    return room.data();
}

void ReadTokenInsideEntity(std::span<char> token) {
    if (!G_SysNextEntityToken(token)) G_RaiseError("G_ParseSpawnVars: EOF without closing brace");
}

}  // namespace

bool G_ParseSpawnVars() {
    spawnVars.clear();
    storeUsed = 0;

    char key[kMaxTokenChars];
    char value[kMaxTokenChars];
    // Running out of tokens is normal only here, between entities; inside one it raises an error.
    if (!G_SysNextEntityToken(key)) return false;
    if (key[0] != '{') G_RaiseError("G_ParseSpawnVars: found %s when expecting {", key);

    for (ReadTokenInsideEntity(key); key[0] != '}'; ReadTokenInsideEntity(key)) {
        ReadTokenInsideEntity(value);
        if (value[0] == '}') G_RaiseError("G_ParseSpawnVars: closing brace without data");
        if (spawnVars.full()) G_RaiseError("G_ParseSpawnVars: MAX_SPAWN_VARS");
        spawnVars.push_back({G_AddSpawnVarToken(key), G_AddSpawnVarToken(value)});
    }
    return true;
}

std::span<const SpawnVar> G_SpawnVars() { return spawnVars; }

const char* G_SpawnKeyText(std::string_view key, const char* fallback) {
    for (const SpawnVar& pair : spawnVars) {
        if (B_SameTextNoCase(pair.key, key)) return pair.value;
    }
    return fallback;
}

bool G_HasSpawnKey(std::string_view key) { return G_SpawnKeyText(key, nullptr) != nullptr; }

int G_SpawnKeyInt(std::string_view key, int fallback) {
    // The null fallback tells a missing key from one that is present, whose text is parsed even if
    // it is no number.
    const char* text = G_SpawnKeyText(key, nullptr);
    return text ? B_TextToInt(text) : fallback;
}

float G_SpawnKeyFloat(std::string_view key, float fallback) {
    const char* text = G_SpawnKeyText(key, nullptr);
    return text ? B_TextToFloat(text) : fallback;
}

Vec3 G_SpawnKeyVector(std::string_view key, Vec3 fallback) {
    const char* text = G_SpawnKeyText(key, nullptr);
    return text ? G_ParseSpawnVector(text) : fallback;
}

Vec3 G_ParseSpawnVector(std::string_view text) {
    Vec3 vector{};
    B_ScanNumbers(text, vector.x, vector.y, vector.z);
    return vector;
}

const char* G_CopySpawnText(std::string_view text) {
    // The copy never outgrows the text, as an escape turns two characters into one.
    char* const copy = static_cast<char*>(G_Alloc(text.size() + 1));
    char* out = copy;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by `n` becomes a line break; before anything else it stays and the
        // other character is dropped. One at the very end is kept.
        const bool escape = text[i] == '\\' && i + 1 < text.size();
        *out++ = !escape ? text[i] : text[++i] == 'n' ? '\n' : '\\';
    }
    *out = '\0';
    return copy;
}

// Words that match no game type add nothing. Types 0 and 3 together give 2 | 16 = 18.
uint32_t G_GametypeMask(const char* text) {
    uint32_t mask = 0;
    for (TextCursor cursor(text); !cursor.AtEnd();) {
        const char* word = B_NextTokenAnyLine(cursor);
        for (int type = 0; type < kGameTypeCount; ++type) {
            if (B_SameTextNoCase(word, BG_GameTypeShortName(type))) mask |= G_GametypeBit(type);
        }
    }
    return mask;
}

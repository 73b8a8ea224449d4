/*
 * Parses the host's entity text into lists of key and value pairs, then answers lookups by entity
 * number. A syntax error discards every entity, while reaching the limit keeps those read so far.
 * The typed getters all go through AAS_BSPEntityText, which returns pointers into the stored
 * strings; these end with the next read or release.
 */
#include "engine/botlib/world/map_entities.h"

#include "engine/botlib/script/lexer.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/host.h"

namespace {

constexpr size_t kMaxMapEntities = 2047;
/// Numbers are read from no more of a value than this.
constexpr size_t kLongestNumberText = 127;

struct KeyValue {
    BotString key;
    BotString value;
};
using MapEntity = BotVector<KeyValue>;

/// Entity n is at n - 1.
Immortal<BotVector<MapEntity>> mapEntities;

bool RefuseToken(const ScriptRecord& script, const TokenRecord& token) {
    Lex_Error(script, "invalid %s", token.Text());
    return false;
}

/// Reads what follows an opening brace.
bool ParseEntity(ScriptRecord& script, MapEntity& entity) {
    for (TokenRecord key, value; Lex_ReadToken(script, key);) {
        if (key.Is("}")) return true;
        if (key.kind != kScriptString) return RefuseToken(script, key);
        if (!Lex_ExpectKind(script, kScriptString, 0, value)) return false;
        // Pairs are kept in the order of the text, duplicates included; the lookup decides which
        // of them counts.
        entity.push_back({BotString(Lex_StripDoubleQuotes(key.text)), BotString(Lex_StripDoubleQuotes(value.text))});
    }
    Lex_Error(script, "missing }");
    return false;
}

bool ParseEntities(ScriptRecord& script) {
    for (TokenRecord token; Lex_ReadToken(script, token);) {
        if (!token.Is("{")) return RefuseToken(script, token);
        // Checked at the opening brace, before a record is added, so the highest entity number is
        // 2047. Leaving the loop here still counts as success.
        if (mapEntities->size() == kMaxMapEntities) {
            BotLib_Message("too many entities in BSP file\n");
            break;
        }
        // The record is added before it is parsed, so a failure leaves it half filled. The caller
        // then releases the whole list.
        if (!ParseEntity(script, mapEntities->emplace_back())) return false;
    }
    return true;
}

bool Exists(int entity) { return entity > 0 && entity <= std::ssize(*mapEntities); }

std::string_view NumberText(const char* value) { return B_TextOrEmpty(value).substr(0, kLongestNumberText); }

}  // namespace

void AAS_ReadMapEntities() {
    AAS_ReleaseMapEntities();
    const BotPtr<ScriptRecord> script = Lex_LoadMemory(B_TextOrEmpty(BotLib_Host().MapEntityText()), "entdata");
    // A key and its value are neighbouring strings, which joining would merge into one. Without
    // escapes, a backslash in a value stays an ordinary character.
    Lex_SetFlags(*script, kLexNoStringJoining | kLexNoEscapes);
    if (!ParseEntities(*script)) AAS_ReleaseMapEntities();
}

void AAS_ReleaseMapEntities() { mapEntities.Reset(); }

// With three entities, 0 gives 1, 2 gives 3, and 3 gives 0, which ends a walk.
int AAS_BSPEntityAfter(int entity) { return B_InRange(entity, std::ssize(*mapEntities)) ? entity + 1 : 0; }

const char* AAS_BSPEntityText(int entity, const char* key) {
    if (!Exists(entity)) {
        BotLib_Message("bsp entity out of range\n");
        return nullptr;
    }
    const MapEntity& pairs = (*mapEntities)[static_cast<size_t>(entity) - 1];
    // Searched from the back, so that the last pair wins when an entity repeats a key.
    const auto last = std::find_if(pairs.rbegin(), pairs.rend(),
                                   [key](const KeyValue& pair) { return pair.key == B_TextOrEmpty(key); });
    return last == pairs.rend() ? nullptr : last->value.c_str();
}

int AAS_BSPEntityValue(int entity, const char* key, char* buffer, int size) {
    const char* const text = AAS_BSPEntityText(entity, key);
    // The buffer is written even when the key is missing, so the caller never reads stale text.
    BotLib_CopyOut(buffer, size, B_TextOrEmpty(text));
    return text != nullptr;
}

int AAS_BSPEntityVector(int entity, const char* key, Vec3& value) {
    const char* const text = AAS_BSPEntityText(entity, key);
    // The length limit covers all three numbers together, not each one.
    std::string_view rest = NumberText(text);
    for (size_t axis = 0; axis < 3; ++axis) {
        rest = B_Trim(rest);
        // Each pass takes one number off the front: "10 -20 30" gives 10, -20 and 30. The trim
        // before it allows several blanks between them.
        value[axis] = B_TextToFloat(B_TakeUntil(rest, ' '));
    }
    return text != nullptr;
}

int AAS_BSPEntityFloat(int entity, const char* key, float& value) {
    const char* const text = AAS_BSPEntityText(entity, key);
    value = B_TextToFloat(NumberText(text));
    return text != nullptr;
}

int AAS_BSPEntityInt(int entity, const char* key, int& value) {
    const char* const text = AAS_BSPEntityText(entity, key);
    value = B_TextToInt(NumberText(text));
    return text != nullptr;
}

bool AAS_BSPEntityHas(int entity, const char* key, std::string_view value) {
    const char* const text = AAS_BSPEntityText(entity, key);
    // The null test must come first, since a null pointer cannot be compared with a string_view.
    return text && text == value;
}

int AAS_FindBSPEntity(const char* key, std::string_view value, int after) {
    // The search starts behind `after`, so passing each result back in visits all matches in turn.
    int entity = AAS_BSPEntityAfter(after);
    while (entity && !AAS_BSPEntityHas(entity, key, value)) entity = AAS_BSPEntityAfter(entity);
    return entity;
}

float AAS_BSPEntityFloatOr(int entity, const char* key, float fallback) {
    float value;
    // The result can be ignored because `value` is set to 0 when the key is missing.
    AAS_BSPEntityFloat(entity, key, value);
    return value != 0 ? value : fallback;
}

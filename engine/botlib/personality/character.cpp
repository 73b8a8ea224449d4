/*
 * Loads bot characters, shares them by handle and reads their characteristics. Files are read at
 * skills 1, 4 and 5; a skill in between is blended from its two neighbours and cached as a
 * character of its own. Loading gives the caller a reference, which BotChar_Free returns. An
 * unused character stays cached until its place is needed, unless characters are being reloaded.
 * The getters report a bad index, an unset value or a wrong type, and then fall back to 0 or empty
 * text.
 */
#include "engine/botlib/personality/character.h"

#include <optional>

#include "base/math/scalar.h"
#include "engine/botlib/personality/character_file.h"
#include "engine/botlib/support/handle_table.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr int kMaxCharacters = 128;
constexpr char kDefaultFile[] = "bots/default_c.c";

/// The skills that files have blocks for.
constexpr int kLowestSkill = 1;
constexpr int kMiddleSkill = 4;
constexpr int kHighestSkill = 5;
constexpr float kSameSkillTolerance = 0.01f;

Immortal<HandleTable<BotCharacter, kMaxCharacters>> characters;

// Does not test for null, so the handle must be known to hold a character.
BotCharacter& At(int handle) { return *characters->Find(handle); }
const BotCharacter* Require(int handle) { return characters->Require(handle, "character"); }

/// Both pass handle 0 through.
int Retain(int handle) {
    if (handle) ++At(handle).referenceCount;
    return handle;
}

void Release(int handle) {
    if (!handle) return;
    BotCharacter& character = At(handle);
    if (character.referenceCount > 0) --character.referenceCount;
    // The time is noted for MakeRoom; the character itself stays in the table, where FindCached
    // can still find it.
    if (character.referenceCount == 0) character.releaseTime = BotLib_Host().Milliseconds();
}

/// A free handle, made so by dropping the character that has been unused for longest when there is none.
int MakeRoom() {
    if (const int handle = characters->FreeHandle()) return handle;
    int oldest = 0;
    for (int handle = 1; handle <= kMaxCharacters; ++handle) {
        if (At(handle).referenceCount > 0) continue;
        // The wrapped difference keeps the order when the clock overflows. A stamp of -2147483640
        // taken 16 ms after 2147483640 differs from it by 16, so it still counts as the later one.
        if (!oldest || B_WrappingSub(At(handle).releaseTime, At(oldest).releaseTime) < 0) oldest = handle;
    }
    if (oldest) characters->Release(oldest);
    return oldest;
}

// Finds unused characters too, so the caller must retain the handle before anything else makes
// room. With a tolerance of 0.01, a request for 2.505 finds a cached 2.5. With kAnySkill the first
// character from the file will do.
int FindCached(std::string_view fileName, float skill) {
    for (int handle = 1; handle <= kMaxCharacters; ++handle) {
        const BotCharacter* const character = characters->Find(handle);
        if (!character || character->fileName != fileName) continue;
        if (skill == kAnySkill || B_AbsFloat(character->skill - skill) < kSameSkillTolerance) return handle;
    }
    return 0;
}

/// One place to look for a character.
struct Attempt {
    bool useDefaultFile;
    bool anySkill;
};
constexpr Attempt kExactAttempt = {false, false};
// The right skill from the default file comes before a wrong skill from the file that was asked
// for; any skill from the default file is the last resort.
constexpr Attempt kFallbacks[] = {{true, false}, {false, true}, {true, true}};

void ReportLoaded(Attempt attempt, bool cached, float skill, const char* fileName) {
    const char* const from = cached ? "cached " : "";
    const char* const which = attempt.useDefaultFile ? "default " : "";
    if (attempt.anySkill || (cached && !attempt.useDefaultFile)) {
        BotLib_Message("loaded %s%sskill %f from %s\n", from, which, skill, fileName);
    } else {
        BotLib_Message("loaded %s%sskill %d from %s\n", from, which, B_FloatToInt(skill), fileName);
    }
}

/// The handle of a cached character, or else `freeHandle` with a newly read one, or else 0.
int TryLoad(Attempt attempt, const char* fileName, int skill, bool reload, int freeHandle) {
    const char* const file = attempt.useDefaultFile ? kDefaultFile : fileName;
    if (attempt.anySkill) skill = kAnySkill;

    const int cached = reload ? 0 : FindCached(file, static_cast<float>(skill));
    // When the read yields no character, Find below gets null and the attempt returns 0, which
    // leaves the same free handle for the next attempt.
    if (!cached) characters->Put(freeHandle, BotChar_ReadFile(file, skill));
    const int handle = cached ? cached : freeHandle;
    if (!characters->Find(handle)) return 0;
    ReportLoaded(attempt, cached, At(handle).skill, fileName);
    return handle;
}

int LoadBestMatch(const char* fileName, int skill, bool reload) {
    // One handle serves all the attempts, since at most one of them fills it.
    const int freeHandle = MakeRoom();
    if (!freeHandle) return 0;
    if (const int handle = TryLoad(kExactAttempt, fileName, skill, reload, freeHandle)) return handle;

    BotLib_Warning("couldn't find skill %d in %s\n", skill, fileName);
    for (const Attempt fallback : kFallbacks) {
        if (const int handle = TryLoad(fallback, fileName, skill, reload, freeHandle)) return handle;
    }
    BotLib_Warning("couldn't load any skill from %s\n", fileName);
    return 0;
}

// Only unset values are taken from the defaults; whatever the character's own file has set stays.
void FillGaps(BotCharacter& character, const BotCharacter& defaults) {
    for (size_t i = 0; i < kCharacteristicCount; ++i) {
        Characteristic& value = character.characteristics[i];
        if (std::holds_alternative<std::monostate>(value)) value = defaults.characteristics[i];
    }
}

/// The caller gets a reference.
int LoadSkillLevel(const char* fileName, int skill) {
    // Retained before the second load, whose MakeRoom could otherwise drop the defaults to free a
    // handle. They always may come from the cache, even when characters are being reloaded.
    const int defaults = Retain(LoadBestMatch(kDefaultFile, skill, false));
    const int handle = Retain(LoadBestMatch(fileName, skill, BotLib_ReloadsCharacters()));
    // Without defaults the character is returned with its gaps. If both handles are the same,
    // filling changes nothing.
    if (defaults && handle) FillGaps(At(handle), At(defaults));
    Release(defaults);
    return handle;
}

std::optional<float> AsFloat(const Characteristic& value) {
    if (const int* const integer = std::get_if<int>(&value)) return static_cast<float>(*integer);
    if (const float* const real = std::get_if<float>(&value)) return *real;
    return std::nullopt;
}

/// Only floats change with the skill; the rest is the first character's.
int Interpolate(const BotCharacter& first, const BotCharacter& second, float skill) {
    const int handle = MakeRoom();
    if (!handle) return 0;
    characters->Put(handle, BotLib_New<BotCharacter>(BotCharacter{first.fileName, skill, first.characteristics}));

    // A file with one block gives the same skill twice.
    const float fraction = first.skill == second.skill ? 0 : (skill - first.skill) / (second.skill - first.skill);
    for (size_t i = 0; i < kCharacteristicCount; ++i) {
        Characteristic& value = At(handle).characteristics[i];
        // An integer in the first character is kept as it is, while one in the second can still
        // serve as the other end of a float's range.
        float* const from = std::get_if<float>(&value);
        if (!from) continue;
        if (const auto to = AsFloat(second.characteristics[i])) {
            *from = Lerp(*from, *to, fraction);
        } else {
            // There is no number to blend with, so the value becomes unset, and reading it is
            // reported as an error.
            value = std::monostate();
        }
    }
    BotChar_WriteToLog(At(handle));
    return handle;
}

// Null covers a bad handle, an index out of range and an unset value, so the getters need only one
// test.
const Characteristic* RequireCharacteristic(int handle, int index) {
    const BotCharacter* const character = Require(handle);
    if (!character) return nullptr;
    if (!B_InRange(index, kCharacteristicCount)) {
        BotLib_Error("characteristic %d does not exist\n", index);
        return nullptr;
    }
    const Characteristic& value = character->characteristics[static_cast<size_t>(index)];
    if (!std::holds_alternative<std::monostate>(value)) return &value;
    BotLib_Error("characteristic %d is not initialized\n", index);
    return nullptr;
}

}  // namespace

int BotChar_Load(const char* fileName, float skill) {
    if (!fileName) fileName = "";
    // A skill of 0 becomes 1 and one of 9 becomes 5, so the blocks chosen below always enclose it.
    skill = B_ClampFloat(kLowestSkill, kHighestSkill, skill);
    if (skill == kLowestSkill || skill == kMiddleSkill || skill == kHighestSkill) {
        return LoadSkillLevel(fileName, static_cast<int>(skill));
    }
    // An earlier blend for the same file and skill is shared, which saves loading both neighbours.
    if (const int cached = FindCached(fileName, skill)) {
        ReportLoaded(kExactAttempt, true, skill, fileName);
        return Retain(cached);
    }

    // A skill of 2.5 lies between blocks 1 and 4, and one of 4.5 between 4 and 5.
    const int first = LoadSkillLevel(fileName, skill < kMiddleSkill ? kLowestSkill : kMiddleSkill);
    if (!first) return 0;
    const int second = LoadSkillLevel(fileName, skill < kMiddleSkill ? kMiddleSkill : kHighestSkill);
    // The first character already has a reference, which passes to the caller, so the bot gets the
    // lower block unblended.
    if (!second) return first;

    // Blended while both neighbours are still held, and released only afterwards. If there is no
    // room for the blend, both are still released and the caller gets 0.
    const int between = Retain(Interpolate(At(first), At(second), skill));
    Release(first);
    Release(second);
    return between;
}

void BotChar_Free(int handle) {
    if (!Require(handle)) return;
    Release(handle);
    // When characters are being reloaded, an unused one is dropped at once, so a later load cannot
    // find it in the cache.
    if (At(handle).referenceCount == 0 && BotLib_ReloadsCharacters()) characters->Release(handle);
}

// Empties the table whatever the reference counts are, so handles given out before must not be
// used afterwards.
void BotChar_FreeAll() { characters.Reset(); }

float BotChar_Float(int handle, int index) {
    const Characteristic* const value = RequireCharacteristic(handle, index);
    if (!value) return 0;
    const std::optional<float> number = AsFloat(*value);
    if (!number) BotLib_Error("characteristic %d is not a float\n", index);
    return number.value_or(0);
}

float BotChar_BoundedFloat(int handle, int index, float minimum, float maximum) {
    if (!Require(handle)) return 0;
    // The 0 that stands for an unset or unsuitable value is clamped too: with bounds of 0.1 and 1
    // the caller gets 0.1.
    if (minimum <= maximum) return B_ClampFloat(minimum, maximum, BotChar_Float(handle, index));
    BotLib_Error("cannot bound characteristic %d between %f and %f\n", index, minimum, maximum);
    return 0;
}

int BotChar_Int(int handle, int index) {
    const Characteristic* const value = RequireCharacteristic(handle, index);
    if (!value) return 0;
    if (const int* const integer = std::get_if<int>(value)) return *integer;
    // A float is accepted and converted, just as BotChar_Float accepts an integer; only text is
    // refused here.
    if (const float* const real = std::get_if<float>(value)) return B_FloatToInt(*real);
    BotLib_Error("characteristic %d is not an integer\n", index);
    return 0;
}

int BotChar_BoundedInt(int handle, int index, int minimum, int maximum) {
    if (!Require(handle)) return 0;
    if (minimum <= maximum) return std::clamp(BotChar_Int(handle, index), minimum, maximum);
    BotLib_Error("cannot bound characteristic %d between %d and %d\n", index, minimum, maximum);
    return 0;
}

void BotChar_String(int handle, int index, char* buffer, int size) {
    const Characteristic* const value = RequireCharacteristic(handle, index);
    // get_if gives null for a null pointer, so a missing value leads to empty text, and the error
    // below is kept for a value of the wrong type.
    const BotString* const text = std::get_if<BotString>(value);
    if (value && !text) BotLib_Error("characteristic %d is not a string\n", index);
    BotLib_CopyOut(buffer, size, text ? text->c_str() : "");
}

#pragma once

#include <array>
#include <variant>

#include "engine/botlib/support/memory.h"

constexpr int kCharacteristicCount = 80;
/// As a skill to look for: whichever comes first.
constexpr int kAnySkill = -1;

/// The first alternative is one that has not been set.
using Characteristic = std::variant<std::monostate, int, float, BotString>;

struct BotCharacter {
    BotString fileName;
    float skill = 0;
    std::array<Characteristic, kCharacteristicCount> characteristics;
    int referenceCount = 0;
    int releaseTime = 0;  ///< When the count last came back to 0, on the host's clock.
};

/// Reads the file's block for one skill. Null when there is none, or after an error.
BotPtr<BotCharacter> BotChar_ReadFile(const char* fileName, int skill);
void BotChar_WriteToLog(const BotCharacter& character);

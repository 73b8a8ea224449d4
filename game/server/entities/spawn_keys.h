#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/math/vec3.h"

// The keys of the map entity that is being spawned. Their names ignore case.

/// Reads the next entity's keys from the engine. False at the end of the text; malformed text raises the game's error.
bool G_ParseSpawnVars();

struct SpawnVar {
    const char* key;
    const char* value;
};
std::span<const SpawnVar> G_SpawnVars();

bool G_HasSpawnKey(std::string_view key);
/// The text lasts until the next entity is read.
const char* G_SpawnKeyText(std::string_view key, const char* fallback = "");
int G_SpawnKeyInt(std::string_view key, int fallback = 0);
float G_SpawnKeyFloat(std::string_view key, float fallback = 0);
Vec3 G_SpawnKeyVector(std::string_view key, Vec3 fallback = kVecZero);
/// Up to three numbers; those that are missing are 0.
Vec3 G_ParseSpawnVector(std::string_view text);

/// A copy that lasts for the level, with "\n" turned into a line break.
const char* G_CopySpawnText(std::string_view text);

constexpr uint32_t G_GametypeBit(int type) { return 2u << type; }
/// The G_GametypeBit of each short name in a list such as "FFA TDM".
uint32_t G_GametypeMask(const char* text);

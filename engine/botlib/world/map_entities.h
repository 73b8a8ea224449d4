#pragma once

#include "base/math/vec3.h"
#include "base/text/numbers.h"

// The entities of the map's own text, numbered from 1.

void AAS_ReadMapEntities();
void AAS_ReleaseMapEntities();

/// The first for 0, and 0 after the last.
int AAS_BSPEntityAfter(int entity);

/// The value of a key, valid until the next map; null when the entity lacks it.
const char* AAS_BSPEntityText(int entity, const char* key);

/// These are 1 when the entity has the key. Without it the value is empty or zero.
int AAS_BSPEntityValue(int entity, const char* key, char* buffer, int size);
int AAS_BSPEntityVector(int entity, const char* key, Vec3& value);
int AAS_BSPEntityFloat(int entity, const char* key, float& value);
int AAS_BSPEntityInt(int entity, const char* key, int& value);

/// Whether the key has exactly this value.
bool AAS_BSPEntityHas(int entity, const char* key, std::string_view value);
/// The next entity after `after` whose key has this value; 0 when there is none.
int AAS_FindBSPEntity(const char* key, std::string_view value, int after = 0);
/// The number under a key, or the fallback when that is absent or 0.
float AAS_BSPEntityFloatOr(int entity, const char* key, float fallback);

/// The n of a "model" value "*n"; 0 for an empty one.
inline int AAS_InlineModelNumber(const char* modelText) { return *modelText ? B_TextToInt(modelText + 1) : 0; }

/// The bit of an item's "spawnflags" that keeps it from falling to the floor.
constexpr int kItemSpawnSuspended = 1;

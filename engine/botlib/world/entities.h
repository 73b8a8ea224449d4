#pragma once

#include <optional>

#include "abi/bot/botlib_error.h"
#include "abi/bot/entities.h"
#include "abi/game/limits.h"

// The game's live entities, as it reports them each frame.

/// What a trace names when it hit the map itself. It is never linked into areas.
constexpr int AAS_WORLD_ENTITY = kEntityWorld;

/// When the library starts and stops.
void AAS_SetupEntityTable(int count);
void AAS_ReleaseEntityTable();

/// A null state unlinks the entity. The caller has checked the number.
BotLibError AAS_UpdateEntity(int entity, const BotEntityState* state);
/// Zeros for a bad number, and until the world is initialised.
void AAS_EntityInfo(int entity, AreaEntityInfo& info);

/// The next one that has been updated in this frame; 0 when there is none.
int AAS_NextValidEntity(int entity);
int AAS_EntityType(int entity);
/// Both give the model index; the first gives 0 until the world is initialised.
int AAS_EntityModelNum(int entity);
int AAS_EntityModelindex(int entity);
/// The origin of the first mover that has the inline model.
std::optional<Vec3> AAS_MoverOriginForModel(int model);

/// At the start of a frame, in this order.
void AAS_UnlinkStaleEntities();
void AAS_ClearEntityValidity();
/// For a new map, whose link heap starts afresh.
void AAS_ClearEntityLinkHeads();

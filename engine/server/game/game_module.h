#pragma once

#include <cstdint>
#include <span>

#include "abi/game/game_calls.h"
#include "abi/game/player_state.h"
#include "abi/game/shared_entity.h"
#include "engine/server/level_view.h"

struct vm_instance_t;
struct GameExportTable;

// The server's side of the game module.

/// Null while none is loaded.
vm_instance_t* SV_GameModule();
/// Loads the module and starts the level in it.
void SV_StartGameModule();
/// Starts the level again in the module that is loaded.
void SV_RestartGameModule();

/// Calls an entry of the module; does nothing when none is loaded.
intptr_t SV_CallGame(GameEntry entry, int first = 0, int second = 0, int third = 0);
/// Whether a call into the module is under way, so that it must not be unloaded.
bool SV_InsideGameCall();
/// An address that the module returned, as the engine can use it.
void* SV_GameToHostPointer(intptr_t address);
/// An address inside a native module's code: the first entry that it filled among the first of its table. Null when
/// it filled none of them.
const void* SV_GameModuleAddress(const GameExportTable& exports);

/// The next token of the map's entities. False once they are used up.
bool SV_NextEntityToken(std::span<char> out);

// The module's records.

void SV_LocateGameData(SharedEntity* entities, int entityCount, int entitySize, playerState* clients, int clientSize);
/// A pointer that is not to one of the module's entities is a drop error.
int SV_NumberOfGameEntity(const SharedEntity* entity);

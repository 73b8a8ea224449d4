#pragma once

#include "abi/client/module_entries.h"
#include "abi/renderer/scene.h"
#include "engine/common/module/vm.h"

// The client game: the module that draws the game view and the HUD.

/// Null when none is loaded.
vm_instance_t* CL_CGameModule();
inline bool CL_CGameIsNative() { return CL_CGameModule() && CL_CGameModule()->exports; }

/// 0 when none is loaded.
template <typename... Arguments>
int CL_CallCGame(CGameEntry entry, Arguments... arguments) {
    vm_instance_t* module = CL_CGameModule();
    return module ? static_cast<int>(VM_Call(module, entry, arguments...)) : 0;
}

/// Loads it for the level of the game state. A failure is a drop error.
void CL_InitCGame();
void CL_UnloadCGame();
/// Loads it only to let it register its cvars.
void CL_RegisterCGameCvarsEarly();

/// True when it handled the current command.
bool CL_ForwardCommandToCGame();
void CL_CGameDrawActiveFrame(StereoFrame stereo);
/// Its game clock in ms; 0 when there is none.
int CL_CGameClock();

/// Tells a native client game, during play, that a player talks or has stopped.
int CL_CGamePlayerQuery(int clientNum, bool talking);
int CL_CGameLocalPlayerQuery(bool talking);

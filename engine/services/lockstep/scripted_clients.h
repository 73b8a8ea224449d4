#pragma once

#include <optional>
#include <span>

#include "abi/game/usercmd.h"
#include "engine/server/client_slots.h"
#include "engine/services/lockstep/script.h"

// To the server and the game a scripted client is a human player, but nothing travels over a network for it.

struct ScriptedClientState {
    const char* Identifier() const { return declaration->identifier.c_str(); }

    const ScriptClient* declaration = nullptr;
    int slot = -1;
    bool inGame = false;  ///< From its connecting until it has left its slot, which is for good.
    ScriptedInput input;
    std::optional<usercmd> command;  ///< The one built in this frame.
};

/// In the order of their declarations, which must outlive them.
void Lockstep_ConnectScriptedClients(std::span<const ScriptClient> declarations);
std::span<ScriptedClientState> Lockstep_ScriptedClients();

/// The state of its slot in the server; kSlotFree once it has lost it.
ServerClientState Lockstep_ScriptedSlotState(const ScriptedClientState& scripted);

/// Builds the frame's command and hands it to the server. A client that is only connected enters the game with it.
void Lockstep_RunScriptedClient(ScriptedClientState& scripted);
/// Keeps their queues of reliable commands from filling.
void Lockstep_AcknowledgeScriptedClients();

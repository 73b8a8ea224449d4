#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "abi/game/usercmd.h"

// The server's client slots, as a driver inside the process sees them. Slots are known by number; a number outside
// them reads as a free slot. A driven client plays as a human does, but has no address: nothing travels over a network
// for it, and whoever drives it stands in for its connection.

enum ServerClientState : int32_t {
    kSlotFree,
    kSlotZombie,     ///< Dropped; the slot lingers so that the reason can reach the client.
    kSlotConnected,  ///< Has no game state yet.
    kSlotPrimed,     ///< Has been sent the game state, and is loading.
    kSlotActive,     ///< In the game.
};

/// One for each of sv_maxclients; none while no server runs.
size_t SV_ClientSlotCount();
ServerClientState SV_ClientSlotState(int slot);
/// Whether the slot exists and its client has no address.
bool SV_IsDrivenClient(int slot);

/// Takes the first free slot for a driven client with this user info. Returns its number, or -1 when none is free.
int SV_OpenDrivenClient(std::string_view userinfo);
/// Gives the client an identity, and offers it to the game, which connects it. Returns the text of a refusal, after
/// which the slot still holds the client; otherwise null.
const char* SV_AdmitDrivenClient(int slot);
/// Makes the slot a free one that remembers nothing.
void SV_FreeClientSlot(int slot);

/// Hands the client a command, as if it had just arrived. A connected client is primed by it, and a primed one enters
/// the game with it as its first.
void SV_DeliverDrivenUsercmd(int slot, const usercmd& command);
/// Takes every reliable command the client was sent as received, so that its queue never fills.
void SV_AcknowledgeServerCommands(int slot);
/// Sets a key of the client's user info, applies it and tells the game. False, changing nothing, when it does not fit.
bool SV_SetDrivenUserinfoKey(int slot, std::string_view key, std::string_view value);
/// Executes a command as the client's own: one of the server's, or else the game's.
void SV_ExecuteDrivenCommand(int slot, const char* text);

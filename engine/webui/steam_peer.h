#pragma once

#include "abi/steam/records.h"

// The Steam peer-to-peer channel to the game server, and push-to-talk over it. They need a Steam provider with the
// peer-to-peer and voice capabilities, but no page.

/// Forgets both peers.
void CL_SteamP2P_Init();
/// Closes the session with the game server.
void CL_SteamP2P_Shutdown();
/// The session's request and failure events, which the host's handler of the provider's events passes on.
void CL_SteamP2P_OnSteamEvent(const ZarnSteamEvent& event, void* userData);

/// "+voice", "-voice", "steam_voice_start" and "steam_voice_stop". A second call of either does nothing.
void CL_SteamVoice_AddCommands();
/// Stops a recording that runs, whoever holds it.
void CL_SteamVoice_RemoveCommands();
void CL_SteamVoice_KeyDown_f();
void CL_SteamVoice_KeyUp_f();
void CL_SteamVoice_StopRecording();
/// Whether a key, or the command typed without one, still holds the recording.
bool CL_SteamVoice_AnyKeyHeld();
bool CL_SteamVoice_Recording();
/// True for the first packet of a recording that reached the server, false for the others.
bool CL_SteamVoice_NoteFirstPacket();

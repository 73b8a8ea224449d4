#pragma once

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

// The server's presence on Steam: its entry in the server lists, and the queries that Steam answers for it.

bool SV_SteamGameServerIsRunning();
/// Whether Steam is asked to keep cheaters out, as it is for a server on the Internet.
bool SV_SteamGameServerIsSecure();
/// Once a frame.
void SV_RunSteamGameServer();
/// The server has stopped. A dedicated one stays logged on, for the sake of its Workshop downloads.
void SV_StopSteamGameServerWithMap();

/// Steam shares the game's port, and gets the connectionless packets that the game does not know.
void SV_OfferPacketToSteam(const net_address_t& from, ByteSpan packet);

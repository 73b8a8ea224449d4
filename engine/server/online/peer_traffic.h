#pragma once

#include <cstdint>
#include <string_view>

// What travels between the server and its clients through Steam and not through the game's channel.

/// Accepts the request for a session if it comes from the confirmed account of a client.
void SV_ConsiderPeer(uint64_t account);
/// Passes each speaker's voice on to those whom the game lets hear it.
void SV_RelayVoice();
/// Sends a statistics document to every client with an account.
void SV_SendReportToPeers(std::string_view json);

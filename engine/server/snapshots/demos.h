#pragma once

#include <string_view>

struct ServerClient;
struct WorldFrame;

// A server demo is one client's view at the server's full frame rate, in the format that the "demo" command plays.

/// Starts "demos/<name>.dm_91" for an active client. Prints what it did, or why not.
void SV_StartServerDemo(const ServerClient& client, std::string_view name);
/// Does nothing for a client that is not being recorded.
void SV_StopServerDemo(const ServerClient& client);

bool SV_IsRecordingServerDemo(const ServerClient& client);
void SV_RecordServerDemoFrame(const ServerClient& client, const WorldFrame& world);

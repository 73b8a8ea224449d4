#pragma once

#include <string_view>

#include "abi/steam/records.h"

// What the engine tells the page on its own: numbered events, kept in a ring so that a page that was not ready gets
// them later; large documents go past the ring. CL_WebHost_PublishEvent and the game's events are in webui.h.

/// The event's id when it reached the page, else 0.
int CL_WebHost_QueueEvent(const char* name, const char* payload);
/// A large JSON payload, delivered once and never kept.
bool CL_WebHost_PublishRawJson(const char* name, std::string_view jsonText);
/// Gives a page that was not ready the events of the ring that it missed.
void CL_WebHost_ReplayMissedEvents();
/// Replays what a page missed when the bridge reached it before it could take events, once it can.
void CL_WebHost_ReplayWhenReady();
/// The Steam provider's primary event handler.
void CL_WebHost_OnSteamEvent(const ZarnSteamEvent& event, void* userData);
void CL_WebHost_PublishGameError(const char* text);
/// Shows a ready page, in one "console.text" event, the console text printed since the last time.
void CL_WebHost_PublishConsoleText();
/// The console text that waits for the page.
std::string_view CL_WebHost_PendingConsoleText();
void CL_WebHost_PublishCapturedKey(int key);

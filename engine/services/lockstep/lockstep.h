#pragma once

#include <cstdint>
#include <span>

// Lockstep turns a dedicated server into a deterministic test harness: fixed frames on a virtual clock, pinned sources
// of time and chance, scripted clients and a recording of every frame. See docs/lockstep.md.

struct CalendarTime;

/// Registers the cvars and decides, once for the process, whether the mode is on.
void Lockstep_RegisterCvars();
bool Lockstep_IsActive();

/// The length of every frame; 0 when frames follow real time.
int Lockstep_FrameMsec();
constexpr int Lockstep_VirtualClockStart() { return 1000000; }
/// The engine's frame clock, which is virtual while the mode is on.
int Lockstep_FrameClock();

// The server frame's hooks, in the order of their calls. Outside a session they do nothing.

/// Starts the session once a map runs, and plays the timeline. A command in it may stop the server.
void Lockstep_BeginFrame();
/// Builds and delivers the scripted clients' commands, before the game's frame.
void Lockstep_UpdateScriptedClients();
/// Records the frame. At the frame limit it quits.
void Lockstep_EndFrame();
void Lockstep_OnServerShutdown();

/// A scripted client has no connection, so it gets no snapshots.
bool Lockstep_IsScriptedClient(int slot);
/// The text for its "ip" key; null for any other client.
const char* Lockstep_ScriptedClientIp(int slot);
/// False for any other client.
bool Lockstep_ScriptedClientPing(int slot, int& ping);

/// The values are those of the recording.
enum class LockstepSteamCall : uint32_t { kStatChange = 1, kAchievementQuery, kAchievementUnlock };

/// These two keep what the game does for the recording, and do nothing without one. Client -1 is everyone.
void Lockstep_RecordServerCommand(int client, const char* text);
void Lockstep_RecordSteamCall(LockstepSteamCall kind, int client, int index, int change, int answer);

// What the game gets in place of real time and chance. Call these only while the mode is on.

/// Seconds since 1970; `calendar` may be null.
int Lockstep_RealTime(CalendarTime* calendar);
/// The seed for the game's init entry.
int Lockstep_NextPinnedValue();
/// Seeds the engine's generator for a new map, and chooses the map's checksum feed.
void Lockstep_SeedModuleRandom(int* checksumFeed);
void Lockstep_PinnedGuidText(std::span<char> out);
/// With sv_lockstepTraceRand, logs each rand() of the native module that holds the address.
void Lockstep_HookModuleRand(const void* address);

#pragma once

#include <cstdint>

// The numbers of the calls between the engine and the server game.

constexpr int kGameApiVersion = 10;

/// The game's entries as VM_Call and a module with a single entry point number them.
enum GameEntry : int32_t {
    kGameInit,           ///< Level time, random seed, restart.
    kGameShutdown,       ///< Restart.
    kGameClientConnect,  ///< Client, first time, is a bot. Answers null, or a refusal.
    kGameClientBegin,
    kGameClientUserinfoChanged,
    kGameClientDisconnect,
    kGameClientCommand,
    kGameClientThink,
    kGameRunFrame,  ///< Level time.
    kGameConsoleCommand,
    kGameBotFrame,  ///< Level time.
};

/// In place of a client number: everyone.
constexpr int kAllClients = -1;

constexpr int kAchievementCount = 59;
/// The size of a match identifier's buffer.
constexpr int kMaxMatchGuidChars = 64;
/// The longest statistics document.
constexpr int kMaxStatsDocumentBytes = 32768;

// Extensions. A module learns from a cvar that GetValue exists, and asks it for the others by name.

constexpr int kGameCallSetCvarDescription = 590;
constexpr int kGameCallStatsReport = 701;
constexpr int kGameCallStatsEvent = 702;
constexpr int kGameCallLastExtension = 764;

constexpr char kSelfPortalExtension[] = "SVF_SELF_PORTAL2_B3E";
constexpr char kGameCvarDescriptionExtension[] = "trap_Cvar_SetDescription_B3E";
constexpr char kStatsReportExtension[] = "trap_StatsReportJson_Zarn";
constexpr char kStatsEventExtension[] = "trap_StatsEventJson_Zarn";

#pragma once

#include <cstdint>

// Numbers that the server game publishes in cvars and configstrings, and the client game reads.

/// The text of kConfigGameVersion.
constexpr char kGameName[] = "basebz";

/// The bits of the cvar dmflags.
enum DeathmatchFlag : int32_t {
    kNoTeamHealthDamage = 0x1,
    kNoTeamArmorDamage = 0x2,
    kNoSelfHealthDamage = 0x4,
    kNoSelfArmorDamage = 0x8,
    kNoFallingDamage = 0x10,
    kNoFootsteps = 0x20,
};

/// How long a vote runs, in ms from the time it was called.
constexpr int kVoteDuration = 30000;
/// The vote on the next map, during the intermission, is shorter.
constexpr int kMapVoteDuration = 20000;

/// The bits of g_voteFlags: each forbids one kind of vote to ordinary players.
enum VoteFlag : int32_t {
    kNoVoteMap = 0x1,
    kNoVoteMapRestart = 0x2,
    kNoVoteNextMap = 0x4,
    kNoVoteGameType = 0x8,
    kNoVoteKick = 0x10,
    kNoVoteTimeLimit = 0x20,
    kNoVoteFragLimit = 0x40,
    kNoVoteShuffle = 0x80,
    kNoVoteTeamSize = 0x100,
    kNoVoteRandom = 0x200,
    kNoVoteLoadouts = 0x400,
    kNoEndOfMatchVote = 0x800,
    kNoVoteAmmo = 0x1000,
    kNoVoteTimers = 0x2000,
    kNoVoteWeaponRespawn = 0x4000,
};

/// The bits of cg_autoAction: what a player wants done for each match.
enum AutoAction { kAutoRecordDemo = 0x1, kAutoScreenshot = 0x2 };

/// The one defined bit of the cvar practiceflags.
constexpr int32_t kPracticeMode = 0x1;

/// The groups of settings. kConfigCustomSettings has a bit for each group that differs from its defaults.
enum CustomSetting : int {
    kCustomGauntlet,
    kCustomMachineGun,
    kCustomShotgun,
    kCustomGrenadeLauncher,
    kCustomRocketLauncher,
    kCustomLightning,
    kCustomRailgun,
    kCustomPlasma,
    kCustomVoz,
    kCustomHook,
    kCustomNailgun,
    kCustomProxLauncher,
    kCustomChaingun,
    kCustomAirControl,
    kCustomRampJump,
    kCustomPhysics,
    kCustomWeaponSwitching,
    kCustomInstaGib,
    kCustomQuadHog,
    kCustomRegeneration,
    kCustomDroppedHealth,
    kCustomVampiricDamage,
    kCustomItemSpawning,
    kCustomHeadshots,
    kCustomRailJump,
    kCustomNoPlayerClip,
    kCustomInfection,
    kCustomLightningDischarge,
    kCustomSettingCount,
};
static_assert(kCustomQuadHog == 18 && kCustomSettingCount == 28);

constexpr uint32_t CustomSettingBit(int group) { return 1u << group; }

/// The score shown for a place that nobody holds.
constexpr int32_t kScoreNobody = -9999;
constexpr int32_t kScoreForfeited = -999;
/// The score of a racer who has not finished yet.
constexpr int32_t kRaceNoTime = INT32_MAX;

/// The digits of kConfigFlagStatus.
enum FlagState : int32_t { kFlagAtBase, kFlagTaken, kFlagDropped, kFlagTakenByRed, kFlagTakenByBlue };

/// The choices of the vote on the next map.
constexpr int kMapVoteSlots = 3;

/// Ends the name part of a chat line.
constexpr char kChatSeparator = '\x19';

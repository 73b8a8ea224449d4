#pragma once

#include <cstdint>

#include "abi/game/game_type.h"
#include "abi/game/usercmd.h"
#include "base/math/vec3.h"
#include "game/server/clients/player_name.h"
#include "game/server/commands/command_state.h"

enum ConnectionState { kClientFree, kClientConnecting, kClientConnected };

constexpr size_t kMaxCountryName = 24;

/// The part of a GameClient that lasts as long as the connection does on one map.
struct ClientConnection {
    ConnectionState connectionState;
    usercmd lastCommand;
    bool isLocal;
    bool initialSpawnUsed;
    bool predictsPickups;
    bool teamOverlay;
    bool exitReady;  ///< Ready for the match to start, or for the intermission to end.
    char playerName[kMaxPlayerName];
    char country[kMaxCountryName];
    int handicapHealth;
    int beganAt;
    int autoAction;
    uint64_t accountNumber;  ///< 0 for a bot, and for a player without an account.
    int extensionMask;
    bool extensionConfirmed;
};

enum SpectatorMode : int { kSpectateNone, kSpectateFree, kSpectateFollow, kSpectateScoreboard };

/// The values of `specTarget` that are no client number.
constexpr int kFollowFirstPlayer = -1;
constexpr int kFollowSecondPlayer = -2;

/// The part of a GameClient that survives a change of map.
struct ClientSession {
    Team currentTeam;
    int queueJoinTime;  ///< Since when the client has been watching, in seconds of the wall clock.
    SpectatorMode specMode;
    int specTarget;     ///< Always a client number or one of the two values above.
    int loadoutWeapon;  ///< A Weapon.
    int wins;
    int losses;
    bool leadsTeam;
    PrivilegeLevel privilegeLevel;
    bool spectatorOnly;  ///< Not waiting for a turn in Duel.
    int queuePosition;   ///< From 1; 0 outside the queue.
    bool voiceMuted;
    int botSessionWord;
    bool queueChanged;  ///< The player's configstring does not show `queuePosition` yet. Not stored.
};

/// The part of a GameClient that its commands drive, and that a spawn clears.
struct ClientThinking {
    int heldButtons;
    int previousButtons;
    int pressedButtons;  ///< Since they were last consumed.
    int lastCommandTime;
    int thinkClockOffset;  ///< The ms between the end of the last frame and the command's arrival.
    int lastThinkFrame;
    Vec3 previousOrigin;
    bool noClip;

    int idleTime;  ///< The ms of commands without input.
    bool idleWarned;
    int floodCount;
    int floodDecayTime;
    int teamSwitchAllowedAt;

    int drownAt;
    int playTimer;       ///< The ms of commands since a race began or a flag was taken.
    int secondResidual;  ///< This and the next three hold the ms toward the next tick of their timers.
    int scoutArmorResidual;
    int healthRegenResidual;
    int armorRegenResidual;

    int spawnRetryTime;  ///< When a spawn that found no free point is tried again, or 0.
    int spawnRetryCount;
    bool spawning;         ///< The command being run is the one that ends the spawn.
    bool refollowPending;  ///< Go on following `refollowClient` at the next think.
    int refollowClient;
};

/// Where a player's box stood at one time.
struct PositionSample {
    Vec3 mins;
    Vec3 maxs;
    Vec3 origin;
    int time;
};

constexpr int kPositionHistoryLength = 18;

/// The part of a GameClient that lag compensation rewinds along.
struct ClientHistory {
    PositionSample positionHistory[kPositionHistoryLength];
    int historyNewest;
    PositionSample savedState;  ///< The true position during a rewind.
    int savedAt;                ///< The level time at which `savedState` was taken; 0 when nothing is saved.
};

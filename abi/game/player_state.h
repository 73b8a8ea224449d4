#pragma once

#include <cstdint>

#include "abi/game/limits.h"
#include "base/math/vec3.h"

enum PlayerMoveType : int32_t {
    kPlayerNormal,
    kPlayerNoclip,
    kPlayerSpectator,
    kPlayerDead,
    kPlayerFrozen,  ///< Frozen in Freeze Tag, or held before a round.
    kPlayerIntermission,
    kPlayerSoloIntermission,  ///< Moves as kPlayerIntermission does.
};

/// The bits of `pm_flags`.
enum PlayerMoveFlag : int32_t {
    kMoveCrouched = 0x1,
    kMoveJumpHeld = 0x2,
    kMoveFireHeldBack = 0x4,  ///< During a count-down.
    kMoveJumpedBackward = 0x8,
    kMoveRunningBackward = 0x10,
    kMoveLandingTime = 0x20,
    kMoveKnockbackTime = 0x40,
    kMoveWaterJumpTime = 0x80,
    kMovePaused = 0x100,
    kMoveRespawned = 0x200,  ///< Until attack and use are both released.
    kMoveUseHeld = 0x400,
    kMoveHookPulling = 0x800,
    kMoveFollowing = 0x1000,   ///< This is another player's state, seen by a spectator.
    kMoveHeldByHook = 0x2000,  ///< Another player's hook holds this one.
    kMoveShieldExpanded = 0x4000,
    kMoveSwallowAttack = 0x8000,  ///< The next attack is ignored, after a hook's release.
    kMoveAirControl = 0x10000,
    kMoveDoubleJump = 0x20000,
    kMoveNoAutoHop = 0x40000,
    kMoveNoWeaponPickup = 0x80000,
    kMoveCrouchSlide = 0x100000,

    /// The states that last while `pm_time` runs.
    kMoveTimedStates = kMoveLandingTime | kMoveKnockbackTime | kMoveWaterJumpTime,
};

/// The entries of `stats`, which a spawn resets.
enum PlayerStat : int32_t {
    kStatHealth,
    kStatHoldable,  ///< A row of the item table, or 0.
    kStatRune,      ///< A Rune, or 0.
    kStatWeapons,   ///< A bit for each Weapon.
    kStatArmor,
    kStatBattleSuitKills,
    kStatReadyMask,  ///< A bit for each of the first 16 clients.
    kStatMaxHealth,
    kStatChaingunSpin,  ///< 0 to 1000.
    kStatFlightThrust,
    kStatMaxFuel,
    kStatFuel,        ///< In ms of flight.
    kStatRefuelRate,  ///< Per second.
    kStatQuadKills,
    kStatArmorTier,  ///< An ArmorTier.
    kStatKeys,       ///< Key bits.
    kStatCount,
};

/// The entries of `persistant`, which outlast a death.
enum PersistentStat : int32_t {
    kPersistScore,
    kPersistHits,  ///< Rises with each hit dealt, for the hit sound.
    kPersistRank,  ///< 0 is first. With kRankTied; in team games a TeamRank.
    kPersistTeam,
    kPersistSpawnCount,
    kPersistPlayerEvents,  ///< PlayerEventToggle bits.
    kPersistLastAttacker,
    kPersistDeaths,
    kPersistImpressives,
    kPersistExcellents,
    kPersistDefends,
    kPersistAssists,
    kPersistGauntletKills,
    kPersistCaptures,
    kPersistLethalHits,
    kPersistCount = 16,
};

constexpr int32_t kRankTied = 0x4000;
enum TeamRank : int32_t { kRankRedLeads, kRankBlueLeads, kRankTeamsTied };

/// Each of these flips when its moment happens to the player.
enum PlayerEventToggle : int32_t {
    kPlayerEventDenied = 0x1,  ///< An enemy took a powerup from under the player's nose.
    kPlayerEventGauntlet = 0x2,
    kPlayerEventNearCapture = 0x4,  ///< A carrier died just short of the goal.
    kPlayerEventFirstFrag = 0x8,
};

constexpr int kPowerupSlots = 16;
constexpr int kWeaponSlots = 16;
/// The ring of events that a client predicts. A power of two.
constexpr int kPlayerEventSlots = 2;

/// All that a client needs to predict its own movement and to draw its view.
struct playerState {
    int32_t commandTime;  ///< The time of the last command that was run, in ms.
    int32_t pm_type;      ///< A PlayerMoveType.
    int32_t bobCycle;     ///< 0 to 255 over two steps.
    int32_t pm_flags;     ///< PlayerMoveFlag bits.
    int32_t pm_time;      ///< What is left of a timed state, in ms.
    Vec3 origin;
    Vec3 velocity;
    int32_t weaponTime;  ///< Until the weapon can act again, in ms; may dip below 0.
    int32_t gravity;
    int32_t speed;
    int32_t delta_angles[3];  ///< Added to a command's angles, in angle units.
    int32_t groundEntityNum;  ///< kEntityNone in the air.
    int32_t legsTimer;        ///< The running animation is not replaced for this many ms.
    int32_t legsAnim;
    int32_t torsoTimer;
    int32_t torsoAnim;
    int32_t movementDir;  ///< The keys held, in eighths of a turn to the left of forward.
    Vec3 grapplePoint;
    int32_t eFlags;  ///< EntityStateFlag bits.
    int32_t eventSequence;
    int32_t events[kPlayerEventSlots];
    int32_t eventParms[kPlayerEventSlots];
    int32_t externalEvent;  ///< An event that the client cannot predict, with the toggle bits.
    int32_t externalEventParm;
    int32_t clientNum;
    int32_t location;
    int32_t weapon;
    int32_t weaponPrimary;  ///< The loadout choice.
    int32_t weaponstate;    ///< A WeaponState.
    int32_t fov;
    Vec3 viewangles;
    int32_t viewheight;   ///< Of the eyes above the origin; negative when dead.
    int32_t damageEvent;  ///< Changes when the next three are news.
    int32_t damageYaw;
    int32_t damagePitch;
    int32_t damageCount;
    int32_t stats[kStatCount];
    int32_t persistant[kPersistCount];
    int32_t powerups[kPowerupSlots];  ///< By Powerup: the time at which it ends, or 0.
    int32_t ammo[kWeaponSlots];       ///< By Weapon; -1 is unlimited.
    int32_t generic1;
    int32_t loopSound;
    int32_t jumppad_ent;  ///< The jump pad being touched, or 0.
    int32_t jumpTime;     ///< The command time of the last jump.
    int32_t doubleJumped;
    int32_t crouchTime;
    int32_t crouchSlideTime;  ///< The ms of sliding in store.
    int32_t forwardmove;      ///< The keys of the last command, -127 to 127, for those who watch this player.
    int32_t rightmove;
    int32_t upmove;

    // The rest is not transmitted.
    int16_t moveFrameCount;     ///< Counts commands, modulo 64.
    int16_t jumppadFrame;       ///< `moveFrameCount` when the jump pad was last touched.
    int32_t ping;               ///< Written by the engine, in ms.
    int32_t eventSequenceSent;  ///< How many of the events have been copied into the entity state.
    int32_t externalEventTime;
};
static_assert(sizeof(playerState) == 504);

/*
 * Numbers the events that an entity can carry and names the arguments that some of them take. One
 * macro list gives the events their order, and the enumeration expands it, so an entry's place in
 * the list is its number. The `event` field of an entity state holds such a number with a two-bit
 * counter above it, which has to be stripped before the value is compared or used as an index. The
 * remaining enumerations give meaning to an event's argument fields, so their values are read only
 * together with the event that they belong to.
 */
#pragma once

#include <cstdint>

/// Every event in order, for the enumeration and for the table of names.
#define ZARN_ENTITY_EVENTS(X)     \
    X(EV_NONE)                    \
    X(EV_FOOTSTEP)                \
    X(EV_FOOTSTEP_METAL)          \
    X(EV_FOOTSPLASH)              \
    X(EV_FOOTWADE)                \
    X(EV_SWIM)                    \
    X(EV_FALL_SHORT)              \
    X(EV_FALL_MEDIUM)             \
    X(EV_FALL_FAR)                \
    X(EV_JUMP_PAD)                \
    X(EV_JUMP)                    \
    X(EV_WATER_TOUCH)             \
    X(EV_WATER_LEAVE)             \
    X(EV_WATER_UNDER)             \
    X(EV_WATER_CLEAR)             \
    X(EV_ITEM_PICKUP)             \
    X(EV_GLOBAL_ITEM_PICKUP)      \
    X(EV_NOAMMO)                  \
    X(EV_CHANGE_WEAPON)           \
    X(EV_DROP_WEAPON)             \
    X(EV_FIRE_WEAPON)             \
    X(EV_USE_ITEM0)               \
    X(EV_USE_ITEM1)               \
    X(EV_USE_ITEM2)               \
    X(EV_USE_ITEM3)               \
    X(EV_USE_ITEM4)               \
    X(EV_USE_ITEM5)               \
    X(EV_USE_ITEM6)               \
    X(EV_USE_ITEM7)               \
    X(EV_USE_ITEM8)               \
    X(EV_USE_ITEM9)               \
    X(EV_USE_ITEM10)              \
    X(EV_USE_ITEM11)              \
    X(EV_USE_ITEM12)              \
    X(EV_USE_ITEM13)              \
    X(EV_USE_ITEM14)              \
    X(EV_UNUSED_36)               \
    X(EV_ITEM_RESPAWN)            \
    X(EV_ITEM_POP)                \
    X(EV_PLAYER_TELEPORT_IN)      \
    X(EV_PLAYER_TELEPORT_OUT)     \
    X(EV_GRENADE_BOUNCE)          \
    X(EV_GENERAL_SOUND)           \
    X(EV_GLOBAL_SOUND)            \
    X(EV_GLOBAL_TEAM_SOUND)       \
    X(EV_BULLET_HIT_FLESH)        \
    X(EV_BULLET_HIT_WALL)         \
    X(EV_MISSILE_HIT)             \
    X(EV_MISSILE_MISS)            \
    X(EV_MISSILE_MISS_METAL)      \
    X(EV_RAILTRAIL)               \
    X(EV_SHOTGUN)                 \
    X(EV_UNUSED_52)               \
    X(EV_PAIN)                    \
    X(EV_DEATH1)                  \
    X(EV_DEATH2)                  \
    X(EV_DEATH3)                  \
    X(EV_DROWN)                   \
    X(EV_OBITUARY)                \
    X(EV_POWERUP_QUAD)            \
    X(EV_POWERUP_BATTLESUIT)      \
    X(EV_POWERUP_REGEN)           \
    X(EV_POWERUP_ARMORREGEN)      \
    X(EV_GIB_PLAYER)              \
    X(EV_SCOREPLUM)               \
    X(EV_PROXIMITY_MINE_STICK)    \
    X(EV_PROXIMITY_MINE_TRIGGER)  \
    X(EV_KAMIKAZE)                \
    X(EV_OBELISKEXPLODE)          \
    X(EV_OBELISKPAIN)             \
    X(EV_INVUL_IMPACT)            \
    X(EV_JUICED)                  \
    X(EV_LIGHTNINGBOLT)           \
    X(EV_DEBUG_LINE)              \
    X(EV_TAUNT)                   \
    X(EV_TAUNT_YES)               \
    X(EV_TAUNT_NO)                \
    X(EV_TAUNT_FOLLOWME)          \
    X(EV_TAUNT_GETFLAG)           \
    X(EV_TAUNT_GUARDBASE)         \
    X(EV_TAUNT_PATROL)            \
    X(EV_FOOTSTEP_SNOW)           \
    X(EV_FOOTSTEP_WOOD)           \
    X(EV_ITEM_PICKUP_SPEC)        \
    X(EV_OVERTIME)                \
    X(EV_GAMEOVER)                \
    X(EV_MISSILE_MISS_DMGTHROUGH) \
    X(EV_THAW_PLAYER)             \
    X(EV_THAW_TICK)               \
    X(EV_SHOTGUN_KILL)            \
    X(EV_POI)                     \
    X(EV_UNUSED_91)               \
    X(EV_LIGHTNING_DISCHARGE)     \
    X(EV_RACE_START)              \
    X(EV_RACE_CHECKPOINT)         \
    X(EV_RACE_FINISH)             \
    X(EV_DAMAGEPLUM)              \
    X(EV_AWARD)                   \
    X(EV_INFECTED)                \
    X(EV_NEW_HIGH_SCORE)

// Values run from 0 without gaps, so kEntityEventCount can size a table indexed by event number.
// An entity that is only an event adds this number to ET_EVENT_BASE, which is 13: EV_OBITUARY
// gives an `eType` of 71.
enum EntityEvent : int32_t {
// The comma belongs to the expansion because the list has no separators of its own; it also parts
// the last event from the count that follows.
#define ZARN_ENUMERATOR(name) name,
    ZARN_ENTITY_EVENTS(ZARN_ENUMERATOR)
#undef ZARN_ENUMERATOR
        kEntityEventCount
};
// An entry added or removed ahead of EV_OBITUARY breaks the first check, and one anywhere breaks
// the second. Two entries that swap places on the same side of it pass both, although their
// numbers change.
static_assert(EV_OBITUARY == 58 && kEntityEventCount == 100);

// Two bits above an event's number count up, so that the same event twice in a row is seen as two.
constexpr int kEventToggleShift = 8;
// 256, well above the highest event number, 99, so counting up never disturbs the number.
constexpr int32_t kEventToggleStep = 1 << kEventToggleShift;
// 0x300. The counter goes 0, 256, 512, 768; one more step gives 1024, outside these bits, so the
// sum must be masked with them to wrap to 0.
constexpr int32_t kEventToggleBits = 3 << kEventToggleShift;

// Clears the counter and leaves other bits as they are: 532 is 512 + 20 and gives 20,
// EV_FIRE_WEAPON.
constexpr int32_t EventNumber(int32_t event) { return event & ~kEventToggleBits; }

/// How long an event stays on its entity, in ms.
constexpr int kEventLifetime = 300;

/// The `eventParm` of EV_RAILTRAIL when the rail leaves no mark.
constexpr int32_t kRailWithoutImpact = 255;

/// The `eventParm` of EV_GLOBAL_TEAM_SOUND.
enum TeamSound : int32_t {
    kTeamSoundRedCaptured,
    kTeamSoundBlueCaptured,
    // Here blue comes before red, unlike in the pairs around the flag sounds, so a sound can't be
    // picked by adding a team offset throughout.
    kTeamSoundBlueFlagReturned,
    kTeamSoundRedFlagReturned,
    kTeamSoundBlueFlagTaken,
    kTeamSoundRedFlagTaken,
    kTeamSoundRedBaseAttacked,
    kTeamSoundBlueBaseAttacked,
    kTeamSoundRedScores,
    kTeamSoundBlueScores,
    kTeamSoundRedTookLead,
    kTeamSoundBlueTookLead,
    kTeamSoundTeamsTied,
    kTeamSoundKamikaze,
    kTeamSoundRedWins,
    kTeamSoundBlueWins,
    kTeamSoundRedWinsRound,
    kTeamSoundBlueWinsRound,
    kTeamSoundRoundDraw,
    kTeamSoundLastStanding,  ///< For the team `modelindex2`.
    kTeamSoundRoundOver,
    // Set explicitly, which leaves 21 and 22 without a name; the next entry continues at 24.
    kTeamSoundPointCaptured = 23,  ///< The point `powerups` went to the team `modelindex2`.
    kTeamSoundSurvivorBonus,       ///< For the team `modelindex2`.
};

/// The `generic1` of EV_AWARD.
enum Medal : int32_t {
    kMedalComboKill,
    kMedalRampage,
    kMedalMidair,
    kMedalRevenge,
    kMedalPerforated,
    kMedalHeadshot,
    kMedalAccuracy,
    kMedalQuadGod,
    kMedalFirstFrag,
    kMedalPerfect,
    // 10, the number of medals and not a medal itself; it stays last so that it keeps counting
    // them.
    kMedalCount,
};

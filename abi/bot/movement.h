#pragma once

#include <cstdint>

#include "base/math/vec3.h"

// A bot's controls, and its requests to be moved.

enum BotActionFlag : int32_t {
    BOTACT_ATTACK = 0x1,
    BOTACT_USE = 0x2,
    BOTACT_FLAG8 = 0x8,  ///< Presses the attack button too.
    BOTACT_JUMP = 0x10,
    BOTACT_FLAG20 = 0x20,
    BOTACT_CROUCH = 0x80,
    BOTACT_FLAG100 = 0x100,
    BOTACT_FORWARD = 0x200,
    BOTACT_BACK = 0x800,
    BOTACT_LEFT = 0x1000,
    BOTACT_RIGHT = 0x2000,
    BOTACT_DELAYEDJUMP = 0x8000,
    BOTACT_TALK = 0x10000,
    BOTACT_GESTURE = 0x20000,
    BOTACT_WALK = 0x80000,
    BOTACT_AFFIRMATIVE = 0x100000,
    BOTACT_NEGATIVE = 0x200000,
    BOTACT_GETFLAG = 0x800000,
    BOTACT_GUARDBASE = 0x1000000,
    BOTACT_PATROL = 0x2000000,
    BOTACT_FOLLOWME = 0x8000000,
    BOTACT_JUMPEDLASTFRAME = 0x10000000,
};

/// The speed that stands for a movement key held all the way down.
constexpr float kBotFullSpeed = 400;

/// What a bot does with its controls during one think.
struct BotInput {
    float thinkTime;
    Vec3 direction;
    float speed;  ///< Within kBotFullSpeed either way.
    Vec3 viewAngles;
    int32_t actionFlags;  ///< BotActionFlag bits.
    int32_t weapon;
};
static_assert(sizeof(BotInput) == 40);

enum BotMoveFlag : int32_t {
    MOVEFLAG_BARRIERJUMP = 0x1,
    MOVEFLAG_ONGROUND = 0x2,
    MOVEFLAG_SWIMMING = 0x4,
    MOVEFLAG_AGAINSTLADDER = 0x8,
    MOVEFLAG_WATERJUMP = 0x10,
    MOVEFLAG_TELEPORTED = 0x20,
    MOVEFLAG_GRAPPLEPULL = 0x40,
    MOVEFLAG_ACTIVEGRAPPLE = 0x80,
    MOVEFLAG_GRAPPLERESET = 0x100,  ///< The grapple was given up.
    MOVEFLAG_WALK = 0x200,
};

/// How BotMove_InDirection moves, as bits.
enum BotMoveType : int32_t { kBotMoveWalk = 1, kBotMoveCrouch = 2, kBotMoveJump = 4 };

/// Any other type also marks a spot to avoid.
enum BotAvoidSpotType : int32_t { kAvoidSpotClearAll = 0, kAvoidSpotAlways = 1 };

/// Where a bot is at the start of a think.
struct BotMoveInit {
    Vec3 origin;
    Vec3 velocity;
    Vec3 viewOffset;
    int32_t entity;
    int32_t client;
    float thinkTime;  ///< In seconds.
    int32_t presenceType;
    Vec3 viewAngles;
    int32_t moveFlags;  ///< BotMoveFlag bits.
};
static_assert(sizeof(BotMoveInit) == 68);

enum BotMoveResultType : int32_t {
    MOVERESULT_ELEVATORUP = 1,
    MOVERESULT_WAITFORFUNCBOB = 2,
    MOVERESULT_INSOLIDAREA = 8,
};

enum BotMoveResultFlag : int32_t {
    MOVERESULTFLAG_MOVEMENTVIEW = 0x1,  ///< The movement needs the ideal view angles.
    MOVERESULTFLAG_SWIMVIEW = 0x2,
    MOVERESULTFLAG_WAITING = 0x4,
    MOVERESULTFLAG_MOVEMENTVIEWSET = 0x8,  ///< The view has been set in the bot's input already.
    MOVERESULTFLAG_MOVEMENTWEAPON = 0x10,  ///< The movement needs the weapon.
    MOVERESULTFLAG_ONTOPOFOBSTACLE = 0x20,
    MOVERESULTFLAG_ONTOPOFFUNCBOB = 0x40,
    MOVERESULTFLAG_ONTOPOFELEVATOR = 0x80,
    MOVERESULTFLAG_BLOCKEDBYAVOIDSPOT = 0x100,
};

struct BotMoveResult {
    int32_t failure;  ///< No way to the goal was found.
    int32_t type;     ///< A BotMoveResultType, or 0.
    int32_t blocked;
    int32_t blockEntity;
    int32_t travelType;  ///< Of the link in use.
    int32_t flags;       ///< BotMoveResultFlag bits.
    int32_t weapon;
    Vec3 moveDirection;
    Vec3 idealViewAngles;
};
static_assert(sizeof(BotMoveResult) == 52);

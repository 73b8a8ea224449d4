#pragma once

#include <cstdint>

// The vocabulary of the area world: the ways of getting about, and what areas and faces are like.

/// How a reachability is crossed: the low 24 bits of its travel type.
enum AasTravelType : int32_t {
    AAS_TRAVEL_INVALID = 1,
    AAS_TRAVEL_WALK,
    AAS_TRAVEL_CROUCH,
    AAS_TRAVEL_BARRIERJUMP,
    AAS_TRAVEL_JUMP,
    AAS_TRAVEL_LADDER,
    AAS_TRAVEL_WALKOFFLEDGE,
    AAS_TRAVEL_SWIM,
    AAS_TRAVEL_WATERJUMP,
    AAS_TRAVEL_TELEPORT,
    AAS_TRAVEL_ELEVATOR,
    AAS_TRAVEL_ROCKETJUMP,
    AAS_TRAVEL_VOZJUMP,
    AAS_TRAVEL_GRAPPLEHOOK,
    AAS_TRAVEL_RESERVED15,
    AAS_TRAVEL_RESERVED16,
    AAS_TRAVEL_RESERVED17,
    AAS_TRAVEL_JUMPPAD,
    AAS_TRAVEL_FUNCBOB,
};
static_assert(AAS_TRAVEL_FUNCBOB == 19);

constexpr int32_t kTravelTypeMask = 0xFFFFFF;
/// Above the type: the link is closed to one team.
constexpr int32_t kTravelNotTeam1 = 1 << 24;
constexpr int32_t kTravelNotTeam2 = 1 << 25;

/// What a traveller allows: kinds of link, and kinds of area to enter.
enum AasTravelFlag : int32_t {
    AAS_TF_INVALID = 0x1,
    AAS_TF_WALK = 0x2,
    AAS_TF_CROUCH = 0x4,
    AAS_TF_BARRIERJUMP = 0x8,
    AAS_TF_JUMP = 0x10,
    AAS_TF_LADDER = 0x20,
    AAS_TF_WALKOFFLEDGE = 0x80,
    AAS_TF_SWIM = 0x100,
    AAS_TF_WATERJUMP = 0x200,
    AAS_TF_TELEPORT = 0x400,
    AAS_TF_ELEVATOR = 0x800,
    AAS_TF_ROCKETJUMP = 0x1000,
    AAS_TF_VOZJUMP = 0x2000,
    AAS_TF_GRAPPLEHOOK = 0x4000,
    AAS_TF_RESERVED15 = 0x8000,
    AAS_TF_RESERVED16 = 0x10000,
    AAS_TF_RESERVED17 = 0x20000,
    AAS_TF_JUMPPAD = 0x40000,
    AAS_TF_AIR = 0x80000,
    AAS_TF_WATER = 0x100000,
    AAS_TF_SLIME = 0x200000,
    AAS_TF_LAVA = 0x400000,
    AAS_TF_DONOTENTER = 0x800000,
    AAS_TF_FUNCBOB = 0x1000000,
    AAS_TF_BRIDGE = 0x4000000,
    AAS_TF_NOTTEAM1 = 0x8000000,
    AAS_TF_NOTTEAM2 = 0x10000000,
};

enum AasAreaContents : int32_t {
    AAS_CONTENTS_WATER = 0x1,
    AAS_CONTENTS_LAVA = 0x2,
    AAS_CONTENTS_SLIME = 0x4,
    AAS_CONTENTS_CLUSTERPORTAL = 0x8,
    AAS_CONTENTS_ROUTEPORTAL = 0x20,  ///< A portal that the cluster builder found by itself.
    AAS_CONTENTS_TELEPORTER = 0x40,
    AAS_CONTENTS_JUMPPAD = 0x80,
    AAS_CONTENTS_DONOTENTER = 0x100,
    AAS_CONTENTS_DETOURMARK = 0x200,  ///< A candidate for detours; it also forces a portal.
    AAS_CONTENTS_MOVER = 0x400,       ///< A door stands here when it is shut.
    AAS_CONTENTS_NOTTEAM1 = 0x800,
    AAS_CONTENTS_NOTTEAM2 = 0x1000,
};
/// With AAS_CONTENTS_MOVER, the top byte of the contents holds the mover's inline model.
constexpr int kAreaMoverModelShift = 24;

enum AasAreaFlag : int32_t {
    AAS_AREAFLAG_GROUNDED = 0x1,  ///< A player can stand in it.
    AAS_AREAFLAG_LADDER = 0x2,
    AAS_AREAFLAG_LIQUID = 0x4,
    AAS_AREAFLAG_DISABLED = 0x8,  ///< Switched off for routing.
    AAS_AREAFLAG_BRIDGE = 0x10,
    AAS_AREAFLAG_WEAPONJUMP = 0x2000,  ///< Worth a rocket jump.
};

enum AasFaceFlag : int32_t { AAS_FACE_SOLID = 0x1, AAS_FACE_LADDER = 0x2, AAS_FACE_GROUND = 0x4 };

/// The box of a player. An area holds the set of those that fit in it.
enum AasPresence : int32_t { AAS_PRESENCE_NONE = 1, AAS_PRESENCE_NORMAL = 2, AAS_PRESENCE_CROUCH = 4 };

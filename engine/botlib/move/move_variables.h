#pragma once

#include "engine/botlib/support/variables.h"

/// A library variable that movement looks up at each use, so that the game can change it at any time.
struct MoveVariable {
    std::string_view name;
    std::string_view defaultText;

    float Value() const { return BotLib_VarValue(name, defaultText); }
    int Int() const { return BotLib_VarInt(name, defaultText); }
    const char* Text() const { return BotLib_VarText(name, defaultText); }
};

constexpr MoveVariable kStepHeight = {"sv_step", "18"};
constexpr MoveVariable kBarrierHeight = {"sv_maxbarrier", "32"};
constexpr MoveVariable kGravity = {"sv_gravity", "800"};
constexpr MoveVariable kRocketLauncherIndex = {"weapindex_rocketlauncher", "5"};
constexpr MoveVariable kVozIndex = {"weapindex_voz10k", "9"};
constexpr MoveVariable kGrappleIndex = {"weapindex_grapple", "10"};
constexpr MoveVariable kMissileEntityType = {"entitytypemissile", "3"};
/// Set when the grapple is worked by two commands, and is no weapon.
constexpr MoveVariable kOffhandGrapple = {"offhandgrapple", "0"};
constexpr MoveVariable kGrappleOnCommand = {"cmd_grappleon", "grappleon"};
constexpr MoveVariable kGrappleOffCommand = {"cmd_grappleoff", "grappleoff"};

constexpr MoveVariable kMoveVariables[] = {
    kStepHeight,   kBarrierHeight,     kGravity,        kRocketLauncherIndex, kVozIndex,
    kGrappleIndex, kMissileEntityType, kOffhandGrapple, kGrappleOnCommand,    kGrappleOffCommand,
};

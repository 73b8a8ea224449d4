#pragma once

#include <optional>

#include "abi/bot/area_file.h"

// The map's moving parts, as a bot on or near them sees them.

enum class MoverKind : uint8_t { kUnknown, kElevator, kBobbingPlatform, kDoor, kStatic };

/// Notes what each inline model of the map is.
void BotMove_ClassifyModels();
/// None for a number that the table of models does not reach.
std::optional<MoverKind> BotMove_KindOfModel(int model);

/// Whether a bot stands on the mover that the link rides.
bool BotMove_OnMover(Vec3 origin, int entity, const AasReachability& link);
/// The middle of the link's mover, at the height of the link's start. That start when there is no such mover.
Vec3 BotMove_MoverCenter(const AasReachability& link);
/// Whether the top of an elevator is below the link's start.
bool BotMove_ElevatorIsDown(const AasReachability& link);

/// Where the middle of a bobbing platform is at both ends of a link, and now.
struct BobbingPositions {
    Vec3 start;
    Vec3 end;
    Vec3 current;
};
BobbingPositions BotFuncBobStartEnd(const AasReachability& link);

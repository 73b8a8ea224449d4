#pragma once

#include "abi/game/game_type.h"
#include "base/math/vec3.h"
#include "game/server/entities/actions.h"

// What a player gets for serving its team: points at a place, a count, a sprite and a medal in the statistics.

/// The points for bringing in a flag or a skull, or for destroying an obelisk.
constexpr int kCapturePoints = 100;

void G_CreditCapture(GameEntity& player, Vec3 origin, int points);
void G_CreditAssist(GameEntity& player, Vec3 origin, int points);
void G_AwardDefence(GameEntity& attacker, const GameEntity& target, int points);
/// For obelisks and skulls, which report no medal and can count several times.
void G_CreditObeliskCaptures(GameEntity& player, Vec3 origin, int count);
/// Tells everybody but the player who has made the capture.
void G_CaptureSound(Team team, Vec3 origin, const GameEntity& player);

#pragma once

// What tells the player how they are doing.

/// The yaw and the pitch of a hit from nowhere.
constexpr int kDamageWithoutDirection = 255;

/// Yaw and pitch are bytes of a full turn.
void CG_ReactToDamage(int yawByte, int pitchByte, int damage);
/// Tints the side of the screen that the last hit came from.
void CG_AddDamageSprite();
/// Ticks through the last seconds of each powerup.
void CG_WarnOfEndingPowerups();
void CG_UpdateAmmoWarning();
/// The share of a weapon's full load below which its ammunition counts as low.
float CG_LowAmmoFraction();
/// Whether the server has acknowledged none of the commands that the engine still holds.
bool CG_ConnectionInterrupted();

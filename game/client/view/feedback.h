#pragma once

// What tells the player how they are doing.

/// Yaw and pitch are bytes of a full turn; both are 255 for a hit from nowhere.
void CG_ReactToDamage(int yawByte, int pitchByte, int damage);
void CG_UpdateAmmoWarning();
/// The share of a weapon's full load below which its ammunition counts as low.
float CG_LowAmmoFraction();
/// Whether the server has acknowledged none of the commands that the engine still holds.
bool CG_ConnectionInterrupted();

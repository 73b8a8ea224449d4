#pragma once

/// Moves the camera from the player's origin to a place behind the player.
void CG_ApplyThirdPersonView();

#pragma once

/// Waits until the next frame is due, reading packets meanwhile. Under lockstep, or with `unpaced`, it only reads
/// those that have arrived.
void Com_WaitForFrame(bool unpaced);

/// The game time that passes in a frame of that real length.
int Com_GameMsec(int realMsec);

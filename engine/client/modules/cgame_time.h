#pragma once

/// Once a frame: chooses the moment that the client game shows, from the client's clock and the snapshots' times. It
/// also enters the game at the first snapshot, and reads a demo as far as that moment.
void CL_SetCGameTime();

/// In ms, 0 or less: how far the shown time is moved toward the present.
int CL_TimeNudge();

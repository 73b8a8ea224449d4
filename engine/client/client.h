#pragma once

// The client's life cycle: what the rest of the engine, and the client's own folders, ask of it as a whole.

class ClientHooks;

/// The client's side of the common core's calls, for the program to install.
ClientHooks& CL_Hooks();

void CL_InitializeClient();
/// `msec` is the frame time after time scaling, `realMsec` before it.
void CL_RunClientFrame(int msec, int realMsec);
/// With `forced` the program is quitting: the renderer goes for good, and the game directory stays as it is.
void CL_Shutdown(const char* reason, bool forced);

/// Drops the connection or the demo. True when it restarted the filesystem to restore the game directory.
bool CL_LeaveServer(bool showMainMenu);
/// Leaves, and brings the renderer and the menus back without the level.
void CL_ReturnToMainMenu();
void CL_Disconnect_f();
void CL_OpenMainMenu();

// The renderer, the sound and the user interface, which are restarted around each level.
void CL_StartClientSubsystems();
void CL_ShutdownSubsystems();
void CL_RestartClientSubsystems();
void CL_ReleaseLevelMemory();

bool CL_IsRunning();
/// A change of cl_paused counts as a pause until the next snapshot arrives.
bool CL_IsPaused();

/// Whether frames stand for fixed steps of time, so that nothing should sleep between them.
bool CL_CaptureTimingActive();
/// A video capture starts: forgets the fraction of a millisecond that the last one left over.
void CL_ResetCapturePacing();
/// Whether this frame is a level shot or a cube map that leaves the HUD out.
bool CL_CaptureHidesHud();

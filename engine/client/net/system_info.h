#pragma once

/// Obeys the server's system info: its game directory, its pak lists and the cvars that it imposes. From a game state
/// that changes the directory, all but that waits for a second call after the filesystem has restarted.
void CL_ApplySystemInfo(bool fromGamestate);

/// Proves to a pure server which paks the client uses.
void CL_SendPureChecksums();

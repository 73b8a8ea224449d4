#pragma once

// Between the game state and the load of the level, fetches the paks that the server needs and the client lacks.

/// The bits of cl_allowDownload.
enum ClientDownloadFlag { kClientAllowsDownloads = 0x1, kClientRefusesHttp = 0x2, kClientRefusesUdp = 0x4 };

/// At the end of a game state. Workshop items come first.
void CL_StartDownloads();
/// Finds the missing paks, and starts on the first or loads the level.
void CL_InitDownloads();
/// Starts on the next pak; after the last, mounts them and asks for the game state again.
void CL_NextDownload();
/// Stops whatever is being fetched for the connection, and removes what it has written.
void CL_AbortDownloads();

/// Puts a pak that has arrived whole in its place. If it is not one that the server listed, it is deleted and that is
/// a drop error.
void CL_InstallDownloadedPak(const char* temporaryName, const char* localName);

#pragma once

// Fetches one pak from cl_dlURL while the client goes on with what it is doing.

/// The commands "download" and "dlmap".
void CL_Download_f();
/// `command` is one of those two. An automatic download is one that a level waits for. True when it started.
bool CL_BeginMapDownload(const char* command, const char* name, bool automatic);

/// Every "%1" of the template stands for the name, and the server then names the file; without one the name is
/// appended. With `showProgress` the download reports through the download cvars.
bool Com_DL_Begin(const char* name, const char* urlTemplate, bool showProgress);
/// Once a frame.
void Com_DL_Perform();
/// Stops the download, and removes what it has written.
void Com_DL_Cleanup();

bool Com_DL_InProgress();
bool Com_DL_ShowsProgress();
/// A line for the console; empty without a download.
const char* Com_DL_ProgressText();

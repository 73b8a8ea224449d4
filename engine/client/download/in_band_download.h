#pragma once

struct msg_t;

// Fetches a pak from the game server itself, in blocks that travel in its messages.

void CL_BeginDownload(const char* localName, const char* remoteName);
/// Reads one block. False when the rest of the message cannot be read.
bool CL_ParseDownload(msg_t& msg);
/// Forgets the download, if there is one, and deletes what has arrived of it.
void CL_DiscardInBandDownload();

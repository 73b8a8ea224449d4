#pragma once

/// Queues a command for the server; nothing without one. A full queue is a drop error, but with `force` the last slot
/// may be used too: the client is leaving.
void CL_AddReliableCommand(const char* text, bool force = false);

/// Takes the current command, which nothing here knows, to the server.
void CL_RelayCommandToServer(const char* line);

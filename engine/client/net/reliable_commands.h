#pragma once

/// Queues a command for the server; nothing without one. A full queue is a drop error. `force` is for the last words
/// of a client that is leaving: they then take the place of the newest command.
void CL_AddReliableCommand(const char* text, bool force = false);

/// Takes the current command, which nothing here knows, to the server.
void CL_RelayCommandToServer(const char* line);

/// Tells the server that the client is gone, without waiting for an answer.
void CL_SendDisconnect();

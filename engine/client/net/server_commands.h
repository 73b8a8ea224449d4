#pragma once

struct msg_t;

// The server's reliable commands, from their arrival until the client game runs them.

void CL_ParseCommandString(msg_t& msg);
/// A new game state makes the stored changes to configstrings void.
void CL_SuppressConfigstringCommands();

/// Makes a stored command the current one, and does the engine's share of it. True when the client game should run it.
bool CL_GetServerCommand(int number);

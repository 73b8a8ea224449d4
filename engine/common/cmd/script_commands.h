#pragma once

/// Registers "exec", "vstr", "wait", "echo" and "cmdlist".
void Cmd_AddScriptCommands();

/// Puts a script at the front of the command buffer. False when there is no such file.
bool Cmd_InsertScript(const char* path);
/// The completer of a command whose first argument is a script.
void Cmd_CompleteScriptName(const char* line, int argumentNumber);

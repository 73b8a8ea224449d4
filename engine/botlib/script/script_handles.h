#pragma once

#include "abi/bot/script_token.h"

// The precompiler as the game modules use it, with sources known by the numbers 1 to 63. Each result is 0 on failure.

/// Takes what would follow "#define". Sources that are opened from now on know the macro.
int Script_AddGlobalDefine(const char* text);
void Script_FreeGlobalDefines();

/// The name is a full game path, and so are those of the file's includes.
int Script_OpenSource(const char* fileName);
int Script_CloseSource(int handle);
/// The token is empty at the end of the text and after an error.
int Script_ReadToken(int handle, ScriptToken& token);
/// The name of the file that was opened, in kScriptFileNameSize characters, and the line of the file being read.
int Script_SourcePosition(int handle, char* fileName, int& line);

/// Prints an error for each source that has not been closed.
void Script_ReportOpenSources();

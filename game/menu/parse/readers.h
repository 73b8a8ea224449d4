#pragma once

#include "abi/bot/script_token.h"
#include "base/compiler.h"
#include "game/menu/records.h"

// The values that follow a keyword. Each reader is false at the end of the source and for a value of the wrong form.

bool Script_NextToken(int source, ScriptToken& token);
/// Whether the token is this punctuation, and not a quoted text that looks like it.
bool Script_IsMark(const ScriptToken& token, char mark);
bool Script_ReadOpeningBrace(int source);

/// The text is interned, and null when the string pool is full.
bool Script_ReadString(int source, const char*& text);
bool Script_ReadInt(int source, int32_t& value);
bool Script_ReadFloat(int source, float& value);
bool Script_ReadVec4(int source, Color& colour);
bool Script_ReadVec4(int source, MenuRect& rect);
/// Flattens the tokens between two braces into one line of text.
bool Script_ReadScriptBlock(int source, const char*& script);

// These read a name and register it with the host.
bool Script_ReadShader(int source, ShaderHandle& shader);
bool Script_ReadSound(int source, SoundHandle& sound);

/// Prints a message with the source's file name and line.
void Script_Error(int source, const char* format, ...) ZARN_PRINTF(2, 3);

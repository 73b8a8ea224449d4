#pragma once

#include "base/compiler.h"
#include "engine/botlib/script/token.h"

// Reads a file token by token, through its includes, defines and conditional blocks.

struct SourceRecord;

struct SourceDeleter {
    void operator()(SourceRecord* source) const;
};
using SourcePtr = std::unique_ptr<SourceRecord, SourceDeleter>;

/// The folder in front of every file that a source opens or includes.
void Source_SetBaseFolder(std::string_view folder);
/// Null, without a message, when the file cannot be read.
SourcePtr Source_Load(std::string_view path);
/// Opens one of the library's own files, and reports it when there is none.
SourcePtr Source_LoadBotFile(const char* fileName);

/// False at the end of the text, and after an error. Strings that follow each other come as one.
bool Source_ReadToken(SourceRecord& source, TokenRecord& token);
/// Whether a read has ended on an error and not at the end of the text, so that what was read may be cut short.
bool Source_MetError(const SourceRecord& source);
/// The token that was handed out last will be read again.
void Source_UnreadLastToken(SourceRecord& source);
/// Takes the next token only when it is this text.
bool Source_CheckString(SourceRecord& source, std::string_view text);

// These read a token, and report an error when there is none or it is not the one wanted.
bool Source_ExpectAny(SourceRecord& source, TokenRecord& token);
bool Source_ExpectString(SourceRecord& source, std::string_view text);
/// A number must have all the subtype's flags, and a punctuation the very subtype.
bool Source_ExpectKind(SourceRecord& source, ScriptTokenKind kind, int subtype, TokenRecord& token);
/// Gives a string without its quotes.
bool Source_ExpectText(SourceRecord& source, BotString& text);
bool Source_ExpectInteger(SourceRecord& source, int& value);
/// Any number.
bool Source_ExpectFloat(SourceRecord& source, float& value);
/// Skips to the "}" that closes a "{" which has just been read.
bool Source_SkipBlock(SourceRecord& source);

/// These print with the name and line of the file being read. An error is always false, for its caller to return.
bool Source_Error(const SourceRecord& source, const char* format, ...) ZARN_PRINTF(2, 3);
void Source_Warning(const SourceRecord& source, const char* format, ...) ZARN_PRINTF(2, 3);

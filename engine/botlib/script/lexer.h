#pragma once

#include "base/compiler.h"
#include "engine/botlib/script/token.h"

// Cuts one text into tokens. It knows nothing of directives and macros.

enum LexFlag {
    kLexNoErrors = 0x1,  ///< They still fail the read, but are not printed.
    kLexNoWarnings = 0x2,
    kLexNoStringJoining = 0x4,
    kLexNoEscapes = 0x8,
    kLexPrimitive = 0x10,  ///< Whatever is neither quoted nor a number runs to the next white space or ';'.
};

/// One text being read.
struct ScriptRecord {
    BotString fileName;  ///< As it was asked for, without the base folder.
    BotString text;
    size_t position = 0;
    int line = 1;
    int flags = 0;        ///< LexFlag bits.
    bool failed = false;  ///< The last read met an error, not the end of the text.
};

/// The folder in front of every file name, or none.
void Lex_SetBaseFolder(std::string_view folder);

/// Null, without a message, when the file cannot be read.
BotPtr<ScriptRecord> Lex_LoadFile(std::string_view name);
BotPtr<ScriptRecord> Lex_LoadMemory(std::string_view text, std::string_view name);
inline void Lex_SetFlags(ScriptRecord& script, int flags) { script.flags = flags; }

/// False at the end of the text, and after an error.
bool Lex_ReadToken(ScriptRecord& script, TokenRecord& token);
/// Reads a token, and reports an error unless it is of the kind: with all the subtype's flags when it is a number,
/// and the very subtype when it is a punctuation.
bool Lex_ExpectKind(ScriptRecord& script, ScriptTokenKind kind, int subtype, TokenRecord& token);
inline bool Lex_AtEnd(const ScriptRecord& script) { return script.position >= script.text.size(); }

/// These print with the script's name and line.
void Lex_Error(const ScriptRecord& script, const char* format, ...) ZARN_PRINTF(2, 3);
void Lex_Warning(const ScriptRecord& script, const char* format, ...) ZARN_PRINTF(2, 3);

/// Folds each run of slashes and backslashes into one backslash.
void Lex_NormalisePath(BotString& path);

/*
 * Turns the raw tokens of a stack of scripts into the stream that callers read.
 * Source_ReadRawToken takes put-back and macro-made tokens first, then the innermost file, and
 * drops to the including file when that one ends. ReadExpanded sits on top of it, running
 * directives, dropping skipped tokens and expanding macros; Source_ReadToken then joins adjacent
 * strings and remembers the token. The Source_Expect functions build on that and print an error
 * when the token does not fit.
 */
#include "engine/botlib/script/source.h"

#include "base/text/format.h"
#include "engine/botlib/script/source_record.h"
#include "engine/botlib/support/host.h"

namespace {

constexpr char kBotFolder[] = "botfiles";
// With 64 bytes of overhead each, 65536 tokens without text fill this limit exactly, and one more
// is an error.
constexpr size_t kTokenSpaceBytes = 4 << 20;
/// What a token is charged besides its text: the same on every target.
constexpr size_t kTokenOverheadBytes = 64;

// Must run before the ended script is popped, since Source_PopCondition matches blocks by the
// depth of the script stack.
void CloseOpenConditions(SourceRecord& source) {
    for (ConditionRecord condition; Source_PopCondition(source, condition);) Source_Warning(source, "missing #endif");
}

/// The next token that is meant for the caller.
bool ReadExpanded(SourceRecord& source, TokenRecord& token) {
    while (Source_ReadRawToken(source, token)) {
        bool succeeded = true;
        // Directives are looked at even while skipping, or the #else or #endif that ends a skipped
        // block would never be seen.
        if (token.Is(kPunctHash) || token.Is(kPunctPaste)) {
            succeeded = Source_RunDirective(source);
        } else if (token.Is(kPunctDollar)) {
            succeeded = Source_RunDollarDirective(source);
        } else if (source.skipCount == 0) {
            const DefineRecord* const define = token.kind == kScriptName ? source.defines.Find(token.text) : nullptr;
            if (!define) return true;
            // The macro's tokens come round this loop again, so macros inside them are expanded
            // too.
            succeeded = Source_ExpandDefine(source, *define);
        }
        if (!succeeded) source.failed = true;
    }
    return false;
}

bool JoinFollowingStrings(SourceRecord& source, TokenRecord& string) {
    for (TokenRecord next; ReadExpanded(source, next);) {
        if (next.kind != kScriptString) {
            Source_UnreadToken(source, std::move(next));
            break;
        }
        if (!Lex_AppendString(string, next)) return Source_Error(source, "string longer than MAX_TOKEN %d", MAX_TOKEN);
    }
    return true;
}

}  // namespace

void SourceDeleter::operator()(SourceRecord* source) const { BotDeleter()(source); }

void Source_SetBaseFolder(std::string_view folder) { Lex_SetBaseFolder(folder); }

SourcePtr Source_FromScript(BotPtr<ScriptRecord> script) {
    SourcePtr source(BotLib_New<SourceRecord>().release());
    source->scripts.push_back(std::move(script));
    return source;
}

SourcePtr Source_Load(std::string_view path) {
    BotPtr<ScriptRecord> script = Lex_LoadFile(path);
    if (!script) return nullptr;
    SourcePtr source = Source_FromScript(std::move(script));
    source->defines = Source_GlobalDefines();
    return source;
}

SourcePtr Source_LoadBotFile(const char* fileName) {
    Source_SetBaseFolder(kBotFolder);
    SourcePtr source = Source_Load(fileName);
    if (!source) BotLib_Error("couldn't load %s\n", fileName);
    return source;
}

bool Source_ReadRawToken(SourceRecord& source, TokenRecord& token) {
    if (source.failed) return false;
    if (!source.pending.empty()) {
        token = std::move(source.pending.back());
        source.pending.pop_back();
        return true;
    }
    // Pending is empty here, so all macro output has been used up. Macros that keep feeding each
    // other never get this far, and their sum grows to the limit.
    source.expandedBytes = 0;
    while (!Lex_ReadToken(source.Script(), token)) {
        source.failed = source.Script().failed;
        if (source.failed) return false;
        CloseOpenConditions(source);
        // The opened file itself is never popped, so Script() stays valid after the end.
        if (source.scripts.size() == 1) return false;
        source.scripts.pop_back();
    }
    return true;
}

// The first token must not cross a line. After a backslash the next may cross one, so a backslash
// followed by an empty line ends the directive.
bool Source_ReadLine(SourceRecord& source, TokenRecord& token) {
    for (int linesAllowed = 0; Source_ReadRawToken(source, token); linesAllowed = 1) {
        if (token.linesCrossed > linesAllowed) {
            Source_UnreadToken(source, std::move(token));
            return false;
        }
        if (!token.Is(kPunctBackslash)) return true;
    }
    return false;
}

bool Source_ChargeToken(SourceRecord& source, size_t& sum, const TokenRecord& token) {
    sum += kTokenOverheadBytes + token.text.size();
    if (sum <= kTokenSpaceBytes) return true;
    // Source_ReadToken clears the failure, so leftover tokens would carry on the runaway expansion
    // at the next read.
    source.pending.clear();
    return Source_Error(source, "out of token space");
}

void Source_PushCondition(SourceRecord& source, bool isElse, bool skips) {
    source.conditions.push_back({isElse, skips, source.scripts.size()});
    // Skips nest: two skipping blocks count 2, and closing the inner one leaves 1, which still
    // drops tokens.
    source.skipCount += skips;
}

bool Source_PopCondition(SourceRecord& source, ConditionRecord& condition) {
    if (source.conditions.empty() || source.conditions.back().scriptDepth != source.scripts.size()) return false;
    condition = source.conditions.back();
    source.conditions.pop_back();
    source.skipCount -= condition.skips;
    return true;
}

bool Source_ReadToken(SourceRecord& source, TokenRecord& token) {
    if (!ReadExpanded(source, token) || (token.kind == kScriptString && !JoinFollowingStrings(source, token))) {
        // The failure is told once and then cleared so that reading can go on, while metError
        // stays set.
        source.metError |= source.failed;
        source.failed = false;
        token = {};
        return false;
    }
    source.lastToken = token;
    return true;
}

bool Source_MetError(const SourceRecord& source) { return source.metError; }

// Call it only after a read that succeeded, and once: a failed read leaves an older token here,
// and a second call puts the same one back twice.
void Source_UnreadLastToken(SourceRecord& source) { Source_UnreadToken(source, source.lastToken); }

bool Source_CheckString(SourceRecord& source, std::string_view text) {
    TokenRecord token;
    if (!Source_ReadToken(source, token)) return false;
    if (token.Is(text)) return true;
    Source_UnreadLastToken(source);
    return false;
}

bool Source_ExpectAny(SourceRecord& source, TokenRecord& token) {
    return Source_ReadToken(source, token) || Source_Error(source, "couldn't read expected token");
}

bool Source_ExpectString(SourceRecord& source, std::string_view text) {
    TokenRecord token;
    if (!Source_ReadToken(source, token)) {
        return Source_Error(source, "couldn't find expected %.*s", ZARN_VIEW_ARGS(text));
    }
    return token.Is(text) || Source_Error(source, "expected %.*s, found %s", ZARN_VIEW_ARGS(text), token.Text());
}

bool Source_ExpectKind(SourceRecord& source, ScriptTokenKind kind, int subtype, TokenRecord& token) {
    if (!Source_ExpectAny(source, token)) return false;
    const BotString problem = Lex_DescribeMismatch(token, kind, subtype);
    if (!problem.empty()) return Source_Error(source, "%s", problem.c_str());
    return kind != kScriptPunctuation || token.subtype == subtype || Source_Error(source, "found %s", token.Text());
}

bool Source_ExpectText(SourceRecord& source, BotString& text) {
    TokenRecord token;
    if (!Source_ExpectKind(source, kScriptString, 0, token)) return false;
    text = Lex_StripDoubleQuotes(token.text);
    return true;
}

bool Source_ExpectInteger(SourceRecord& source, int& value) {
    TokenRecord token;
    if (!Source_ExpectKind(source, kScriptNumber, kNumberInteger, token)) return false;
    value = token.intValue;
    return true;
}

bool Source_ExpectFloat(SourceRecord& source, float& value) {
    TokenRecord token;
    // Subtype 0 asks for no flags, so 3 is taken as well as 3.5.
    if (!Source_ExpectKind(source, kScriptNumber, 0, token)) return false;
    value = token.floatValue;
    return true;
}

bool Source_SkipBlock(SourceRecord& source) {
    TokenRecord token;
    // For "a { b } }" the depth goes 1, 2, 2, 1, 0, and the last brace is consumed.
    for (int depth = 1; depth > 0; depth += token.Is(kPunctOpenBrace) - token.Is(kPunctCloseBrace)) {
        if (!Source_ExpectAny(source, token)) return false;
    }
    return true;
}

// This only prints: it does not set source.failed, so the caller must pass the false on. The text
// goes through "%s" so that a percent sign in a token is not taken as a format.
bool Source_Error(const SourceRecord& source, const char* format, ...) {
    char text[MAX_TOKEN];
    ZARN_FORMAT_INTO(text, format);
    Lex_Error(source.Script(), "%s", text);
    return false;
}

void Source_Warning(const SourceRecord& source, const char* format, ...) {
    char text[MAX_TOKEN];
    ZARN_FORMAT_INTO(text, format);
    Lex_Warning(source.Script(), "%s", text);
}

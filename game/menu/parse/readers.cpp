/*
 * Turns the tokens of the host's precompiler into numbers, colours, strings, scripts and asset
 * handles. Each reader takes its tokens through Script_NextToken and returns false when one is
 * missing or of the wrong kind. Tokens are not put back, so after a failure the source stands past
 * the token that caused it. Text is interned before it is handed out, because the token that holds
 * it is a local.
 */
#include "game/menu/parse/readers.h"

#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/pools.h"

namespace {

/// A number with an optional minus before it, taken from the token's field for its kind.
template <typename Number>
bool ReadNumber(int source, const char* kindName, Number ScriptToken::*field, Number& value) {
    ScriptToken token;
    if (!Script_NextToken(source, token)) return false;
    // The minus is a token of its own, so -5 arrives as a mark and then the number 5.
    const bool negative = Script_IsMark(token, '-');
    if (negative && !Script_NextToken(source, token)) return false;
    if (token.kind != kScriptNumber) {
        Script_Error(source, "expected %s but found %s\n", kindName, token.text);
        return false;
    }
    // Written only on success, so a failed read leaves the caller's value as it was.
    value = negative ? -(token.*field) : token.*field;
    return true;
}

// Stops at the first failure, with the values before it already written: "1 0 x" changes the first
// two and leaves the others.
bool ReadFloats(int source, std::initializer_list<float*> values) {
    for (float* value : values) {
        if (!Script_ReadFloat(source, *value)) return false;
    }
    return true;
}

}  // namespace

bool Script_NextToken(int source, ScriptToken& token) { return menuHost->readToken(source, &token); }

bool Script_IsMark(const ScriptToken& token, char mark) {
    // A quoted "}" is a string and not a mark, so it cannot close a block. An empty text fails at
    // its first character, before the second is looked at.
    return token.kind != kScriptString && token.text[0] == mark && token.text[1] == '\0';
}

bool Script_ReadOpeningBrace(int source) {
    ScriptToken token;
    return Script_NextToken(source, token) && Script_IsMark(token, '{');
}

bool Script_ReadString(int source, const char*& text) {
    ScriptToken token;
    if (!Script_NextToken(source, token)) return false;
    text = Menu_InternString(token.text);
    return true;
}

bool Script_ReadInt(int source, int32_t& value) { return ReadNumber(source, "integer", &ScriptToken::intValue, value); }

bool Script_ReadFloat(int source, float& value) { return ReadNumber(source, "float", &ScriptToken::floatValue, value); }

bool Script_ReadVec4(int source, Color& colour) {
    return ReadFloats(source, {&colour.r, &colour.g, &colour.b, &colour.a});
}

bool Script_ReadVec4(int source, MenuRect& rect) { return ReadFloats(source, {&rect.x, &rect.y, &rect.w, &rect.h}); }

bool Script_ReadScriptBlock(int source, const char*& script) {
    constexpr size_t kRoomAroundToken = 4;  // Two quotes, a blank and the terminator.
    if (!Script_ReadOpeningBrace(source)) return false;

    char text[kMaxMenuScript];
    size_t length = 0;
    for (ScriptToken token; Script_NextToken(source, token);) {
        // The first unquoted closing brace ends the script, so blocks do not nest.
        if (Script_IsMark(token, '}')) {
            script = Menu_InternString({text, length});
            return true;
        }
        const size_t tokenLength = std::strlen(token.text);
        // Tested before writing, with room for the token and all that may surround it, so that
        // B_Format never has to cut a token short.
        if (length + tokenLength + kRoomAroundToken >= sizeof text) {
            Script_Error(source, "menu script exceeds buffer");
            return false;
        }
        // Longer tokens and strings get quotes, while a single mark such as a semicolon stays bare
        // and can still be told from text. The input play "x" ; is stored as "play" "x" ; with a
        // blank after each token.
        const bool quoted = token.kind == kScriptString || tokenLength > 1;
        length += B_Format(std::span(text).subspan(length), quoted ? "\"%s\" " : "%s ", token.text);
    }
    return false;
}

bool Script_ReadShader(int source, ShaderHandle& shader) {
    ScriptToken token;
    if (!Script_NextToken(source, token)) return false;
    shader = menuHost->registerShader(token.text);
    return true;
}

bool Script_ReadSound(int source, SoundHandle& sound) {
    ScriptToken token;
    if (!Script_NextToken(source, token)) return false;
    sound = menuHost->registerSound(token.text, false);
    return true;
}

void Script_Error(int source, const char* format, ...) {
    char message[kMaxStringChars];
    ZARN_FORMAT_INTO(message, format);
    // Name and line start out printable, in case the host fills in neither.
    char fileName[kScriptFileNameSize] = "";
    int line = 0;
    menuHost->sourceLine(source, fileName, &line);
    Menu_Print(B_FormatTemp("^1ERROR: %s, line %d: %s\n", fileName, line, message));
}

/*
 * Evaluates the parenthesised condition of a script's conditional line. The caller has already
 * read the opening parenthesis. Terms are read one by one, and the token that ends a term stays in
 * the cursor, where the main loop takes it as the joint to the next term or as the end. A syntax
 * error is reported and makes the evaluation return false, which is separate from a condition that
 * does not hold.
 */
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/shaders/script_reader.h"

namespace {

using enum TokenKind;

struct Operand {
    // Starts empty and unquoted, which is what a term without a comparison is compared against.
    char text[256] = "";
    bool quoted = false;
};

TokenKind NextKind(ScriptReader& in) {
    B_NextOperatorToken(in.cursor, false);
    return in.cursor.kind;
}

void R_ExpandConditionVariable(const char* name, std::span<char> out) {
    if (B_SameTextNoCase(name, "vid_width")) {
        B_Format(out, "%i", display.config.videoWidth);
    } else if (B_SameTextNoCase(name, "vid_height")) {
        B_Format(out, "%i", display.config.videoHeight);
    } else {
        services.CopyCvarString(name, out.data(), static_cast<int>(out.size()));
    }
}

bool ReadOperand(ScriptReader& in, Operand& operand, const char* side) {
    const TokenKind kind = NextKind(in);
    if (kind != kWord && kind != kQuoted) {
        R_Warn("WARNING: expecting %s for condition in shader %s\n", side, in.shader.name);
        return false;
    }
    operand.quoted = kind == kQuoted;
    // A quoted operand is taken literally, so "$name" in quotes is not expanded.
    if (!operand.quoted && in.cursor.token[0] == '$') {
        R_ExpandConditionVariable(in.cursor.token + 1, operand.text);
    } else {
        B_strncpyz(operand.text, in.cursor.token);
    }
    return true;
}

// Depends on the comparison kinds lying next to each other in TokenKind, from kEqual to
// kLessOrEqual.
bool IsComparison(TokenKind kind) { return kind >= kEqual && kind <= kLessOrEqual; }
bool EndsTerm(TokenKind kind) { return kind == kAnd || kind == kOr || kind == kCloseParenthesis; }

bool Compare(const Operand& left, TokenKind comparison, const Operand& right) {
    // One quoted side is enough to compare both as text. Unquoted, 10 is greater than 9, but "10"
    // sorts before "9".
    const std::strong_ordering order = left.quoted || right.quoted
                                           ? std::string_view(left.text) <=> std::string_view(right.text)
                                           : B_TextToInt(left.text) <=> B_TextToInt(right.text);
    switch (comparison) {
        case kEqual: return order == 0;
        case kGreater: return order > 0;
        case kGreaterOrEqual: return order >= 0;
        case kLess: return order < 0;
        case kLessOrEqual: return order <= 0;
        default: return order != 0;
    }
}

/// Leaves the token that follows the term in the cursor.
bool EvaluateTerm(ScriptReader& in, bool& value) {
    Operand left;
    Operand right;
    if (!ReadOperand(in, left, "lvalue")) return false;
    const TokenKind next = NextKind(in);
    if (EndsTerm(next)) {
        // A lone operand holds if it differs from the empty one. A quoted operand thus holds if it
        // has any text, and an unquoted one is compared as a number.
        value = Compare(left, kNotEqual, right);
        return true;
    }
    if (!IsComparison(next)) {
        R_Warn("WARNING: unexpected operator '%s' for comparison in shader %s\n", in.cursor.token, in.shader.name);
        return false;
    }
    if (!ReadOperand(in, right, "rvalue")) return false;
    value = Compare(left, next, right);
    if (EndsTerm(NextKind(in))) return true;
    R_Warn("WARNING: expecting ')' in shader %s\n", in.shader.name);
    return false;
}

}  // namespace

bool R_EvaluateShaderCondition(ScriptReader& in, bool& result) {
    // Strictly from left to right: "&&" binds no tighter than "||".
    result = false;
    // Starting with kOr and false makes the first term the initial result. For 1 || 0 && 0 the
    // result goes true, true, false. Later terms are read even when they cannot change the result,
    // because their tokens must be consumed.
    for (TokenKind joint = kOr; joint != kCloseParenthesis; joint = in.cursor.kind) {
        bool term = false;
        if (!EvaluateTerm(in, term)) return false;
        result = joint == kAnd ? result && term : result || term;
    }
    return true;
}

/*
 * Runs the # and $ directives of a script. RunFromTable reads the name after the sign and calls
 * the matching function from a table, which reads its own operands from the source. The
 * conditionals push and pop conditions that the source keeps, and skipCount tells #include,
 * #define and #undef to do nothing inside skipped text. The eval directives put their result back
 * as tokens to be read next.
 */
#include <algorithm>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/botlib/script/expression.h"
#include "engine/botlib/script/source_record.h"

namespace {

/// Reads the name of an include from after its "<".
bool ReadBracketedName(SourceRecord& source, BotString& name) {
    TokenRecord token;
    bool closed = false;
    // The name is glued together from tokens, so blanks inside it are lost: <my file.h> gives
    // myfile.h. Without a closing > the name stops at the end of the line and is still used, after
    // a warning.
    while (!closed && Source_ReadRawToken(source, token)) {
        if (token.linesCrossed > 0) {
            Source_UnreadToken(source, token);
            break;
        }
        // The lexer may join > with what follows into a longer operator, so only the first
        // character is compared.
        closed = token.kind == kScriptPunctuation && token.text.starts_with('>');
        // The count never falls below zero, because the name starts empty and stops growing at
        // kMaxGamePath - 1 characters.
        if (!closed) name.append(token.text, 0, kMaxGamePath - 1 - name.size());
    }
    if (!closed) Source_Warning(source, "#include missing trailing >");
    return !name.empty() || Source_Error(source, "#include without file name between < >");
}

bool ReadIncludeName(SourceRecord& source, BotString& name) {
    TokenRecord token;
    if (Source_ReadRawToken(source, token)) {
        if (token.linesCrossed > 0) {
            // It belongs to the next line, which is read as usual.
            Source_UnreadToken(source, std::move(token));
        } else if (token.Is(kPunctLess)) {
            return ReadBracketedName(source, name);
        } else if (token.kind == kScriptString) {
            name = Lex_StripDoubleQuotes(token.text);
            return true;
        }
    }
    return Source_Error(source, "#include without file name");
}

/// A normalised path that is relative to the base folder and never climbs out of it, nor names a drive.
bool StaysInGameFolders(std::string_view path) {
    constexpr char kSeparator = '\\';
    if (path.starts_with(kSeparator) || path.find(':') != path.npos) return false;
    // Whole components are compared, so maps\..\x.h is refused and a..b\x.h is not.
    while (!path.empty()) {
        if (B_TakeUntil(path, kSeparator) == "..") return false;
    }
    return true;
}

bool IsBeingRead(const SourceRecord& source, std::string_view normalisedPath) {
    return std::any_of(source.scripts.begin(), source.scripts.end(), [&](const BotPtr<ScriptRecord>& script) {
        BotString path = script->fileName;
        Lex_NormalisePath(path);
        return B_SameTextNoCase(path, normalisedPath);
    });
}

bool Include(SourceRecord& source) {
    if (source.skipCount > 0) return true;
    BotString path;
    if (!ReadIncludeName(source, path)) return false;
    Lex_NormalisePath(path);

    if (IsBeingRead(source, path)) {
        // The error is reported, but the directive counts as done and reading goes on without the
        // file.
        Source_Error(source, "%s recursively included", path.c_str());
        return true;
    }
    // A path that leaves the game folders is never opened and gets the same message as a missing
    // file.
    BotPtr<ScriptRecord> script = StaysInGameFolders(path) ? Lex_LoadFile(path) : nullptr;
    if (!script) return Source_Error(source, "file %s not found", path.c_str());
    source.scripts.push_back(std::move(script));
    return true;
}

bool Define(SourceRecord& source) { return source.skipCount > 0 || Source_ReadDefine(source); }

bool Undefine(SourceRecord& source) {
    if (source.skipCount > 0) return true;
    TokenRecord name;
    if (!Source_ReadLine(source, name)) return Source_Error(source, "undef without name");
    if (name.kind != kScriptName) {
        Source_UnreadToken(source, name);
        return Source_Error(source, "expected name, found %s", name.Text());
    }
    source.defines.Remove(name.text);
    return true;
}

// Unlike #define, this pays no heed to skipCount: a condition inside skipped text must be pushed
// too, or its #endif would pop the one around it. After an error nothing is pushed.
bool If(SourceRecord& source) {
    const auto value = Source_Evaluate(source, ExpressionForm::kRestOfLine, ExpressionMode::kInteger);
    if (value) Source_PushCondition(source, false, value->integer == 0);
    return value.has_value();
}

// One body serves #ifdef and #ifndef: the branch is skipped when the name's state differs from the
// wanted one. For #ifndef with an unknown name both are false, so the branch is read.
template <bool WantsDefined>
bool IfDefined(SourceRecord& source) {
    TokenRecord name;
    if (!Source_ReadLine(source, name)) return Source_Error(source, "#ifdef without name");
    if (name.kind != kScriptName) {
        Source_UnreadToken(source, name);
        return Source_Error(source, "expected name after #ifdef, found %s", name.Text());
    }
    const bool defined = source.defines.Find(name.text) != nullptr;
    Source_PushCondition(source, false, defined != WantsDefined);
    return true;
}

/// Unlike in C, it does not matter whether an earlier branch was taken.
bool ElseIf(SourceRecord& source) {
    // The earlier condition is popped and If pushes a new one in its place, so the stack keeps its
    // depth and one #endif closes the whole chain.
    ConditionRecord previous;
    if (!Source_PopCondition(source, previous) || previous.isElse) return Source_Error(source, "misplaced #elif");
    return If(source);
}

/// Unlike in C, it is the opposite of the one branch before it.
bool Else(SourceRecord& source) {
    ConditionRecord previous;
    if (!Source_PopCondition(source, previous)) return Source_Error(source, "misplaced #else");
    if (previous.isElse) return Source_Error(source, "#else after #else");
    // After "#if 1" and "#elif 0" the popped condition is that of the #elif, which skips, so this
    // branch is read.
    Source_PushCondition(source, true, !previous.skips);
    return true;
}

bool EndIf(SourceRecord& source) {
    ConditionRecord previous;
    return Source_PopCondition(source, previous) || Source_Error(source, "misplaced #endif");
}

bool Line(SourceRecord& source) { return Source_Error(source, "#line directive not supported"); }

bool Error(SourceRecord& source) {
    TokenRecord token;
    const bool hasText = Source_ReadRawToken(source, token);
    return Source_Error(source, "#error directive: %s", hasText ? token.Text() : "");
}

bool Pragma(SourceRecord& source) {
    Source_Warning(source, "#pragma directive not supported");
    for (TokenRecord token; Source_ReadLine(source, token);) {
    }
    return true;
}

/// The number token of a value without its sign.
TokenRecord MagnitudeToken(ExpressionValue value, ExpressionMode mode) {
    TokenRecord token = {.kind = kScriptNumber, .subtype = kNumberDecimal | kNumberLong};
    char text[MAX_TOKEN];
    if (mode == ExpressionMode::kInteger) {
        token.subtype |= kNumberInteger;
        // The subtraction wraps, so -2147483648 keeps its bits, and read as unsigned they are the
        // magnitude 2147483648 that goes into the text and the float.
        token.intValue = value.integer < 0 ? B_WrappingSub(0, value.integer) : value.integer;
        token.floatValue = static_cast<float>(static_cast<uint32_t>(token.intValue));
        B_Format(text, "%u", static_cast<unsigned>(token.intValue));
    } else {
        token.subtype |= kNumberFloat;
        token.floatValue = B_AbsFloat(value.real);
        token.intValue = B_FloatToInt(token.floatValue);
        // The text has two decimals while floatValue keeps the full value: 3.14159 is written
        // 3.14.
        B_Format(text, "%1.2f", token.floatValue);
    }
    token.text = text;
    return token;
}

/// Makes the value of an expression the next thing to be read.
template <ExpressionForm Form, ExpressionMode Mode>
bool Evaluate(SourceRecord& source) {
    const auto value = Source_Evaluate(source, Form, Mode);
    if (!value) return false;

    TokenRecord number = MagnitudeToken(*value, Mode);
    const int line = number.line = source.Script().line;
    Source_UnreadToken(source, std::move(number));
    // Number tokens carry no sign. The number is given back first and the minus after it, so that
    // the minus is read first: -5 comes out as - and then 5.
    if (Mode == ExpressionMode::kInteger ? value->integer < 0 : value->real < 0) {
        Source_UnreadToken(source, {.text = "-", .kind = kScriptPunctuation, .subtype = kPunctMinus, .line = line});
    }
    return true;
}

struct Directive {
    std::string_view name;
    bool (*run)(SourceRecord& source);
};

constexpr Directive kDirectives[] = {
    {"if", If},
    {"ifdef", IfDefined<true>},
    {"ifndef", IfDefined<false>},
    {"elif", ElseIf},
    {"else", Else},
    {"endif", EndIf},
    {"include", Include},
    {"define", Define},
    {"undef", Undefine},
    {"line", Line},
    {"error", Error},
    {"pragma", Pragma},
    {"eval", Evaluate<ExpressionForm::kRestOfLine, ExpressionMode::kInteger>},
    {"evalfloat", Evaluate<ExpressionForm::kRestOfLine, ExpressionMode::kFloat>},
};

// These end at their closing parenthesis and not at the end of the line, so more script text may
// follow them.
constexpr Directive kDollarDirectives[] = {
    {"evalint", Evaluate<ExpressionForm::kInParentheses, ExpressionMode::kInteger>},
    {"evalfloat", Evaluate<ExpressionForm::kInParentheses, ExpressionMode::kFloat>},
};

bool RunFromTable(SourceRecord& source, char sign, std::span<const Directive> directives) {
    TokenRecord name;
    if (!Source_ReadRawToken(source, name)) return Source_Error(source, "found %c without name", sign);
    if (name.linesCrossed > 0) {
        Source_UnreadToken(source, name);
        return Source_Error(source, "found %c at end of line", sign);
    }
    for (const Directive& directive : directives) {
        if (name.Is(directive.name)) return directive.run(source);
    }
    // After a $ the unknown word is given back and will be read as ordinary text.
    if (sign == '$') Source_UnreadToken(source, name);
    return Source_Error(source, "unknown precompiler directive %s", name.Text());
}

}  // namespace

bool Source_RunDirective(SourceRecord& source) { return RunFromTable(source, '#', kDirectives); }
bool Source_RunDollarDirective(SourceRecord& source) { return RunFromTable(source, '$', kDollarDirectives); }

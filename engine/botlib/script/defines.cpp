/*
 * Reads #define lines into records and replaces a use of a macro by its tokens. Source_ReadDefine
 * enters a record in the source's table and then fills in its parameters and body from the rest of
 * the line. Source_ExpandDefine collects the arguments of a use, and an Expansion then
 * substitutes, pastes and hands over, in that order. The result goes back to the source as pending
 * tokens, so macros inside it are met by whoever reads on.
 */
#include <algorithm>

#include "engine/botlib/script/source_record.h"

namespace {

constexpr size_t kMaxDefineParameters = 128;

using Arguments = BotVector<TokenList>;

/// The place of the parameter that the token names, or -1.
int ParameterIndex(const DefineRecord& define, const TokenRecord& token) {
    if (token.kind != kScriptName) return -1;
    const auto found = std::find(define.parameters.begin(), define.parameters.end(), token.text);
    return found == define.parameters.end() ? -1 : static_cast<int>(found - define.parameters.begin());
}

/// Reads from after the opening parenthesis.
bool ReadParameters(SourceRecord& source, DefineRecord& define) {
    TokenRecord token;
    do {
        if (!Source_ReadLine(source, token)) return Source_Error(source, "expected define parameter");
        // Tested only before the first parameter, so () is an empty list while (a,) fails as an
        // invalid parameter.
        if (define.parameters.empty() && token.Is(kPunctCloseParenthesis)) return true;
        if (token.kind != kScriptName) return Source_Error(source, "invalid define parameter");
        if (ParameterIndex(define, token) >= 0) return Source_Error(source, "two the same define parameters");
        if (!Source_ChargeToken(source, source.definedBytes, token)) return false;
        define.parameters.push_back(token.text);

        if (!Source_ReadLine(source, token)) return Source_Error(source, "define parameters not terminated");
    } while (token.Is(kPunctComma));
    return token.Is(kPunctCloseParenthesis) || Source_Error(source, "define not terminated");
}

bool ReadParametersAndBody(SourceRecord& source, DefineRecord& define) {
    TokenRecord token;
    bool more = Source_ReadLine(source, token);
    // Only a parenthesis that touches the name opens a parameter list. In "#define A (1)" the
    // space makes (1) the body; in "#define A(x) x" the list is read and the body is x.
    if (more && token.Is(kPunctOpenParenthesis) && !token.spaceBefore) {
        if (!ReadParameters(source, define)) return false;
        more = Source_ReadLine(source, token);
    }
    for (; more; more = Source_ReadLine(source, token)) {
        // The macro's own name is left out of its body, so an expansion can't bring it back
        // directly. The error is reported, but by itself it does not make the define fail.
        if (token.kind == kScriptName && token.Is(define.name)) {
            Source_Error(source, "recursive define (removed recursion)");
            continue;
        }
        if (!Source_ChargeToken(source, source.definedBytes, token)) return false;
        define.body.push_back(token);
    }
    const TokenList& body = define.body;
    if (!body.empty() && (body.front().Is(kPunctPaste) || body.back().Is(kPunctPaste))) {
        return Source_Error(source, "define with misplaced ##");
    }
    return true;
}

// The define must have at least one parameter, since the last argument is looked at below. Tokens
// are read raw, so the arguments may run over several lines.
bool ReadArguments(SourceRecord& source, const DefineRecord& define, Arguments& arguments) {
    const char* const name = define.name.c_str();
    TokenRecord token;
    if (!Source_ReadRawToken(source, token)) return Source_Error(source, "define %s missing parms", name);
    if (!token.Is(kPunctOpenParenthesis)) {
        Source_UnreadToken(source, std::move(token));
        return Source_Error(source, "define %s missing parms", name);
    }
    if (define.parameters.size() > kMaxDefineParameters) {
        return Source_Error(source, "define with more than %zu parameters", kMaxDefineParameters);
    }

    arguments.resize(define.parameters.size());
    size_t current = 0;
    size_t bytes = 0;
    for (int depth = 0; Source_ReadRawToken(source, token);) {
        if (depth == 0 && token.Is(kPunctCloseParenthesis)) {
            // A missing argument stays an empty list and expands to nothing. f(a) for two
            // parameters leaves the second list empty and draws the warning, but is accepted.
            if (arguments.back().empty()) Source_Warning(source, "too few define parms");
            return true;
        }
        if (depth == 0 && token.Is(kPunctComma)) {
            if (arguments[current].empty()) Source_Warning(source, "too many comma's");
            if (++current < arguments.size()) continue;
            Source_Warning(source, "define %s has too many parms", name);
            return false;
        }
        // Commas and parentheses inside nested parentheses belong to the argument. For f((a,b),c)
        // the depth is 1 at the first comma, so (a,b) becomes the first argument and c the second.
        depth += token.Is(kPunctOpenParenthesis) - token.Is(kPunctCloseParenthesis);
        if (!Source_ChargeToken(source, bytes, token)) return false;
        arguments[current].push_back(token);
    }
    return Source_Error(source, "define %s incomplete", name);
}

/// The tokens that one use of a macro makes.
class Expansion {
public:
    Expansion(SourceRecord& source, const DefineRecord& define, const Arguments& arguments)
        : source_(source), define_(define), arguments_(arguments) {}

    // The arguments go in as written; no macro in them is expanded here.
    bool Substitute() {
        for (size_t i = 0; i < define_.body.size(); ++i) {
            const TokenRecord& token = define_.body[i];
            if (!token.Is(kPunctHash)) {
                const TokenList* const argument = ArgumentAt(i);
                if (!(argument ? AddAll(*argument) : Add(token))) return false;
            } else if (const TokenList* const argument = ArgumentAt(i + 1)) {
                if (!AddAsString(*argument)) return false;
                ++i;
            } else {
                Source_Warning(source_, "stringizing operator without define parameter");
            }
        }
        return true;
    }

    /// Joins the tokens on both sides of each "##".
    bool Paste() {
        TokenList pasted;
        for (size_t i = 0; i < tokens_.size(); ++i) {
            // An empty argument can still leave a ## at either end: with x empty, "x ## y" becomes
            // "## y", and that ## is kept as an ordinary token. Elsewhere the right side joins the
            // last token of pasted, so a ## b ## c grows from a to ab to abc.
            if (!tokens_[i].Is(kPunctPaste) || pasted.empty() || i + 1 == tokens_.size()) {
                pasted.push_back(std::move(tokens_[i]));
            } else if (!Merge(pasted.back(), tokens_[++i])) {
                return Source_Error(source_, "can't merge %s with %s", pasted.back().Text(), tokens_[i].Text());
            }
        }
        tokens_ = std::move(pasted);
        return true;
    }

    // Pending tokens are taken from the end of the list, so these go on in reverse: a b c is
    // appended as c b a, and a is read first.
    void HandOver() {
        source_.pending.insert(source_.pending.end(), std::make_move_iterator(tokens_.rbegin()),
                               std::make_move_iterator(tokens_.rend()));
    }

private:
    static bool Merge(TokenRecord& left, const TokenRecord& right) {
        if (left.kind == kScriptString && right.kind == kScriptString) return Lex_AppendString(left, right);
        // A name may take a name or a number behind it, but a number can't stand on the left. foo
        // ## 12 gives foo12 with the subtype 5, since the subtype of a name is its length.
        if (left.kind != kScriptName || (right.kind != kScriptName && right.kind != kScriptNumber)) return false;
        if (left.text.size() + right.text.size() >= MAX_TOKEN) return false;
        left.text += right.text;
        left.subtype = static_cast<int32_t>(left.text.size());
        return true;
    }

    /// The argument that a token of the body stands for, if any.
    const TokenList* ArgumentAt(size_t bodyIndex) const {
        const int index = bodyIndex < define_.body.size() ? ParameterIndex(define_, define_.body[bodyIndex]) : -1;
        return index < 0 ? nullptr : &arguments_[static_cast<size_t>(index)];
    }

    bool Add(const TokenRecord& token) {
        if (!Source_ChargeToken(source_, source_.expandedBytes, token)) return false;
        // It stands on the line of the macro's name, which matters inside a directive.
        tokens_.emplace_back(token).linesCrossed = 0;
        return true;
    }

    bool AddAll(const TokenList& tokens) {
        return std::all_of(tokens.begin(), tokens.end(), [this](const TokenRecord& token) { return Add(token); });
    }

    bool AddAsString(const TokenList& tokens) {
        TokenRecord string = {.text = "\"", .kind = kScriptString, .line = source_.Script().line};
        // Nothing is put between the texts, so the argument a + b becomes "a+b".
        for (const TokenRecord& token : tokens) string.text += token.text;
        string.text += '"';
        if (string.text.size() >= MAX_TOKEN) return Source_Error(source_, "can't stringize tokens");
        string.subtype = static_cast<int32_t>(string.text.size());
        return Add(string);
    }

    SourceRecord& source_;
    const DefineRecord& define_;
    const Arguments& arguments_;
    TokenList tokens_;
};

}  // namespace

bool Source_ReadDefine(SourceRecord& source) {
    TokenRecord name;
    if (!Source_ReadLine(source, name)) return Source_Error(source, "#define without name");
    if (name.kind != kScriptName) {
        Source_UnreadToken(source, name);
        return Source_Error(source, "expected name after #define, found %s", name.Text());
    }
    if (source.defines.Find(name.text)) Source_Warning(source, "redefinition of %s", name.Text());
    if (!Source_ChargeToken(source, source.definedBytes, name)) return false;

    const auto define = BotLib_NewShared<DefineRecord>();
    define->name = name.text;
    // The record is shared with the table and filled in afterwards, so a define whose reading
    // fails stays there with what was read until then.
    source.defines.Add(define);
    return ReadParametersAndBody(source, *define);
}

bool Source_ExpandDefine(SourceRecord& source, const DefineRecord& define) {
    Arguments arguments;
    if (!define.parameters.empty() && !ReadArguments(source, define, arguments)) return false;

    Expansion expansion(source, define, arguments);
    // Nothing is handed over unless both steps succeed, so a failed use leaves no half-made tokens
    // pending.
    if (!expansion.Substitute() || !expansion.Paste()) return false;
    expansion.HandOver();
    return true;
}

/*
 * Parses a source by recursive descent with one token of lookahead: the cursor rests on the first
 * token not yet taken. Lists hold statements, statements hold terms, and a block is a list again.
 * Line numbers matter, as a statement ends with its line. Texts are kept as written; nothing is
 * computed here.
 */
#include "tools/datagen/script/syntax.h"

#include "base/text/tokens.h"

namespace datagen {
namespace {

constexpr std::string_view kPunctuation = "{}[];=";

class Parser {
public:
    Parser(const std::string& file, const std::string& text) : file_(file), cursor_(text.c_str()) { Advance(); }

    std::vector<Statement> ParseFile() {
        std::vector<Statement> statements = ParseList();
        if (!AtEnd()) Fail(Here(), "'}' closes nothing");
        return statements;
    }

private:
    void Advance() { B_NextTokenWithSeparators(cursor_, true, kPunctuation); }
    SourceLocation Here() const { return {file_, cursor_.line}; }
    bool AtEnd() const { return cursor_.kind == TokenKind::kEndOfText; }
    // A quoted "{" is text, so only an unquoted token counts as a mark.
    bool At(char mark) const { return cursor_.kind == TokenKind::kWord && cursor_.token[0] == mark; }

    bool Accept(char mark) {
        if (!At(mark)) return false;
        Advance();
        return true;
    }

    std::string TakeText(const char* expected) {
        const bool isMark =
            cursor_.kind == TokenKind::kWord && kPunctuation.find(cursor_.token[0]) != kPunctuation.npos;
        if (AtEnd() || isMark) Fail(Here(), "expected %s, not '%s'", expected, cursor_.token);
        std::string text = cursor_.token;
        Advance();
        return text;
    }

    Term ParseValue() {
        if (Accept('[')) {
            Term vector = {Term::Kind::kVector};
            while (vector.texts.size() < 3) vector.texts.push_back(TakeText("three numbers in a vector"));
            if (!Accept(']')) Fail(Here(), "expected ']' after three numbers, not '%s'", cursor_.token);
            return vector;
        }
        // Read before TakeText moves on to the next token.
        const Term::Kind kind = cursor_.kind == TokenKind::kQuoted ? Term::Kind::kQuoted : Term::Kind::kWord;
        return {kind, {TakeText("a value")}};
    }

    Term ParseTerm() {
        const SourceLocation where = Here();
        const Term first = ParseValue();
        // x=5 gives the text 5 under the key x. Only a plain word can be a key; after a quoted
        // text the '=' is left for the next TakeText to refuse.
        if (first.kind != Term::Kind::kWord || !Accept('=')) return first;
        // Else an option left empty at the end of a line would take the first word of the next.
        if (AtEnd() || cursor_.line != where.line) Fail(where, "'%s=' needs a value", first.texts[0].c_str());
        Term option = ParseValue();
        option.key = first.texts[0];
        return option;
    }

    Statement ParseStatement() {
        // Members in braces are initialised from left to right, so Here() still sees the command's
        // own line.
        Statement statement = {Here(), TakeText("a command")};
        while (!AtEnd() && cursor_.line == statement.where.line && !At('}') && !At(';')) {
            if (Accept('{')) {
                statement.block = ParseList();
                // Reported at the command, since the end of the file would not tell which block is
                // open.
                if (!Accept('}')) Fail(statement.where, "the block is never closed");
                // A block ends its statement, so another may follow the '}' on the same line.
                break;
            }
            statement.terms.push_back(ParseTerm());
        }
        return statement;
    }

    std::vector<Statement> ParseList() {
        std::vector<Statement> statements;
        while (!AtEnd() && !At('}')) {
            if (!Accept(';')) statements.push_back(ParseStatement());
        }
        return statements;
    }

    const std::string& file_;
    TextCursor cursor_;
};

}  // namespace

std::vector<Statement> ParseStatements(const std::string& file, const std::string& text) {
    return Parser(file, text).ParseFile();
}

}  // namespace datagen

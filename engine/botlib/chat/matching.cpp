/*
 * Compares chat messages with templates made of fixed text and numbered variables, and records
 * where each variable lies in the message. Templates are read once from the shared file and tried
 * in file order, and the first that fits in a wanted context wins. Variables are stored as offset
 * and length into the match's own copy of the text, so they are valid only as long as that text is
 * kept. The reader refuses templates whose variables could touch, because matching needs fixed
 * text to find where one ends.
 */
#include "engine/botlib/chat/matching.h"

#include <optional>

#include "base/math/scalar.h"
#include "engine/botlib/chat/shared_file.h"
#include "engine/botlib/support/helpers.h"

namespace {

struct MatchTemplate {
    int context = 0;
    int type = 0;
    int subtype = 0;
    MatchPieces pieces;
};

Immortal<BotVector<MatchTemplate>> templates;

// The offset is stored in eight bits, one value of which, kUnset, means that the variable was not
// found.
ChatVariable MakeVariable(size_t offset, size_t length) {
    return {.offset = static_cast<uint8_t>(offset), .length = static_cast<int32_t>(length)};
}

// An empty alternative fits anywhere, which makes the piece optional. A variable has no
// alternatives and so is not optional.
bool IsOptional(const MatchPiece& piece) {
    return std::find(piece.alternatives.begin(), piece.alternatives.end(), "") != piece.alternatives.end();
}

/// Whether a variable could be followed directly by the next piece.
bool EndsInVariable(const MatchPieces& pieces) {
    // Optional pieces are passed over, since they may match nothing: after 0, "x" | "" a variable
    // 1 is refused, because the two would touch when "x" is absent.
    const auto last = std::find_if_not(pieces.rbegin(), pieces.rend(), IsOptional);
    return last != pieces.rend() && last->IsVariable();
}

bool ReadPiece(SourceRecord& source, MatchPieces& pieces) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    if (token.IsInteger()) {
        if (!B_InRange(token.intValue, kChatVariableCount)) {
            return Source_Error(source, "can't have more than %d match variables", kChatVariableCount);
        }
        if (EndsInVariable(pieces)) return Source_Error(source, "not allowed to have adjacent variables");
        pieces.push_back({.variable = token.intValue});
        return true;
    }
    if (token.kind != kScriptString) return Source_Error(source, "invalid token %s", token.Text());

    // This reference stays valid because pieces does not grow again before the function returns.
    BotVector<BotString>& alternatives = pieces.emplace_back().alternatives;
    alternatives.emplace_back(Lex_StripDoubleQuotes(token.text));
    while (Source_CheckString(source, "|")) {
        if (!Source_ExpectText(source, alternatives.emplace_back())) return false;
    }
    return true;
}

bool ReadTemplate(SourceRecord& source, MatchTemplate& read) {
    return Chat_ReadMatchPieces(source, "=", read.pieces) && Source_ExpectString(source, "(") &&
           Source_ExpectInteger(source, read.type) && Source_ExpectString(source, ",") &&
           Source_ExpectInteger(source, read.subtype) && Source_ExpectString(source, ")") &&
           Source_ExpectString(source, ";");
}

bool ReadMatchFile(SourceRecord& source, BotVector<MatchTemplate>& read) {
    for (TokenRecord context; Source_ReadToken(source, context);) {
        if (!context.IsInteger()) return Source_Error(source, "expected integer, found %s", context.Text());
        if (!Source_ExpectString(source, "{")) return false;
        while (!Source_CheckString(source, "}")) {
            if (!ReadTemplate(source, read.emplace_back(MatchTemplate{context.intValue}))) return false;
        }
    }
    return true;
}

struct Found {
    size_t skipped;  ///< The characters in front of it.
    size_t length;
};

/// The first alternative that stands at the front of the text or, when a variable can take the rest, anywhere in it.
std::optional<Found> FindAlternative(const MatchPiece& piece, std::string_view text, bool maySkip) {
    // The order of the list decides, not the nearest position or the longest text. That is why
    // match.c puts " minutes" before " min": with " min" first, "5 minutes" would leave "utes"
    // over and the template would fail. An empty alternative fits at once, so those after it are
    // not reached.
    for (const BotString& alternative : piece.alternatives) {
        if (B_HasPrefix(text, alternative)) return Found{0, alternative.size()};
        const size_t position = maySkip ? B_FindNoCase(text, alternative) : text.npos;
        if (position != text.npos) return Found{position, alternative.size()};
    }
    return std::nullopt;
}

}  // namespace

void Chat_LoadMatchTemplates(const char* fileName) { Chat_LoadSharedFile(fileName, templates, ReadMatchFile); }
void Chat_FreeMatchTemplates() { templates.Reset(); }

// Needs at least one piece. The end mark is looked for after each piece, and without it a comma
// must follow.
bool Chat_ReadMatchPieces(SourceRecord& source, std::string_view end, MatchPieces& pieces) {
    while (ReadPiece(source, pieces)) {
        if (Source_CheckString(source, end)) return true;
        if (!Source_ExpectString(source, ",")) break;
    }
    return false;
}

bool Chat_MatchPieces(const MatchPieces& pieces, ChatMatch& match) {
    // Clears what an earlier template that failed halfway has left in the same match.
    std::fill(std::begin(match.variables), std::end(match.variables), MakeVariable(ChatVariable::kUnset, 0));
    const std::string_view text = match.text;
    size_t position = 0;
    ChatVariable* open = nullptr;
    for (const MatchPiece& piece : pieces) {
        if (piece.IsVariable()) {
            // Takes the rest of the text for now; the next fixed piece that matches shortens it.
            // With 6, " minutes" on "5 minutes", variable 6 starts at 0 with length 9, then the
            // text is found after 1 character, so the length becomes 1 and the position 1 + 8 = 9,
            // the end.
            open = &match.variables[piece.variable];
            *open = MakeVariable(position, text.size() - position);
            continue;
        }
        const std::optional<Found> found = FindAlternative(piece, text.substr(position), open != nullptr);
        if (!found) return false;
        // An empty match leaves the variable open, so that a later piece can still end it.
        if (found->length == 0) continue;
        // The variable ends at the first place found, with no second try further on: 4, " and ", 6
        // on "Ember and Flint and Hex" gives "Ember" and "Flint and Hex".
        if (open) std::exchange(open, nullptr)->length = static_cast<int32_t>(found->skipped);
        position += found->skipped + found->length;
    }
    // The whole text must be used up, either by a variable still open or by fixed text that ends
    // exactly at its end.
    return open || position == text.size();
}

int BotChat_MatchTemplates(const char* message, ChatMatch& match, int context) {
    const std::string_view text = B_TextOrEmpty(message).substr(0, kChatMessageSize - 1);
    // Drops newlines at the end. For a text of newlines alone the search gives npos, and npos + 1
    // is 0, which leaves an empty text.
    B_strncpyz(match.text, text.substr(0, text.find_last_not_of('\n') + 1));
    // File order matters: in match.c the "defend" template with " for " stands before the one
    // without, whose variable 5 would otherwise take in the time as well.
    for (const MatchTemplate& candidate : *templates) {
        if (candidate.context & context && Chat_MatchPieces(candidate.pieces, match)) {
            match.type = candidate.type;
            match.subtype = candidate.subtype;
            return true;
        }
    }
    return false;
}

std::string_view Chat_VariableText(const ChatMatch& match, int variable) {
    const std::string_view text = B_FieldText(match.text);
    const ChatVariable& stretch = match.variables[variable];
    // The offset test keeps substr from throwing; an offset equal to the size is allowed and gives
    // an empty text.
    if (stretch.offset == ChatVariable::kUnset || stretch.offset > text.size() || stretch.length < 0) return "";
    return text.substr(stretch.offset, static_cast<size_t>(stretch.length));
}

void BotMatchVariable(const ChatMatch& match, int variable, char* buffer, int size) {
    const bool exists = B_InRange(variable, kChatVariableCount);
    if (!exists) BotLib_Fatal("BotMatchVariable: variable out of range\n");
    // A number out of range still writes an empty text, so the caller does not read an old buffer.
    BotLib_CopyOut(buffer, size, exists ? Chat_VariableText(match, variable) : "");
}

void Chat_AppendVariable(ChatMatch& match, int variable, std::string_view text) {
    const size_t offset = std::string_view(match.text).size();
    // A text that would leave no room for the ending zero is dropped whole, not cut, and its
    // variable becomes empty.
    if (offset + text.size() >= kChatMessageSize) text = "";
    B_strcat(match.text, text);
    match.variables[variable] = MakeVariable(offset, text.size());
}

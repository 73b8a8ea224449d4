#pragma once

#include "abi/bot/chat.h"
#include "engine/botlib/script/source.h"

// Templates that take a message apart into fixed words and variables.

/// A variable, or else one of several texts.
struct MatchPiece {
    int variable = 0;
    BotVector<BotString> alternatives;  ///< An empty text makes the piece optional.

    bool IsVariable() const { return alternatives.empty(); }
};
using MatchPieces = BotVector<MatchPiece>;

void Chat_LoadMatchTemplates(const char* fileName);
void Chat_FreeMatchTemplates();

/// 1, with the match filled, for the first template of the context that fits.
int BotChat_MatchTemplates(const char* message, ChatMatch& match, int context);
/// Empty for a variable that is not set.
void BotMatchVariable(const ChatMatch& match, int variable, char* buffer, int size);

/// Reads pieces separated by commas, up to and with the token `end`.
bool Chat_ReadMatchPieces(SourceRecord& source, std::string_view end, MatchPieces& pieces);
/// Fits the pieces to the match's text, setting its variables anew.
bool Chat_MatchPieces(const MatchPieces& pieces, ChatMatch& match);

/// The text of one of the kChatVariableCount variables. It stays inside the match, whatever the game put there.
std::string_view Chat_VariableText(const ChatMatch& match, int variable);
/// Adds a text to the match and makes it the variable, which is empty when the text does not fit.
void Chat_AppendVariable(ChatMatch& match, int variable, std::string_view text);

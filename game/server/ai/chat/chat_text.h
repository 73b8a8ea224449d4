#pragma once

#include <span>
#include <string_view>

// Texts of the bots' chat that need nothing of the game.

/// The name without a clan tag: the first "[" through the first "]" is cut out, or, when the "]" comes first, the
/// text from it through the "[".
void BotStripClanTag(std::string_view name, std::span<char> out);
/// Where the part first stands in the text, ignoring case; -1 when it does not.
int BotStrFind(std::string_view text, std::string_view part);
/// The text as the server shows a team chat line of the speaker: the name in brackets, marked off for the client.
void BotFormatTeamLine(std::string_view speaker, std::string_view text, std::span<char> out);

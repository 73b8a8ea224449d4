#pragma once

#include <span>
#include <string_view>

/// The text as the server shows a team chat line of the speaker: the name in brackets, marked off for the client.
void BotFormatTeamLine(std::string_view speaker, std::string_view text, std::span<char> out);

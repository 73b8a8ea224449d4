/*
 * Puts speaker and text into one line; explicit lengths let B_Format take views that lack a
 * terminating null.
 */
#include "game/server/ai/chat/team_line.h"

#include "base/text/format.h"
#include "game/shared/match_flags.h"

void BotFormatTeamLine(std::string_view speaker, std::string_view text, std::span<char> out) {
    B_Format(out, "%c(%.*s%c)%c: %.*s", kChatSeparator, static_cast<int>(speaker.size()), speaker.data(),
             kChatSeparator, kChatSeparator, static_cast<int>(text.size()), text.data());
}

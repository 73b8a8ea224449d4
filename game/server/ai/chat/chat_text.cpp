/*
 * Text helpers for chat: one builds a team line, one cuts the clan tag from a name, one searches
 * without regard to case.
 */
#include "game/server/ai/chat/chat_text.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/shared/import_call.h"
#include "game/shared/match_flags.h"

void BotFormatTeamLine(std::string_view speaker, std::string_view text, std::span<char> out) {
    // The views need not end in a zero, so their lengths are passed along.
    B_Format(out, "%c(%.*s%c)%c: %.*s", kChatSeparator, static_cast<int>(speaker.size()), speaker.data(),
             kChatSeparator, kChatSeparator, static_cast<int>(text.size()), text.data());
}

void BotStripClanTag(std::string_view name, std::span<char> out) {
    const size_t open = name.find('[');
    const size_t close = name.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos) return B_strncpyz(out, name);
    // Handles brackets in either order: "[ABC]Ann" gives "Ann", and "Al]x[ex" gives "Alex". A name
    // lacking either bracket is copied whole.
    const size_t first = std::min(open, close);
    const size_t last = std::max(open, close);
    char joined[kMaxStringChars];
    B_strncpyz(joined, name.substr(0, first));
    B_strcat(joined, name.substr(last + 1));
    B_strncpyz(out, joined);
}

int BotStrFind(std::string_view text, std::string_view part) {
    const size_t found = B_FindNoCase(text, part);
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

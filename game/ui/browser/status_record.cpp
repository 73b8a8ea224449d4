/*
 * Splits a backslash-separated status reply into table lines whose cells are mostly views into one
 * copy of the reply. A single view of the remaining text is used up from front to back, so the
 * settings must be taken before the players. The well-known settings are moved up in between,
 * while the table holds no player lines yet.
 */
#include "game/ui/browser/status_record.h"

#include <utility>

#include "base/text/format.h"
#include "base/text/text.h"

namespace {

constexpr char kSeparator = '\\';

struct WellKnownSetting {
    std::string_view key;
    std::string_view label = {};
};

constexpr WellKnownSetting kWellKnownSettings[] = {
    {"sv_hostname", "Name"},
    {"Address"},
    {"gamename", "Game name"},
    {"g_gametype", "Game type"},
    {"mapname", "Map"},
    {"version"},
    {"protocol"},
    {"timelimit"},
    {"fraglimit"},
};

}  // namespace

void ServerStatusRecord::Clear() {
    lines_.clear();
    firstPlayer_ = 0;
}

void ServerStatusRecord::Parse(std::string_view address, std::string_view reply) {
    Clear();
    B_strncpyz(address_, address);
    B_strncpyz(text_, reply);
    lines_.push_back({"Address", {}, {}, address_});
    std::string_view rest = text_;
    TakeSettings(rest);
    PutWellKnownSettingsFirst();
    TakePlayers(rest);
}

void ServerStatusRecord::TakeSettings(std::string_view& rest) {
    B_TakeUntil(rest, kSeparator);
    while (!lines_.full()) {
        const std::string_view key = B_TakeUntil(rest, kSeparator);
        // The empty key ends the settings: after "\mapname\arena1\\5 40 Bob" it leaves "5 40 Bob"
        // for the players. A key with nothing behind it is dropped.
        if (key.empty() || rest.empty()) return;
        lines_.push_back({key, {}, {}, B_TakeUntil(rest, kSeparator)});
    }
}

void ServerStatusRecord::PutWellKnownSettingsFirst() {
    size_t placed = 0;
    for (const WellKnownSetting& setting : kWellKnownSettings) {
        for (size_t i = placed; i < lines_.size(); ++i) {
            if (!B_SameTextNoCase(lines_[i][kKey], setting.key)) continue;
            if (!setting.label.empty()) lines_[i][kKey] = setting.label;
            // Lines before placed are in their final order. From Address, version, sv_hostname,
            // the first swap gives Name, version, Address, and the second Name, Address, version.
            std::swap(lines_[i], lines_[placed++]);
        }
    }
}

void ServerStatusRecord::TakePlayers(std::string_view rest) {
    constexpr size_t kLinesWorthStarting = 4;
    // A blank line, the heading and two more must fit: 124 lines still leave room, 125 do not, and
    // then PlayerLines() is empty.
    const bool hasRoom = lines_.size() + kLinesWorthStarting <= kMaxLines;
    if (hasRoom) {
        lines_.push_back({});
        lines_.push_back({"num", "score", "ping", "name"});
    }
    firstPlayer_ = lines_.size();

    for (int number = 0; hasRoom && !lines_.full(); ++number) {
        std::string_view player = B_TakeUntil(rest, kSeparator);
        const std::string_view score = B_TakeUntil(player, ' ');
        const std::string_view ping = B_TakeUntil(player, ' ');
        if (player.empty()) return;
        B_Format(numbers_[number], "%d", number);
        lines_.push_back({numbers_[number], score, ping, player});
    }
}

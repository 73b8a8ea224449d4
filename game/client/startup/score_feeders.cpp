/*
 * Answers the menu system's questions about the lists of a scoreboard. A feeder names a list, and
 * Lists decides which rows of `cg.scores.rows` belong to it; counting, finding and selecting rest
 * on that test, so an entry number in a list and a row number in the table can be turned into each
 * other. Cell text comes from the game type's own scoreboard where there is one, otherwise from
 * PlainCell. `cg.scores.selectedRow` holds a row number, not an entry number.
 */
#include "game/client/startup/score_feeders.h"

#include <algorithm>

#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "game/client/hud/menu_services.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"
#include "game/menu/menus.h"

namespace {

/// The columns of the plain scoreboard, which serves a game type that has none of its own.
enum PlainColumn { kColumnIcon, kColumnTask, kColumnStatus, kColumnName, kColumnScore, kColumnTime, kColumnPing };

constexpr int kFullHandicap = 100;
/// The lists of players that a scoreboard may hold.
constexpr int kScoreFeeders[] = {kFeederAllScores, kFeederRedTeam, kFeederBlueTeam};
constexpr int kNoScoreFeeder = 0;
/// The entry of a list that marks no row.
constexpr int kNoEntry = -1;
constexpr int kReadyMaskBits = 32;

bool HasOwnScoreboard() { return CG_GametypeShortName(cgs.gameType) != nullptr; }

bool Lists(int feeder, const ScoreRow& row) {
    switch (feeder) {
        case kFeederAllScores: return true;
        case kFeederRedTeam: return row.team == kTeamRed;
        case kFeederBlueTeam: return row.team == kTeamBlue;
        // The stats lists are empty in a game type without a scoreboard of its own.
        case kFeederRedStats: return row.team == kTeamRed && HasOwnScoreboard();
        case kFeederBlueStats: return row.team == kTeamBlue && HasOwnScoreboard();
        default: return false;
    }
}

int CountListed(int feeder, std::span<const ScoreRow> rows) {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [=](const ScoreRow& row) { return Lists(feeder, row); }));
}

const char* IconCell(const ClientInfo& client, ShaderHandle& icon) {
    // A carried flag comes before the skill icon, and that before the handicap, so a cell shows
    // one of them at most.
    for (const Powerup flag : {kPowerupNeutralFlag, kPowerupRedFlag, kPowerupBlueFlag}) {
        if (!(client.powerups & PowerupBit(flag))) continue;
        const int item = BG_ItemIndex(*BG_ItemForPowerupNum(flag));
        CG_RegisterItemVisuals(item);
        icon = itemInfos[item].icon;
        return "";
    }
    if (client.skill >= 1 && client.skill <= std::ssize(cgs.media.skillIcons)) {
        icon = cgs.media.skillIcons[client.skill - 1];
        return "";
    }
    return client.handicap < kFullHandicap ? B_FormatTemp("%i", client.handicap) : "";
}

const char* StatusCell(int clientNum, bool teamList) {
    const ClientInfo& client = cgs.clients[clientNum];
    // `cg.snap` is null until the first snapshot, and the mask has bits for clients 0 to 31. With
    // a mask of 8, client 3 gives 8 >> 3 & 1 = 1 and is ready.
    const bool ready =
        cg.snap && clientNum < kReadyMaskBits && (cg.snap->player.stats[kStatReadyMask] >> clientNum & 1);
    if (ready) return "Ready";
    if (teamList) return client.leader ? "Leader" : "";
    if (cgs.gameType == kGameDuel) return B_FormatTemp("%i/%i", client.wins, client.losses);
    return client.team == kTeamSpectator ? "Spectator" : "";
}

const char* PlainCell(const ScoreRow& row, bool teamList, int column, ShaderHandle& icon) {
    const ClientInfo* client = CG_ValidClient(row.client);
    if (!client) return "";
    switch (column) {
        case kColumnIcon: return IconCell(*client, icon);
        case kColumnTask:
            if (teamList) icon = CG_TeamTaskIcon(client->task);
            return "";
        case kColumnStatus: return StatusCell(row.client, teamList);
        case kColumnName: return client->name;
        case kColumnScore: return B_FormatTemp("%i", client->score);
        case kColumnTime: return B_FormatTemp("%4i", row.minutes);
        case kColumnPing: return row.ping == -1 ? "connecting" : B_FormatTemp("%4i", row.ping);
        default: return "";
    }
}

int FeederOf(const ScoreRow& row) {
    // Red Rover goes to the single list even if it counts as a team game, as do players who are
    // neither red nor blue.
    if (!CG_IsTeamGame() || cgs.gameType == kGameRedRover || !IsRedOrBlue(row.team)) return kFeederAllScores;
    return row.team == kTeamRed ? kFeederRedTeam : kFeederBlueTeam;
}

}  // namespace

int CG_FeederCount(int feeder) { return CountListed(feeder, cg.scores.rows); }

int CG_FeederRowIndex(int feeder, int entry) {
    for (size_t row = 0; row < cg.scores.rows.size(); ++row) {
        // The entry counts down at listed rows alone: with rows red, blue, red, entry 1 of the red
        // list passes row 0 and stops at row 2. A negative entry finds none.
        if (Lists(feeder, cg.scores.rows[row]) && entry-- == 0) return static_cast<int>(row);
    }
    return -1;
}

const char* CG_FeederText(int feeder, int entry, int column, ShaderHandle& icon) {
    // Set first, so that a cell that holds text leaves no earlier image behind.
    icon = kNoFeederImage;
    if (HasOwnScoreboard()) return CG_ScoreboardCellText(feeder, entry, column, icon);
    const int row = CG_FeederRowIndex(feeder, entry);
    return row < 0 ? "" : PlainCell(cg.scores.rows[row], feeder != kFeederAllScores, column, icon);
}

void CG_FeederSelect(int feeder, int entry) {
    if (const int row = CG_FeederRowIndex(feeder, entry); row >= 0) cg.scores.selectedRow = row;
}

bool CG_SelectOwnScoreRow(MenuRecord* menu) {
    const auto& rows = cg.scores.rows;
    const int own = cg.snap ? CG_ViewedClient() : cg.clientNum;
    const ScoreRow* row = std::find_if(rows.begin(), rows.end(), [own](const ScoreRow& r) { return r.client == own; });
    const bool listed = row != rows.end();
    if (!listed) row = rows.begin();
    cg.scores.selectedRow = static_cast<int>(row - rows.begin());
    if (!menu) return false;
    // A board lists the teams apart, and only the list that holds the player marks a row.
    const int ownFeeder = listed ? FeederOf(*row) : kNoScoreFeeder;
    bool shown = false;
    for (const int feeder : kScoreFeeders) {
        // The listed rows ahead of the player's give its entry, the reverse of CG_FeederRowIndex:
        // in red, blue, red, the third row has one red row before it and is entry 1.
        const int entry = feeder == ownFeeder ? CountListed(feeder, {rows.begin(), row}) : kNoEntry;
        // The call stands before the `&&` so that the other lists are also told to mark no row;
        // their results do not count.
        shown |= CG_SelectScoreboardFeederRow(menu, feeder, entry) && entry != kNoEntry;
    }
    return shown;
}

/*
 * Builds the text commands that tell one client the scores. The game type selects a layout, that
 * is the command word, the columns and what to do when the text grows too long. A duel has its own
 * writer; the other types share one that puts a header before the ranked rows. If the result
 * doesn't fit, a small board with fewer columns is sent in its place. In the intermission some
 * layouts add a line of statistics for each player. The duel writer keeps both players' lines in
 * level, so the final board can still show them.
 */
#include "game/server/commands/scoreboard.h"

#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/commands/score_rows.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

using enum ScoreField;

// The clients read these numbers by position.
// clang-format off
constexpr ScoreField kFreeForAllRow[] = {kClient, kScore, kPing, kMinutes, kAccuracy, kImpressives, kExcellents,
    kGauntletKills, kDefends, kAssists, kPerfect, kCaptures, kAlive, kKills, kDeaths, kBestWeapon, kBestWeaponAccuracy,
    kDamageGiven};
// Just the start of a duel line: G_DuelPlayerLine adds the item and weapon numbers after these.
constexpr ScoreField kDuelRow[] = {kClient, kScore, kPing, kMinutes, kKills, kDeaths, kAccuracy, kBestWeapon,
    kDamageGiven, kImpressives, kExcellents, kGauntletKills, kPerfect};
// WriteBoard recognises the race by the address of this array, so a race layout must point to it
// and not to a copy.
constexpr ScoreField kRaceRow[] = {kClient, kRaceTime, kPing, kMinutes};
constexpr ScoreField kTeamDeathmatchRow[] = {kClient, kTeam, kScore, kPing, kMinutes, kKills, kDeaths, kAccuracy,
    kBestWeapon, kImpressives, kExcellents, kGauntletKills, kTeamKills, kTeamKilled, kDamageGiven};
constexpr ScoreField kClanArenaRow[] = {kClient, kTeam, kScore, kPing, kMinutes, kKills, kDeaths, kAccuracy,
    kBestWeapon, kBestWeaponAccuracy, kDamageGiven, kImpressives, kExcellents, kGauntletKills, kPerfect, kAlive};
// The two zeros hold places open, so that the columns after them keep their positions.
constexpr ScoreField kOverloadRow[] = {kClient, kScore, kPing, kMinutes, kZero, kZero, kAccuracy, kImpressives,
    kExcellents, kGauntletKills, kDefends, kAssists, kPerfect, kCaptures, kAlive, kKills, kDeaths, kBestWeapon};
constexpr ScoreField kFreezeTagRow[] = {kClient, kTeam, kScore, kPing, kMinutes, kKills, kDeaths, kAccuracy,
    kBestWeapon, kImpressives, kExcellents, kGauntletKills, kAssists, kTeamKills, kTeamKilled, kDamageGiven, kAlive};
constexpr ScoreField kRedRoverRow[] = {kClient, kScore, kRoundScore, kPing, kMinutes, kKills, kDeaths, kAccuracy,
    kBestWeapon, kBestWeaponAccuracy, kDamageGiven, kImpressives, kExcellents, kDefends, kGauntletKills, kAssists,
    kPerfect, kCaptures, kAlive};
constexpr ScoreField kObjectiveRow[] = {kClient, kTeam, kScore, kPing, kMinutes, kKills, kDeaths, kAccuracy,
    kBestWeapon, kImpressives, kExcellents, kGauntletKills, kDefends, kAssists, kCaptures, kPerfect, kAlive};
// Short rows, so that more players fit when the full board doesn't.
constexpr ScoreField kSmallRow[] = {kClient, kScore, kPing, kMinutes, kCaptures, kAlive, kKills, kDeaths};

constexpr ScoreField kDeathmatchStats[] = {kSuicides, kTeamKills, kTeamKilled, kDamageGiven, kDamageTaken, kRedArmors,
    kYellowArmors, kGreenArmors, kMegaHealths, kQuads, kBattleSuits};
// Clan arena lines go on with two numbers per weapon, which G_SendTeamStatLines appends.
constexpr ScoreField kClanArenaStats[] = {kDamageGiven, kDamageTaken};
constexpr ScoreField kObjectiveStats[] = {kSuicides, kDamageGiven, kDamageTaken, kRedArmors, kYellowArmors,
    kGreenArmors, kMegaHealths, kQuads, kBattleSuits, kHastes, kInvisibilities, kRegenerations};
// clang-format on

struct BoardLayout {
    // The first token of the command.
    const char* word;
    ScoreFields row;
    std::span<const TeamCounter> teamCounters = {};
    const char* statsWord = nullptr;  ///< Of the line for each player that follows the board in the intermission.
    ScoreFields stats = {};
    bool mayOmitRows = false;  ///< Else the small board takes the place of one that is too long.
};

// The last resort. As it may omit rows, WriteBoard doesn't reject it for having too few of them.
constexpr BoardLayout kSmallBoard = {.word = "smscores", .row = kSmallRow, .mayOmitRows = true};

/// Leaves room for the longest header of a board that may omit rows.
constexpr size_t kMaxOmittingRows = kMaxStringChars - sizeof "scores_rr 64 -2147483648 -2147483648";

// The layout is returned by value, but its spans point to the constant arrays above and therefore
// stay valid. Game types without a case of their own get the capture the flag board.
BoardLayout LayoutOf(GameType type) {
    switch (type) {
        case kGameFreeForAll: return {"scores_ffa", kFreeForAllRow};
        case kGameDuel: return {"scores_duel", kDuelRow};
        case kGameRace: return {"scores_race", kRaceRow};
        case kGameTeamDeathmatch:
            return {"scores_tdm", kTeamDeathmatchRow, kDeathmatchBoardCounters, "tdmstats", kDeathmatchStats};
        case kGameClanArena: return {"scores_ca", kClanArenaRow, {}, "castats", kClanArenaStats};
        case kGameOverload: return {.word = "scores", .row = kOverloadRow, .mayOmitRows = true};
        case kGameFreezeTag:
            return {"scores_ft", kFreezeTagRow, kDeathmatchBoardCounters, "tdmstats", kDeathmatchStats};
        case kGameRedRover: return {.word = "scores_rr", .row = kRedRoverRow, .mayOmitRows = true};
        default: return {"scores_ctf", kObjectiveRow, kObjectiveBoardCounters, "ctfstats", kObjectiveStats};
    }
}

/// During the match a team does not learn what its opponent has picked up.
bool IsSecretFrom(const GameClient& reader, Team team, TeamCounter counter) {
    // The test is for the opposing team, so spectators and teammates see the true numbers, and in
    // the intermission everyone does.
    if (G_InIntermission() || reader.currentTeam != OpposingTeam(team)) return false;
    return counter != kTeamRegenerations && counter != kTeamMedkits && counter != kTeamFlagSeconds;
}

void G_TeamStatsSuffix(const GameClient& reader, std::span<const TeamCounter> counters, std::span<char> out) {
    for (const Team team : {kTeamRed, kTeamBlue}) {
        for (const TeamCounter counter : counters) {
            // A secret is sent as 0 and not left out, because a missing number would shift all
            // that follow. Red's counters come first, then blue's.
            B_AppendFormat(out, " %i", IsSecretFrom(reader, team, counter) ? 0 : level.teamCounters[team][counter]);
        }
    }
}

/// Gives the number of rows that fitted.
int WriteRows(ScoreFields fields, std::span<char> out) {
    int count = 0;
    for (const int number : level.Ranked()) {
        // Marks where this row begins, so that a row which fits only in part can be removed again.
        // This needs a terminated text in the buffer from the start.
        const size_t length = std::strlen(out.data());
        if (!G_AppendScoreFields(out, gameClients[number], fields)) {
            out[length] = '\0';
            // Rows go in ranked order, so those that are dropped are the lowest ranked.
            break;
        }
        ++count;
    }
    return count;
}

/// False when the board is too long.
bool WriteBoard(const BoardLayout& layout, const GameClient& reader, std::span<char> out) {
    char rows[kMaxStringChars] = "";
    // The rows are written before the header because the header states how many there are. A board
    // that may omit rows gets a smaller buffer, which leaves space for that header.
    const int rowCount = WriteRows(layout.row, {rows, layout.mayOmitRows ? kMaxOmittingRows : sizeof rows});
    // Returns before anything is written to the output, and the caller then builds the small
    // board.
    if (rowCount < level.connectedCount && !layout.mayOmitRows) return false;

    B_strncpyz(out, layout.word);
    // The race header has a count of players but no team scores, so it leaves before the common
    // header.
    if (layout.row.data() == kRaceRow) return B_AppendFormat(out, " %i%s", level.playingCount, rows);
    G_TeamStatsSuffix(reader, layout.teamCounters, out);
    // With three rows and a score of 5 to 2 the header ends in " 3 5 2", followed by the rows.
    return B_AppendFormat(out, " %i %i %i%s", rowCount, level.teamScores[kTeamRed], level.teamScores[kTeamBlue], rows);
}

/// For how many seconds the items had been lying there.
float AverageDelay(const TimedPickups& item) {
    // Pickups without a known delay don't count in the divisor. With 4 pickups, 1 of them untimed,
    // and a total of 6000 msec the average is 6 / 3 = 2 seconds. If none was timed the result is
    // 0.
    const int timed = item.pickups - item.untimed;
    return timed < 1 ? 0 : static_cast<float>(static_cast<double>(item.timing) / kMsecPerSecond / timed);
}

/// The text begins with a blank.
void G_DuelPlayerLine(const GameClient& client, bool withItems, std::span<char> out) {
    // The calls below append, so the text of an earlier call has to be cleared first.
    out[0] = '\0';
    G_AppendScoreFields(out, client, kDuelRow);
    for (const TimedPickups& item : {client.redArmor, client.yellowArmor, client.greenArmor, client.megaHealth}) {
        // Hidden items still take up their two numbers, as "0 0.00", which keeps the weapon
        // numbers in place.
        B_AppendFormat(out, " %i %3.2f", withItems ? item.pickups : 0, withItems ? AverageDelay(item) : 0);
    }
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        B_AppendFormat(out, " %i %i %i %i %i", client.weaponHits[weapon], client.weaponShots[weapon],
                       G_WeaponAccuracy(client, weapon), client.statWeaponDamageGiven[weapon],
                       client.statWeaponKills[weapon]);
    }
}

/// In the order of their slots.
FixedVector<int, 2> Duellists() {
    FixedVector<int, 2> duellists;
    for (const int number : level.RankedPlayers()) duellists.push_back(number);
    // Ranking order changes with the lead. Sorting by slot keeps each player in the same position
    // on the board while both are there.
    if (duellists.full() && duellists[0] > duellists[1]) std::swap(duellists[0], duellists[1]);
    return duellists;
}

// Refreshes the stored lines of both players, then writes either those or a version made for this
// reader.
bool WriteDuelBoard(const BoardLayout& layout, const GameClient& reader, std::span<char> out) {
    const FixedVector<int, 2> duellists = Duellists();
    // Updated only while both are present. If slots 3 and 5 play and 3 leaves, firstDuellist stays
    // 3, so 5 goes on writing to block 1 and block 0 keeps the last line of the one who left.
    if (duellists.full()) level.firstDuellist = duellists[0];
    for (const int number : duellists) {
        G_DuelPlayerLine(gameClients[number], true, level.duelBlocks[number == level.firstDuellist ? 0 : 1]);
    }
    B_strncpyz(out, layout.word);
    // After the end the stored lines are sent with a fixed count of 2, even if a player has gone.
    // They include the items, which are no longer a secret then.
    if (G_MatchEnded()) return B_AppendFormat(out, " 2%s%s", level.duelBlocks[0], level.duelBlocks[1]);

    bool fits = B_AppendFormat(out, " %i", static_cast<int>(duellists.size()));
    for (const int number : duellists) {
        char block[kMaxStringChars];
        // During play the item numbers go to spectators and to the player they belong to. With
        // fewer than two duellists there is no opponent to hide them from.
        G_DuelPlayerLine(gameClients[number], reader.IsSpectator() || reader.Number() == number || !duellists.full(),
                         block);
        // Combined with &= so that one failure is remembered while the loop goes on.
        fits &= B_AppendFormat(out, "%s", block);
    }
    return fits;
}

// Sends a separate command for each player, so these lines don't share the length limit of one
// board. The number after the word is the place in the ranking, counted from 0.
void G_SendTeamStatLines(const BoardLayout& layout, int reader) {
    int place = 0;
    for (const int number : level.Ranked()) {
        const GameClient& client = gameClients[number];
        char line[kMaxStringChars];
        B_Format(line, "%s %i", layout.statsWord, place++);
        G_AppendScoreFields(line, client, layout.stats);
        // The game type is part of the loop condition: outside clan arena the body never runs.
        for (int weapon = kWeaponGauntlet; G_GameType() == kGameClanArena && weapon < kWeaponSlots; ++weapon) {
            B_AppendFormat(line, " %i %i", G_WeaponAccuracy(client, weapon), client.statWeaponKills[weapon]);
        }
        G_SysCommandToClient(reader, line);
    }
}

}  // namespace

void G_SendScoreboard(GameEntity& player) {
    const GameClient& reader = *player.client;
    const BoardLayout layout = LayoutOf(G_GameType());
    char board[kMaxStringChars];
    const bool fits =
        G_GameType() == kGameDuel ? WriteDuelBoard(layout, reader, board) : WriteBoard(layout, reader, board);
    // The small board starts by copying its word over the buffer, so whatever an overlong board
    // left there does no harm. The setting forces the same path for a board that would fit.
    if (!fits || g_forceSmallScoreboardMessage.integer) WriteBoard(kSmallBoard, reader, board);
    G_SysCommandToClient(reader.Number(), board);
    // Uses the layout of the game type even when the small board was sent, so the statistics are
    // not lost with it.
    if (G_InIntermission() && layout.statsWord) G_SendTeamStatLines(layout, reader.Number());
}

void G_SendAccuracy(GameEntity& player, const char* commandWord) {
    const GameClient& reader = *player.client;
    // While following, ps.clientNum is the slot of the player being watched. That player's
    // accuracy is shown, but the answer still goes to the reader.
    const GameClient& subject = reader.IsFollowing() ? gameClients[reader.ps.clientNum] : reader;
    char values[kMaxStringChars] = "";
    for (int weapon = kWeaponGauntlet; weapon < kWeaponSlots; ++weapon)
        B_AppendFormat(values, " %i", G_WeaponAccuracy(subject, weapon));
    G_SendCommand(reader.Number(), "%s %s", commandWord, values);
}

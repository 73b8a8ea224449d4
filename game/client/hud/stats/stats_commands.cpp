/*
 * Turns the server's scoreboard and statistics commands into the client's score state. The entry
 * point looks the command name up in two tables: boards, which are described by row layouts and
 * share one reader, and other commands, which have a parser of their own. A board is read into a
 * scratch list and then copied to cg.scores, from where scores go on to the client records and,
 * for a Duel, into the pair of records kept in cg.duel. Statistics lines amend a row of the board
 * already stored, so they need a board to have come first.
 */
#include <algorithm>
#include <optional>
#include <string_view>

#include "abi/game/game_type.h"
#include "abi/game/weapons.h"
#include "base/text/numbers.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/stats/stats.h"
#include "game/client/module/engine_calls.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"

// Every command here is checked whole before anything is stored: a damaged one changes nothing.

namespace {

constexpr size_t kArgumentChars = 64;
/// The largest value that a Duel item time may have.
constexpr double kMaxItemTiming = 2147483647.0;
/// The highest weapon number that the accuracy commands carry.
constexpr int kLastReportedWeapon = kWeaponSlots - 1;
constexpr int kDuelPlayers = 2;
/// The location configstrings that a team member can stand in.
constexpr int kLocationCount = kMaxLocations;

/// Walks the arguments of the current server command. Once a read fails, every later one gives 0.
class ArgumentCursor {
public:
    // Reading starts at argument 1, since argument 0 is the name of the command itself.
    ArgumentCursor() : count_(CG_SysArgumentCount()) {}

    int ReadInt() {
        // The failure flag is settled before the value is used, so an empty optional is never
        // dereferenced. Because a failed read gives an ordinary 0, callers have to test ok() or
        // Finished() before they store anything.
        const std::optional<int32_t> value = B_ParseSignedDecimal(Next());
        if (!value) ok_ = false;
        return ok_ ? *value : 0;
    }
    /// A Duel item time: a decimal number that is not negative.
    float ReadTiming() {
        const std::optional<double> value = B_ParseDouble(Next());
        if (!value || *value < 0 || *value > kMaxItemTiming) ok_ = false;
        return ok_ ? static_cast<float>(*value) : 0;
    }
    // Counts unread arguments without reading them, which lets a parser choose between a long and
    // a short form up front. The lower bound covers a count of 0, where the difference would be
    // -1.
    int Remaining() const { return std::max(count_ - next_, 0); }
    bool ok() const { return ok_; }
    /// Every argument has been read, and read well.
    bool Finished() const { return ok_ && next_ == count_; }

private:
    // The view returned points into text_, which the next read overwrites, so the value must be
    // parsed at once. Asking for more than was sent counts as a failure, and the position then
    // stays where it is.
    std::string_view Next() {
        if (!ok_ || next_ >= count_) {
            ok_ = false;
            return {};
        }
        CG_SysArgumentInto(next_++, text_);
        return text_;
    }

    int count_;
    int next_ = 1;
    bool ok_ = true;
    char text_[kArgumentChars] = {};
};

/// Where a value of a row goes; null for one that is read and dropped.
using RowField = int ScoreRow::*;

// The row layouts of the boards, in the order in which the server writes the values.
constexpr RowField kFreeForAllRow[] = {&ScoreRow::client,
                                       &ScoreRow::score,
                                       &ScoreRow::ping,
                                       &ScoreRow::minutes,
                                       &ScoreRow::accuracy,
                                       &ScoreRow::impressives,
                                       &ScoreRow::excellents,
                                       &ScoreRow::gauntletFrags,
                                       &ScoreRow::defends,
                                       &ScoreRow::assists,
                                       &ScoreRow::perfect,
                                       &ScoreRow::captures,
                                       &ScoreRow::alive,
                                       &ScoreRow::kills,
                                       &ScoreRow::deaths,
                                       &ScoreRow::bestWeapon,
                                       &ScoreRow::bestWeaponAccuracy,
                                       &ScoreRow::damageDealt};
/// The long form; the short one is its first 14 values.
constexpr RowField kPlainRow[] = {
    &ScoreRow::client,   &ScoreRow::score,    &ScoreRow::ping,        &ScoreRow::minutes,    nullptr,
    &ScoreRow::powerups, &ScoreRow::accuracy, &ScoreRow::impressives, &ScoreRow::excellents, &ScoreRow::gauntletFrags,
    &ScoreRow::defends,  &ScoreRow::assists,  &ScoreRow::perfect,     &ScoreRow::captures,   &ScoreRow::alive,
    &ScoreRow::kills,    &ScoreRow::deaths,   &ScoreRow::bestWeapon};
// The short form ends with captures, so the fields behind it, from alive to bestWeapon, stay 0 in
// the row.
constexpr size_t kShortPlainRow = 14;
constexpr RowField kSmallRow[] = {&ScoreRow::client,   &ScoreRow::score, &ScoreRow::ping,  &ScoreRow::minutes,
                                  &ScoreRow::captures, &ScoreRow::alive, &ScoreRow::kills, &ScoreRow::deaths};
constexpr RowField kRaceRow[] = {&ScoreRow::client, &ScoreRow::score, &ScoreRow::ping, &ScoreRow::minutes};
constexpr RowField kTeamDeathmatchRow[] = {&ScoreRow::client,      &ScoreRow::team,       &ScoreRow::score,
                                           &ScoreRow::ping,        &ScoreRow::minutes,    &ScoreRow::kills,
                                           &ScoreRow::deaths,      &ScoreRow::accuracy,   &ScoreRow::bestWeapon,
                                           &ScoreRow::impressives, &ScoreRow::excellents, &ScoreRow::gauntletFrags,
                                           &ScoreRow::teamKills,   &ScoreRow::teamKilled, &ScoreRow::damageDealt};
constexpr RowField kFreezeTagRow[] = {&ScoreRow::client,      &ScoreRow::team,       &ScoreRow::score,
                                      &ScoreRow::ping,        &ScoreRow::minutes,    &ScoreRow::kills,
                                      &ScoreRow::deaths,      &ScoreRow::accuracy,   &ScoreRow::bestWeapon,
                                      &ScoreRow::impressives, &ScoreRow::excellents, &ScoreRow::gauntletFrags,
                                      &ScoreRow::assists,     &ScoreRow::teamKills,  &ScoreRow::teamKilled,
                                      &ScoreRow::damageDealt, &ScoreRow::alive};
constexpr RowField kClanArenaRow[] = {&ScoreRow::client,      &ScoreRow::team,
                                      &ScoreRow::score,       &ScoreRow::ping,
                                      &ScoreRow::minutes,     &ScoreRow::kills,
                                      &ScoreRow::deaths,      &ScoreRow::accuracy,
                                      &ScoreRow::bestWeapon,  &ScoreRow::bestWeaponAccuracy,
                                      &ScoreRow::damageDealt, &ScoreRow::impressives,
                                      &ScoreRow::excellents,  &ScoreRow::gauntletFrags,
                                      &ScoreRow::perfect,     &ScoreRow::alive};
constexpr RowField kObjectiveRow[] = {
    &ScoreRow::client,     &ScoreRow::team,          &ScoreRow::score,    &ScoreRow::ping,       &ScoreRow::minutes,
    &ScoreRow::kills,      &ScoreRow::deaths,        &ScoreRow::accuracy, &ScoreRow::bestWeapon, &ScoreRow::impressives,
    &ScoreRow::excellents, &ScoreRow::gauntletFrags, &ScoreRow::defends,  &ScoreRow::assists,    &ScoreRow::captures,
    &ScoreRow::perfect,    &ScoreRow::alive};
/// The Red Rover round score, the third value, is not kept.
constexpr RowField kRedRoverRow[] = {&ScoreRow::client,      &ScoreRow::score,         &ScoreRow::ping,
                                     &ScoreRow::minutes,     &ScoreRow::kills,         &ScoreRow::deaths,
                                     &ScoreRow::accuracy,    &ScoreRow::bestWeapon,    &ScoreRow::bestWeaponAccuracy,
                                     &ScoreRow::damageDealt, &ScoreRow::impressives,   &ScoreRow::excellents,
                                     &ScoreRow::defends,     &ScoreRow::gauntletFrags, &ScoreRow::assists,
                                     &ScoreRow::perfect,     &ScoreRow::captures,      &ScoreRow::alive};
// Client and score come before this place and ping comes after it. The table leaves the value out,
// so the row's width and its reader both have to allow for it.
constexpr size_t kRedRoverRoundScorePlace = 2;
/// A Duel row begins so, goes on with the four items and then with the weapons.
constexpr RowField kDuelRow[] = {&ScoreRow::client,      &ScoreRow::score,      &ScoreRow::ping,
                                 &ScoreRow::minutes,     &ScoreRow::kills,      &ScoreRow::deaths,
                                 &ScoreRow::accuracy,    &ScoreRow::bestWeapon, &ScoreRow::damageDealt,
                                 &ScoreRow::impressives, &ScoreRow::excellents, &ScoreRow::gauntletFrags,
                                 &ScoreRow::perfect};
/// The weapons of a Duel row: 1 to this one.
constexpr int kDuelLastWeapon = kWeaponHeavyMachineGun;
constexpr int kValuesPerWeapon = 5;
// Thirteen leading values, a count and a time for each of four items, and five values for each of
// fourteen weapons: 13 + 8 + 70 = 91. The assertion below stops the build if an enum or the table
// changes this width.
constexpr int kDuelRowWidth = std::size(kDuelRow) + 2 * kMajorItemCount + kDuelLastWeapon * kValuesPerWeapon;
static_assert(kDuelRowWidth == 91);

// The statistics lines of the intermission, each into one row.
constexpr RowField kDeathmatchStatLine[] = {&ScoreRow::suicides,
                                            &ScoreRow::teamKills,
                                            &ScoreRow::teamKilled,
                                            &ScoreRow::damageDealt,
                                            &ScoreRow::damageTaken,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            nullptr,
                                            &ScoreRow::quads,
                                            &ScoreRow::battleSuits};
/// The server lists the powerups as haste, invisibility and regeneration.
constexpr RowField kObjectiveStatLine[] = {&ScoreRow::suicides,
                                           &ScoreRow::damageDealt,
                                           &ScoreRow::damageTaken,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           &ScoreRow::quads,
                                           &ScoreRow::battleSuits,
                                           &ScoreRow::hastes,
                                           &ScoreRow::invisibilities,
                                           &ScoreRow::regenerations};
/// The places of the stat lines that hold the four item counts, from the first.
constexpr size_t kDeathmatchStatItems = 5;
// Where the four item counts start in the table. The null entries there only hold the places: the
// reader passes over them and fills majorPickups instead.
constexpr size_t kObjectiveStatItems = 3;

enum class TeamStatsForm { kNone, kDeathmatch, kObjective };

// One kind of board: its command name, the fields of a row in sending order, and what the header
// holds ahead of the rows. teamFromRow has to be true just where the row table contains the team;
// otherwise the team of a row would stay 0 or be replaced by the client record's.
struct BoardLayout {
    std::string_view command;
    std::span<const RowField> row;
    TeamStatsForm teamStats = TeamStatsForm::kNone;
    bool teamScores = true;
    bool teamFromRow = false;  ///< Else the client's record gives it.
};

// Names are compared whole, so "scores" does not catch "scores_ffa" and the order of the entries
// does not matter. The spans refer to constant tables that live as long as the program.
const BoardLayout kBoards[] = {
    {"scores_ffa", kFreeForAllRow},
    {"scores", kPlainRow},
    {"smscores", kSmallRow},
    {"scores_rr", kRedRoverRow},
    {"scores_duel", kDuelRow, TeamStatsForm::kNone, false},
    {"scores_race", kRaceRow, TeamStatsForm::kNone, false},
    {"scores_tdm", kTeamDeathmatchRow, TeamStatsForm::kDeathmatch, true, true},
    {"scores_ft", kFreezeTagRow, TeamStatsForm::kDeathmatch, true, true},
    {"scores_ctf", kObjectiveRow, TeamStatsForm::kObjective, true, true},
    {"scores_ca", kClanArenaRow, TeamStatsForm::kNone, true, true},
};

// These tests tell boards apart by the address of the row table, not by its contents. A board that
// needs treatment of its own must therefore have a table of its own, and one that shared kPlainRow
// would be handled as the plain board.
bool IsDuel(const BoardLayout& board) { return board.row.data() == kDuelRow; }
bool IsRace(const BoardLayout& board) { return board.row.data() == kRaceRow; }
bool IsPlain(const BoardLayout& board) { return board.row.data() == kPlainRow; }
bool IsRedRover(const BoardLayout& board) { return board.row.data() == kRedRoverRow; }

/// The values that a row of the board takes from the command.
int RowWidth(const BoardLayout& board) {
    // The Duel table holds just the first 13 of a row's 91 values, so its size cannot serve as the
    // width.
    if (IsDuel(board)) return kDuelRowWidth;
    // The round score has a place on the wire but none in the table.
    return static_cast<int>(board.row.size()) + (IsRedRover(board) ? 1 : 0);
}

// Reads one value for each entry, in table order. A null entry still uses up an argument, which
// keeps the fields behind it in step. After a failed read the remaining fields keep what they had.
void CG_ReadIntFields(ArgumentCursor& cursor, ScoreRow& row, std::span<const RowField> fields) {
    for (const RowField field : fields) {
        const int value = cursor.ReadInt();
        if (!cursor.ok()) return;
        if (field) row.*field = value;
    }
}

// Each item sends its count and then its time; the weapons follow with five values apiece, in the
// order of the list below. Failures are not tested here, because later reads give 0 and the caller
// checks the cursor before it accepts the row.
void ReadDuelRest(ArgumentCursor& cursor, ScoreRow& row) {
    for (int item = 0; item < kMajorItemCount; ++item) {
        row.majorPickups[item] = cursor.ReadInt();
        row.majorTiming[item] = cursor.ReadTiming();
    }
    for (int weapon = kWeaponGauntlet; weapon <= kDuelLastWeapon; ++weapon) {
        WeaponScore& score = row.weapons[weapon];
        for (int* value : {&score.hits, &score.shots, &score.accuracy, &score.damage, &score.kills}) {
            *value = cursor.ReadInt();
        }
    }
}

// On Red Rover the table is read in two parts with one value dropped between them: from "3 15 2
// 48", 3 is the client, 15 the score, 2 is discarded and 48 is the ping.
void ReadBoardRow(ArgumentCursor& cursor, const BoardLayout& board, std::span<const RowField> fields, ScoreRow& row) {
    if (IsRedRover(board)) {
        CG_ReadIntFields(cursor, row, fields.first(kRedRoverRoundScorePlace));
        cursor.ReadInt();
        CG_ReadIntFields(cursor, row, fields.subspan(kRedRoverRoundScorePlace));
        return;
    }
    CG_ReadIntFields(cursor, row, fields);
    if (IsDuel(board)) ReadDuelRest(cursor, row);
}

/// Checks a row that has been read, and completes it from the client's record where the board does not say.
bool AcceptRow(const BoardLayout& board, std::span<const ScoreRow> earlier, ScoreRow& row) {
    // The client number is checked before it is used as an index below, and users of the stored
    // row rely on that as well. A layout without a best weapon leaves 0 there, which is in range.
    if (!IsClientNumber(row.client) || !B_InRange(row.bestWeapon, kWeaponCount)) return false;
    const bool repeated =
        std::any_of(earlier.begin(), earlier.end(), [&](const ScoreRow& other) { return other.client == row.client; });
    // A client may appear once on a board, so a second row for the same one refuses the whole
    // command.
    if (repeated) return false;
    if (!board.teamFromRow) row.team = cgs.clients[row.client].team;
    if (!B_InRange(row.team, kTeamCount)) return false;
    // Any value other than 0 becomes 1, as the field promises.
    row.perfect = row.perfect != 0;
    return true;
}

// Reads red's counters and then blue's, each in the order that the form gives. The server's order
// differs from that of the array, so each value is stored by its counter and not by its position.
void ReadTeamStats(ArgumentCursor& cursor, TeamStatsForm form, ScoreList& list) {
    const std::span<const TeamCounter> order = form == TeamStatsForm::kDeathmatch
                                                   ? std::span<const TeamCounter>(kDeathmatchBoardCounters)
                                                   : std::span<const TeamCounter>(kObjectiveBoardCounters);
    if (form == TeamStatsForm::kNone) return;
    for (auto& team : list.teamStats) {
        for (const TeamCounter counter : order) team[counter] = cursor.ReadInt();
    }
}

/// How many rows follow, or nothing when the rest of the command cannot be rows of this board.
std::optional<int> RowsToRead(const ArgumentCursor& cursor, const BoardLayout& board, int declared,
                              std::span<const RowField>& fields) {
    const int remaining = cursor.Remaining();
    // With four values a row, 12 remaining values make three rows. A header that declares two is
    // accepted, one that declares four is not, and neither is a remainder such as 13.
    if (IsRace(board)) {
        // The header counts the players in the race, who may be fewer than the rows.
        const int width = RowWidth(board);
        const int rows = remaining / width;
        if (remaining % width != 0 || rows < declared || rows > kMaxClients) return std::nullopt;
        return rows;
    }
    // The count of values decides the form: three players send 42 values in the short form and 54
    // in the long one. Shortening fields here is what makes the caller read 14 values a row.
    if (IsPlain(board) && remaining == static_cast<int>(kShortPlainRow) * declared) {
        fields = fields.first(kShortPlainRow);
        return declared;
    }
    if (remaining != RowWidth(board) * declared) return std::nullopt;
    return declared;
}

/// The board being read. Kept here only so that it needs no room on the stack.
ScoreList working;

// Reads the header in the order sent: team counters if the board has them, the number of players,
// then the two team scores if it has those. Rows follow up to the end of the command. On false,
// working may be half filled and must not be committed.
bool ReadBoard(const BoardLayout& board) {
    ArgumentCursor cursor;
    working = {};
    ReadTeamStats(cursor, board.teamStats, working);
    const int declared = cursor.ReadInt();
    if (board.teamScores) {
        working.redScore = cursor.ReadInt();
        working.blueScore = cursor.ReadInt();
    }
    const int maxRows = IsDuel(board) ? kDuelPlayers : kMaxClients;
    // The number of rows is bounded before it is multiplied by a row's width, which keeps that
    // product small. The failure test belongs here too, since a header that could not be read
    // would otherwise pass as 0 players.
    if (!cursor.ok() || declared < 0 || declared > maxRows) return false;

    std::span<const RowField> fields = board.row;
    const std::optional<int> rows = RowsToRead(cursor, board, declared, fields);
    if (!rows) return false;
    for (int n = 0; n < *rows; ++n) {
        ScoreRow row = {};
        ReadBoardRow(cursor, board, fields, row);
        // The row is added after it has been accepted, so the search for a repeated client sees
        // earlier rows and not the row itself.
        if (!cursor.ok() || !AcceptRow(board, working.rows, row)) return false;
        working.rows.push_back(row);
    }
    return cursor.Finished();
}

void CommitBoard(const BoardLayout& board) {
    // The whole list is replaced, including what statistics lines had added to the old rows. Such
    // values are 0 again until new lines arrive.
    cg.scores = working;
    cg.scores.selectedRow = 0;
    if (IsDuel(board)) CG_StoreDuelPair(cg.scores.rows);
    for (const ScoreRow& row : cg.scores.rows) {
        // AcceptRow has already checked the client number, so it can index the records directly.
        ClientInfo& client = cgs.clients[row.client];
        client.score = row.score;
        // Other boards send no powerups and hold 0 there; copying that would wipe out what a team
        // info command had stored.
        if (IsPlain(board)) client.powerups = row.powerups;
    }
    // A new board may list the players in another order: the board on the screen goes on marking the viewed player.
    CG_SelectOwnScoreRow(CG_CurrentScoreboardMenu());
}

// Takes the list of teammates, either as bare client numbers or with five status values behind
// each number. List and status are collected locally and stored after the last check.
bool CG_ParseTeamInfo() {
    constexpr int kLongEntry = 6;
    ArgumentCursor cursor;
    const int count = cursor.ReadInt();
    if (!cursor.ok() || count < 0 || count > static_cast<int>(kMaxTeamMembers)) return false;
    // A count of 3 with 3 values left is the short form, with 18 it is the long form, and any
    // other number is refused. A count of 0 with nothing behind it is valid and empties the list.
    const int width = cursor.Remaining() == count ? 1 : kLongEntry;
    if (cursor.Remaining() != width * count) return false;

    TeamMemberList members;
    std::array<PlayerStatus, kMaxTeamMembers> status = {};
    for (int n = 0; n < count; ++n) {
        const int client = cursor.ReadInt();
        const bool repeated = std::find(members.begin(), members.end(), client) != members.end();
        // A client listed twice is refused. A number that cannot be read comes back as 0 and may
        // pass this test, but the check after the loop still rejects the command.
        if (!IsClientNumber(client) || repeated) return false;
        members.push_back(client);
        if (width == 1) continue;
        PlayerStatus& entry = status[n];
        for (int* value : {&entry.location, &entry.health, &entry.armor, &entry.weapon, &entry.powerups}) {
            *value = cursor.ReadInt();
        }
        // Location and weapon have to be in range because they serve as indexes. Health, armor and
        // powerups are taken as sent.
        if (!B_InRange(entry.location, kLocationCount) || !B_InRange(entry.weapon, kWeaponCount)) return false;
    }
    if (!cursor.Finished()) return false;

    cg.teamMembers = members;
    // The short form carries no status, so the records keep what they last held instead of being
    // overwritten with zeros.
    if (width == 1) return true;
    // status runs parallel to members, so entry n belongs to the client in place n and not to
    // client number n.
    for (int n = 0; n < count; ++n) {
        ClientInfo& client = cgs.clients[members[n]];
        client.location = status[n].location;
        client.health = status[n].health;
        client.armor = status[n].armor;
        client.weapon = status[n].weapon;
        client.powerups = status[n].powerups;
    }
    return true;
}

bool ParseAccuracy() {
    ArgumentCursor cursor;
    AccuracyList accuracy = {};
    // The first value belongs to weapon 1, so slot 0 of the list stays 0. Finished() then refuses
    // both a shorter and a longer command.
    for (int weapon = kWeaponGauntlet; weapon <= kLastReportedWeapon; ++weapon) accuracy[weapon] = cursor.ReadInt();
    if (!cursor.Finished()) return false;
    cg.accuracy = accuracy;
    return true;
}

/// A statistics line writes into the row that it names; `read` takes the values after the row's number.
bool ParseStatLine(void (*read)(ArgumentCursor& cursor, ScoreRow& row)) {
    ArgumentCursor cursor;
    const int index = cursor.ReadInt();
    // The number is a position on the stored board, not a client number, so a line means something
    // only for the board it follows. Before any board has come there are no rows and every index
    // is refused.
    if (!cursor.ok() || !B_InRange(index, static_cast<int64_t>(cg.scores.rows.size()))) return false;
    // The values are read into a copy, so a line that breaks off halfway leaves the stored row as
    // it was. Starting from that row also keeps the fields that this line does not carry.
    ScoreRow row = cg.scores.rows[index];
    read(cursor, row);
    if (!cursor.Finished()) return false;
    cg.scores.rows[index] = row;
    return true;
}

// Reads the table up to itemsAt, then the four item counts, and goes on behind their places. For
// the deathmatch line that means entries 0 to 4, four pickups, and then quads and battle suits
// from entry 9.
void ReadItemLine(ArgumentCursor& cursor, ScoreRow& row, std::span<const RowField> fields, size_t itemsAt) {
    CG_ReadIntFields(cursor, row, fields.first(itemsAt));
    for (int& pickups : row.majorPickups) pickups = cursor.ReadInt();
    CG_ReadIntFields(cursor, row, fields.subspan(itemsAt + kMajorItemCount));
}

void ReadDeathmatchLine(ArgumentCursor& cursor, ScoreRow& row) {
    ReadItemLine(cursor, row, kDeathmatchStatLine, kDeathmatchStatItems);
}

void ReadObjectiveLine(ArgumentCursor& cursor, ScoreRow& row) {
    ReadItemLine(cursor, row, kObjectiveStatLine, kObjectiveStatItems);
}

// Two damage totals come first, then accuracy and kills for each weapon from 1 up. Hits, shots and
// damage of a weapon are not sent and keep their values.
void ReadClanArenaLine(ArgumentCursor& cursor, ScoreRow& row) {
    row.damageDealt = cursor.ReadInt();
    row.damageTaken = cursor.ReadInt();
    for (int weapon = kWeaponGauntlet; weapon <= kLastReportedWeapon; ++weapon) {
        row.weapons[weapon].accuracy = cursor.ReadInt();
        row.weapons[weapon].kills = cursor.ReadInt();
    }
}

// Expects 22 values: twenty statistics, then red's score and blue's. It sets the team scores of
// the stored board and leaves its rows alone.
bool ParseAttackDefend() {
    ArgumentCursor cursor;
    AttackDefendStats stats = {};
    for (int& value : stats) value = cursor.ReadInt();
    const int red = cursor.ReadInt();
    const int blue = cursor.ReadInt();
    if (!cursor.Finished()) return false;
    cg.attackDefend = stats;
    cg.scores.redScore = red;
    cg.scores.blueScore = blue;
    return true;
}

// A command that is not read through a row layout. Its parser reads the current server command by
// itself and returns false when it has refused it.
struct StatsCommand {
    std::string_view name;
    bool (*parse)();
};

const StatsCommand kStatsCommands[] = {
    {"tinfo", CG_ParseTeamInfo},
    {"acc", ParseAccuracy},
    {"pstats", ParseAccuracy},
    {"tdmstats", [] { return ParseStatLine(ReadDeathmatchLine); }},
    {"ctfstats", [] { return ParseStatLine(ReadObjectiveLine); }},
    {"castats", [] { return ParseStatLine(ReadClanArenaLine); }},
    {"scores_ad", ParseAttackDefend},
    {"adscores", ParseAttackDefend},
};

/// Whether the command was accepted; nothing for a command that is none of these.
std::optional<bool> RunStatsCommand(std::string_view command) {
    // A board is committed only after it has been read in full. The return of false means refused,
    // which differs from the empty result at the end for an unknown name.
    for (const BoardLayout& board : kBoards) {
        if (board.command != command) continue;
        if (!ReadBoard(board)) return false;
        CommitBoard(board);
        return true;
    }
    for (const StatsCommand& entry : kStatsCommands) {
        if (entry.name == command) return entry.parse();
    }
    return std::nullopt;
}

}  // namespace

// True means that the name was recognised, even if the contents were refused, so a damaged command
// is reported here and not passed on as unknown. The optional is tested twice for that: first for
// holding a result, then for the result itself.
bool CG_ParseStatsCommand(std::string_view command) {
    const std::optional<bool> accepted = RunStatsCommand(command);
    if (!accepted) return false;
    if (!*accepted) {
        CG_ConsolePrintf("Ignored malformed %.*s scoreboard command\n", static_cast<int>(command.size()),
                         command.data());
    }
    return true;
}

void CG_StoreDuelPair(std::span<const ScoreRow> rows) {
    constexpr ScoreRow kEmptyRecord = {.client = -1};
    DuelPair& pair = cg.duel;
    // Old records are dropped on the first board after a clear and on each board during warmup.
    // Otherwise they stay, and the rows below overwrite them one by one.
    if (pair.reset || cg.warmup != 0) {
        pair.records = {kEmptyRecord, kEmptyRecord};
        pair.reset = false;
    }
    // A player who leaves at the end of the match stays on the board beside the one who is left.
    const ScoreRow& first = pair.records[0];
    // If the pair was 2 and 5 and only 5 is left on the board, 5 goes to record 1 and 2 stays in
    // record 0. If 2 is the one left, this test fails and the loop below renews record 0 without
    // touching 5.
    if (cg.intermission && rows.size() == 1 && first.client >= 0 && rows[0].client != first.client) {
        pair.records[1] = rows[0];
        return;
    }
    for (size_t record = 0; record < rows.size() && record < pair.records.size(); ++record) {
        pair.records[record] = rows[record];
    }
}

const ScoreRow* CG_DuelRecord(int record) {
    // The result points into cg.duel, so its contents change with the next Duel board or clear.
    // Callers have to expect null.
    if (!B_InRange(record, kDuelPlayers)) return nullptr;
    const ScoreRow& row = cg.duel.records[record];
    return IsClientNumber(row.client) ? &row : nullptr;
}

void CG_ClearDuelPair() {
    cg.duel = {};
    // Zeroed records would name client 0, which is a valid number, so they are marked empty with
    // -1.
    for (ScoreRow& record : cg.duel.records) record.client = -1;
    cg.duel.reset = true;
}

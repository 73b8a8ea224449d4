/*
 * Turns one cell of a scoreboard or team statistics list into text and an optional icon. A request
 * gives a feeder, an entry and a column; these lead to a score row and its client, and a cell
 * function is then chosen by feeder, game type and column. The same column number means different
 * things on different boards, so the order of those tests matters. Number texts live in buffers
 * that later cells reuse, so a caller must use or copy them soon. Board pictures have to be
 * registered before any cell can show them.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/exports.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

// Indexed by game type, so the order must match the game type constants. The null entry is a type
// without a short name, for which CG_ScoreMenuName falls back to a general menu name.
constexpr const char* kShortNames[kGameTypeCount] = {"ffa",   "duel", "race", "tdm", "ca", "ctf", "1fctf",
                                                     nullptr, "har",  "ft",   "dom", "ad", "rr"};

// Indexed by BoardPicture, so both lists must keep the same order. A path left out at the end
// would become a null pointer passed to the shader registration.
constexpr const char* kBoardPicturePaths[kBoardPictureCount] = {
    "ui/assets/score/arrowg.tga",
    "ui/assets/score/arrowr.tga",
    "ui/assets/flags/none.tga",
    "ui/assets/score/1st_plyr_leads.tga",
    "ui/assets/score/1st_plyr_tied.tga",
    "ui/assets/score/1st_plyr_trails.tga",
    "ui/assets/score/1st_plyr_ready.tga",
    "ui/assets/score/1st_plyr_notready.tga",
    "ui/assets/score/2nd_plyr_leads.tga",
    "ui/assets/score/2nd_plyr_tied.tga",
    "ui/assets/score/2nd_plyr_trails.tga",
    "ui/assets/score/2nd_plyr_ready.tga",
    "ui/assets/score/2nd_plyr_notready.tga",
    "pickup_RA",
    "pickup_YA",
    "pickup_GA",
    "pickup_MH",
    "pickup_MK",
    "pickup_QUAD",
    "pickup_BS",
    "pickup_REGEN",
    "pickup_HASTE",
    "pickup_INVIS",
    "pickup_REDFLAG",
    "pickup_BLUEFLAG",
    "pickup_NTRLFLAG",
};
// All zero until CG_RegisterBoardPictures has run; CG_ScoreboardCellText turns a zero handle into
// an empty cell.
std::array<ShaderHandle, kBoardPictureCount> boardPictures;

/// dmflags: the team board shows accuracy in place of damage.
constexpr int kBoardShowsAccuracy = 0x20000;
constexpr float kStatsNameScale = 0.16f;
// A name wider than this is cut. The cut goes on until the name is narrower than kStatsNameUnder,
// and the 7 units between the two leave room for the dots that CG_FitText appends.
constexpr float kStatsNameOver = 99;
constexpr float kStatsNameUnder = 92;

// The columns that every scoreboard shares.
enum SharedColumn { kColumnIcon, kColumnVoice, kColumnHandicap, kColumnStatus, kColumnEmpty, kColumnName };
// The race board's columns.
enum RaceColumn { kRaceName = 3, kRaceTime = 4, kRaceMinutes = 5, kRacePing = 6 };
// The columns after the name on the board of all players.
enum AllColumn {
    // Continues after kColumnName, which is 5, so the score is column 7 here but column 6 on the
    // team boards. The values without a number count up from this one, ending with the ping at 13.
    kAllRecord = 6,
    kAllScore,
    kAllKillsDeaths,
    kAllDamage,
    kAllWeapon,
    kAllWeaponAccuracy,
    kAllMinutes,
    kAllPing
};
/// The team boards' columns after the name.
constexpr int kTeamScoreColumn = 6;

enum StatsGroup { kStatsNone, kStatsDeathmatch, kStatsArena, kStatsObjective };

// Decides which columns a team game's board and statistics list have. A type not listed gets
// kStatsNone, which leaves the statistics list empty, while TeamCell treats it like the objective
// group.
StatsGroup GroupOf(int gameType) {
    switch (gameType) {
        case kGameTeamDeathmatch:
        case kGameFreezeTag: return kStatsDeathmatch;
        case kGameClanArena: return kStatsArena;
        case kGameCaptureTheFlag:
        case kGameOneFlag:
        case kGameHarvester:
        case kGameDomination:
        case kGameAttackDefend: return kStatsObjective;
        default: return kStatsNone;
    }
}

/// The numbers of the cells, written without the formatter: a board shows dozens of them in every frame it is up,
/// and the formatter took most of a cell's cost. Each text lasts at least as long as one of the formatter's rotating
/// texts would.
class CellNumbers {
public:
    const char* Number(int value) { return Finish(Write(Start(), value)); }
    // Both numbers go into one text: Write returns the place just after the first, where the slash
    // and then the second follow. Pair(12, 7) gives "12/7".
    const char* Pair(int first, int second) {
        char* to = Write(Start(), first);
        *to++ = '/';
        return Finish(Write(to, second));
    }
    const char* Percent(int value) {
        char* to = Write(Start(), value);
        *to++ = '%';
        return Finish(to);
    }
    /// Right-aligned in four characters, as "%4i" writes it.
    const char* Padded(int value) {
        constexpr ptrdiff_t kWidth = 4;
        char* start = Start();
        // The digits are written at the left first, because their count is known only afterwards.
        // For 42, two characters are written, moved right by two and preceded by two spaces,
        // giving "  42". A number of four or more characters is left as it is.
        char* end = Write(start, value);
        if (const ptrdiff_t written = end - start; written < kWidth) {
            // Source and target can overlap, as with three digits moved by one place, so this has
            // to be memmove and not memcpy.
            std::memmove(start + (kWidth - written), start, static_cast<size_t>(written));
            std::fill(start, start + (kWidth - written), ' ');
            end = start + kWidth;
        }
        return Finish(end);
    }

private:
    // The ninth text overwrites the first, so at most eight can be held at a time.
    static constexpr size_t kTexts = 8;
    /// Two numbers of eleven characters each, a sign included, a character between them and the text's end.
    static constexpr size_t kTextSize = 2 * 11 + 2;

    // Moves on to the next text and makes it the current one. Each public method calls it exactly
    // once, before Write and Finish, which both work on current_.
    char* Start() {
        current_ = texts_[next_++ % kTexts].data();
        return current_;
    }
    // The limit is the end of the current text and not of the remaining number, so it also holds
    // for the second number of a pair. std::to_chars writes no terminator; the returned pointer is
    // where the next character goes, and Finish ends the text there.
    char* Write(char* to, int value) const { return std::to_chars(to, current_ + kTextSize, value).ptr; }
    const char* Finish(char* end) const {
        *end = '\0';
        return current_;
    }

    std::array<std::array<char, kTextSize>, kTexts> texts_{};
    // Only ever counts up. When it overflows it returns to 0, and as the range of size_t is a
    // multiple of 8, the rotation continues without a jump.
    size_t next_ = 0;
    char* current_ = nullptr;
};
// One rotation serves all callers in this file, so texts from Number, Pair, Padded and Percent use
// up the same eight places.
CellNumbers cellNumbers;

const char* Number(int value) { return cellNumbers.Number(value); }
const char* Pair(int a, int b) { return cellNumbers.Pair(a, b); }
const char* Padded(int value) { return cellNumbers.Padded(value); }
const char* Percent(int value) { return cellNumbers.Percent(value); }

bool IsNoScore(int score) { return score == kScoreNobody || score == kScoreForfeited; }
/// A player without a score, or one who forfeited, shows a dash.
const char* Score(int score) { return IsNoScore(score) ? "-" : Number(score); }

// Warmup, intermission and the time before the first snapshot all count as not in play; the status
// column then shows readiness instead of powerups.
bool InPlay() { return cg.warmup == 0 && cg.snap && !cg.intermission; }

ShaderHandle WeaponIcon(int weapon) {
    if (!IsWeapon(weapon)) return 0;
    // The media must be loaded before gunIcon is read, since a weapon on the board may not have
    // been needed by this client so far.
    CG_LoadWeaponMedia(weapon);
    return weaponInfos[weapon].gunIcon;
}

// Gives its result through `icon` alone; the text stays empty in both cases. A player without a
// powerup may leave a zero handle, which CG_ScoreboardCellText clears up.
const char* StatusCell(const ScoreRow& row, ShaderHandle& icon) {
    if (InPlay()) {
        icon = CG_FirstPowerupIcon(clientEntities[row.client].current.powerups);
    } else {
        icon = CG_BoardPicture(CG_ClientIsReady(row.client) ? kPictureReady : kPictureNotReady);
    }
    return "";
}

// A negative time means there is none and gives a dash. For 83456 the minutes are 1, the remainder
// 23456 gives 23 seconds, and 456 milliseconds are left: "1:23.456".
const char* RaceTime(int milliseconds) {
    constexpr int kMsPerMinute = 60000;
    if (milliseconds < 0) return "-";
    return B_FormatTemp("%d:%02d.%03d", milliseconds / kMsPerMinute, milliseconds % kMsPerMinute / 1000,
                        milliseconds % 1000);
}

// The race board gives columns 3 and 4 to the name and the time, where other boards have the
// status and an empty column, so CellText must come here before it tries SharedCell.
const char* RaceCell(const ScoreRow& row, const ClientInfo& client, int column, ShaderHandle& icon) {
    switch (column) {
        case kColumnIcon: icon = client.iconHandle; return "";
        case kRaceName: return client.name;
        case kRaceTime: return RaceTime(row.score);
        case kRaceMinutes: return Padded(row.minutes);
        case kRacePing: return Padded(row.ping);
        default: return "";
    }
}

const char* SharedCell(const ScoreRow& row, const ClientInfo& client, bool teamFeeder, int column, ShaderHandle& icon) {
    switch (column) {
        case kColumnIcon: icon = client.iconHandle; return "";
        case kColumnName: return client.name;
        case kColumnHandicap:
            // The handicap is shown only on the board of all players, and only if it is below the
            // starting health and the client has no skill value. With a starting health of 100, a
            // handicap of 80 shows "80" and one of 100 shows nothing.
            if (teamFeeder || client.handicap >= cgs.startingHealth || client.skill != 0) return "";
            return Number(client.handicap);
        case kColumnStatus: return StatusCell(row, icon);
        default: return "";
    }
}

const char* BestWeaponIcon(const ScoreRow& row, ShaderHandle& icon) {
    // Without damage there is no best weapon to speak of, so `icon` keeps the "no image" value
    // that CellText gave it.
    if (row.damageDealt > 0) icon = WeaponIcon(row.bestWeapon);
    return "";
}

const char* BestWeaponAccuracy(const ScoreRow& row) {
    // The second test also keeps a weapon number below 1 from being used as an index into
    // row.weapons.
    if (row.damageDealt < 1 || row.bestWeapon < 1) return "";
    // The Duel board sends no accuracy of the best weapon beside its own figures for each weapon.
    return Percent(cgs.gameType == kGameDuel ? row.weapons[row.bestWeapon].accuracy : row.bestWeaponAccuracy);
}

const char* AllPlayersCell(const ScoreRow& row, const ClientInfo& client, int column, ShaderHandle& icon) {
    switch (column) {
        case kAllRecord: return cgs.gameType == kGameDuel ? Pair(client.wins, client.losses) : "";
        case kAllScore: return Score(row.score);
        case kAllKillsDeaths: return Pair(row.kills, row.deaths);
        case kAllDamage: return CG_ShortThousands(row.damageDealt);
        case kAllWeapon: return BestWeaponIcon(row, icon);
        case kAllWeaponAccuracy: return BestWeaponAccuracy(row);
        case kAllMinutes: return Padded(row.minutes);
        case kAllPing: return Padded(row.ping);
        default: return "";
    }
}

// Adds deaths by teammates back and takes kills of teammates away. With 20 kills, 12 deaths, 2
// teammates killed and 3 deaths by teammates: 3 + 20 - 2 - 12 = 9.
int NetFrags(const ScoreRow& row) { return row.teamKilled + row.kills - row.teamKills - row.deaths; }

const char* TeamCell(const ScoreRow& row, int column, ShaderHandle& icon) {
    // The columns from the score on, by group.
    const int at = column - kTeamScoreColumn;
    // The score comes first in all groups. The later columns are counted from it, so column 9 is
    // `at` 3: the ping in the deathmatch group, the best weapon's icon in the arena group, the
    // assists otherwise.
    if (at == 0) return Score(row.score);
    switch (GroupOf(cgs.gameType)) {
        case kStatsDeathmatch: {
            const bool freezeTag = cgs.gameType == kGameFreezeTag;
            // The two deathmatch games share the column layout but not the contents: Freeze Tag
            // shows kills/deaths and assists where Team Deathmatch shows net frags and then damage
            // or accuracy.
            if (at == 1) return freezeTag ? Pair(row.kills, row.deaths) : Number(NetFrags(row));
            if (at == 2) {
                if (freezeTag) return Number(row.assists);
                return cgs.dmflags & kBoardShowsAccuracy ? Percent(row.accuracy) : CG_ShortThousands(row.damageDealt);
            }
            return at == 3 ? Number(row.ping) : "";
        }
        case kStatsArena: {
            constexpr int kArenaPing = 5;
            if (at == 1) return Pair(row.kills, row.deaths);
            if (at == 2) return CG_ShortThousands(row.damageDealt);
            if (at == 3) return BestWeaponIcon(row, icon);
            if (at == 4) return BestWeaponAccuracy(row);
            return at == kArenaPing ? Number(row.ping) : "";
        }
        default: {
            constexpr int kObjectivePing = 5;
            if (at == 1) return Pair(row.kills, row.deaths);
            if (at == 2) return Number(row.captures);
            if (at == 3) return Number(row.assists);
            if (at == 4) return Number(row.defends);
            return at == kObjectivePing ? Number(row.ping) : "";
        }
    }
}

const char* MutedOrSpeaking(const ScoreRow& row, const ClientInfo& client, ShaderHandle& icon) {
    // Muting is tested first, so a muted player who is talking still shows the muted icon.
    if (CG_ClientMuted(row.client)) {
        icon = cgs.media.mutedIcon;
    } else if (client.voiceActivity) {
        icon = cgs.media.speakingIcon;
    }
    return "";
}

// The cells of the team statistics lists, which all start with these.
enum StatsColumn { kStatsName, kStatsScore, kStatsKills, kStatsDeaths, kStatsFirstOwn };

const char* StatsName(const ClientInfo& client) {
    // Holds one name at a time, overwritten by the next call. The four extra characters are for
    // the three dots and the terminator.
    static char name[kMaxNameChars + 4];
    CG_FitText(client.name, kStatsNameScale, kStatsNameOver, kStatsNameUnder, kMaxNameChars, name);
    return name;
}

/// The count of a major item in a stats line whose item columns start at `first`, or empty for another column.
const char* MajorPickupCell(const ScoreRow& row, int column, int first) {
    // Bounds the index before majorPickups is read. With `first` at 11, column 12 reads entry 1.
    const bool isItem = column >= first && column < first + kMajorItemCount;
    return isItem ? Number(row.majorPickups[column - first]) : "";
}

const char* DeathmatchStat(const ScoreRow& row, int column) {
    // The pickup columns start at 11 and have no case of their own; they reach MajorPickupCell
    // through the default, which also returns empty text for unknown columns.
    constexpr int kFirstPickup = 11, kMinutesColumn = 17;
    switch (column) {
        case 4: return Number(row.suicides);
        case 5: return Number(row.teamKills);
        case 6: return Number(row.teamKilled);
        case 7: return Number(NetFrags(row));
        case 8: return Number(row.damageDealt);
        case 9: return Number(row.damageTaken);
        case 10: return Percent(row.accuracy);
        case 15: return Number(row.quads);
        case 16: return Number(row.battleSuits);
        case kMinutesColumn: return Padded(row.minutes);
        default: return MajorPickupCell(row, column, kFirstPickup);
    }
}

/// The weapons of the Clan Arena list after the Gauntlet, each as kills and accuracy.
constexpr Weapon kArenaWeapons[] = {kWeaponMachineGun, kWeaponShotgun, kWeaponGrenadeLauncher, kWeaponRocketLauncher,
                                    kWeaponLightning,  kWeaponRailgun, kWeaponPlasma,          kWeaponHeavyMachineGun};

const char* ArenaStat(const ScoreRow& row, int column) {
    constexpr int kFirstWeapon = 8, kMinutesColumn = 16;
    switch (column) {
        case 4: return Number(row.damageDealt);
        case 5: return Number(row.damageTaken);
        case 6: return Percent(row.accuracy);
        case 7: return Number(row.weapons[kWeaponGauntlet].kills);
        case kMinutesColumn: return Padded(row.minutes);
        default:
            // Column 11 is entry 3 of kArenaWeapons, the rocket launcher. The eight weapons fill
            // columns 8 to 15, right up to the minutes at 16, so another weapon means moving
            // kMinutesColumn as well.
            if (column >= kFirstWeapon && column < kFirstWeapon + static_cast<int>(std::size(kArenaWeapons))) {
                const WeaponScore& weapon = row.weapons[kArenaWeapons[column - kFirstWeapon]];
                return B_FormatTemp("^3%i ^7%i%%", weapon.kills, weapon.accuracy);
            }
            return "";
    }
}

const char* ObjectiveStat(const ScoreRow& row, int column) {
    constexpr int kFirstPickup = 9, kMinutesColumn = 18;
    switch (column) {
        case 4: return Number(row.suicides);
        // Plain kills minus deaths, unlike the net column of the deathmatch list, which corrects
        // for teammates.
        case 5: return Number(row.kills - row.deaths);
        case 6: return Number(row.damageDealt);
        case 7: return Number(row.damageTaken);
        case 8: return Percent(row.accuracy);
        case 13: return Number(row.quads);
        case 14: return Number(row.battleSuits);
        case 15: return Number(row.regenerations);
        case 16: return Number(row.hastes);
        case 17: return Number(row.invisibilities);
        case kMinutesColumn: return Padded(row.minutes);
        default: return MajorPickupCell(row, column, kFirstPickup);
    }
}

const char* CellText(int feeder, int entry, int column, ShaderHandle& icon) {
    // Set before the first return, so that every way out leaves a defined icon and the cell
    // functions need to set it only when they have a picture.
    icon = kNoFeederImage;
    const int index = CG_FeederRowIndex(feeder, entry);
    if (index < 0) return "";
    const ScoreRow& row = cg.scores.rows[index];
    const ClientInfo* client = CG_ValidClient(row.client);
    if (!client || client->team == kTeamSpectator) return "";
    // Has to come before the tests by column: in a statistics list column 1 is the score, while on
    // a scoreboard it is the voice icon.
    if (feeder == kFeederRedStats || feeder == kFeederBlueStats) return CG_TeamStatsCellText(row, *client, column);
    if (column == kColumnVoice) return MutedOrSpeaking(row, *client, icon);
    if (cgs.gameType == kGameRace) return RaceCell(row, *client, column, icon);
    if (column <= kColumnName) {
        return SharedCell(row, *client, feeder == kFeederRedTeam || feeder == kFeederBlueTeam, column, icon);
    }
    if (feeder == kFeederAllScores) return AllPlayersCell(row, *client, column, icon);
    return TeamCell(row, column, icon);
}

}  // namespace

const char* CG_GametypeShortName(int gameType) {
    // The range check comes first because the game type is used directly as an index. The result
    // is null both for a number out of range and for a type without a name, so callers must test
    // it.
    return B_InRange(gameType, kGameTypeCount) ? kShortNames[gameType] : nullptr;
}

const char* CG_ScoreMenuName(bool end) {
    // The returned name lasts until the next call, which overwrites it.
    static char name[64];
    const bool teamBoard = cgs.gameType >= kGameTeamDeathmatch && cgs.gameType <= kGameAttackDefend;
    if (const char* shortName = CG_GametypeShortName(cgs.gameType)) {
        // The parts join without separators: a team game named "ctf" at its end gives
        // "endteamscore_menu_ctf". The general names below make no difference for `end`.
        B_Format(name, "%s%sscore_menu_%s", end ? "end" : "", teamBoard ? "team" : "", shortName);
    } else {
        B_strncpyz(name, teamBoard ? "teamscore_menu" : "score_menu");
    }
    return name;
}

const char* CG_ScoreboardCellText(int feeder, int entry, int column, ShaderHandle& icon) {
    const char* text = CellText(feeder, entry, column, icon);
    // A picture that is not there, such as the powerup of a player who holds none, leaves the cell empty.
    if (icon == 0) icon = kNoFeederImage;
    return text;
}

// The first four columns are the same for all groups; the rest depend on the group and go to its
// own function. Game types without a group have no list and give empty text.
const char* CG_TeamStatsCellText(const ScoreRow& row, const ClientInfo& client, int column) {
    const StatsGroup group = GroupOf(cgs.gameType);
    if (group == kStatsNone) return "";
    switch (column) {
        case kStatsName: return StatsName(client);
        case kStatsScore: return IsNoScore(row.score) ? "^3-" : B_FormatTemp("^3%i", row.score);
        case kStatsKills: return Number(row.kills);
        // Leaves only deaths by opponents: 12 deaths, of which 3 were by teammates and 1 was a
        // suicide, show as 8.
        case kStatsDeaths: return Number(row.deaths - row.teamKilled - row.suicides);
        default: break;
    }
    if (group == kStatsDeathmatch) return DeathmatchStat(row, column);
    if (group == kStatsArena) return ArenaStat(row, column);
    return ObjectiveStat(row, column);
}

const char* CG_ShortThousands(int value) {
    constexpr int kThousand = 1000;
    constexpr int kLastWithDecimal = 9999;
    if (value < kThousand) return B_FormatTemp("%d", value);
    // Divides as floating point so the decimal survives. 2540 becomes "2.5k", and 12600, past the
    // limit for a decimal, becomes "13k". Values below 1000, negative ones included, have already
    // returned as plain numbers.
    const double thousands = static_cast<double>(value) / kThousand;
    return B_FormatTemp(value <= kLastWithDecimal ? "%.1fk" : "%.0fk", thousands);
}

const char* CG_MinutesSecondsText(int seconds) {
    if (seconds == 0) return "-";
    // Writes the seconds as two separate digits to keep the leading zero: 125 gives 2, 0 and 5, so
    // "2:05". Zero shows a dash instead of "0:00".
    return B_FormatTemp("%i:%i%i", seconds / 60, seconds % 60 / 10, seconds % 10);
}

bool CG_ClientIsReady(int clientNum) {
    constexpr int kReadyMaskClients = 32;
    // The ready mask has one bit per client, and the range check runs before the shift because
    // shifting by a negative or too large count is undefined. With a mask of 8, client 3 is ready
    // and client 2 is not. Without a snapshot nobody is ready.
    return cg.snap && B_InRange(clientNum, kReadyMaskClients) &&
           (cg.snap->player.stats[kStatReadyMask] >> clientNum & 1);
}

// Copies the text and, if it is wider than `over`, cuts it from the end until it is narrower than
// `under`, then adds dots. `out` needs at least one character of room, as its size less one is
// used as a limit.
void CG_FitText(const char* text, float scale, float over, float under, int sourceLimit, std::span<char> out) {
    constexpr std::string_view kEllipsis = "...";
    const std::string_view source = B_TextOrEmpty(text).substr(0, static_cast<size_t>(sourceLimit));
    B_strncpyz(out, source);
    if (static_cast<float>(CG_WidthOfText(out.data(), scale)) <= over) return;
    // The copy may be shorter than the source if `out` is small, so the cut starts from the
    // smaller of the two lengths.
    size_t length = std::min(source.size(), out.size() - 1);
    while (length > 0) {
        // Cuts before it measures, so at least one character goes once the text is too wide. If
        // nothing is narrow enough, the loop ends at length 0 and only the dots remain.
        out[--length] = '\0';
        if (static_cast<float>(CG_WidthOfText(out.data(), scale)) < under) break;
    }
    B_strcat(out, kEllipsis);
}

void CG_RegisterBoardPictures() {
    for (int picture = 0; picture < kBoardPictureCount; ++picture) {
        boardPictures[picture] = CG_SysRegisterUnmippedShader(kBoardPicturePaths[picture]);
    }
}

ShaderHandle CG_BoardPicture(BoardPicture picture) { return boardPictures[picture]; }

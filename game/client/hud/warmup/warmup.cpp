/*
 * Keeps the warm-up state read from configstrings, and from it voices the countdown and draws
 * either the countdown title or the waiting messages with the ready prompt. CG_InitWarmupState
 * resets the state and reads the strings once; CG_WarmupConfigstring then rereads the one that
 * changed. CG_DrawWarmup advances the countdown before it decides what to draw, so the voices
 * depend on it being called regularly. The start time has two sources, the warm-up string and the
 * round string, and the one read last wins.
 */
#include "game/client/hud/warmup/warmup.h"
#include "abi/client/client_state.h"

#include <array>
#include <cinttypes>

#include "abi/common/keys.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/clock/config_numbers.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

// Differs from 0, which is a countdown that has run out.
constexpr int kNoCountdown = -1;
constexpr int kNoGameType = -1;
constexpr int kWaitingForPlayers = -1;
/// Freeze Tag voices "round_begins_in" only before a pause between rounds of this many ms or more.
constexpr int kLongFreezeRoundDelay = 5000;
constexpr int kAttackDefendPlaying = 1;

constexpr float kTitleScale = 0.6f, kTitleY = 90;
constexpr float kCountScale = 0.45f, kCountY = 125;
constexpr float kWaitScale = 0.35f, kWaitY = 88, kSecondWaitY = 108;
constexpr float kReadyScale = 0.25f, kReadyY = 124;
constexpr Color kReadyColour = {0, 1, 0, 1};
constexpr Color kNotReadyColour = {1, 0, 0, 1};

/// What the configstrings say of the warm-up. Read with the strict parse; a value that does not parse is kept.
struct WarmupState {
    // A positive value is the moment on the cg.time clock, in milliseconds, that the countdown
    // runs towards.
    int startTime;  ///< -1 while waiting for players, 0 for none.
    int gameType;   ///< That of the coming match, or kNoGameType.
    int round, turn, roundState;
    // The whole seconds last passed to VoiceCountdown, or kNoCountdown. It is both the number
    // drawn and the guard against voicing a second twice.
    int shownCountdown;
    int teamSizeMin;
    bool forceBalance;
    int freezeRoundDelay;
    // In milliseconds on the cg.time clock; 0 means that no deadline is set.
    int readyDeadline;
    int intermission;
    uint32_t gameFlags;
    std::array<bool, kMaxClients> ready;
};
WarmupState warmup;

// Leaves the value untouched when the parse failed, so the last good one stays in force.
bool ParsedInto(int& value, std::optional<int> parsed) {
    if (parsed) value = *parsed;
    return parsed.has_value();
}

// Keeps the copy in cg.warmup equal to the one here; write the start time through this function.
void StoreStartTime(int start) {
    warmup.startTime = start;
    cg.warmup = start;
}

// The three rules change together or not at all: one that is missing, malformed or negative keeps
// the old set.
void ReadRules() {
    const char* info = CG_ConfigString(kConfigServerInfo);
    const std::optional<int> size = CG_InfoIntegerStrict(info, "g_teamSizeMin");
    const std::optional<int> balance = CG_InfoIntegerStrict(info, "g_teamForceBalance");
    const std::optional<int> delay = CG_InfoIntegerStrict(info, "g_freezeRoundDelay");
    if (!size || !balance || !delay || *size < 0 || *delay < 0) return;
    warmup.teamSizeMin = *size;
    warmup.forceBalance = *balance != 0;
    warmup.freezeRoundDelay = *delay;
}

// A coming type above kGameRace gets the team call at once. Otherwise, as when the type is
// kNoGameType, the current type decides, with exceptions for a current Red Rover and a coming
// duel.
const char* CountdownVoice(int warmupGameType) {
    const int current = cgs.gameType;
    const bool teamCall =
        warmupGameType > kGameRace || (current > kGameRace && current != kGameRedRover &&
                                       warmupGameType != kGameRedRover && warmupGameType != kGameDuel);
    return teamCall ? "prepare_your_team" : "prepare_to_fight";
}

void ReadWarmup() {
    const char* info = CG_ConfigString(kConfigWarmup);
    const std::optional<int> start = CG_InfoIntegerStrict(info, "time");
    const std::string_view typeText = Info_Find(info, "g_gametype");
    // An absent type is accepted as kNoGameType, while a malformed one makes the whole string be
    // ignored.
    const std::optional<int> type = typeText.empty() ? kNoGameType : CG_ParseIntegerStrict(typeText);
    if (!start || !type) return;
    // Must run before StoreStartTime, because it compares with the old start time. The voice plays
    // when a countdown begins, not when a running one is moved to another time.
    if (*start > 0 && warmup.startTime <= 0) CG_PlayAnnouncer(CountdownVoice(*type));
    StoreStartTime(*start);
    warmup.gameType = *type;
    // The round number belongs to the round string. Clearing it makes the titles and voices treat
    // this as the warm-up of a match.
    warmup.round = 0;
    // Also true for -1, so the limit warnings are marked as done while waiting for players too.
    if (*start != 0) {
        cg.timeLimitWarnings |= kLimitWarningsDone;
        cg.fragLimitWarnings |= kLimitWarningsDone;
    }
    CG_SysSetCvarInt("ui_warmup", *start);
}

// Nothing is stored unless the four fields parse and CG_RoundOfConfig yields a round, so the state
// never mixes two strings.
void ReadRound() {
    const char* info = CG_ConfigString(kConfigRoundStatus);
    const std::optional<int> start = CG_InfoIntegerStrict(info, "time");
    const std::optional<int> round = CG_InfoIntegerStrict(info, "round");
    const std::optional<int> turn = CG_InfoIntegerStrict(info, "turn");
    const std::optional<int> state = CG_InfoIntegerStrict(info, "state");
    if (!start || !round || !turn || !state) return;
    const std::optional<int> shown = CG_RoundOfConfig(*round);
    if (!shown) return;
    StoreStartTime(*start);
    warmup.turn = *turn;
    warmup.round = *shown;
    warmup.roundState = *state;
}

// An empty string clears the flags, but one that does not parse keeps the old ones.
void ReadGameFlags() {
    const std::string_view text = CG_ConfigString(kConfigCustomSettings);
    if (text.empty()) {
        warmup.gameFlags = 0;
    } else if (const std::optional<uint32_t> flags = B_ParseUnsignedDecimal(text)) {
        warmup.gameFlags = *flags;
    }
}

// The client number indexes the array unchecked, so callers must pass one below kMaxClients.
void ReadReady(int clientNum) {
    const char* info = CG_PlayerConfigString(clientNum);
    int ready = 0;
    if (ParsedInto(ready, CG_InfoIntegerStrict(info, "rp"))) warmup.ready[clientNum] = ready != 0;
}

bool Flagged(CustomSetting setting) { return warmup.gameFlags & CustomSettingBit(setting); }

// The coming match may be of another type than the current one, and the texts follow the coming
// one.
int ShownGameType() { return warmup.gameType == kNoGameType ? cgs.gameType : warmup.gameType; }

// Expects one call for each change of the shown second, which FollowCountdown ensures.
void VoiceCountdown(int seconds) {
    const bool rounds = CG_IsRoundBasedGametype(cgs.gameType);
    const bool freezeTag = cgs.gameType == kGameFreezeTag;
    // A round-based game stays silent until a round is known. Freeze Tag without a round delay is
    // exempt.
    if (rounds && warmup.round <= 0 && !(freezeTag && warmup.freezeRoundDelay == 0)) return;
    switch (seconds) {
        case 5:
            if (rounds && (!freezeTag || warmup.freezeRoundDelay >= kLongFreezeRoundDelay)) {
                CG_PlayAnnouncer("round_begins_in");
            }
            break;
        case 3: CG_PlayAnnouncer("three"); break;
        case 2: CG_PlayAnnouncer("two"); break;
        case 1: CG_PlayAnnouncer("one"); break;
        case 0:
            // Round-based games announce their start here, when the countdown runs out; the others
            // do so in CG_AnnounceMatchStart.
            if (rounds) CG_AnnounceStart();
            break;
        default: break;
    }
}

void FollowCountdown() {
    const int start = warmup.startTime;
    // A start time of 0 ends the work here only if no countdown was shown. If one was, the code
    // goes on, and the clamp below brings it to 0 so that VoiceCountdown still gets that last
    // second.
    if (start == kWaitingForPlayers || (start == 0 && warmup.shownCountdown == kNoCountdown)) {
        warmup.shownCountdown = kNoCountdown;
        return;
    }
    // Rounds up, in effect: with a start of 10000, time 7001 gives 3999 / 1000 = 3 and time 9001
    // gives 1. At 10000 it is still 1, and from 10001 on it is 0. The 64-bit subtraction cannot
    // overflow.
    const int64_t seconds = std::max<int64_t>((static_cast<int64_t>(start) - cg.time + 1000) / 1000, 0);
    // Many frames fall within one second, and this lets just the first of them speak.
    if (seconds == warmup.shownCountdown) return;
    warmup.shownCountdown = static_cast<int>(seconds);
    VoiceCountdown(warmup.shownCountdown);
}

/// Who is there, by team.
struct Attendance {
    std::array<int, kTeamCount> counts;
    // Client numbers of the lowest and highest free players, or -1 when there are none. In a duel
    // of two they are the opponents.
    int firstFree = -1, lastFree = -1;
};

Attendance CountPlayers() {
    Attendance attendance{};
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        const ClientInfo& client = cgs.clients[clientNum];
        // The team indexes the counts, so one out of range has to be skipped.
        if (!client.valid || !B_InRange(client.team, kTeamCount)) continue;
        ++attendance.counts[client.team];
        if (client.team != kTeamFree) continue;
        if (attendance.firstFree == -1) attendance.firstFree = clientNum;
        attendance.lastFree = clientNum;
    }
    return attendance;
}

float RaceShift() { return static_cast<float>(CG_RaceTextShift()); }

/// Centred on the screen, as measured in the selected font.
void DrawCentred(const char* text, float y, float scale, const Color& colour, int style = kHudTextDeepShadow) {
    const float x = kVirtualScreenCentreX - static_cast<float>(CG_WidthOfText(text, scale)) / 2;
    CG_DrawStyledText(x, y, scale, colour, text, style);
}

// The limit is in minutes: for 10, the time since the level began must exceed 600000 ms. The
// product is taken in 64 bits so that a large limit cannot overflow.
bool AfterTimeLimit() {
    return (cg.timeLimitWarnings & kWarnedSuddenDeath) && cgs.timeLimit > 0 &&
           static_cast<int64_t>(cg.time) - cgs.levelStartTime > static_cast<int64_t>(cgs.timeLimit) * 60000;
}

// Red attacks in turn 0 and blue in the other. For a red player in turn 0 both comparisons are
// true, so they are equal and the text is the attacking one. Needs a snapshot, which CG_DrawWarmup
// has checked.
const char* AttackDefendTitle() {
    const int team = cg.snap->player.persistant[kPersistTeam];
    if (IsRedOrBlue(team)) return (team == kTeamRed) != (warmup.turn == 0) ? "DEFEND THE FLAG" : "ATTACK THE FLAG";
    return warmup.turn != 0 ? "Blue is on offense" : "Red is on offense";
}

// The first match wins, so the special cases stand before the round titles, and the plain name of
// the game type comes last.
const char* TitleFor(int gameType, const Attendance& attendance) {
    const bool delayedFreeze = gameType == kGameFreezeTag && warmup.freezeRoundDelay != 0;
    if (gameType == kGameDuel) {
        // With fewer than two free players, firstFree and lastFree would be -1 or the same client.
        if (attendance.counts[kTeamFree] < 2) return "";
        return B_FormatTemp("%s vs %s", cgs.clients[attendance.firstFree].name, cgs.clients[attendance.lastFree].name);
    }
    if (gameType == kGameRedRover && warmup.round == 0 && Flagged(kCustomInfection)) return "Infected";
    if (gameType == kGameAttackDefend && warmup.roundState == kAttackDefendPlaying) return AttackDefendTitle();
    if (gameType == kGameFreezeTag && warmup.freezeRoundDelay == 0) return "Freeze Tag";
    if (gameType == kGameFreeForAll && Flagged(kCustomQuadHog)) return "Quad Hog";
    // Clan Arena takes the round title even before a round is known; the other types need a round
    // above 0.
    const bool roundTitle =
        gameType == kGameClanArena ||
        ((gameType == kGameRedRover || gameType == kGameAttackDefend || delayedFreeze) && warmup.round > 0);
    if (roundTitle) return AfterTimeLimit() ? "Sudden Death" : "Round Begins in";
    return GameTypeLongName(gameType);
}

void CG_DrawWarmupTitle(int gameType, const Attendance& attendance) {
    const float shift = RaceShift();
    CG_SelectHudFont(kHudFontNormal);
    DrawCentred(TitleFor(gameType, attendance), kTitleY + shift, kTitleScale, kColorWhite);
    const bool roundCount = IsRoundGame(gameType) && warmup.round > 0;
    // In a round the bare number completes the title above it, "Round Begins in"; otherwise the
    // line has its own words.
    const char* count =
        roundCount ? B_FormatTemp("%d", warmup.shownCountdown) : B_FormatTemp("Starts in: %d", warmup.shownCountdown);
    DrawCentred(count, kCountY + shift, kCountScale, kColorWhite);
}

// The defaults serve when no more specific reason for waiting applies.
struct WaitingLines {
    const char* first = "The match will begin";
    const char* second = "when more players are ready.";
};

WaitingLines SoloWaitingLines(int gameType, int freePlayers) {
    WaitingLines lines;
    if (gameType == kGameDuel && freePlayers > 2)
        return {"The match will begin when", "fewer players are in the match."};
    if (freePlayers < 2) {
        lines.second = "when more players join.";
    } else if (warmup.readyDeadline != 0) {
        // A deadline 2500 ms away gives 2 + 1 = 3 seconds. Once it is 2000 ms past, the sum is -1,
        // which the next line raises to 0.
        int64_t seconds = (static_cast<int64_t>(warmup.readyDeadline) - cg.time) / 1000 + 1;
        if (seconds < 0) seconds = 0;
        lines.first = "Players must ready";
        lines.second = B_FormatTemp("within %" PRId64 " second%s.", seconds, seconds == 1 ? "" : "s");
    }
    return lines;
}

const char* Plural(int count) { return count == 1 ? "" : "s"; }

// Reports the first obstacle found: both teams short, then one team short, then uneven teams.
WaitingLines TeamWaitingLines(int red, int blue) {
    const int least = warmup.teamSizeMin;
    if (red < least && blue < least) {
        return {"Waiting for more players.",
                B_FormatTemp("The match requires %i player%s per team.", least, Plural(least))};
    }
    // Only one team can be short here, since the case of both has returned. With a minimum of 4,
    // red 2 and blue 4, the text asks for 2 more players to join the Red Team. Both lines may come
    // from B_FormatTemp and are held together until drawn, so its storage has to keep two results
    // alive.
    if (red < least || blue < least) {
        const int missing = least - (red < least ? red : blue);
        return {B_FormatTemp("Waiting for %i more player%s", missing, Plural(missing)),
                B_FormatTemp("to join the %s.", red < least ? "Red Team" : "Blue Team")};
    }
    // A difference of one player is accepted, since an odd total cannot be split evenly.
    const int gap = red > blue ? red - blue : blue - red;
    if (warmup.forceBalance && gap > 1) return {"The teams must be balanced", "before the match can begin."};
    return {};
}

// Infection counts both teams together: with a minimum of 4, red 1 and blue 3 are enough. Without
// it each team needs 4.
bool RedRoverShort(int red, int blue) {
    const int least = warmup.teamSizeMin;
    return Flagged(kCustomInfection) ? red + blue < least : red < least || blue < least;
}

// Ignores team balance, so the ready prompt can appear along with the message that the teams must
// be balanced.
bool EnoughPlayers(int gameType, const Attendance& attendance) {
    const int red = attendance.counts[kTeamRed], blue = attendance.counts[kTeamBlue];
    const int least = warmup.teamSizeMin;
    if (gameType == kGameRedRover && Flagged(kCustomInfection)) return red + blue >= least;
    if (IsTeamGame(gameType)) return red >= least && blue >= least;
    return attendance.counts[kTeamFree] > 1;
}

// Shown to players who are not spectating, once there are enough of them. It does not depend on
// cg_drawPregameMessages.
void DrawReadyPrompt(int gameType, const Attendance& attendance, float shift) {
    const ClientInfo* self = CG_ValidClient(cg.clientNum);
    if (!EnoughPlayers(gameType, attendance) || !self || self->team == kTeamSpectator) return;
    char key[32];
    CG_SysKeyNameInto(CG_SysFindKeyForBinding("readyup"), key);
    const bool ready = warmup.ready[cg.clientNum];
    const char* text = B_FormatTemp("Press %s to %s yourself", key, ready ? "unready" : "ready");
    CG_SelectHudFont(kHudFontNormal);
    DrawCentred(text, kReadyY + shift, kReadyScale, ready ? kReadyColour : kNotReadyColour);
}

void CG_DrawWarmupWaiting(int gameType, const Attendance& attendance) {
    const int red = attendance.counts[kTeamRed], blue = attendance.counts[kTeamBlue];
    WaitingLines lines;
    // Types up to kGameRace count free players and the later ones count teams. Red Rover has its
    // own test because of infection.
    if (gameType <= kGameRace) {
        lines = SoloWaitingLines(gameType, attendance.counts[kTeamFree]);
    } else if (gameType != kGameRedRover) {
        lines = TeamWaitingLines(red, blue);
    } else if (RedRoverShort(red, blue)) {
        lines.second = "when more players join.";
    }
    const float shift = RaceShift();
    if (cg_drawPregameMessages.integer) {
        // Selected before DrawCentred, which measures and draws in the current font.
        // DrawReadyPrompt selects its own.
        CG_SelectHudFont(kHudFontSans);
        DrawCentred(lines.first, kWaitY + shift, kWaitScale, kColorWhite, kHudTextShadow);
        DrawCentred(lines.second, kSecondWaitY + shift, kWaitScale, kColorWhite, kHudTextShadow);
    }
    DrawReadyPrompt(gameType, attendance, shift);
}

struct WarmupReader {
    int index;
    void (*read)();
};
// Configstrings that need nothing but their index. The round status depends on the game type and
// the player strings need a client number, so the two functions that use this table handle those
// themselves.
constexpr WarmupReader kReaders[] = {
    {kConfigServerInfo, ReadRules},
    {kConfigReadyDeadline,
     [] { ParsedInto(warmup.readyDeadline, CG_ParseIntegerStrict(CG_ConfigString(kConfigReadyDeadline))); }},
    {kConfigIntermission,
     [] { ParsedInto(warmup.intermission, CG_ParseIntegerStrict(CG_ConfigString(kConfigIntermission))); }},
    {kConfigCustomSettings, ReadGameFlags},
    {kConfigWarmup, ReadWarmup},
};

}  // namespace

void CG_InitWarmupState() {
    warmup = {};
    // Zero would mean a finished countdown here and a real game type below, so both are set to
    // their "none" values before the readers run.
    warmup.shownCountdown = kNoCountdown;
    warmup.gameType = kNoGameType;
    for (const WarmupReader& reader : kReaders) reader.read();
    // Must follow the table, because ReadWarmup clears the round and writes the start time, which
    // would undo what the round string says.
    if (CG_IsRoundBasedGametype(cgs.gameType)) ReadRound();
    for (int clientNum = 0; clientNum < kMaxClients; ++clientNum) ReadReady(clientNum);
}

// Safe to call with an index that concerns nothing here: it matches no reader and is ignored.
void CG_WarmupConfigstring(int index) {
    if (IsClientNumber(index - kConfigPlayers)) return ReadReady(index - kConfigPlayers);
    if (index == kConfigRoundStatus) {
        if (CG_IsRoundBasedGametype(cgs.gameType)) ReadRound();
        return;
    }
    for (const WarmupReader& reader : kReaders) {
        if (reader.index == index) return reader.read();
    }
}

// Dropping the shown countdown keeps FollowCountdown idle while the start time is 0. Round-based
// games are left out of the announcement because VoiceCountdown makes it for them.
void CG_AnnounceMatchStart() {
    warmup.shownCountdown = kNoCountdown;
    warmup.readyDeadline = 0;
    if (warmup.startTime == 0 && !CG_IsRoundBasedGametype(cgs.gameType)) CG_AnnounceStart();
}

int CG_RoundState() { return warmup.roundState; }

int CG_RoundTurn() { return warmup.turn; }

void CG_DrawWarmup() {
    if (!cg.snap || warmup.intermission != 0) return;
    // Comes before the scoreboard and key catcher checks, so the countdown is still voiced while
    // its text is hidden.
    FollowCountdown();
    if (cg.scoreboard.shown || (CG_SysGetKeyCatcher() & kKeyCatchClientGame)) return;
    const int gameType = ShownGameType();
    const Attendance attendance = CountPlayers();
    // When the countdown has reached 0 and the start time is not negative, neither branch draws
    // anything.
    if (warmup.shownCountdown > 0) return CG_DrawWarmupTitle(gameType, attendance);
    if (warmup.startTime < 0) CG_DrawWarmupWaiting(gameType, attendance);
}

/*
 * Keeps the match's times in one shared record, read from configstrings, and turns them into clock
 * texts, announcer warnings and the pause display. CG_InitMatchTimers fills the record, and
 * CG_MatchTimerConfigstring later reads again just the value whose configstring changed. The
 * drawing functions work from that record and the current time, while CG_AccountPause moves the
 * round's start forward as paused frames go by. The bits in cg.timeLimitWarnings remember which
 * voices are spent, so that the checks can run again and again.
 */
#include <cinttypes>
#include <climits>

#include "abi/common/calendar.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/clock/config_numbers.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

// The units are 64 bits wide so that products with the int limits are too: 40000 minutes is
// 2400000000 ms, which an int cannot hold.
constexpr int64_t kMinute = 60000;
constexpr int64_t kSecond = 1000;
/// The clock shows the time past the limit once it is this far beyond it.
constexpr int64_t kSuddenDeathDelay = 2000;
constexpr int64_t kFiveMinutes = 5 * kMinute;
constexpr int64_t kRoundWarningTime = 30 * kSecond;
/// The round count-down appears below this many ms.
constexpr int64_t kRoundCountdownShown = 30 * kSecond;
/// The round of Attack and Defend that stands for "none".
constexpr int kNoAttackDefendRound = INT_MAX;

constexpr float kPauseScale = 0.5f;
constexpr float kPauseY = 128;
constexpr int kPauseVoiceInterval = 1000;

/// What the configstrings say of the match's time. Read with the loose parse; a value that does not parse is kept.
struct MatchTimers {
    int startTime;  ///< Of the coming match or round; non-zero while a count-down is pending.
    int round;
    int turn;
    int levelStart;
    int pauseStart;  ///< 0 when not paused.
    int resumeTime;  ///< 0 when none is announced.
    int timeLimit;   ///< In minutes.
    int roundTimeLimit;
    int overtime;  ///< In seconds.
    int64_t roundStart;
    int lastFrameTime;
    bool frameSeen;
    int64_t lastPauseVoice;
};
MatchTimers timers;

void ReadLimits() {
    const char* info = CG_ConfigString(kConfigServerInfo);
    const std::optional<int> limit = CG_ParseIntegerLoose(Info_Find(info, "timelimit"));
    const std::optional<int> roundLimit = CG_ParseIntegerLoose(Info_Find(info, "roundtimelimit"));
    const std::optional<int> overtime = CG_ParseIntegerLoose(Info_Find(info, "g_overtime"));
    // The three limits are taken together or not at all, so one bad number leaves the earlier set
    // whole. A missing key counts as 0, which the clocks treat as no limit.
    if (!limit || !roundLimit || !overtime || *limit < 0 || *roundLimit < 0 || *overtime < 0) return;
    timers.timeLimit = *limit;
    timers.roundTimeLimit = *roundLimit;
    timers.overtime = *overtime;
}

// An empty configstring reads as 0, so emptying the one for the pause's start ends the pause here.
void ReadInto(int& value, int index) {
    if (const std::optional<int> read = CG_ParseIntegerLoose(CG_ConfigString(index))) value = *read;
}

// Apart from ReadInto because roundStart is 64 bits wide. A fresh value replaces whatever
// CG_AccountPause has added.
void ReadRoundStart() {
    if (const std::optional<int> read = CG_ParseIntegerLoose(CG_ConfigString(kConfigRoundStartTime))) {
        timers.roundStart = *read;
    }
}

void ReadWarmup() {
    if (const std::optional<int> start = CG_ParseIntegerLoose(Info_Find(CG_ConfigString(kConfigWarmup), "time"))) {
        timers.startTime = *start;
        // Warmup has no round. This is why CG_InitMatchTimers must call ReadRound after this
        // function and not before it.
        timers.round = 0;
    }
}

void ReadRound() {
    // Cleared ahead of the parsing, so the thirty-second voice may sound again even if the new
    // status turns out to be unusable.
    cg.timeLimitWarnings &= ~kWarnedRoundThirtySeconds;
    const char* info = CG_ConfigString(kConfigRoundStatus);
    const std::optional<int> start = CG_ParseIntegerLoose(Info_Find(info, "time"));
    const std::optional<int> round = CG_ParseIntegerLoose(Info_Find(info, "round"));
    const std::optional<int> turn = CG_ParseIntegerLoose(Info_Find(info, "turn"));
    if (!start || !round || !turn) return;
    const std::optional<int> shown = CG_RoundOfConfig(*round);
    if (!shown) return;
    timers.startTime = *start;
    timers.round = *shown;
    timers.turn = *turn;
}

struct TimerReader {
    int index;
    void (*read)();
};
// The round status is absent because it counts only in round-based games;
// CG_MatchTimerConfigstring handles it before it searches here.
constexpr TimerReader kReaders[] = {
    {kConfigServerInfo, ReadLimits},
    {kConfigWarmup, ReadWarmup},
    {kConfigLevelStartTime, [] { ReadInto(timers.levelStart, kConfigLevelStartTime); }},
    {kConfigRoundStartTime, ReadRoundStart},
    {kConfigPauseStart, [] { ReadInto(timers.pauseStart, kConfigPauseStart); }},
    {kConfigPauseEnd, [] { ReadInto(timers.resumeTime, kConfigPauseEnd); }},
};

/// The match's clock: stopped while paused.
int64_t ClockNow() { return timers.pauseStart != 0 ? timers.pauseStart : cg.time; }
int64_t TimeLimitMs() { return timers.timeLimit * kMinute; }

KeptNumbersText<2> levelTimerText;

const char* LevelTimerText() {
    int64_t elapsed = ClockNow() - timers.levelStart;
    // A pending count-down holds the clock at zero, except between the rounds of a round-based
    // game, where it runs on.
    if (timers.startTime != 0 && !(CG_IsRoundBasedGametype(cgs.gameType) && timers.round != 0)) elapsed = 0;
    if (const int64_t limit = TimeLimitMs(); limit > 0) {
        // With a limit of 10 minutes, 605000 ms elapsed shows 0:05 past the limit. Counting down,
        // 30000 ms elapsed shows 9:30, and a clock held at zero shows the full 10:00.
        if (elapsed > limit) {
            elapsed -= limit;
        } else if (cg_levelTimerDirection.integer == 1) {
            elapsed = limit - elapsed;
        }
    }
    elapsed = std::max<int64_t>(elapsed, 0);
    return levelTimerText.Print("%" PRId64 ":%02d", elapsed / kMinute, static_cast<int>(elapsed / kSecond % 60));
}

void RoundCountdownText(std::span<char> out) {
    if (!CG_IsRoundBasedGametype(cgs.gameType) || timers.roundStart <= 0 || timers.startTime != 0) return;
    // Uses cg.time and not ClockNow, because CG_AccountPause moves roundStart during a pause.
    // Stopping the clock as well would make the time left grow.
    const int64_t left = timers.roundTimeLimit * kSecond + timers.roundStart - cg.time;
    // The last second shows 0, as 999 / 1000 is 0; the highest number shown is 29.
    if (left >= 1 && left < kRoundCountdownShown) B_Format(out, "^1%d", static_cast<int>(left / kSecond));
}

void OvertimeText(std::span<char> out) {
    if (CG_IsRoundBasedGametype(cgs.gameType) || timers.startTime != 0 || timers.timeLimit <= 0 ||
        timers.overtime <= 0) {
        return;
    }
    const int64_t past = (ClockNow() - TimeLimitMs() - timers.levelStart) / kSecond;
    if (past <= 0) return;
    // With an overtime of 120 seconds, 119 seconds past the limit is still period 1, and 120
    // seconds starts period 2, shown as "Overtime x2".
    const int64_t period = past / timers.overtime + 1;
    if (period == 1) {
        B_strncpyz(out, "Overtime");
    } else {
        B_Format(out, "Overtime x%" PRId64, period);
    }
}

void LocalTimeText(std::span<char> out) {
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    CalendarTime now{};
    CG_SysLocalRealTime(&now);
    // The month counts from 0 and indexes kMonths, so it must be in range before the text is
    // built. A time that fails the test leaves the text empty and nothing is drawn.
    const bool valid = B_InRange(now.month, std::size(kMonths)) && now.hour >= 0 && now.hour < 24 && now.minute >= 0 &&
                       now.minute < 60 && now.dayOfMonth >= 1 && now.dayOfMonth <= 31 &&
                       static_cast<int64_t>(now.yearsSince1900) + kCalendarBaseYear >= 0;
    if (!valid) return;
    B_Format(out, "%02d:%02d (%s %02d, %d)", now.hour, now.minute, kMonths[now.month], now.dayOfMonth,
             now.yearsSince1900 + kCalendarBaseYear);
}

/// The announcer's voice for a moment of the time limit, once: the player must have been in the game before it.
bool PassedWhilePlaying(int64_t moment) {
    const int64_t elapsed = static_cast<int64_t>(cg.time) - timers.levelStart;
    // Someone who came in after the moment is not told of it late.
    return elapsed > moment && CG_EntryTime() < timers.levelStart + moment;
}

void CheckRoundWarning() {
    if ((cg.timeLimitWarnings & kWarnedRoundThirtySeconds) || !CG_IsRoundBasedGametype(cgs.gameType)) return;
    int64_t left = timers.roundTimeLimit * kSecond + timers.roundStart - cg.time;
    // With a round start set, the window opens at 30001 ms left and closes when 1 ms is left.
    if (timers.roundStart > 0) --left;
    if (left < 0 || left > kRoundWarningTime) return;
    cg.timeLimitWarnings |= kWarnedRoundThirtySeconds;
    CG_Announce("30_second_warning");
}

// Gives null in the last second, when the countdown is not drawn, but still sets secondsLeft to 0
// for VoicePauseCountdown. Without a resume time it gives -1, which has no voice.
const char* PauseText(int64_t& secondsLeft) {
    if (timers.resumeTime == 0) {
        secondsLeft = -1;
        return "Match Paused";
    }
    secondsLeft = (static_cast<int64_t>(timers.resumeTime) - cg.time) / kSecond;
    return secondsLeft == 0 ? nullptr : B_FormatTemp("Match resuming in ^5%" PRId64 "^7 seconds", secondsLeft);
}

void VoicePauseCountdown(int64_t secondsLeft) {
    // The wait of a second keeps the voice from repeating in each frame that shows the same
    // number. It is also restarted for numbers that have no voice, such as 4.
    if (cg.time - timers.lastPauseVoice >= kPauseVoiceInterval) {
        timers.lastPauseVoice = cg.time;
        switch (secondsLeft) {
            case 5: CG_PlayAnnouncer("prepare_to_fight"); break;
            case 3: CG_PlayAnnouncer("three"); break;
            case 2: CG_PlayAnnouncer("two"); break;
            case 1: CG_PlayAnnouncer("one"); break;
            case 0:
                if (CG_IsRoundBasedGametype(cgs.gameType)) CG_AnnounceStart();
                break;
            default: break;
        }
    } else if (cg.time < timers.lastPauseVoice && cg.time >= timers.pauseStart) {
        timers.lastPauseVoice = cg.time;
    }
}

}  // namespace

bool CG_IsRoundBasedGametype(int gameType) { return IsRoundGame(gameType); }

void CG_InitMatchTimers() {
    // Also clears frameSeen, so that CG_AccountPause does not count the gap since the previous
    // match as a frame.
    timers = {};
    CG_CancelAnnouncement();
    ReadLimits();
    ReadInto(timers.levelStart, kConfigLevelStartTime);
    ReadRoundStart();
    ReadInto(timers.pauseStart, kConfigPauseStart);
    ReadInto(timers.resumeTime, kConfigPauseEnd);
    ReadWarmup();
    if (CG_IsRoundBasedGametype(cgs.gameType)) ReadRound();
}

void CG_MatchTimerConfigstring(int index) {
    if (index == kConfigRoundStatus) {
        if (CG_IsRoundBasedGametype(cgs.gameType)) ReadRound();
        return;
    }
    for (const TimerReader& reader : kReaders) {
        if (reader.index == index) return reader.read();
    }
}

bool CG_MatchStartPending() { return timers.startTime != 0; }

int CG_MatchRound() { return timers.round; }

std::optional<int> CG_RoundOfConfig(int published) {
    if (cgs.gameType != kGameAttackDefend) return published;
    // Tested before the addition, which would overflow on INT_MAX. Otherwise a published 0 is
    // shown as round 1.
    if (published == kNoAttackDefendRound) return std::nullopt;
    return published + 1;
}

int CG_MatchTurn() { return timers.turn; }

bool CG_DrawMatchClockItem(int item, float x, float y, int align, float scale, const Color& colour, int style) {
    char text[64] = "";
    const char* shown = text;
    const bool rounds = CG_IsRoundBasedGametype(cgs.gameType);
    switch (item) {
        case kClockLevelTimer: shown = LevelTimerText(); break;
        case kClockRoundLabel:
            if (rounds && timers.round > 0) B_Format(text, "Round %d", timers.round);
            if (rounds && timers.round <= 0) B_strncpyz(text, "Warmup");
            break;
        case kClockRoundCountdown: RoundCountdownText(text); break;
        case kClockOvertime: OvertimeText(text); break;
        case kClockLocalTime: LocalTimeText(text); break;
        default: return false;
    }
    // An item with nothing to show is still one of ours and returns true; false is kept for
    // unknown items.
    if (!shown[0]) return true;
    CG_SelectHudFont(kHudFontNormal);
    CG_DrawStyledText(CG_AlignedX(x, shown, scale, align), y, scale, colour, shown, style);
    return true;
}

void CG_CheckTimeLimitWarnings() {
    if (timers.timeLimit <= 0 || timers.startTime != 0 || timers.pauseStart != 0) return;
    const int64_t limit = TimeLimitMs();
    int& warnings = cg.timeLimitWarnings;
    // The latest moment is tested first, and each one spends the earlier bits too, so a player
    // never hears "5_minute" after "1_minute". With a limit of 10 minutes the three fall just
    // after 602000, 540000 and 300000 ms.
    if (!(warnings & kWarnedSuddenDeath) && PassedWhilePlaying(limit + kSuddenDeathDelay)) {
        warnings |= kWarnedFiveMinutes | kWarnedOneMinute | kWarnedSuddenDeath;
        // The bits are already spent here, so a game that goes into overtime passes this moment
        // without a voice.
        if (timers.overtime > 0 && !CG_IsRoundBasedGametype(cgs.gameType)) return;
        return CG_Announce("sudden_death");
    }
    if (!(warnings & kWarnedOneMinute) && PassedWhilePlaying(limit - kMinute)) {
        warnings |= kWarnedFiveMinutes | kWarnedOneMinute;
        return CG_Announce("1_minute");
    }
    // A limit of five minutes or less would put this moment at or before the start of the level.
    if (limit > kFiveMinutes && !(warnings & kWarnedFiveMinutes) && PassedWhilePlaying(limit - kFiveMinutes)) {
        warnings |= kWarnedFiveMinutes;
        return CG_Announce("5_minute");
    }
    CheckRoundWarning();
}

void CG_DrawMatchPause() {
    if (timers.pauseStart == 0) return;
    // True once for each new pause. Moving lastPauseVoice up to its start keeps the klaxon from
    // sounding again in the next frame and makes the first voice wait a second.
    if (timers.lastPauseVoice < timers.pauseStart) {
        timers.lastPauseVoice = timers.pauseStart;
        CG_SysStartLocalSound(CG_SysRegisterSound("sound/world/klaxon1.ogg"), kChannelInterface);
    }
    int64_t secondsLeft = -1;
    if (const char* text = PauseText(secondsLeft)) {
        CG_SelectHudFont(kHudFontNormal);
        const float x = 320 - static_cast<float>(CG_WidthOfText(text, kPauseScale)) * 0.5f;
        CG_DrawStyledText(x, kPauseY, kPauseScale, kColorWhite, text, kHudTextShadow);
    }
    VoicePauseCountdown(secondsLeft);
}

void CG_AccountPause() {
    // A second call at the same time must not count the frame twice.
    if (timers.frameSeen && cg.time == timers.lastFrameTime) return;
    const bool first = !timers.frameSeen;
    const int duration = cg.time - timers.lastFrameTime;
    timers.frameSeen = true;
    timers.lastFrameTime = cg.time;
    // The first frame's duration is measured from 0 and means nothing, and a negative one means
    // that the time was set back. Both only store the new time.
    if (first || duration < 0) return;
    if (timers.pauseStart != 0) {
        // Adding the frame's length keeps the round's time left unchanged: 16 ms more on cg.time
        // is matched by 16 ms more on roundStart. This stops once a resume time is announced.
        if (timers.resumeTime == 0 && duration > 0) timers.roundStart += duration;
    } else {
        // Forgotten outside a pause, so that the next one opens with "Match Paused" and not with
        // an old countdown.
        timers.resumeTime = 0;
    }
}

/*
 * Keeps the viewed player's run, last time and best time in `race`, which server commands and
 * entity events write and the HUD reads. The race_info command replaces the run's state as a
 * whole, while the start, checkpoint and finish events move it along. CG_ResetRaceState ends a run
 * and can also ask the server to begin again. The course markers see the run through CG_RaceRun.
 */
#include "game/client/overlays/race.h"

#include <algorithm>

#include "abi/common/keys.h"
#include "abi/game/events.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/events/handlers.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/race_run.h"
#include "game/client/settings/cvars.h"

namespace {

constexpr int kMaxCheckpoints = 64;
/// The checkpoints that are left are counted down from below this.
constexpr int kCountedCheckpoints = 4;

// The times stand outside `run` so that they outlive it: a finish replaces `run` but keeps both of
// them.
struct RaceClientState {
    RaceRun run;
    int lastTime = 0;  ///< Of the last run that was finished.
    int bestTime = 0;  ///< 0 for none.
    bool killUsed = false;
} race;

bool IsRace() { return cgs.gameType == kGameRace; }

bool IsCheckpoint(int number) { return number == kNoCheckpoint || IsEntityNumber(number); }

bool ReadRaceInfo() {
    // In the order of the command's arguments. Argument 0 is the command's name, so value i is
    // argument i + 1 and a whole command has seven.
    enum { kRunning, kStartTime, kLastTime, kTotal, kNext, kFollowing, kValueCount };
    if (!IsRace() || CG_SysArgumentCount() != kValueCount + 1) return false;
    int values[kValueCount];
    for (int i = 0; i < kValueCount; ++i) {
        const std::optional<int32_t> value = B_ParseSignedDecimal(CG_CmdArg(i + 1));
        if (!value) return false;
        values[i] = *value;
    }
    // The checks come before the first write, so a malformed command leaves the run as it was. The
    // total is checked but not kept.
    if (values[kLastTime] < 0 || !B_InRange(values[kTotal], kMaxCheckpoints + 1)) return false;
    if (!IsCheckpoint(values[kNext]) || !IsCheckpoint(values[kFollowing])) return false;
    // The command carries no count of passed checkpoints, so the present one is carried over.
    race.run = {values[kRunning] != 0, values[kStartTime], race.run.checkpointsPassed, values[kNext],
                values[kFollowing]};
    race.lastTime = values[kLastTime];
    return true;
}

void ShowRaceText(const char* text) {
    constexpr int kTextY = 320;
    constexpr int kCharacterWidth = 9;
    CG_ShowCenterText(text, kTextY, kCharacterWidth);
}

/// Green when ahead of the best run, red when behind it.
void CG_ShowRaceSplit(int64_t difference, const char* secondLine) {
    char time[32];
    CG_FormatRaceTime(time, difference);
    // A difference of -1500 shows as a green "-0:01.500", and no difference at all as white.
    ShowRaceText(B_FormatTemp("%s%s\n%s", difference < 0 ? "^2" : difference > 0 ? "^1" : "^7", time, secondLine));
}

void Finish(bool valid, int time) {
    // Dropped before anything changes, so the run goes on. An invalid finish does end the run, but
    // records no time.
    if (valid && time < 0) return;
    CG_ResetRaceState(false, true);
    if (valid) {
        race.lastTime = time;
        // The split is taken before the best time is replaced. With a best of 60000, a run of
        // 58500 shows -1500 and becomes the best; a first finish has nothing to compare with and
        // shows no split.
        if (race.bestTime != 0) CG_ShowRaceSplit(time - race.bestTime, "");
        if (race.bestTime == 0 || time < race.bestTime) race.bestTime = time;
    }
    CG_PlayInterfaceSound(CG_SysRegisterSound("sound/world/klaxon1.ogg"));
}

void PassCheckpoint(bool timed, int split) {
    race.run.checkpointsPassed = std::min(race.run.checkpointsPassed + 1, kMaxCheckpoints);
    // The start has counted as one, so on a course of 5 points the first checkpoint makes the
    // count 2 and leaves 3, which is shown. With 4 or more left, or a negative number, the line
    // stays empty.
    const int left = CG_ConfigInt(kConfigRacePointCount) - race.run.checkpointsPassed;
    char remaining[32] = "";
    if (cg_drawCheckpointRemaining.integer && B_InRange(left, kCountedCheckpoints))
        B_Format(remaining, "^7%i remaining", left);
    if (timed) return CG_ShowRaceSplit(split, remaining);
    ShowRaceText(B_FormatTemp("Checkpoint\n%s", remaining));
}

/// Null once the player has shown that they know.
const char* RespawnHint() {
    const int key = CG_SysFindKeyForBinding("kill");
    char name[32] = "";
    if (key != kKeyNone) CG_SysKeyNameInto(key, name);
    // Having used the command silences only the "Press" hint. Without a usable key the advice to
    // bind one stays.
    if (!name[0] || B_SameText(name, "<KEY NOT FOUND>")) return "Bind 'kill' to respawn";
    return race.killUsed ? nullptr : B_FormatTemp("Press %s to respawn.", name);
}

void DrawRespawnHint(float x, float y, int align) {
    constexpr Vec2 kOffset = {19, 27};
    constexpr float kScale = 0.18f;
    // Reads the snapshot without a check, so the caller must have made sure that there is one.
    const char* hint = cg.demoPlayback || (cg.snap->player.eFlags & kEntitySpectator) ? nullptr : RespawnHint();
    if (!hint) return;
    CG_DrawStyledText(CG_AlignedX(x, hint, kScale, align) + kOffset.x, y + kOffset.y, kScale,
                      kColorWhite.WithAlpha(0.5f), hint, kHudTextShadow);
}

int64_t ShownTime() {
    if (!race.run.running) return race.lastTime;
    const int pauseStart = CG_ConfigInt(kConfigPauseStart);
    // During a pause the clock stands at the pause's start: a run begun at 10000 and paused at
    // 12500 shows 2500 until play resumes. The subtraction is done in 64 bits so that it cannot
    // overflow.
    return std::max<int64_t>(int64_t{pauseStart != 0 ? pauseStart : cg.time} - race.run.startTime, 0);
}

}  // namespace

const RaceRun& CG_RaceRun() { return race.run; }

void CG_ResetRace() { race = {}; }

void CG_ResetRaceState(bool clearTimes, bool requestRestart) {
    race.run = {};
    if (clearTimes) race.lastTime = race.bestTime = 0;
    // A demo replays what was recorded, so nothing is asked of a server there.
    if (requestRestart && IsRace() && !cg.demoPlayback) CG_SysQueueReliableCommand("raceinit");
}

bool CG_RaceServerCommand(std::string_view command) {
    if (command == "race_init") {
        if (IsRace() && CG_SysArgumentCount() == 1) CG_ResetRaceState(true, true);
        // The command counts as handled even when it was ignored, outside Race or with extra
        // arguments.
        return true;
    }
    if (command != "race_info") return false;
    if (!ReadRaceInfo()) CG_SysPrintText("Ignored malformed race_info command\n");
    return true;
}

void CG_HandleRaceEvent(const ClientEntity& event) {
    const entityState& state = event.current;
    if (!IsRace() || state.clientNum != CG_ViewedClient()) return;
    const int kind = EventNumber(state.event);
    // `time` depends on the event: the run's length here, the moment of the start for a start, the
    // split for a checkpoint. Finish has reset the run and played its own sound, so the steps
    // below must not follow.
    if (kind == EV_RACE_FINISH) return Finish(state.generic1 != 0, state.time);

    // `powerups` travels as 16 bits without a sign.
    const int following = state.powerups == UINT16_MAX ? kNoCheckpoint : state.powerups;
    // Both numbers are checked before the run is touched, so a bad event changes nothing.
    if (!IsCheckpoint(state.otherEntityNum2) || !IsCheckpoint(following)) return;
    if (kind == EV_RACE_START) {
        race.run = {.running = true, .startTime = state.time, .checkpointsPassed = 1};
    } else {
        // Whatever is neither finish nor start lands here, so the caller must pass in race events
        // alone.
        PassCheckpoint(state.generic1 != 0, state.time);
    }
    // Must come after the branch above, because a start replaces the whole run and would wipe
    // these two.
    race.run.nextCheckpoint = state.otherEntityNum2;
    race.run.followingCheckpoint = following;
    CG_PlayInterfaceSound(CG_BeepSound(cg_raceBeep.integer));
}

void CG_ShiftRaceClock(int oldBase, int newBase) {
    if (!IsRace() || !race.run.running) return;
    // When the base goes from 1000 to 4000, a start at 6000 becomes 9000.
    race.run.startTime += newBase - oldBase;
    // A start before time zero cannot be kept. The run ends here without word to the server, and
    // the times stay.
    if (race.run.startTime < 0) CG_ResetRaceState(false, false);
}

void CG_RaceKillCommand() {
    race.killUsed = true;
    CG_SysQueueReliableCommand("kill");
}

void CG_DrawRaceStatus(int ownerDraw, float x, float y, float scale, int align) {
    constexpr Color kLabelColour = {1, 1, 0, 1};
    // The respawn hint relies on this check of the snapshot.
    if (!IsRace() || !cg.snap) return;
    CG_SelectHudFont(kHudFontNormal);
    const bool label = ownerDraw == kRaceStatusLabel;
    char text[32];
    if (label) {
        DrawRespawnHint(x, y, align);
        B_strncpyz(text, race.run.running ? "CURRENT RUN" : "LAST TIME");
    } else {
        CG_FormatRaceTime(text, ShownTime());
    }
    CG_DrawStyledText(CG_AlignedX(x, text, scale, align), y, scale, label ? kLabelColour : kColorWhite, text,
                      kHudTextShadow);
}

void CG_FormatRaceTime(std::span<char> out, int64_t milliseconds) {
    // The sign is taken off first, or the remainders would be negative too. -62345 becomes 62
    // seconds and 345, and prints as "-1:02.345".
    const int64_t length = milliseconds < 0 ? -milliseconds : milliseconds;
    const int seconds = static_cast<int>(length / 1000);
    B_Format(out, "%s%i:%02i.%03i", milliseconds < 0 ? "-" : "", seconds / 60, seconds % 60,
             static_cast<int>(length % 1000));
}

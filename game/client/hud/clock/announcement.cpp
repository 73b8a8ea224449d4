#include <climits>

#include "base/text/text.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr float kLineHeightPerScale = 16;

constexpr float kCenterPrintScale = 0.4f;
constexpr int kCenterPrintY = 90;
constexpr int kCountdownPrintY = 144;
constexpr int kStartPrintY = 120;
constexpr float kStartPrintScale = 0.5f;

/// A text in the middle of the screen, larger than the centre print.
struct AnnouncementPrint {
    char text[kMaxCentredPrint];
    int startTime;
    int y;
    int lines;
    float scale;
    bool active;
    /// A server's centre print keeps to the countdown's side of the screen, so that a countdown that starts while it
    /// shows never runs into it.
    bool followsStart;
};
AnnouncementPrint print;

/// In a race, prints sit a little lower.
int ShiftedForRace(int y) { return y + CG_RaceTextShift(); }

/// Below the countdown while one runs, else where the countdown's title would be.
int CentrePrintY() { return ShiftedForRace(CG_MatchStartPending() ? kCountdownPrintY : kCenterPrintY); }

/// A duration, elapsed or not, is only usable while it fits the clock.
std::optional<float> AlphaNow(int64_t duration) {
    const int64_t elapsed = static_cast<int64_t>(cg.time) - print.startTime;
    if (duration <= 0 || duration > INT_MAX || elapsed < 0 || elapsed >= duration) return std::nullopt;
    const int64_t remaining = duration - elapsed;
    return CG_FadeAlpha(remaining);
}

/// The start's words and voice, by game type and the player's side.
struct StartCall {
    const char* text;
    const char* voice;
};

StartCall StartCallFor(int team) {
    constexpr StartCall kFight = {"FIGHT!", "fight"};
    if (cgs.gameType == kGameAttackDefend && IsRedOrBlue(team)) {
        const bool defending = (team == kTeamRed) == (CG_MatchTurn() != 0);
        return defending ? StartCall{"DEFEND THE FLAG!", "defend_the_flag"}
                         : StartCall{"ATTACK THE FLAG!", "attack_the_flag"};
    }
    if (cgs.gameType == kGameRedRover) {
        if (CG_MatchRound() > 0) {
            CG_SysStartLocalSound(CG_SysRegisterSound("sound/items/kamikazerespawn.wav"), kChannelInterface);
        }
        if (cg.snap && (cg.snap->player.pm_flags & kMoveNoWeaponPickup)) return {"BITE!", "bite"};
    }
    return kFight;
}

}  // namespace

int CG_RaceTextShift() {
    constexpr int kRaceShift = 10;
    return cgs.gameType == kGameRace ? kRaceShift : 0;
}

void CG_ShowAnnouncement(const char* text, int y, float scale) {
    print = {};
    B_strncpyz(print.text, text ? text : "");
    print.startTime = cg.time;
    print.scale = scale;
    print.y = ShiftedForRace(y);
    print.lines = CG_LineCount(print.text);
    print.active = true;
    CG_CancelCenterText();
}

void CG_ShowAnnouncementIfAny(const char* text, int y, float scale) {
    if (text) CG_ShowAnnouncement(text, y, scale);
}

void CG_CancelAnnouncement() { print = {}; }

bool CG_DrawAnnouncement() {
    const std::optional<float> alpha =
        print.active ? AlphaNow(static_cast<int64_t>(cg_centertime.value * 1000)) : std::nullopt;
    if (!alpha) {
        print = {};
        return false;
    }
    const Color colour = {1, 1, 1, *alpha};
    CG_SelectHudFont(kHudFontNormal);
    const int baseY = print.followsStart ? CentrePrintY() : print.y;
    const float raise = print.scale * kLineHeightPerScale * static_cast<float>(print.lines);
    const float y = static_cast<float>(static_cast<int>(static_cast<float>(baseY) - raise));
    CG_DrawCentredLines(print.text, y, print.scale, colour);
    return true;
}

bool CG_IsCenterPrintCommand(std::string_view command) {
    if (command == "cp") {
        CG_ShowAnnouncement(CG_CmdArg(1), kCenterPrintY, kCenterPrintScale);
        print.followsStart = true;
        return true;
    }
    if (command == "pcp") {
        const char* text = CG_CmdArg(1);
        CG_ShowAnnouncement(text, kCenterPrintY, kCenterPrintScale);
        CG_ConsolePrintf("%s", text);
        return true;
    }
    return false;
}

void CG_AnnounceStart() {
    const int team = cg.snap ? cg.snap->player.persistant[kPersistTeam] : kTeamSpectator;
    const StartCall call = StartCallFor(team);
    CG_ShowAnnouncement(call.text, kStartPrintY, kStartPrintScale);
    CG_ResetEventQueues();
    CG_PlayAnnouncer(call.voice);
}

void CG_PlayAnnouncer(const char* name) {
    CG_SysStartLocalSoundVolume(CG_RegisterAnnouncerSound(name), kChannelAnnouncer, s_announcerVolume.value);
}

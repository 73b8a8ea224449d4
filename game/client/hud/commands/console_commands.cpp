/*
 * Runs the console commands that the client game handles itself, found by name in one table that
 * also declares them to the engine. A handler changes what the HUD shows, sets cvars, or queues
 * text, either as a reliable command for the server or as console text. Key pairs such as
 * "+scores" and "-scores" set and clear the state of a panel. Requests for scores and for
 * statistics are spaced by two separate stamps of cg.time. CG_DeclareCommands resets the state
 * kept here, so it belongs before the first dispatch of a freshly loaded module.
 */
#include <algorithm>
#include <string_view>

#include "abi/net/protocol.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/hud/commands/team_orders.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/weapon_bar/weapon_bar.h"
#include "game/client/module/engine_calls.h"
#include "game/client/module/exports.h"
#include "game/client/module/input.h"
#include "game/client/overlays/race.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/hud_menus.h"
#include "game/client/startup/startup.h"
#include "game/client/view/test_model.h"
#include "game/client/view/view.h"
#include "game/menu/menus.h"

namespace {

/// A request of the scoreboard or of statistics is not repeated sooner.
constexpr int kScoreRequestInterval = 2000;
constexpr int kStatsRequestInterval = 1000;
/// The longest command that the player's arguments may make.
constexpr size_t kMaxCommand = 128;
constexpr int kViewSizeStep = 10;
// The centre print rises by 8 for each line, so a banner of one line is drawn at 136.
constexpr int kSinglePlayerBannerY = 144;

// Shared by the "acc" and "pstats" handlers. CG_DeclareCommands zeroes it, which also forgets keys
// that were held down.
struct CommandState {
    /// A fresh server's clock starts near 0, so a request time of 0 cannot also stand for "never asked".
    bool statsRequested;
    // The cg.time of the last "acc" or "pstats" request; it means nothing while statsRequested is
    // false.
    int statsRequestTime;
    // Follows the key alone; CG_AccuracyPanelShown adds the conditions on the player.
    bool accuracyShown;
    bool playerStatsShown;
};
CommandState commands;

/// "team" and the like: the command word, then what the player typed after it.
void ReliableWithArguments(const char* command) {
    char arguments[kMaxCommand];
    CG_SysAllArgumentsInto(arguments);
    char text[kMaxCommand];
    B_Format(text, "%s %s", command, arguments);
    CG_SysQueueReliableCommand(text);
}

// A client number of -1 means that there is nobody to tell, and nothing is sent. With "vtell",
// client 5 and the typed word "hello", the server gets "vtell 5 hello".
void TellClient(const char* command, int clientNum) {
    if (clientNum == -1) return;
    char arguments[kMaxCommand];
    CG_SysAllArgumentsInto(arguments);
    char text[kMaxCommand];
    B_Format(text, "%s %i %s", command, clientNum, arguments);
    CG_SysQueueReliableCommand(text);
}

// The request has to come before the board is marked as shown: CG_RequestScores drops old rows
// only while the board is down, so the other order would keep them.
void ScoresDown() {
    CG_BuildSpectatorList();
    CG_RequestScores();
    cg.scoreboard.shown = true;
    CG_ScoreboardKeyCapture(true);
}

// Also ends the state of the level's opening board, so a later CG_DismissLevelStartScoreboard
// finds nothing to do.
void ScoresUp() {
    ScoreboardState& board = cg.scoreboard;
    // Swallows a single release: the board stays up and keeps the keys, and the release after that
    // closes it as usual.
    if (board.ignoreNextRelease) {
        board.ignoreNextRelease = false;
        return;
    }
    board.atLevelStart = false;
    CG_HideScoreboard();
    CG_ScoreboardKeyCapture(false);
}

// The time is stamped here as well because CG_DismissLevelStartScoreboard stamps it only if the
// opening board is still up. When both do, they write the same cg.time.
void Team() {
    ReliableWithArguments("team");
    CG_StampEntryTime();
    CG_DismissLevelStartScoreboard();
}

// Works from the module's copy of the cvar: at 100, "sizedown" sets 90.
void ChangeViewSize(int step) { CG_SysSetCvarInt("cg_viewsize", cg_viewsize.integer + step); }

// Typing "tcmd 3" while aiming at client 5 queues the console text "gc 5 3". Without a client
// under the crosshair nothing happens.
void TeamCommandToTarget() {
    const int target = CG_CrosshairClient();
    if (target == -1) return;
    char argument[4];
    CG_SysArgumentInto(1, argument);
    CG_SysQueueConsoleText(B_FormatTemp("gc %i %i", target, B_TextToInt(argument)));
}

void SinglePlayerEnd(const char* voice, const char* banner) {
    constexpr const char* kOrbitSettings[][2] = {{"cg_cameraOrbit", "2"},
                                                 {"cg_cameraOrbitDelay", "35"},
                                                 {"cg_thirdPerson", "1"},
                                                 {"cg_thirdPersonAngle", "0"},
                                                 {"cg_thirdPersonRange", "100"}};
    for (const auto& [name, value] : kOrbitSettings) CG_SysSetCvar(name, value);
    CG_QueueAnnouncer(CG_RegisterAnnouncerSound(voice));
    // The width of 0 does no harm, as the centre print does not use it for drawing.
    CG_ShowCenterText(banner, kSinglePlayerBannerY, 0);
}

void ScrollScoreboard(bool down) {
    MenuRecord* menu = CG_CurrentScoreboardMenu();
    // Being shown is not enough: "+scores" sets that flag on its own, while scrolling needs a menu
    // and a board that has been drawn.
    if (!menu || !cg.scoreboard.drawn) return;
    // Each list is told to scroll, because this code does not look up which of them the menu
    // contains.
    for (const int feeder : {kFeederAllScores, kFeederRedTeam, kFeederBlueTeam}) {
        CG_ScrollScoreboardFeeder(menu, feeder, down);
    }
}

// A toggle for developers, decided by whether cg_cameraOrbit is 0. Switching off leaves the third
// person angle and range as switching on set them.
void StartOrbit() {
    if (CG_SysCvarValue("developer") == 0) return;
    if (cg_cameraOrbit.integer == 0) {
        CG_SysSetCvar("cg_cameraOrbit", "5");
        CG_SysSetCvar("cg_thirdPerson", "1");
        CG_SysSetCvar("cg_thirdPersonAngle", "0");
        CG_SysSetCvar("cg_thirdPersonRange", "100");
    } else {
        CG_SysSetCvar("cg_cameraOrbit", "0");
        CG_SysSetCvar("cg_thirdPerson", "0");
    }
}

/// A free spectator has no figures of their own to show.
bool WatchesNobody(const playerState& player) {
    // The following flag counts for spectators only; a player of another type passes whatever it
    // says.
    return player.pm_type == kPlayerSpectator && !(player.pm_flags & kMoveFollowing);
}

/// Shares one clock with "pstats": the server is asked at most once a second.
bool StatsRequestDue() {
    // During demo playback there is no server to answer.
    if (cg.demoPlayback) return false;
    const int since = cg.time - commands.statsRequestTime;
    // A negative difference means that the clock has gone back, as on a new server. With a stamp
    // of 50000 and a time of 200, the request is let through instead of waiting for the clock to
    // catch up. A difference of exactly 1000 is still too soon.
    if (commands.statsRequested && since >= 0 && since <= kStatsRequestInterval) return false;
    // A result of true uses up the interval, so the caller must send its request then, and must
    // check its other conditions first.
    commands.statsRequested = true;
    commands.statsRequestTime = cg.time;
    return true;
}

// A press by a free spectator is dropped, not remembered: to see the panel after starting to
// follow someone, the key must be pressed again.
void AccuracyDown() {
    if (!cg.snap || WatchesNobody(cg.snap->player)) return;
    commands.accuracyShown = true;
    CG_RequestAccuracy();
}

void PlayerStatsDown() {
    // StatsRequestDue stands last because it stamps the clock; asked first, it would let a free
    // spectator's press use up the interval without sending anything.
    if (!WatchesNobody(cg.predicted) && !cg.demoPlayback && StatsRequestDue()) {
        CG_SysQueueReliableCommand("pstats");
    }
    commands.playerStatsShown = true;
}

// The function takes no arguments; a handler that needs the typed words fetches them from the
// engine. Lambdas fit here only as long as they capture nothing.
struct ConsoleCommand {
    const char* name;
    void (*run)();
};

// Searched from the top without regard to case, so names must differ by more than case. A new row
// is both declared and dispatched without further changes. The engine runs the "+" name when a
// bound key goes down and the "-" name when it comes up.
constexpr ConsoleCommand kConsoleCommands[] = {
    {"testgun", CG_TestGunCommand},
    {"testmodel", CG_TestModelCommand},
    {"nextframe", CG_TestModelNextFrame},
    {"prevframe", CG_TestModelPreviousFrame},
    {"nextskin", CG_TestModelNextSkin},
    {"prevskin", CG_TestModelPreviousSkin},
    {"viewpos",
     [] {
         // The casts cut towards zero, so a coordinate of -12.7 prints as -12. The last number is
         // the yaw.
         const Vec3& origin = cg.scene.viewOrigin;
         CG_ConsolePrintf("(%i %i %i) : %i\n", static_cast<int>(origin.x), static_cast<int>(origin.y),
                          static_cast<int>(origin.z), static_cast<int>(cg.viewAngles.y));
     }},
    {"+scores", ScoresDown},
    {"-scores", ScoresUp},
    {"team", Team},
    {"+zoom", CG_ZoomDown},
    {"-zoom", CG_ZoomUp},
    {"sizeup", [] { ChangeViewSize(kViewSizeStep); }},
    {"sizedown", [] { ChangeViewSize(-kViewSizeStep); }},
    {"weapnext", [] { CG_CycleWeapon(1); }},
    {"weapprev", [] { CG_CycleWeapon(-1); }},
    {"weapon", CG_SelectWeaponCommand},
    {"tcmd", TeamCommandToTarget},
    {"tell_target", [] { TellClient("tell", CG_CrosshairClient()); }},
    {"tell_attacker", [] { TellClient("tell", CG_LastAttackerClient()); }},
    {"vtell_target", [] { TellClient("vtell", CG_CrosshairClient()); }},
    {"vtell_attacker", [] { TellClient("vtell", CG_LastAttackerClient()); }},
    {"loadhud", CG_LoadHudMenus},
    {"nextTeamMember", [] { CG_SelectTeamMember(1); }},
    {"prevTeamMember", [] { CG_SelectTeamMember(-1); }},
    {"nextOrder", CG_NextOrder},
    {"confirmOrder", CG_ConfirmOrder},
    {"denyOrder", CG_DenyOrder},
    {"taskOffense", [] { CG_TakeTask(kTaskOffense); }},
    {"taskDefense", [] { CG_TakeTask(kTaskDefense); }},
    {"taskPatrol", [] { CG_TakeTask(kTaskPatrol); }},
    {"taskCamp", [] { CG_TakeTask(kTaskCamp); }},
    {"taskFollow", [] { CG_TakeTask(kTaskFollow); }},
    {"taskRetrieve", [] { CG_TakeTask(kTaskRetrieve); }},
    {"taskEscort", [] { CG_TakeTask(kTaskEscort); }},
    {"taskSuicide",
     [] {
         // The -1 of an empty crosshair must not get into the text as a client number.
         if (const int target = CG_CrosshairClient(); target != -1) {
             CG_SysQueueReliableCommand(B_FormatTemp("tell %i suicide", target));
         }
     }},
    {"taskOwnFlag", [] { CG_SysQueueConsoleText("cmd vsay_team ihaveflag\n"); }},
    {"tauntKillInsult", [] { CG_SysQueueConsoleText("cmd vsay kill_insult\n"); }},
    {"tauntPraise", [] { CG_SysQueueConsoleText("cmd vsay praise\n"); }},
    {"tauntTaunt", [] { CG_SysQueueConsoleText("cmd vtaunt\n"); }},
    {"tauntDeathInsult", [] { CG_SysQueueConsoleText("cmd vsay death_insult\n"); }},
    {"tauntGauntlet", [] { CG_SysQueueConsoleText("cmd vsay kill_gauntlet\n"); }},
    {"spWin", [] { SinglePlayerEnd("you_win", "YOU WIN!"); }},
    {"spLose", [] { SinglePlayerEnd("you_lose", "YOU LOSE..."); }},
    {"scoresDown", [] { ScrollScoreboard(true); }},
    {"scoresUp", [] { ScrollScoreboard(false); }},
    {"startOrbit", StartOrbit},
    {"kill", CG_RaceKillCommand},
    {"+acc", AccuracyDown},
    {"-acc", [] { commands.accuracyShown = false; }},
    {"+chat", [] { CG_SetChatHistoryShown(true); }},
    {"-chat", [] { CG_SetChatHistoryShown(false); }},
    {"togglechathistory", CG_ToggleChatHistory},
    {"+pstats", PlayerStatsDown},
    {"-pstats", [] { commands.playerStatsShown = false; }},
    {"loaddeferred", CG_LoadDeferredClients},
};

/// Commands of the server game, offered to the console for completion.
constexpr const char* kServerCommandNames[] = {
    "say",      "say_team", "tell",         "vsay",     "vsay_team", "vtell",  "vtaunt",    "vosay",    "vosay_team",
    "votell",   "give",     "god",          "notarget", "noclip",    "follow", "levelshot", "addbot",   "setviewpos",
    "callvote", "vote",     "callteamvote", "teamvote", "stats",     "acc",    "pstats",    "teamtask",
};

// Makes no checks of its own, so callers decide whether a request is due. The stamp is the time of
// asking, not of the answer.
void SendScoreRequest() {
    cg.scoreboard.requested = true;
    cg.scoreboard.requestTime = cg.time;
    CG_SysQueueReliableCommand("score");
}

// A request made at 5000 counts as recent up to and including 7000; at 7001 another may go out.
bool RequestIsRecent() {
    const ScoreboardState& board = cg.scoreboard;
    return board.requested && cg.time - board.requestTime <= kScoreRequestInterval;
}

/// The board lists the player with a ping that the server had not measured when it wrote the board.
bool OwnPingUnmeasured() {
    const auto& rows = cg.scores.rows;
    const auto own =
        std::find_if(rows.begin(), rows.end(), [](const ScoreRow& row) { return row.client == cg.clientNum; });
    // A board without a row for the player counts as measured, and so is not asked for again on
    // this account.
    return own != rows.end() && own->ping >= kUnknownPing;
}

}  // namespace

// Rows are cleared only after a request has gone out. A board reopened within the interval
// therefore keeps its rows, and one already on screen keeps them until the answer replaces them.
void CG_RequestScores() {
    if (RequestIsRecent() || cg.demoPlayback) return;
    SendScoreRequest();
    if (!cg.scoreboard.shown) cg.scores.rows.clear();
}

void CG_RequestMissingScores() {
    if (cg.demoPlayback) return;
    const bool known = cg.scoreboard.requested || !cg.scores.rows.empty();
    // The first request needs no look at the interval, since sending it sets the requested flag
    // and so makes the board known. Unlike CG_RequestScores this leaves the rows alone, so a board
    // with an unmeasured ping stays readable meanwhile.
    if (!known || (OwnPingUnmeasured() && !RequestIsRecent())) SendScoreRequest();
}

// Returns false for a name outside the table. That includes names such as "say", which are
// declared for completion but have no handler here.
bool CG_DispatchConsoleCommand() {
    const char* name = CG_CmdArg(0);
    for (const ConsoleCommand& command : kConsoleCommands) {
        if (!B_SameTextNoCase(name, command.name)) continue;
        command.run();
        return true;
    }
    return false;
}

void CG_DeclareCommands() {
    commands = {};
    CG_ResetTeamOrders();
    for (const ConsoleCommand& command : kConsoleCommands) CG_SysAddCommand(command.name);
    for (const char* name : kServerCommandNames) CG_SysAddCommand(name);
}

// May be called repeatedly: only the call that finds the opening board still up closes it and
// stamps the time. The keys are released only if the board holds them.
void CG_DismissLevelStartScoreboard() {
    ScoreboardState& board = cg.scoreboard;
    if (!board.atLevelStart) return;
    board.atLevelStart = false;
    CG_HideScoreboard();
    if (board.keysCaptured) CG_ScoreboardKeyCapture(false);
    CG_StampEntryTime();
}

// The player is checked at each call, so with the key held the panel goes away on becoming a free
// spectator and comes back on following someone.
bool CG_AccuracyPanelShown() { return cg.snap && commands.accuracyShown && !WatchesNobody(cg.snap->player); }

void CG_RequestAccuracy() {
    // A "pstats" request half a second earlier holds this one back too.
    if (StatsRequestDue()) CG_SysQueueReliableCommand("acc");
}

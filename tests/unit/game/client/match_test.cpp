// A whole match, seen from one client: the warm-up and its count-down, the restart, play with the server's score,
// statistics and team lines, and the intermission with its end board. The lines are written as the server game
// writes them. Every frame is drawn with the HUD menus loaded, at 4:3 and at 16:9.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "abi/game/means_of_death.h"
#include "engine/botlib/script/script_handles.h"
#include "game/shared/match_flags.h"
#include "game/shared/team_counters.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr int kFrame = 50;
/// Every owner draw below this one has an item in the test's HUD menus.
constexpr int kOwnerDrawsTried = 400;
constexpr int kScoreFeeders[] = {5, 6, 11, 17, 18};
/// Of a Duel row: the values that precede the four timed items, and the weapons that follow them.
constexpr int kDuelLeadingValues = 12;
constexpr int kDuelTimedItems = 4;
constexpr int kDuelWeapons = 14;
constexpr int kValuesPerDuelWeapon = 5;
/// The weapons that the accuracy and Clan Arena lines carry, from the Gauntlet on.
constexpr int kReportedWeapons = 15;

std::string Values(int count, int value = 2) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + std::to_string(value);
    return text;
}

/// A board row of `width` values: the client, then the team on the boards that carry it, then small numbers that
/// are valid in every column (a weapon, a count, a flag).
std::string Row(int client, int width, int team = -1) {
    std::string row = " " + std::to_string(client);
    if (team >= 0) row += " " + std::to_string(team);
    return row + Values(width - (team >= 0 ? 2 : 1));
}

std::string DuelRow(int client) {
    std::string row = " " + std::to_string(client) + Values(kDuelLeadingValues);
    for (int item = 0; item < kDuelTimedItems; ++item) row += " 1 12.50";
    return row + Values(kDuelWeapons * kValuesPerDuelWeapon);
}

/// The team counters that open the team boards: red's, then blue's.
std::string TeamCounters(std::span<const TeamCounter> counters) {
    return Values(2 * static_cast<int>(counters.size()), 1);
}

std::string MenuItemsForOwnerDraws() {
    std::string items;
    for (int ownerDraw = 1; ownerDraw < kOwnerDrawsTried; ++ownerDraw) {
        const int x = ownerDraw % 10 * 64, y = ownerDraw / 10 % 30 * 16;
        items += "itemDef { name od" + std::to_string(ownerDraw) + " rect " + std::to_string(x) + " " +
                 std::to_string(y) + " 60 16 ownerdraw " + std::to_string(ownerDraw) +
                 " textscale 0.25 forecolor 1 1 1 1 visible 1 }\n";
    }
    return items;
}

std::string MenuItemsForScoreLists() {
    std::string items;
    for (const int feeder : kScoreFeeders) {
        items += "itemDef { name list" + std::to_string(feeder) + " type 6 feeder " + std::to_string(feeder) +
                 " rect 0 " + std::to_string(feeder * 20) +
                 " 640 120 elementwidth 620 elementheight 12 textscale 0.2 forecolor 1 1 1 1 columns 12";
        for (int column = 0; column < 12; ++column) items += " " + std::to_string(column * 50) + " 48 12";
        items += " visible 1 }\n";
    }
    return items;
}

std::string Menu(const std::string& name, const std::string& items) {
    return "{\nmenuDef { name \"" + name + "\" rect 0 0 640 480 visible 1\n" + items + "}\n}\n";
}

/// Gives the module menus with every owner draw for the player, the follower and the end board, and lists of every
/// score feeder on the score menus.
void LoadMenus(FakeClientEngine& engine, FakeBotHost& scripts, const std::string& shortName, bool teamBoard) {
    const std::string owners = MenuItemsForOwnerDraws();
    engine.files["ui/hud.txt"] = "{ loadmenu { ui/live_hud.menu } }";
    scripts.files["ui/live_hud.menu"] = Menu("live_hud", owners);
    scripts.files["ui/comp_spectator.menu"] = Menu("comp_spechud_menu", MenuItemsForScoreLists());
    scripts.files["ui/comp_spectator_follow.menu"] = Menu("comp_specfollowhud_menu", owners);
    const std::string board = std::string(teamBoard ? "team" : "") + "score_menu_" + shortName;
    // The module's menu pool holds three menus of every owner draw, and a little more.
    scripts.files["ui/ingame_scoreboard_" + shortName + ".menu"] = Menu(board, MenuItemsForScoreLists());
    scripts.files["ui/end_scoreboard_" + shortName + ".menu"] = Menu("end" + board, owners + MenuItemsForScoreLists());
    engine.imports.ScriptLoadSource = Script_OpenSource;
    engine.imports.ScriptFreeSource = Script_CloseSource;
    engine.imports.ScriptReadToken = [](int source, ScriptToken* token) { return Script_ReadToken(source, *token); };
    engine.imports.ScriptSourceLine = [](int source, char* name, int* line) {
        return Script_SourcePosition(source, name, *line);
    };
}

/// What one game type adds to the common course of a match.
struct MatchCase {
    GameType type;
    const char* shortName;
    /// Sent while the match runs, after the configstrings.
    std::vector<std::string> playLines;
    std::vector<std::pair<int, std::string>> playConfigstrings;
    /// The events of the mode, sent once play is under way.
    std::function<void(FakeClientEngine&)> playEvents;
    /// The board and the statistics lines of the intermission.
    std::vector<std::string> endLines;
};

const std::string kChatLine = std::string("chat \"01 Bob^7") + kChatSeparator + ": ^2good luck\"";
const std::string kTeamChatLine =
    std::string("tchat \"00 ") + kChatSeparator + "(Ann^7" + kChatSeparator + ")" + kChatSeparator + ": ^5go\"";
const std::string kAccuracyLine = "acc " + Values(kReportedWeapons, 40);

void Frag(FakeClientEngine& engine) {
    engine.SendEvent(EV_OBITUARY, {.otherEntityNum = 1, .otherEntityNum2 = 0, .eventParm = MOD_RAILGUN});
    engine.SendEvent(EV_AWARD, {.modelindex2 = 2, .generic1 = kMedalRampage});
}

std::vector<MatchCase> MatchCases() {
    const std::string ffaBoard = "scores_ffa 2 0 0" + Row(0, 18) + Row(1, 18);
    const std::string duelBoard = "scores_duel 2" + DuelRow(0) + DuelRow(1);
    const std::string ctfBoard =
        "scores_ctf" + TeamCounters(kObjectiveBoardCounters) + " 2 3 1" + Row(0, 17, kTeamRed) + Row(1, 17, kTeamBlue);
    const std::string caBoard = "scores_ca 2 5 4" + Row(0, 16, kTeamRed) + Row(1, 16, kTeamBlue);
    const std::string raceBoard = "scores_race 2 0 61025 40 3 1 -1 40 3";
    const std::string caStats = Values(2, 100) + Values(2 * kReportedWeapons, 3);
    return {
        {kGameFreeForAll, "ffa", {ffaBoard, kAccuracyLine, kChatLine}, {}, Frag, {ffaBoard}},
        {kGameDuel,
         "duel",
         {duelBoard, kAccuracyLine, kChatLine},
         {{kConfigFirstDuelScore, "12"},
          {kConfigFirstDuelScore + 1, "3"},
          {kConfigFirstDuelClient, "0"},
          {kConfigFirstDuelClient + 1, "1"},
          {kConfigFirstDuelName, "Ann"},
          {kConfigFirstDuelName + 1, "Bob"}},
         Frag,
         {duelBoard}},
        {kGameCaptureTheFlag,
         "ctf",
         {ctfBoard, "tinfo 1  0", kAccuracyLine, kTeamChatLine},
         {{kConfigFlagStatus, "10"}, {kConfigFirstScore, "3"}, {kConfigSecondScore, "1"}},
         [](FakeClientEngine& engine) {
             Frag(engine);
             engine.SendEvent(EV_GLOBAL_TEAM_SOUND, {.otherEntityNum = 0, .eventParm = kTeamSoundBlueFlagTaken});
             engine.SendEvent(EV_GLOBAL_TEAM_SOUND, {.eventParm = kTeamSoundRedCaptured});
         },
         {ctfBoard, "ctfstats 0" + Values(12), "ctfstats 1" + Values(12)}},
        {kGameClanArena,
         "ca",
         {caBoard, "tinfo 1  0", kAccuracyLine, kTeamChatLine},
         {{kConfigRoundStatus, "\\round\\1"},
          {kConfigRedAlive, "1"},
          {kConfigBlueAlive, "0"},
          {kConfigFirstScore, "5"},
          {kConfigSecondScore, "4"}},
         [](FakeClientEngine& engine) {
             Frag(engine);
             engine.SendEvent(EV_GLOBAL_TEAM_SOUND, {.eventParm = kTeamSoundRedWinsRound});
             engine.SetConfigstring(kConfigRoundStartTime, "-1");
         },
         {caBoard, "castats 0" + caStats, "castats 1" + caStats}},
        {kGameRace,
         "race",
         {raceBoard, "race_init", kChatLine},
         {{kConfigRacePointCount, "3"}},
         [](FakeClientEngine& engine) {
             engine.SendEvent(EV_RACE_START,
                              {.time = engine.time - 1000, .otherEntityNum2 = 100, .powerups = UINT16_MAX});
             engine.SendEvent(EV_RACE_CHECKPOINT, {.time = 500, .generic1 = 1});
             engine.SendEvent(EV_RACE_FINISH, {.time = 61025, .generic1 = 1});
         },
         {raceBoard}},
    };
}

/// The HUD's optional displays, all switched on.
constexpr const char* kOptionalDisplays[][2] = {
    {"cg_drawTeamOverlay", "1"},    {"cg_drawFPS", "1"},    {"cg_drawTimer", "1"},
    {"cg_drawAttacker", "1"},       {"cg_drawSpeed", "1"},  {"cg_lagometer", "1"},
    {"cg_drawSnapshot", "1"},       {"cg_drawStatus", "1"}, {"cg_drawCrosshair", "1"},
    {"cg_drawCrosshairNames", "1"}, {"cg_drawRewards", "1"}};

/// Who watches the match.
enum class Viewer { kPlayer, kFollower };

/// Runs the module for a while, a snapshot a frame, and keeps what it printed.
class Match {
public:
    Match(const MatchCase& match, Viewer viewer, int width, int height) : engine_(match.type) {
        engine_.videoWidth = width;
        engine_.videoHeight = height;
        for (const auto& [name, value] : kOptionalDisplays) engine_.SetCvar(name, value);
        if (viewer == Viewer::kFollower) {
            // A spectator in slot 2 is given the state of Ann, whom they follow, as the server copies it.
            engine_.SetClient(2, "Cat", kTeamSpectator);
            engine_.player.pm_type = kPlayerSpectator;
            engine_.player.pm_flags |= kMoveFollowing;
            engine_.player.eFlags |= kEntitySpectator;
        }
        LoadMenus(engine_, scripts_, match.shortName, IsTeamGame(match.type));
        engine_.SetConfigstring(kConfigWarmup, "\\time\\-1");
        engine_.Start();
    }

    FakeClientEngine& engine() { return engine_; }

    void Run(int milliseconds) {
        for (int elapsed = 0; elapsed < milliseconds; elapsed += kFrame) {
            engine_.Step(kFrame);
            Keep();
        }
    }
    void Send(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) engine_.SendServerCommand(line);
    }
    /// The texts of the frames since the last call.
    std::vector<std::string> TakeTexts() { return std::exchange(texts_, {}); }
    const std::string& printed() const { return printed_; }

private:
    /// The record of one frame is dropped once its lines and texts are kept, or the drawings of a match would pile up.
    void Keep() {
        printed_ += engine_.record.printed;
        for (const FakeClientEngine::Text& text : engine_.record.texts) texts_.push_back(text.text);
        engine_.record = {};
    }

    FakeBotHost scripts_;
    FakeClientEngine engine_;
    std::string printed_;
    std::vector<std::string> texts_;
};

void PlayMatch(const MatchCase& c, Match& match) {
    FakeClientEngine& engine = match.engine();
    match.Run(1000);

    // The count-down of the warm-up, then the restart into the match.
    engine.SetConfigstring(kConfigWarmup, "\\time\\" + std::to_string(engine.time + 3000));
    match.Run(3500);
    // The restarted game publishes its clock before the restart reaches the clients.
    engine.SetConfigstring(kConfigWarmup, "\\time\\0");
    engine.SetConfigstring(kConfigLevelStartTime, std::to_string(engine.time));
    if (c.type == kGameClanArena) {
        engine.SetConfigstring(kConfigRoundStatus, "\\time\\" + std::to_string(engine.time + 2000) + "\\round\\1");
    }
    engine.SendServerCommand("map_restart");
    match.Run(2500);

    for (const auto& [index, text] : c.playConfigstrings) engine.SetConfigstring(index, text);
    engine.SetConfigstring(kConfigRoundStartTime, std::to_string(engine.time));
    match.Send(c.playLines);
    match.Send({"print \"Bob is ready\n\"", "cp \"Good luck\n\""});
    match.Run(500);
    c.playEvents(engine);
    match.Run(500);

    // A pause with a count-down to the resumption.
    engine.SetConfigstring(kConfigPauseStart, std::to_string(engine.time));
    match.Run(500);
    engine.SetConfigstring(kConfigPauseEnd, std::to_string(engine.time + 2000));
    match.Run(2500);
    engine.SetConfigstring(kConfigPauseStart, "0");
    engine.SetConfigstring(kConfigPauseEnd, "0");
    match.Run(500);

    // Bob frags the viewed player, who lies dead for a while and comes back.
    engine.SendEvent(EV_OBITUARY, {.otherEntityNum = 0, .otherEntityNum2 = 1, .eventParm = MOD_ROCKET});
    const int living = engine.player.pm_type;
    engine.player.stats[kStatHealth] = 0;
    if (living == kPlayerNormal) engine.player.pm_type = kPlayerDead;
    match.Run(1500);
    engine.player.stats[kStatHealth] = 100;
    engine.player.pm_type = living;
    match.Run(500);

    // The scoreboard is held open for a while, long enough to load the deferred players.
    engine.RunConsoleCommand("+scores");
    match.Send(c.playLines);
    match.Run(1000);
    engine.RunConsoleCommand("-scores");
    match.Run(500);
    match.TakeTexts();

    // The intermission: the server sends the end board and, for the team boards, a statistics line per player.
    engine.SetConfigstring(kConfigIntermission, "1");
    engine.player.pm_type = kPlayerIntermission;
    match.Send(c.endLines);
    engine.SendEvent(EV_GAMEOVER);
    match.Run(2000);
}

TEST(LiveMatch, RunsFromWarmupToIntermissionInEveryAspect) {
    struct Screen {
        int width, height;
    };
    for (const MatchCase& c : MatchCases()) {
        for (const auto& [viewer, screen] :
             {std::pair{Viewer::kPlayer, Screen{640, 480}}, std::pair{Viewer::kPlayer, Screen{1920, 1080}},
              std::pair{Viewer::kFollower, Screen{1920, 1080}}}) {
            SCOPED_TRACE(std::string(c.shortName) + (viewer == Viewer::kFollower ? ", followed," : "") + " at " +
                         std::to_string(screen.width) + "x" + std::to_string(screen.height));
            Match match(c, viewer, screen.width, screen.height);
            PlayMatch(c, match);
            EXPECT_EQ(match.printed().find("malformed"), std::string::npos) << match.printed();
            EXPECT_EQ(match.printed().find("Unknown client game command"), std::string::npos) << match.printed();
            const std::vector<std::string> endTexts = match.TakeTexts();
            // The name cells of the end board hold the bare names.
            EXPECT_TRUE(std::ranges::count(endTexts, "Ann") > 0 && std::ranges::count(endTexts, "Bob") > 0);
        }
    }
}

}  // namespace

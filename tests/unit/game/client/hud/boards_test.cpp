/*
 * Checks the score boards, their cells, the score boxes and the owner-drawn items by running the
 * client game in a fake engine. A typical test sets up clients and player state, starts the
 * engine, sends a score command as the server would, and steps so that the module takes it in.
 * Then it reads cell texts, the global cg, or the texts the engine recorded. Tests about requests
 * for scores swap an engine import for one that fills sentCommands, which must happen before the
 * start if the first request is to count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/client/hud/boards/boards.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/startup/score_feeders.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

// Each zero brings its own leading space, so the result goes straight behind a word: Zeros(3) is "
// 0 0 0".
std::string Zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " 0";
    return text;
}

// Gives the text alone and drops the picture; a check on the picture has to call
// CG_ScoreboardCellText itself. The entry counts within the feeder and is not a client number.
const char* Cell(int feeder, int entry, int column) {
    ShaderHandle icon = 0;
    return CG_ScoreboardCellText(feeder, entry, column, icon);
}

TEST(ScoreMenus, AreNamedByGameTypeAndMoment) {
    struct Case {
        GameType type;
        bool end;
        const char* name;
    };
    for (const Case& c :
         {Case{kGameCaptureTheFlag, true, "endteamscore_menu_ctf"}, Case{kGameFreeForAll, false, "score_menu_ffa"},
          Case{kGameOverload, false, "teamscore_menu"}, Case{kGameRedRover, true, "endscore_menu_rr"}}) {
        FakeClientEngine engine(c.type);
        engine.Start();
        EXPECT_STREQ(CG_ScoreMenuName(c.end), c.name);
    }
}

TEST(ScoreCells, FollowTheTeamBoardsColumns) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    // Only Cat is set up here. The names Ann and Bob come from clients 0 and 1, which the fake
    // engine provides.
    engine.SetClient(3, "Cat", kTeamSpectator);
    engine.Start();
    // Ann is red and Bob blue; Cat watches, and has no cells.
    const std::string row0 = " 0 1 7 30 4 10 3 55 5 0 0 0 2 1 1234";
    // A row is fifteen numbers that begin with client, team and score: here client 1, team 2
    // (blue), score 4. The last number, 12345, is the one that column 8 shortens to 12k.
    const std::string row1 = " 1 2 4 60 4 8 2 40 7 0 0 0 0 0 12345";
    const std::string row3 = " 3 3 0 0 0 0 0 0 0 0 0 0 0 0 0";
    // The 3 after the zeros is the number of rows that follow; it has to change along with them.
    engine.SendServerCommand("scores_tdm" + Zeros(28) + " 3 9 8" + row0 + row1 + row3);
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 3u);
    EXPECT_STREQ(Cell(kFeederRedTeam, 0, 5), "Ann");
    EXPECT_STREQ(Cell(kFeederRedTeam, 0, 6), "7");
    EXPECT_STREQ(Cell(kFeederRedTeam, 0, 7), "6");  // Frags net of team kills and deaths: 1 + 10 - 2 - 3.
    EXPECT_STREQ(Cell(kFeederRedTeam, 0, 8), "1.2k");
    EXPECT_STREQ(Cell(kFeederBlueTeam, 0, 8), "12k");
    // Cat still takes up entry 2 of the feeder with all scores, and it is her cell's text that is
    // empty.
    EXPECT_STREQ(Cell(kFeederAllScores, 2, 5), "");

    // The new string replaces the whole old one, so game type and client count are given again
    // beside the flag, 131072 or 1 << 17. With it, column 8 turns from 1.2k to the 55 of Ann's
    // row, and the stats feeder shows the full 1234.
    engine.SetConfigstring(kConfigServerInfo, "\\g_gametype\\3\\sv_maxclients\\8\\dmflags\\131072");
    engine.Step();
    EXPECT_STREQ(Cell(kFeederRedTeam, 0, 8), "55%");
    EXPECT_STREQ(Cell(kFeederRedStats, 0, 8), "1234");
}

// At file scope because the hook below captures nothing and so can reach no local list. It
// outlives each test, which is why recording starts with a clear.
std::vector<std::string> sentCommands;

/// Keeps the reliable commands that the client game sends from now on.
void RecordSentCommands(FakeClientEngine& engine) {
    sentCommands.clear();
    // Takes the place of the engine's own handler, so the commands are only written down.
    engine.imports.QueueReliableCommand = [](const char* text) { sentCommands.push_back(text); };
}

/// How often the client game has asked for the scores.
long ScoreRequests() { return std::count(sentCommands.begin(), sentCommands.end(), "score"); }

TEST(ScoreBoard, ThatASpectatorJoinsOnIsAskedForAndFilled) {
    FakeClientEngine engine;
    RecordSentCommands(engine);
    // Team and move type are both set before the start, so the module's first look at the player
    // already shows a spectator.
    engine.player.persistant[kPersistTeam] = kTeamSpectator;
    engine.player.pm_type = kPlayerSpectator;
    engine.SetClient(0, "Ann", kTeamSpectator);
    engine.Start();
    EXPECT_EQ(ScoreRequests(), 1);
    EXPECT_TRUE(cg.scoreboard.shown);

    // Bob plays and holds no powerup: his powerup cell has neither text nor picture.
    engine.SendServerCommand("scores_ffa 1 0 0 1 3 20 2" + Zeros(14));
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 1u);
    EXPECT_STREQ(Cell(kFeederAllScores, 0, 5), "Bob");
    // Calls the function itself, since the picture handle it fills in matters here.
    ShaderHandle icon = 0;
    EXPECT_STREQ(CG_ScoreboardCellText(kFeederAllScores, 0, 3, icon), "");
    EXPECT_EQ(icon, kNoFeederImage);
}

TEST(ScoreBoard, ThatASpectatorJoinsOnKeepsUpWithPlayersWhoArriveLater) {
    FakeClientEngine engine;
    RecordSentCommands(engine);
    engine.player.persistant[kPersistTeam] = kTeamSpectator;
    engine.player.pm_type = kPlayerSpectator;
    engine.Start();
    ASSERT_EQ(ScoreRequests(), 1);
    // A free-for-all command holds the row count, two more numbers, then eighteen numbers per row,
    // beginning with client, score, ping and minutes. This is one row: client 1, score 3, ping 20,
    // 2 minutes.
    engine.SendServerCommand("scores_ffa 1 0 0 1 3 20 2" + Zeros(14));
    engine.Step(1500);
    EXPECT_EQ(ScoreRequests(), 1);

    // A bot that came in after the first answer is on the next one.
    engine.SetClient(2, "Cid", kTeamFree);
    // This makes 2500 ms since the first request. None came at 1500 ms, so the repeat interval
    // lies between the two.
    engine.Step(1000);
    EXPECT_EQ(ScoreRequests(), 2);
    engine.SendServerCommand("scores_ffa 2 0 0 1 3 20 2" + Zeros(14) + " 2 0 0 0" + Zeros(14));
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 2u);
    EXPECT_STREQ(Cell(kFeederAllScores, 1, 5), "Cid");

    // Once the player joins in, the board goes and the requests stop.
    engine.player.persistant[kPersistTeam] = kTeamFree;
    engine.player.pm_type = kPlayerNormal;
    // Each of these steps is as long as the wait that brought the second request, so a board still
    // asking would push the count past 2.
    engine.Step(2500);
    engine.Step(2500);
    EXPECT_FALSE(cg.scoreboard.shown);
    EXPECT_EQ(ScoreRequests(), 2);
}

/// A client game that starts in the middle of things, as a renderer switch restarts it, has missed the board of the
/// intermission or of the death that the server sent to the module before it.
TEST(ScoreBoard, ThatAModuleStartsOnIsAskedForOnceUnlessTheServerSendsIt) {
    struct Case {
        const char* what;
        int moveType;
        bool diesLater;  ///< And the server sends the board of the death.
        long requests;
    };
    constexpr Case kCases[] = {
        {"in the intermission", kPlayerIntermission, false, 1},
        {"dead", kPlayerDead, false, 1},
        {"playing", kPlayerNormal, false, 0},
        {"playing, then killed", kPlayerNormal, true, 0},
    };
    for (const Case& c : kCases) {
        FakeClientEngine engine;
        RecordSentCommands(engine);
        engine.SetClient(1, "Bob", kTeamFree);
        engine.player.persistant[kPersistTeam] = kTeamFree;
        engine.player.pm_type = c.moveType;
        // The intermission shows in two places, the player's move type and this configstring, and
        // both must agree before the start.
        if (c.moveType == kPlayerIntermission) engine.SetConfigstring(kConfigIntermission, "1");
        engine.Start();
        engine.Step();
        // Death and its board arrive together, so the module has what it needs and the count stays
        // 0.
        if (c.diesLater) {
            engine.player.pm_type = kPlayerDead;
            engine.SendServerCommand("scores_ffa 1 0 0 1 3 20 2" + Zeros(14));
        }
        // Five seconds are well past the interval of a repeated request. In the first two cases no
        // board is ever sent in reply, so a count of 1 also shows that the single request is not
        // repeated.
        for (int second = 0; second < 5; ++second) engine.Step(1000);
        EXPECT_EQ(ScoreRequests(), c.requests) << c.what;
    }
}

/// A renderer switch holds the client for a while, and the server measures no ping meanwhile: the board that the
/// restarted module asks for may give the player's own ping as 999, and the end board is sent no more.
TEST(ScoreBoard, ThatGivesThePlayersPingAsUnmeasuredIsAskedForAgainUntilItIsMeasured) {
    FakeClientEngine engine;
    RecordSentCommands(engine);
    // Makes the row of client 1 the player's own; the row of client 2 belongs to somebody else.
    engine.player.clientNum = 1;
    engine.SetClient(1, "Bob", kTeamFree);
    engine.SetClient(2, "Cid", kTeamFree);
    engine.player.persistant[kPersistTeam] = kTeamFree;
    engine.player.pm_type = kPlayerIntermission;
    engine.SetConfigstring(kConfigIntermission, "1");
    engine.Start();
    engine.Step();
    ASSERT_EQ(ScoreRequests(), 1);
    // Cid's ping is 999 in both boards, so the player's own ping is the one thing that differs
    // between them.
    const auto board = [](int ownPing) {
        return "scores_ffa 2 0 0 1 3 " + std::to_string(ownPing) + " 2" + Zeros(14) + " 2 1 999 2" + Zeros(14);
    };

    engine.SendServerCommand(board(999));
    engine.Step(1000);
    EXPECT_EQ(ScoreRequests(), 1) << "no sooner than the usual interval";
    engine.Step(1500);
    EXPECT_EQ(ScoreRequests(), 2);
    ASSERT_EQ(cg.scores.rows.size(), 2u) << "the board keeps its rows until the answer";

    // Another player's unmeasured ping asks for nothing.
    engine.SendServerCommand(board(20));
    for (int second = 0; second < 5; ++second) engine.Step(1000);
    EXPECT_EQ(ScoreRequests(), 2);
}

TEST(ScoreCells, WriteTheirNumbersAsTheFormatterWould) {
    FakeClientEngine engine;
    engine.SetClient(1, "Ann", kTeamFree);
    engine.SetClient(2, "Bob", kTeamFree);
    engine.Start();
    struct Row {
        int client, score, ping, minutes, kills, deaths, bestAccuracy;
    };
    // Chosen for the awkward cases: negative numbers, and widths on both sides of the four places
    // of %4i. Minutes 7 gives three spaces and a 7, while ping 12345 keeps its five digits.
    constexpr Row kRows[] = {{1, -5, 999, 7, 12, 300, 42}, {2, 123456, 12345, -3, -1, 0, 100}};
    std::string command = "scores_ffa 2 0 0";
    for (const Row& row : kRows) {
        // Fills the eighteen numbers of a row: four, nine zeros, then kills, deaths, a 5, the best
        // accuracy and 1500.
        command += " " + std::to_string(row.client) + " " + std::to_string(row.score) + " " + std::to_string(row.ping) +
                   " " + std::to_string(row.minutes) + Zeros(9) + " " + std::to_string(row.kills) + " " +
                   std::to_string(row.deaths) + " 5 " + std::to_string(row.bestAccuracy) + " 1500";
    }
    engine.SendServerCommand(command);
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 2u);
    const auto printed = [](const char* format, auto... values) {
        char text[64];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    for (int entry = 0; entry < 2; ++entry) {
        // Looks up which row stands at this entry, so the checks hold in whatever order the feeder
        // lists the players.
        const ScoreRow& row = cg.scores.rows[CG_FeederRowIndex(kFeederAllScores, entry)];
        // With a std::string on one side, this compares the text and not the pointers.
        EXPECT_EQ(Cell(kFeederAllScores, entry, 7), printed("%d", row.score));
        EXPECT_EQ(Cell(kFeederAllScores, entry, 8), printed("%d/%d", row.kills, row.deaths));
        EXPECT_EQ(Cell(kFeederAllScores, entry, 11), printed("%d%%", row.bestWeaponAccuracy));
        EXPECT_EQ(Cell(kFeederAllScores, entry, 12), printed("%4i", row.minutes));
        EXPECT_EQ(Cell(kFeederAllScores, entry, 13), printed("%4i", row.ping));
    }
    // Several cells may be held at once.
    const char* first = Cell(kFeederAllScores, 0, 7);
    const char* second = Cell(kFeederAllScores, 1, 7);
    // If both calls wrote to one buffer, the two pointers would show the same text here. The
    // scores behind them are -5 and 123456.
    EXPECT_STRNE(first, second);
}

TEST(ScoreCells, ShowADashForNoScoreOrAForfeit) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.Start();
    // Ann, red, has no score yet; Bob, blue, forfeited.
    const std::string row0 = " 0 1 -9999 30 4 10 3 55 5 0 0 0 2 1 1234";
    const std::string row1 = " 1 2 -999 60 4 8 2 40 7 0 0 0 0 0 12345";
    engine.SendServerCommand("scores_tdm" + Zeros(28) + " 2 9 8" + row0 + row1);
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 2u);
    // The score is column 6 on the team feeders, where each player is entry 0 of his own team, and
    // column 7 on the feeder with all scores.
    for (const int feeder : {kFeederRedTeam, kFeederBlueTeam}) EXPECT_STREQ(Cell(feeder, 0, 6), "-") << feeder;
    for (const int entry : {0, 1}) EXPECT_STREQ(Cell(kFeederAllScores, entry, 7), "-") << entry;
    EXPECT_STREQ(Cell(kFeederRedStats, 0, 1), "^3-");
}

TEST(ScoreCells, ShortenLargeNumbers) {
    struct Case {
        int value;
        const char* text;
    };
    // 9999 is 9.999 thousand and rounds up to 10.0k, while 10000 already belongs to the range
    // without a decimal.
    for (const Case& c : {Case{999, "999"}, Case{1000, "1.0k"}, Case{9999, "10.0k"}, Case{10000, "10k"}}) {
        EXPECT_STREQ(CG_ShortThousands(c.value), c.text) << c.value;
    }
    // Zero counts as no time at all. 65 seconds are one minute and five, with the seconds padded
    // to two digits.
    EXPECT_STREQ(CG_MinutesSecondsText(0), "-");
    EXPECT_STREQ(CG_MinutesSecondsText(65), "1:05");
}

TEST(ScoreBoxes, PutTheLeadingTeamFirst) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.Start();
    // In a team game the first score is red's and the second blue's, whichever leads. Blue's 7
    // beats red's 5, so item 84 must show blue.
    engine.SetConfigstring(kConfigFirstScore, "5");
    engine.SetConfigstring(kConfigSecondScore, "7");
    engine.Step();
    // Forgets what the step drew, so the checks see the one item below.
    engine.record = {};
    OwnerDrawCall call = {.rect = {10, 20, 200, 20}, .ownerDraw = 84, .scale = 0.25f, .colour = {1, 1, 1, 1}};
    CG_DrawOwnerItem(call);
    EXPECT_TRUE(engine.Wrote("Blue Team"));
    EXPECT_TRUE(engine.Wrote("7"));
    EXPECT_FALSE(engine.Wrote("Red Team"));
}

TEST(ScoreBoxes, NameBothPlayersTiedForFirst) {
    FakeClientEngine engine(kGameFreeForAll);
    engine.Start();
    engine.SetConfigstring(kConfigFirstScore, "5");
    engine.SetConfigstring(kConfigSecondScore, "5");
    engine.SetConfigstring(kConfigFirstName, "Ann");
    engine.SetConfigstring(kConfigSecondName, "Bob");
    engine.player.persistant[kPersistRank] = kRankTied;
    engine.player.persistant[kPersistScore] = 5;
    engine.Step();
    EXPECT_TRUE(CG_IsWinning());

    // Draws one box on a cleared record and tells whether Ann and Bob were written.
    const auto box = [&](int ownerDraw) {
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 200, 20}, .ownerDraw = ownerDraw, .scale = 0.25f, .colour = {1, 1, 1, 1}});
        return std::pair{engine.Wrote("Ann"), engine.Wrote("Bob")};
    };
    EXPECT_EQ(box(84), std::pair(true, false));
    EXPECT_EQ(box(87), std::pair(false, true));
    // Reads the record left by the last call, box(87): Bob's box also says first place, because
    // the two are tied.
    EXPECT_TRUE(engine.Wrote("1. "));
}

TEST(OwnerDraws, DrawSafelyInEveryGameType) {
    for (int type = 0; type < kGameTypeCount; ++type) {
        FakeClientEngine engine(static_cast<GameType>(type));
        engine.Start();
        engine.SendServerCommand("tinfo 2 0 0 50 50 2 0 1 0 40 0 3 0");
        engine.SendServerCommand("acc 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15");
        engine.Step();
        // Goes from one below zero up to 399, each with alignments 0 to 2. The drawing has no
        // expectations; it just has to return.
        for (int item = -1; item < 400; ++item) {
            OwnerDrawCall call = {.rect = {10, 20, 60, 20}, .ownerDraw = item, .scale = 0.25f, .colour = {1, 1, 1, 1}};
            for (int alignment = 0; alignment < 3; ++alignment) {
                call.alignment = alignment;
                CG_DrawOwnerItem(call);
            }
        }
        // The player's health is a number unless the item has a picture of its own.
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = 44, .scale = 0.25f, .colour = {1, 1, 1, 1}});
        EXPECT_TRUE(engine.Wrote("100")) << type;
        engine.SetCvar("cg_drawStatus", "0");
        // The step lets the module take up the new cvar value. The record is cleared after it, so
        // only the item's own texts count.
        engine.Step();
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = 44, .scale = 0.25f, .colour = {1, 1, 1, 1}});
        EXPECT_TRUE(engine.record.texts.empty()) << type;
    }
}

}  // namespace

/*
 * Feeds a fake client engine one known match through cvars, configstrings and server commands,
 * then draws HUD items by number and checks what the engine recorded. CG_DrawOwnerItem takes no
 * match data in its argument, so each test must first fill the shared client state with Start, the
 * match data and a Step. The record is cleared before each item is drawn, which ties every text or
 * picture found to a single number. The last test skips the server commands and writes team values
 * straight into that state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/menu_services.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

// Each owner draw, called once in a match whose state is known, leaves the text or the picture that it stands for.

namespace {

// Each zero brings its own leading space, so the result can follow any value of a command:
// Zeros(2) gives " 0 0", and a count of 0 gives an empty string.
std::string Zeros(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += " 0";
    return text;
}

/// What one identifier must leave behind: a text that contains `text`, or a picture whose shader contains `picture`.
struct Expected {
    int ownerDraw;
    // Null leaves the text unchecked, and likewise for the picture. An entry may set both, as 104
    // does in the duel with "LEADS" and "1st_plyr_leads".
    const char* text = nullptr;
    const char* picture = nullptr;
};

void ExpectEach(FakeClientEngine& engine, std::span<const Expected> table) {
    for (const Expected& e : table) {
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = e.ownerDraw, .scale = 0.25f, .colour = {1, 1, 1, 1}});
        if (e.text) {
            EXPECT_TRUE(engine.Wrote(e.text)) << e.ownerDraw << " should write " << e.text;
        }
        if (e.picture) {
            EXPECT_TRUE(engine.Drew(e.picture)) << e.ownerDraw << " should show " << e.picture;
        }
    }
}

TEST(OwnerDrawTable, CaptureTheFlagDrawsEachItemFromItsData) {
    FakeClientEngine engine(kGameCaptureTheFlag);
    // The table looks for icons among the recorded pictures, such as the armour icon of 39, so
    // they have to be drawn flat.
    engine.SetCvar("cg_draw3dIcons", "0");
    engine.player.stats[kStatHealth] = 75;
    engine.player.stats[kStatArmor] = 40;
    engine.Start();
    engine.SetConfigstring(kConfigServerInfo, "\\mapname\\flat\\sv_maxclients\\8\\g_startingHealth\\100"
                                              "\\g_gametype\\5\\capturelimit\\8\\fraglimit\\0\\roundlimit\\0"
                                              "\\scorelimit\\0\\g_timeoutCount\\2");
    engine.SetConfigstring(kConfigLevelTitle, "Bastion");
    engine.SetConfigstring(kConfigFirstScore, "3");
    engine.SetConfigstring(kConfigSecondScore, "1");
    engine.SetConfigstring(kConfigBestOffense, "0");
    // Ann (red) has 3 and 45% accuracy with the rocket launcher as her best weapon; Bob (blue) has 1.
    const std::string counters = " 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0" + Zeros(17);
    // After the counters come the row count 2 and the team scores 3 and 1, then 17 values for each
    // player. Ann's row starts with client 0, team 1, score 3 and ping 35, which 287 shows as
    // "(35)"; Bob's ping of 120 appears at 314.
    engine.SendServerCommand("scores_ctf" + counters + " 2 3 1" + " 0 1 3 35 4 6 2 45 5 1 0 0 2 1 1 0 1" +
                             " 1 2 1 120 4 2 6 20 2 0 0 0 0 0 0 0 1");
    // The count 2 is followed by six values for each player. The 75 and 40 in the first group
    // repeat the health and armour set above.
    engine.SendServerCommand("tinfo 2 0 1 75 40 2 0 1 0 100 0 2 0");
    engine.Step();
    // Stops the test here if the score command was not taken in, as entries that depend on the
    // rows would then fail for no useful reason.
    ASSERT_EQ(cg.scores.rows.size(), 2u);

    const Expected table[] = {
        {4, "Capture the Flag"},
        {5, nullptr, "ui/assets/hud/ctf.tga"},
        {7, "Red leads Blue, 3 to 1"},
        {8, "MATCH IN PROGRESS - CTF - Bastion"},
        {9, "First to reach the mercy limit"},
        {11, "8"},
        {17, "2/8 Players"},
        {18, "Bastion"},
        {39, nullptr, "icons/iconr_yellow"},
        {40, "40"},
        {44, "75"},
        {62, nullptr, "gfx/2d/colorbar.tga"},
        {64, "45%"},
        {65, "1"},  // Assists.
        {66, "1"},  // Captures.
        {75, nullptr, "tarsik/icon_"},
        {83, "3"},
        {84, "Red Team"},
        {86, "1"},
        {87, "Blue Team"},
        {91, "Rocket Launcher"},
        {93, "45%"},
        {96, "0"},
        {283, nullptr, "gfx/2d/flag_status/red_flag_at_base.tga"},
        {284, "3"},
        {285, "Red Team"},
        {287, "(35)"},
        {289, "(1)"},
        {291, "TO: 2"},
        {292, nullptr, "pickup_RA"},
        {293, "2"},
        {310, nullptr, "gfx/2d/flag_status/blue_flag_at_base.tga"},
        {311, "Blue Team"},
        {312, "1"},
        {314, "(120)"},
        {339, "MATCH IN PROGRESS"},
    };
    ExpectEach(engine, table);
    EXPECT_EQ(engine.Cvar("cg_speedometer"), "4");

    // Until the next score list, the standing follows the scores that the boxes show.
    engine.SetConfigstring(kConfigSecondScore, "4");
    engine.Step();
    // The first score is still 3 while the second went from 1 to 4. Box 84 changes from "Red Team"
    // to "Blue Team", so it belongs to the leader and not to a fixed side.
    const Expected blueAhead[] = {{7, "Blue leads Red, 4 to 3"}, {84, "Blue Team"}};
    ExpectEach(engine, blueAhead);
}

// Every case receives the same four configstrings, so whether a counter shows depends on the game
// type alone. The alive counts 2 and 1 appear in Clan Arena, the points 40 and 25 in Domination,
// and neither in Free For All.
TEST(OwnerDrawTable, RoundAndPointCountersShowOnlyInTheirGames) {
    struct Case {
        GameType type;
        std::vector<Expected> shown;
        std::vector<int> silent;
    };
    const Case cases[] = {
        {kGameClanArena,
         {{290, "2"}, {317, "1"}, {100, "2"}, {101, "1"}, {9, "First to reach the round limit"}},
         {286, 313}},
        {kGameDomination, {{286, "40"}, {313, "25"}, {9, "First to reach the score limit"}}, {290, 317, 100}},
        {kGameFreeForAll, {{9, "Highest score at the end of the game"}}, {286, 290, 100}},
    };
    for (const Case& c : cases) {
        FakeClientEngine engine(c.type);
        engine.Start();
        engine.SetConfigstring(kConfigRedAlive, "2");
        engine.SetConfigstring(kConfigBlueAlive, "1");
        engine.SetConfigstring(kConfigRedPoints, "40");
        engine.SetConfigstring(kConfigBluePoints, "25");
        engine.Step();
        ExpectEach(engine, c.shown);
        for (const int silent : c.silent) {
            engine.record = {};
            CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = silent, .scale = 0.25f, .colour = {1, 1, 1, 1}});
            EXPECT_TRUE(engine.record.texts.empty()) << c.type << " " << silent;
        }
    }
}

// Builds one player's part of scores_duel. Values are told apart by their place, so the order and
// number of them must stay as they are. The best weapon is 7, the railgun, and the overall
// accuracy is 40.
std::string DuelRow(int client, int score, int ping, int railKills) {
    std::string row = " " + std::to_string(client) + " " + std::to_string(score) + " " + std::to_string(ping) +
                      " 3 5 2 40 7 900 1 2 0 0" + " 2 1.50 0 0.00 0 0.00 1 12.25";
    // All fourteen weapons need their five values, even unused ones. The railgun's are hits,
    // shots, accuracy, damage and kills. Accuracy is sent, not worked out: client 1 also has 4
    // hits of 8 shots, but its 51 is shown as "51%".
    for (int weapon = 1; weapon <= 14; ++weapon) {
        const bool rail = weapon == kWeaponRailgun;
        row += rail ? " 4 8 " + std::to_string(50 + client) + " 400 " + std::to_string(railKills) : " 0 0 0 0 0";
    }
    return row;
}

TEST(OwnerDrawTable, DuelPanelComparesTheTwoPlayers) {
    FakeClientEngine engine(kGameDuel);
    engine.Start();
    engine.SetConfigstring(kConfigFirstDuelName, "Ann");
    engine.SetConfigstring(kConfigSecondDuelName, "Bob");
    engine.SetConfigstring(kConfigFirstDuelScore, "5");
    engine.SetConfigstring(kConfigSecondDuelScore, "2");
    engine.SetConfigstring(kConfigFirstDuelClient, "0");
    engine.SetConfigstring(kConfigSecondDuelClient, "1");
    engine.SendServerCommand("scores_duel 2" + DuelRow(0, 5, 30, 3) + DuelRow(1, 2, 95, 1));
    engine.Step();
    ASSERT_EQ(cg.scores.rows.size(), 2u);

    // Added to a first player's number to reach the same figure of the second: 103 is Ann's name
    // and 193 is Bob's.
    constexpr int kSecond = 90;
    const Expected table[] = {
        {103, "Ann"},
        {103 + kSecond, "Bob"},
        {104, "LEADS", "1st_plyr_leads"},
        {104 + kSecond, "TRAILS", "2nd_plyr_trails"},
        {105, "5"},
        {106, "5"},  // Kills.
        {107 + kSecond, "2"},
        {108, "900"},
        {110, "30"},
        {111, "0/0"},
        {112, "40%"},
        {113, nullptr, "ui/assets/flags/none.tga"},
        {114, nullptr, "icon_default"},
        {123, "3"},  // Railgun kills: the seventh weapon of the panel.
        {135, "4"},  // Railgun hits: the panel lists hits and shots from its second weapon on.
        {147, "8"},
        {160, "400"},
        {172 + kSecond, "51%"},
        {179, "2"},
        {180, "2"},
        {184, "1.50"},
        {185, "-"},
        {187, "12.25"},
        {188, "2"},  // Excellents.
        {189, "1"},
    };
    ExpectEach(engine, table);
    // The board takes the accuracy of the best weapon from that weapon's own figures.
    ShaderHandle icon = 0;
    // The row's overall accuracy is 40, so "50%" has to come from the railgun values of client 0,
    // 50 + 0.
    EXPECT_STREQ(CG_ScoreboardCellText(kFeederAllScores, 0, 11, icon), "50%");

    // Only the better of two accuracies is lit.
    const auto accuracyAlpha = [&](int ownerDraw) {
        // Returns the opacity of the last text written, or -1 if there was none, which matches
        // neither expected value and avoids reading from an empty list.
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = ownerDraw, .scale = 0.25f, .colour = {1, 1, 1, 0.5f}});
        return engine.record.texts.empty() ? -1.0f : engine.record.texts.back().colour.a;
    };
    EXPECT_FLOAT_EQ(accuracyAlpha(172), 0.5f);
    // Bob's 51 beats Ann's 50, so his figure is raised to 0.8 while hers keeps the 0.5 that the
    // item was given.
    EXPECT_FLOAT_EQ(accuracyAlpha(172 + kSecond), 0.8f);
}

TEST(OwnerDrawTable, TeamPicturesTakeTheirTeamsColourAndAnyOtherTeamIsWhite) {
    FakeClientEngine engine(kGameCaptureTheFlag);
    engine.Start();
    struct Case {
        int team;
        Color colour;
    };
    constexpr Case kCases[] = {{kTeamFree, {1, 0.8f, 0.2f, 0.5f}},
                               {kTeamRed, {1, 0.2f, 0.1f, 0.5f}},
                               {kTeamBlue, {0.2f, 0.4f, 1, 0.5f}},
                               {kTeamSpectator, {0.75f, 0.75f, 0.75f, 0.5f}},
                               {7, {1, 1, 1, 0.5f}}};
    const auto drawnColour = [&](int ownerDraw) {
        engine.record = {};
        CG_DrawOwnerItem({.rect = {10, 20, 60, 20}, .ownerDraw = ownerDraw, .colour = {1, 1, 1, 0.5f}, .shader = 1});
        // An ASSERT cannot be used in a lambda that returns a value, so the check carries on and
        // the next line guards against an empty list.
        EXPECT_EQ(engine.record.pictures.size(), 1u) << ownerDraw;
        return engine.record.pictures.empty() ? Color{} : engine.record.pictures.back().colour;
    };
    for (const Case& c : kCases) {
        // 92: the selected score row's team.
        cg.scores.rows.clear();
        cg.scores.rows.push_back(ScoreRow{.team = c.team});
        cg.scores.selectedRow = 0;
        // Drawn before the viewed player's team is changed. From the second case on, that player
        // still has the previous case's team here, so 92 must take its colour from the row.
        const Color row = drawnColour(92);
        // 99: the viewed player's team.
        cg.snap->player.persistant[kPersistTeam] = c.team;
        const Color viewed = drawnColour(99);
        for (const Color& drawn : {row, viewed}) {
            EXPECT_FLOAT_EQ(drawn.r, c.colour.r) << c.team;
            EXPECT_FLOAT_EQ(drawn.g, c.colour.g) << c.team;
            EXPECT_FLOAT_EQ(drawn.b, c.colour.b) << c.team;
            // The opacity comes from the item, 0.5 for every team; only red, green and blue follow
            // the team.
            EXPECT_FLOAT_EQ(drawn.a, c.colour.a) << c.team;
        }
    }
}

}  // namespace

/*
 * Drives the server browser and other panels of the menu module as a player would: a test puts
 * servers, cvars and files into a simulated engine, runs a uiScript command, and reads the outcome
 * from list rows, drawn texts, printed lines or commands sent to the engine. The module works by
 * frames, so a refresh or search that waits for answers goes on when a test calls Frame. Cvars
 * that an opening script depends on are set before StartWithItems, and a test clears records such
 * as printed and executed before it compares them whole.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "abi/common/keys.h"
#include "abi/game/configstrings.h"
#include "base/text/text.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/module/feeders.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/preview/player_preview.h"
#include "game/ui/screen/text.h"
#include "tests/support/ui/ui_rig.h"

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// testing::Test has a Run of its own, so without the using line the name would be ambiguous
// between the two bases.
class Browser : public testing::Test, public UiRig {
protected:
    using UiRig::Run;

    /// Sets the cvars and lets the module see them.
    void Set(std::initializer_list<std::pair<const char*, std::string>> cvars) {
        for (const auto& [name, value] : cvars) SetCvar(name, value);
        Frame();
    }

    int Rows() { return UI_FeederRowCount(kUiFeederServers); }
};

TEST_F(Browser, EachFilterHidesTheServersThatItRejects) {
    struct Case {
        const char* info;
        std::string showEmpty, showFull, joinGameType;
        int filter;
        bool listed;
    };
    // Each row judges a single server. One with 0 players is empty and one with 8 is full, 8 being
    // the size that AddServer gives unless the info overrides it; with a size of 0 it still counts
    // as empty. Filter 0 takes any game directory, 1 only the base game and 3 only arena, in
    // either case of letters.
    const Case cases[] = {
        {"\\clients\\0", "0", "1", "0", 0, false},
        {"\\clients\\0", "1", "1", "0", 0, true},
        {"\\clients\\8", "1", "0", "0", 0, false},
        {"\\clients\\8", "1", "1", "0", 0, true},
        {"\\clients\\0\\sv_maxclients\\0", "0", "0", "0", 0, false},
        {"\\clients\\1\\gametype\\4", "1", "1", "4", 0, true},
        {"\\clients\\1\\gametype\\4", "1", "1", "3", 0, false},
        {"\\clients\\1\\gametype\\4", "1", "1", "99", 0, true},  // No such entry in the list: any type.
        {"\\clients\\1\\game\\arena", "1", "1", "0", 1, false},  // The base game's servers name no directory.
        {"\\clients\\1", "1", "1", "0", 1, true},
        {"\\clients\\1\\game\\ARENA", "1", "1", "0", 3, true},
        {"\\clients\\1\\game\\race", "1", "1", "0", 3, false},
    };
    StartWithItems("");
    for (const Case& test : cases) {
        servers.clear();
        AddServer("s", 10, test.info);
        Set({{"ui_browserShowEmpty", test.showEmpty},
             {"ui_browserShowFull", test.showFull},
             {"ui_joinGametype", test.joinGameType}});
        uiBrowser.filter = test.filter;
        Run("uiScript RefreshServers");
        EXPECT_EQ(Rows(), static_cast<int>(test.listed)) << test.info << " filter " << test.filter;
    }
}

TEST_F(Browser, AsksTheRightListForEachSource) {
    StartWithItems("");
    // Source 0 asks the local network, 1 and 2 ask for different master lists, and 3 sends no
    // command. debug_protocol replaces the protocol only if it is a plain number: 68;quit falls
    // back to 91 as a whole, so nothing after the semicolon becomes a command of its own.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"0", "", "localservers\n"},
        {"1", "", "globalservers 1 91 full empty\n"},
        {"2", "", "globalservers 0 91 full empty\n"},
        {"2", "68", "globalservers 0 68 full empty\n"},
        {"2", "68;quit", "globalservers 0 91 full empty\n"},
        {"3", "", ""},
    };
    for (const auto& [source, debugProtocol, asked] : cases) {
        Set({{"protocol", "91"}, {"ui_netSource", source}, {"debug_protocol", debugProtocol}});
        // Set runs a frame, so whatever that sent is dropped before the command under test.
        executed.clear();
        Run("uiScript RefreshServers");
        EXPECT_EQ(executed, asked) << source << " " << debugProtocol;
    }
}

TEST_F(Browser, ARefreshWaitsForTheMastersListButNotForTheFavourites) {
    AddServer("far", 10, "\\clients\\1");
    // Until the master's list is there, the refresh has to stay open, even through the 6.6 seconds
    // that follow, instead of ending with an empty result.
    listArrived = false;
    SetCvar("ui_netSource", "2");
    StartWithItems("onOpen { uiScript RefreshServers }");
    Frame(6000);
    Frame(600);
    EXPECT_THAT(printed, Not(HasSubstr("listed in browser")));
    listArrived = true;
    Frame();
    EXPECT_THAT(printed, HasSubstr("1 servers listed in browser with 1 players.\n"));

    // A favourite is listed before it answers, once however many passes run, and placed again when it does.
    servers.clear();
    AddServer("fav", 0, "\\clients\\2");
    // A favourite that has not answered has a ping of 0. Its row shows the address, which
    // AddServer makes from the name and :1, and dots in place of the ping.
    pingFrames = 3;
    Set({{"ui_netSource", "3"}});
    printed.clear();
    executed.clear();
    Run("uiScript RefreshServers");
    for (int frame = 0; frame < 3; ++frame) Frame(1100);
    EXPECT_THAT(Column(kUiFeederServers), ElementsAre("fav:1"));
    EXPECT_THAT(Column(kUiFeederServers, 4), ElementsAre("..."));
    EXPECT_THAT(printed, Not(HasSubstr("listed in browser")));
    servers.clear();
    AddServer("fav", 30, "\\clients\\2");
    Frame(1100);
    EXPECT_THAT(Column(kUiFeederServers), ElementsAre("fav"));
    EXPECT_THAT(printed, HasSubstr("1 servers listed in browser with 2 players.\n"));
    EXPECT_EQ(executed, "");
}

TEST_F(Browser, SortingTwiceByOneColumnReversesTheList) {
    AddServer("b", 20, "\\clients\\1");
    AddServer("a", 30, "\\clients\\1");
    AddServer("c", 10, "\\clients\\1");
    StartWithItems("onOpen { uiScript RefreshServers }");
    // The list starts in ascending order of name, so asking for column 0 turns it to c, b, a.
    // Column 4 is the ping, and in the descending order kept from before, 30, 20, 10 gives a, b,
    // c. A sort command without a column changes nothing.
    const std::pair<const char*, std::vector<std::string>> steps[] = {
        {"uiScript ServerSort 0", {"c", "b", "a"}},  // Already by name: the order turns.
        {"uiScript ServerSort 4", {"a", "b", "c"}},  // A new column keeps the direction.
        {"uiScript ServerSort 4", {"c", "b", "a"}},
        {"uiScript ServerSort", {"c", "b", "a"}},
        // Columns that the engine does not know compare by name.
        {"uiScript ServerSort 99999999999 ; uiScript ServerSort -7 ; uiScript ServerSort x", {"a", "b", "c"}},
    };
    for (const auto& [script, names] : steps) {
        Run(script);
        std::vector<std::string> shown;
        for (const std::string& host : Column(kUiFeederServers)) shown.push_back(host.substr(0, 1));
        EXPECT_EQ(shown, names) << script;
    }
}

TEST_F(Browser, FavouritesKeepWholeAddressesAndReportTheEnginesAnswer) {
    // A bracketed IPv6 address with its port is far longer than an IPv4 one, and it has to pass
    // uncut through the selected row, the engine call and the printed message.
    const std::string address = "[2001:db8:85a3:8d3:1319:8a2e:370:7348]:27960";
    servers.push_back({"\\hostname\\far\\addr\\" + address + "\\ping\\40\\clients\\1\\sv_maxclients\\8", ""});
    StartWithItems("onOpen { uiScript RefreshServers }");
    UI_FeederSelectRow(kUiFeederServers, 0);
    const std::pair<AddServerResult, std::string> answers[] = {
        {kServerAdded, "Added favorite server " + address + "\n"},
        {kServerAlreadyListed, "Favorite already in list\n"},
        {kServerListFull, "Favorite list full\n"},
    };
    for (const auto& [answer, message] : answers) {
        printed.clear();
        addServerAnswer = answer;
        Run("uiScript addFavorite");
        EXPECT_EQ(printed, message);
    }
    // All three attempts reach the engine, whose answer decides only the message.
    EXPECT_THAT(addedFavourites, ElementsAre("far " + address, "far " + address, "far " + address));

    // The other two act only on the favourites.
    SetCvar("ui_favoriteName", "mine");
    SetCvar("ui_favoriteAddress", address);
    Run("uiScript deleteFavorite ; uiScript createFavorite");
    EXPECT_EQ(addedFavourites.size(), 3u);
    EXPECT_THAT(removedFavourites, ElementsAre());

    addedFavourites.clear();
    // On the favourites list the roles swap: addFavorite does nothing, while create and delete
    // work from the two cvars. Without an address, create adds nothing either.
    Set({{"ui_netSource", "3"}});
    Run("uiScript addFavorite ; uiScript createFavorite ; uiScript deleteFavorite");
    EXPECT_THAT(addedFavourites, ElementsAre("mine " + address));
    EXPECT_THAT(removedFavourites, ElementsAre(address));
    Set({{"ui_favoriteAddress", ""}});
    Run("uiScript createFavorite");
    EXPECT_EQ(addedFavourites.size(), 1u);
}

TEST_F(Browser, ServerRowsShowTheirOwnColumnsAndNothingElse) {
    AddServer("up", 25, "\\clients\\1\\gametype\\9\\nettype\\2\\punkbuster\\1");
    AddServer("odd", 25, "\\clients\\1\\gametype\\13\\nettype\\7");
    AddServer("low", 25, "\\clients\\1\\gametype\\-1\\nettype\\1");
    // The type list has no entry -1, which means any type, so all three servers stay listed.
    SetCvar("ui_joinGametype", "-1");
    StartWithItems("onOpen { uiScript RefreshServers }");
    // Game types 13 and -1 lie outside the known names and show as Unknown, and net type 7 shows
    // as question marks; neither may be used as an index unchecked. Columns 1 and 6 have no text.
    // The pings are equal, and the rows come in order of name.
    const std::pair<int, std::vector<std::string>> columns[] = {
        {0, {"low [UDP]", "odd [???]", "up [UDP6]"}},
        {1, {"", "", ""}},
        {2, {"1 (8)", "1 (8)", "1 (8)"}},
        {3, {"Unknown", "Unknown", "FT"}},
        {4, {"25", "25", "25"}},
        {5, {"No", "No", "Yes"}},
        {6, {"", "", ""}},
    };
    for (const auto& [column, cells] : columns) EXPECT_EQ(Column(kUiFeederServers, column), cells) << column;

    ShaderHandle image = 7;
    // A feeder number has to match exactly: 2.5 must not be cut down to a neighbour.
    for (const float feeder : {3.0f, 2.5f, -1.0f, 100.0f}) {
        EXPECT_EQ(UI_FeederRowCount(feeder), 0) << feeder;
        EXPECT_STREQ(UI_FeederRowText(feeder, 0, 0, image), "") << feeder;
    }
    for (const float feeder : {kUiFeederServers, kUiFeederCharacters, kUiFeederNetMaps, kUiFeederPlayers}) {
        // These are the row before the first, the one just past the last and one far beyond. Each
        // gives an empty text, replaces the 7 in image with -1, has no picture and leaves the
        // selection where it was.
        for (const int row : {-1, UI_FeederRowCount(feeder), 1 << 30}) {
            EXPECT_STREQ(UI_FeederRowText(feeder, row, 0, image), "") << feeder << " " << row;
            EXPECT_EQ(image, -1);
            EXPECT_EQ(UI_FeederRowImage(feeder, row), 0);
            UI_FeederSelectRow(feeder, row);
        }
    }
    EXPECT_EQ(uiBrowser.currentRow, 0);
}

TEST_F(Browser, TheSearchStopsAskingOnceItsListIsFull) {
    // Each answer frees a query for the next server at once, so the first thirteen answers hand out rows 16 to 28
    // before the fourteenth match fills the list.
    const std::string withPlayer = "\\sv_hostname\\x\\\\3 40 \"^3Tar\"\\";
    for (int i = 0; i < 40; ++i) {
        // Zero padding makes the order by name the same as the order by index, and the expected
        // row numbers rest on that.
        const std::string name = (i < 10 ? "s0" : "s") + std::to_string(i);
        AddServer(name, 5, "\\clients\\1", i == 14 || i == 15 ? "\\sv_hostname\\x\\\\" : withPlayer);
    }
    SetCvar("ui_findPlayer", "tar");
    StartWithItems("onOpen { uiScript RefreshServers }");
    Run("uiScript FindPlayer");
    for (int step = 0; step < 3; ++step) Frame(30);
    const std::vector<std::string> rows = Column(kUiFeederFoundServers);
    // Fourteen servers and the closing summary line make fifteen rows.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.back(), "14 servers found with player tar");
    EXPECT_THAT(statusAsked, Contains("s28:1"));
    for (int row = 29; row < 40; ++row) {
        EXPECT_THAT(statusAsked, Not(Contains("s" + std::to_string(row) + ":1")));
    }
}

TEST_F(Browser, EveryMatchingPlayerWithAPingListsItsServerAndThePanelPutsKnownSettingsFirst) {
    // An answer holds the settings, an empty key, and then the players, each with score, ping and
    // quoted name. Colour codes and case are ignored and a part of the name is enough, so ^2tar
    // finds both ^1TAR and startar, and the server is listed twice.
    AddServer("two", 5, "",
              "\\zz\\1\\fraglimit\\20\\version\\v\\mapname\\m\\sv_hostname\\Two\\g_gametype\\4\\\\"
              "3 40 \"^1TAR\"\\0 9 \"startar\"\\1 7 \"Bo\"\\");
    // A line without its ping is shown, but nobody is looked for in it.
    AddServer("noping", 5, "", "\\sv_hostname\\y\\\\3  \"Tar\"\\");
    SetCvar("ui_findPlayer", "^2tar");
    StartWithItems("onOpen { uiScript RefreshServers }");
    Run("uiScript FindPlayer");
    Frame(30);
    EXPECT_THAT(Column(kUiFeederFoundServers), ElementsAre("two", "two", "2 servers found with player tar"));
    // The panel keeps labels in column 0 and values in column 3: settings, a blank row, a heading,
    // then the players. The unknown zz comes first in the answer but last among the settings.
    EXPECT_THAT(Column(kUiFeederServerStatus), ElementsAre("Name", "Address", "Game type", "Map", "version",
                                                           "fraglimit", "zz", "", "num", "0", "1", "2"));
    EXPECT_THAT(Column(kUiFeederServerStatus, 3), ElementsAre("Two", "two:1", "4", "m", "v", "20", "1", "", "name",
                                                              "\"^1TAR\"", "\"startar\"", "\"Bo\""));
}

TEST_F(Browser, ScriptCommandsTakeHostileArgumentsAsText) {
    // Me, Bo and Cy;quit share team 1 and fill rows 0 to 2 of the team mates, while Red is on the
    // other team. Row 1 is therefore Bo, who is client 2.
    configStrings = {{kConfigServerInfo, "\\sv_maxclients\\8"},
                     {kConfigPlayers, "\\n\\Me\\t\\1\\tl\\1"},
                     {kConfigPlayers + 2, "\\n\\Bo\\t\\1"},
                     {kConfigPlayers + 3, "\\n\\Cy;quit\\t\\1"},
                     {kConfigPlayers + 4, "\\n\\Red\\t\\2"}};
    StartWithItems("");
    ASSERT_EQ(UI_FeederRowCount(kUiFeederTeamMates), 3);
    struct Case {
        const char* selected;
        const char* script;
        const char* executed;
        bool leavesMenus = true;
    };
    // With one team mate selected, %i becomes the client number. A selection past the last row
    // addresses the team through %s, and here only Bo gets a command: Me is passed over, and so is
    // Cy;quit, whose name would split it in two. Other percent signs stay plain text, and a
    // negative selection sends nothing. The menus close if an order text was given, even when no
    // command went out.
    const Case cases[] = {
        {"1", "uiScript orders \"tell %i hold %s%n\"", "tell 2 hold %s%n\n"},
        {"3", "uiScript orders \"tell %s hold %i%n\"", "tell Bo hold %i%n\n"},
        {"9", "uiScript orders \"tell %s\"", "tell Bo\n"},
        {"-4", "uiScript orders \"tell %s\"", ""},
        {"3", "uiScript voiceOrdersTeam \"vsay_team %s%n\"", "vsay_team %s%n\n"},
        {"4", "uiScript voiceOrdersTeam vsay_team", ""},
        {"1", "uiScript voiceOrders \"vtell %d\"", "vtell 2\n"},
        {"-1", "uiScript voiceOrders \"vtell %d\"", ""},
        {"1", "uiScript orders", "", false},
        {"1", "uiScript voiceOrders", "", false},
        {"1", "uiScript update", "", false},
        {"1", "uiScript update nosuch ; uiScript nosuch ; uiScript \"\"", "", false},
    };
    for (const Case& test : cases) {
        Set({{"cg_selectedPlayer", test.selected}});
        executed.clear();
        keyCatcher = kKeyCatchUi;
        Run(test.script);
        EXPECT_EQ(executed, test.executed) << test.script << " for " << test.selected;
        EXPECT_EQ(keyCatcher != kKeyCatchUi, test.leavesMenus) << test.script;
    }
    EXPECT_THAT(printed, HasSubstr("unknown UI script nosuch\n"));
}

TEST_F(Browser, RunnableNamesFromFilesMustBePlain) {
    // Both demos are listed, as the extension matches in either case of letters, but only the
    // plain name is run. A quote or semicolon inside a name would end the command early, and the
    // movie is held back for the same reason.
    disk.files["demos/fine.dm_91"] = disk.files["demos/a\";quit.DM_91"] = "x";
    disk.files["video/b;quit.roq"] = "x";
    SetCvar("protocol", "91");
    StartWithItems("");
    Run("uiScript LoadDemos ; uiScript LoadMovies");
    EXPECT_THAT(Column(kUiFeederDemos), ElementsAre("a\";quit", "fine"));
    for (int row = 0; row < 2; ++row) {
        UI_FeederSelectRow(kUiFeederDemos, row);
        Run("uiScript RunDemo");
    }
    UI_FeederSelectRow(kUiFeederMovies, 0);
    Run("uiScript playMovie");
    EXPECT_EQ(executed, "demo \"fine\"\n");
}

TEST_F(Browser, TheMessageOfTheDayScrollsLeftAndItsBeginningFollowsFromTheRightEdge) {
    StartWithItems("");
    B_strncpyz(uiBrowser.motd, "abc");
    using Shown = std::vector<std::pair<std::string, float>>;
    std::vector<Shown> frames;
    // The scroll position is kept from one draw to the next, so each pass draws once and sees one
    // step.
    for (int frame = 0; frame < 6; ++frame) {
        Frame();
        UI_DrawOwnerItem({.rect = {0, 100, 200, 200}, .ownerDraw = kUiMotd, .scale = 0.25f});
        Shown& shown = frames.emplace_back();
        for (const Text& text : texts) shown.emplace_back(text.text, text.x);
    }
    // Starting at the left edge, the first character goes at once and the rest moves one character's width less
    // one; then two units a step, until the next character reaches the edge. The beginning follows from the right
    // edge, 198, and is drawn once it fits inside.
    using Pair = std::pair<std::string, float>;
    EXPECT_THAT(frames, ElementsAre(ElementsAre(Pair("bc", 8)), ElementsAre(Pair("bc", 6)), ElementsAre(Pair("bc", 4)),
                                    ElementsAre(Pair("bc", 2)), ElementsAre(Pair("c", 9)),
                                    ElementsAre(Pair("c", 7), Pair("a", 190))));
}

TEST_F(Browser, AClippedTextDrawsWhatEndsInsideItsRightEdge) {
    StartWithItems("");
    // A character is 8 units wide at this scale and the text starts at 80. An edge at 100 admits
    // ab, which ends at 96, and the cut is reported as false. In the second call abc ends at
    // exactly 104, which still counts as inside.
    EXPECT_FALSE(UI_PaintTextClipped(100, 80, 10, 0.25f, kColorWhite, "abcdef"));
    EXPECT_TRUE(UI_PaintTextClipped(104, 80, 30, 0.25f, kColorWhite, "abc"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "ab");
    EXPECT_EQ(texts[1].text, "abc");
}

TEST_F(Browser, TheRendererPanelShowsAtMostSixtyFourExtensions) {
    std::string extensions;
    // The doubled blanks must not yield empty names that use up the count.
    for (int i = 0; i < 100; ++i) extensions += "  e" + std::to_string(i);
    B_strncpyz(video.extensionText, extensions);
    StartWithItems("");
    Frame();
    // With a box 2000 units high, the count ends the list and not the space. The half units in its
    // origin show that the lines are moved to whole ones.
    UI_DrawOwnerItem({.rect = {0.5f, 10.5f, 400, 2000}, .ownerDraw = kUiRendererInfo, .scale = 0.25f});
    int shown = 0;
    for (const Text& text : texts) {
        if (text.text[0] != 'e') continue;
        ++shown;
        EXPECT_EQ(text.y, text.y - std::fmod(text.y, 1.0f)) << "on a line of whole units: " << text.text;
    }
    EXPECT_EQ(shown, 64);
    EXPECT_THAT(DrawnTexts(), Not(Contains("e64")));
}

}  // namespace

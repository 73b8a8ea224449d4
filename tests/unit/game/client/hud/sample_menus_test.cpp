// Loads the sample game's own HUD menus into the client game, in every game type, and checks that each menu the code
// asks for by name is there and that no file holds a mistake.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "abi/game/configstrings.h"
#include "abi/game/game_type.h"
#include "engine/botlib/script/script_handles.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/menu/menus.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr char kMenuFolder[] = "ui";
constexpr const char* kFixedMenus[] = {"stats_menu",          "comp_spechud_menu",   "comp_specfollowhud_menu",
                                       "comp_specred_top",    "comp_specred_bottom", "comp_specblue_top",
                                       "comp_specblue_bottom"};
/// What a menu or script mistake is printed with.
constexpr const char* kComplaints[] = {"ERROR", "WARNING", "rror:", "arning:", "not found", "too large"};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

/// Every file of the pak's menu folder, under the name that the pak gives it.
void CopySampleMenus(FakeClientEngine& engine, FakeBotHost& scripts) {
    const std::filesystem::path pak = std::filesystem::path(ZARN_DATA_FOLDER) / "pak";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pak / kMenuFolder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_relative(pak).generic_string();
        const std::string text = ReadFile(entry.path());
        engine.files[name] = text;
        scripts.files[name] = text;
    }
    engine.imports.ScriptLoadSource = Script_OpenSource;
    engine.imports.ScriptFreeSource = Script_CloseSource;
    engine.imports.ScriptReadToken = [](int source, ScriptToken* token) { return Script_ReadToken(source, *token); };
    engine.imports.ScriptSourceLine = [](int source, char* name, int* line) {
        return Script_SourcePosition(source, name, *line);
    };
}

/// A word of the limit by which each game type is won, as its in-game board should say it.
constexpr const char* kGoalWords[kGameTypeCount] = {"frag",    "frag",    "time",    "frag",    "round",
                                                    "capture", "capture", "capture", "capture", "round",
                                                    "score",   "score",   "round"};

constexpr int kDrawMatchGoal = 9;
constexpr int kDuelNames[] = {103, 193};
constexpr int kDuelVitals[] = {116, 206};
constexpr int kTeamPings[] = {287, 314};
constexpr float kAllScoresFeeder = 11;

const MenuItem* FindOwnerDraw(const MenuRecord& menu, int ownerDraw) {
    const auto found = std::ranges::find(menu.items, ownerDraw, &MenuItem::ownerDraw);
    return found == menu.items.end() ? nullptr : *found;
}

/// A text item that names the owner draw: on its line, and ends before the owner draw begins.
bool IsLabelled(const MenuRecord& menu, const MenuItem& figure, std::string_view words) {
    return std::ranges::any_of(menu.items, [&](const MenuItem* item) {
        if (!item->text || words != item->text) return false;
        const float baseline = item->layoutRect.y + item->textAlignY;
        return baseline == figure.layoutRect.y && item->layoutRect.x < figure.layoutRect.x;
    });
}

/// What the board of a running match says of the way its game type is won.
void ExpectGoalOfType(const MenuRecord& board, GameType gameType) {
    EXPECT_EQ(FindOwnerDraw(board, kDrawMatchGoal), nullptr) << board.name;
    const auto saysGoal = [&](const MenuItem* item) {
        return item->text && std::string_view(item->text).find(kGoalWords[gameType]) != std::string_view::npos;
    };
    EXPECT_TRUE(std::ranges::any_of(board.items, saysGoal))
        << board.name << " should speak of " << kGoalWords[gameType];
}

void ExpectDuelComparison(const MenuRecord& board) {
    for (const int ownerDraw : kDuelNames) EXPECT_NE(FindOwnerDraw(board, ownerDraw), nullptr) << board.name;
    for (const int ownerDraw : kDuelVitals) EXPECT_NE(FindOwnerDraw(board, ownerDraw), nullptr) << board.name;
    const auto listsEveryone = [](const MenuItem* item) { return item->special == kAllScoresFeeder; };
    EXPECT_FALSE(std::ranges::any_of(board.items, listsEveryone)) << board.name;
}

void ExpectLabelledTeamPings(const MenuRecord& board) {
    for (const int ownerDraw : kTeamPings) {
        const MenuItem* ping = FindOwnerDraw(board, ownerDraw);
        ASSERT_NE(ping, nullptr) << board.name;
        EXPECT_TRUE(IsLabelled(board, *ping, "PING")) << board.name << " " << ownerDraw;
    }
}

/// The column in which the client game writes a player's name: the plain columns serve a game type without boards of
/// its own, and a race lists only times.
int NameColumn(GameType gameType) { return !CG_GametypeShortName(gameType) || gameType == kGameRace ? 3 : 5; }

/// Each list of players has its names under a "NAME" heading.
void ExpectNamesUnderTheirHeading(const MenuRecord& board, GameType gameType) {
    for (const MenuItem* item : board.items) {
        const ListBoxData* list = item->Data<ListBoxData>();
        if (!list) continue;
        const auto column = static_cast<size_t>(NameColumn(gameType));
        ASSERT_GT(list->columns.size(), column) << board.name;
        const float nameLeft = item->layoutRect.x + static_cast<float>(list->columns[column].pos);
        const auto headsNames = [&](const MenuItem* heading) {
            return heading->text && std::string_view(heading->text) == "NAME" && heading->layoutRect.x == nameLeft;
        };
        EXPECT_TRUE(std::ranges::any_of(board.items, headsNames)) << board.name << " column " << column;
    }
}

class SampleHudMenus : public testing::TestWithParam<int> {};

TEST_P(SampleHudMenus, LoadWithoutComplaintAndHoldEveryMenuTheCodeOpens) {
    const auto gameType = static_cast<GameType>(GetParam());
    FakeBotHost scripts;
    FakeClientEngine engine(gameType);
    CopySampleMenus(engine, scripts);
    engine.Start();
    scripts.TakePrinted();
    ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));

    const std::string printed = engine.record.printed + scripts.TakePrinted();
    for (const char* complaint : kComplaints) EXPECT_EQ(printed.find(complaint), std::string::npos) << printed;
    EXPECT_NE(printed.find("UI menu load time"), std::string::npos) << printed;

    for (const bool ended : {false, true}) {
        const std::string name = CG_ScoreMenuName(ended);
        const MenuRecord* board = Menus_LookupName(name.c_str());
        ASSERT_NE(board, nullptr) << name;
        if (!ended) ExpectGoalOfType(*board, gameType);
        if (gameType == kGameDuel) ExpectDuelComparison(*board);
        if (name.find("team") != std::string::npos) ExpectLabelledTeamPings(*board);
        ExpectNamesUnderTheirHeading(*board, gameType);
    }
    for (const char* name : kFixedMenus) EXPECT_NE(Menus_LookupName(name), nullptr) << name;

    // The playing HUD draws itself: it needs no one to open it.
    engine.record = {};
    engine.Step();
    const auto health = [](const FakeClientEngine::Text& text) { return text.text == "HEALTH"; };
    EXPECT_TRUE(std::ranges::any_of(engine.record.texts, health)) << "game type " << gameType;
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, SampleHudMenus, testing::Range(0, static_cast<int>(kGameTypeCount)));

constexpr int kDrawFirstBox = 84;
constexpr int kDrawSecondBox = 87;
constexpr int kDrawFollowed = 94;
constexpr int kClockLines[] = {13, 14};  // The round, and the countdown to it.
/// The client game puts the head of whoever last hit the player here, along the right edge, and the name under it.
constexpr float kAttackerHeadLeft = 604;
/// Left of the head, for a name of average length under it.
constexpr float kAttackerNameRoom = 40;
/// Of the attacker's name, when nothing stands above the head.
constexpr float kAttackerNameBaseline = 46;

/// The two leading scores at the top leave the right edge to the last attacker, and the followed player's name stands
/// below the match clock's lines, wherever a menu shows them.
TEST(SampleHud, CornerAndClockKeepClearOfWhatTheClientGameDrawsThere) {
    FakeBotHost scripts;
    FakeClientEngine engine(kGameClanArena);
    CopySampleMenus(engine, scripts);
    engine.Start();
    ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));

    int boxes = 0;
    for (const MenuRecord& menu : Menus_All()) {
        for (const int box : {kDrawFirstBox, kDrawSecondBox}) {
            const MenuItem* item = FindOwnerDraw(menu, box);
            // Lower down, a team game's boxes stand under the team overlay, which holds that column.
            if (!item || item->layoutRect.y - item->layoutRect.h > kAttackerNameBaseline) continue;
            ++boxes;
            EXPECT_LE(item->layoutRect.x + item->layoutRect.w, kAttackerHeadLeft - kAttackerNameRoom)
                << menu.name << " box " << box;
        }
    }
    EXPECT_GT(boxes, 0);

    const MenuRecord* follow = Menus_LookupName("comp_specfollowhud_menu");
    ASSERT_NE(follow, nullptr);
    const MenuItem* followed = FindOwnerDraw(*follow, kDrawFollowed);
    ASSERT_NE(followed, nullptr);
    for (const int line : kClockLines) {
        const MenuItem* clockLine = FindOwnerDraw(*follow, line);
        ASSERT_NE(clockLine, nullptr) << line;
        // Owner-drawn texts stand on the top of their rectangles.
        EXPECT_GT(followed->layoutRect.y - followed->layoutRect.h, clockLine->layoutRect.y) << line;
    }
}

/// On a 4:3 screen the title of a coming match or round, its countdown and a server's print under them run out to
/// the right of the screen, so a team game's panels there stand above or below them.
TEST(SampleHud, TeamPanelsLeaveTheCountdownClearOnA4By3Screen) {
    constexpr int kCountdown = 5000;
    constexpr const char* kJoined = "Dart joined the Blue Team.";
    for (const GameType gameType : {kGameTeamDeathmatch, kGameAttackDefend}) {
        FakeBotHost scripts;
        FakeClientEngine engine(gameType);
        engine.videoWidth = 1024;
        engine.videoHeight = 768;
        CopySampleMenus(engine, scripts);
        const std::string start = std::to_string(engine.time + kCountdown);
        engine.SetConfigstring(kConfigWarmup, "\\time\\" + start);
        engine.SetConfigstring(kConfigRoundStatus, "\\time\\" + start + "\\round\\0\\turn\\0\\state\\1");
        engine.Start();
        ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));
        engine.SendServerCommand(std::string("cp \"") + kJoined + "\"");
        engine.record = {};
        engine.Step();

        // The title is the largest text; the print is the lowest of the three.
        const auto& texts = engine.record.texts;
        const auto title = std::ranges::max_element(texts, {}, &FakeClientEngine::Text::size);
        const auto print = std::ranges::find(texts, kJoined, &FakeClientEngine::Text::text);
        ASSERT_NE(title, texts.end());
        ASSERT_NE(print, texts.end()) << gameType;
        const float top = title->y - title->size, bottom = print->y;
        for (const FakeClientEngine::Picture& panel : engine.record.pictures) {
            if (panel.x < static_cast<float>(engine.videoWidth) / 2) continue;
            EXPECT_TRUE(panel.y >= bottom || panel.y + panel.height <= top)
                << "game type " << gameType << ": " << panel.shader << " at " << panel.x << " " << panel.y << " under "
                << title->text;
        }
    }
}

}  // namespace

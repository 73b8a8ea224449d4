// Loads the sample game's own HUD menus into the client game, in every game type, and checks that each menu the code
// asks for by name is there and that no file holds a mistake.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "abi/game/configstrings.h"
#include "abi/game/game_type.h"
#include "abi/game/player_state.h"
#include "abi/game/weapons.h"
#include "engine/botlib/script/script_handles.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/score_list.h"
#include "game/menu/menus.h"
#include "game/menu/records.h"
#include "tests/support/botlib/fake_bot_host.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr char kMenuFolder[] = "ui";
constexpr const char* kFixedMenus[] = {"stats_menu",          "comp_spechud_menu",   "comp_specfollowhud_menu",
                                       "comp_specred_top",    "comp_specred_bottom", "comp_specblue_top",
                                       "comp_specblue_bottom"};
/// A screen's size in pixels.
struct Screen {
    int width, height;
};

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
/// The first player's weapon kills and accuracies; the second player's are these plus kSecondDueller.
constexpr int kFirstWeaponFigure = 117;
constexpr int kLastWeaponFigure = 178;
constexpr int kSecondDueller = 90;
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

    // Both players' weapon figures stand as far either side of the weapon pictures, each column as its mirror.
    std::optional<float> mirrorSum;
    for (int ownerDraw = kFirstWeaponFigure; ownerDraw <= kLastWeaponFigure; ++ownerDraw) {
        const MenuItem* first = FindOwnerDraw(board, ownerDraw);
        const MenuItem* second = FindOwnerDraw(board, ownerDraw + kSecondDueller);
        if (!first || !second) continue;
        const float sum = first->layoutRect.x + second->layoutRect.x;
        if (!mirrorSum) mirrorSum = sum;
        EXPECT_EQ(sum, *mirrorSum) << board.name << " " << ownerDraw;
    }
    EXPECT_TRUE(mirrorSum.has_value()) << board.name;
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

/// Whether two rectangles share any area.
bool Overlap(float ax, float ay, float aw, float ah, float bx, float by, float bw, float bh) {
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

/// A spectator who follows a player with every weapon sees the weapon row, the status bar, the followed name and a
/// server's print of two lines apart from each other.
TEST(SampleHud, AFollowersViewKeepsTheNameThePrintsAndTheWeaponsApart) {
    constexpr const char* kPrint = "Dart joined the battle.\nBrick joined the battle.";
    FakeBotHost scripts;
    FakeClientEngine engine(kGameFreeForAll);
    CopySampleMenus(engine, scripts);
    engine.Start();
    ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));
    engine.player.pm_type = kPlayerSpectator;
    engine.player.pm_flags |= kMoveFollowing;
    engine.player.clientNum = 1;
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        engine.player.stats[kStatWeapons] |= WeaponBit(weapon);
        engine.player.ammo[weapon] = 25;
    }
    engine.Step();
    engine.SendServerCommand(std::string("cp \"") + kPrint + "\"");
    engine.record = {};
    engine.Step();

    const auto& texts = engine.record.texts;
    const auto followed =
        std::ranges::find_if(texts, [](const auto& text) { return text.text.starts_with("Following"); });
    ASSERT_NE(followed, texts.end());
    int printLines = 0;
    for (const FakeClientEngine::Text& text : texts) {
        if (!text.text.ends_with("joined the battle.")) continue;
        ++printLines;
        EXPECT_TRUE(text.y <= followed->y - followed->size || text.y - text.size >= followed->y)
            << text.text << " at " << text.y << ", the followed name at " << followed->y;
    }
    EXPECT_GE(printLines, 2);  // A shadowed text is drawn twice.

    // The status bar's panels are the only pictures as wide as 112 units; the row's icons are 16 units square.
    std::vector<FakeClientEngine::Picture> panels, icons;
    for (const FakeClientEngine::Picture& picture : engine.record.pictures) {
        if (picture.width == 112 && picture.height == 40) panels.push_back(picture);
        if (picture.width == 16 && picture.height == 16) icons.push_back(picture);
    }
    EXPECT_EQ(panels.size(), 3u);
    EXPECT_GE(icons.size(), 13u);
    for (const auto& panel : panels) {
        for (const auto& icon : icons) {
            EXPECT_FALSE(Overlap(panel.x, panel.y, panel.width, panel.height, icon.x, icon.y, icon.width, icon.height))
                << icon.shader << " at " << icon.x << " " << icon.y << " on the panel at " << panel.x << " " << panel.y;
        }
    }
}

/// A player who holds every weapon has them listed down the left edge; the chat's older lines rise beside the list.
TEST(SampleHud, TheChatKeepsRightOfTheWeaponList) {
    constexpr int kChatLines = 6;
    FakeBotHost scripts;
    FakeClientEngine engine(kGameFreeForAll);
    CopySampleMenus(engine, scripts);
    engine.Start();
    ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        engine.player.stats[kStatWeapons] |= WeaponBit(weapon);
        engine.player.ammo[weapon] = 199;
    }
    for (int line = 0; line < kChatLines; ++line)
        engine.SendServerCommand("print \"Ada: said " + std::to_string(line) + "\"");
    ASSERT_TRUE(engine.RunConsoleCommand("+chat"));
    engine.record = {};
    engine.Step();

    // The chosen weapon's box is the widest part of the list.
    float listRight = 0;
    for (const FakeClientEngine::Picture& picture : engine.record.pictures) {
        if (picture.width == 52 && picture.height == 20) listRight = std::max(listRight, picture.x + picture.width);
    }
    ASSERT_GT(listRight, 0);
    int lines = 0;
    for (const FakeClientEngine::Text& text : engine.record.texts) {
        if (!text.text.starts_with("Ada: said")) continue;
        ++lines;
        EXPECT_GE(text.x, listRight) << text.text;
    }
    EXPECT_GE(lines, kChatLines);
}

/// Each panel of the status bar names its figure on a line of its own, above the figure's digits, on a screen of
/// any shape.
TEST(SampleHud, TheStatusBarsLabelsStandAboveTheirFigures) {
    struct Panel {
        const char* label;
        const char* figure;
    };
    constexpr Panel kPanels[] = {{"HEALTH", "87"}, {"ARMOUR", "42"}, {"AMMO", "63"}};
    for (const Screen screen : {Screen{640, 480}, Screen{960, 600}, Screen{1280, 720}, Screen{2560, 1080}}) {
        FakeBotHost scripts;
        FakeClientEngine engine(kGameFreeForAll);
        engine.videoWidth = screen.width;
        engine.videoHeight = screen.height;
        CopySampleMenus(engine, scripts);
        engine.Start();
        ASSERT_TRUE(engine.RunConsoleCommand("loadhud"));
        engine.player.stats[kStatHealth] = 87;
        engine.player.stats[kStatArmor] = 42;
        engine.player.weapon = kWeaponMachineGun;
        engine.player.stats[kStatWeapons] |= WeaponBit(kWeaponMachineGun);
        engine.player.ammo[kWeaponMachineGun] = 63;
        engine.Step();
        engine.record = {};
        engine.Step();

        const auto& texts = engine.record.texts;
        for (const Panel& panel : kPanels) {
            const auto label = std::ranges::find(texts, panel.label, &FakeClientEngine::Text::text);
            ASSERT_NE(label, texts.end()) << panel.label;
            int figures = 0;
            for (const FakeClientEngine::Text& figure : texts) {
                // Another panel's figure stands elsewhere on the bar.
                if (figure.text != panel.figure || std::abs(figure.x - label->x) > label->size * 4) continue;
                ++figures;
                EXPECT_GE(figure.y - figure.size, label->y)
                    << screen.width << "x" << screen.height << ": " << panel.label << " over its figure";
            }
            EXPECT_GT(figures, 0) << screen.width << "x" << screen.height << ": " << panel.figure;
        }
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

namespace {

/// Three maps on offer at the end of a match, with the votes each has.
struct OfferedMap {
    const char* map;
    const char* title;
    const char* gameType;
    int votes;
};
constexpr OfferedMap kOffered[] = {
    {"atrium", "Atrium Court", "Free For All", 3},
    {"bastion", "Old Bastion", "Capture the Flag", 1},
    {"dock", "Dockside", "Clan Arena", 0},
};
constexpr int kVoteStartedAgo = 5000;
/// Every glyph of the test engine's font is half its size wide.
constexpr float kGlyphShare = 0.5f;

struct Box {
    float left, top, right, bottom;
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

Box TextBox(const FakeClientEngine::Text& text) {
    const float width = static_cast<float>(text.text.size()) * text.size * kGlyphShare;
    return {text.x, text.y - text.size, text.x + width, text.y};
}

/// The frame of an end board while the next map is chosen, on a screen of the given size.
FakeClientEngine::Record EndBoardWhileVoting(FakeClientEngine& engine, FakeBotHost& scripts, bool voteOpen) {
    CopySampleMenus(engine, scripts);
    std::string choices, counts;
    for (int option = 0; option < static_cast<int>(std::size(kOffered)); ++option) {
        const std::string n = std::to_string(option);
        const OfferedMap& offered = kOffered[option];
        choices += "\\map_" + n + "\\" + offered.map + "\\title_" + n + "\\" + offered.title + "\\gt_" + n + "\\" +
                   offered.gameType;
        counts += "\\" + n + "\\" + std::to_string(offered.votes);
    }
    engine.SetConfigstring(kConfigMapVoteChoices, choices);
    engine.SetConfigstring(kConfigMapVoteCounts, counts);
    engine.SetConfigstring(kConfigVoteTime, std::to_string(engine.time - kVoteStartedAgo));
    engine.SetConfigstring(kConfigIntermission, "1");
    engine.player.pm_type = kPlayerIntermission;
    engine.Start();
    EXPECT_TRUE(engine.RunConsoleCommand("loadhud"));
    engine.SetCvar("ui_voteactive", voteOpen ? "1" : "0");
    engine.record = {};
    engine.Step();
    return engine.record;
}

bool DrewText(const FakeClientEngine::Record& record, std::string_view text) {
    return std::ranges::any_of(record.texts, [&](const FakeClientEngine::Text& drawn) { return drawn.text == text; });
}

class EndBoardVote : public testing::TestWithParam<std::tuple<int, Screen>> {};

/// Each end board shows the three maps on offer, their votes and the time left, and nothing that it draws then
/// overlaps another text or a map's picture.
TEST_P(EndBoardVote, ShowsTheThreeChoicesClearOfEverythingElse) {
    const auto [type, screen] = GetParam();
    const auto gameType = static_cast<GameType>(type);
    FakeBotHost scripts;
    FakeClientEngine engine(gameType);
    engine.videoWidth = screen.width;
    engine.videoHeight = screen.height;
    const FakeClientEngine::Record record = EndBoardWhileVoting(engine, scripts, true);

    std::vector<Box> shots;
    for (const OfferedMap& offered : kOffered) {
        EXPECT_TRUE(DrewText(record, offered.title)) << offered.title;
        EXPECT_TRUE(DrewText(record, offered.map)) << offered.map;
        EXPECT_TRUE(DrewText(record, offered.gameType)) << offered.gameType;
        EXPECT_TRUE(DrewText(record, "Votes: " + std::to_string(offered.votes))) << offered.map;
        const std::string shot = std::string("levelshots/preview/") + offered.map;
        const auto picture = std::ranges::find(record.pictures, shot, &FakeClientEngine::Picture::shader);
        ASSERT_NE(picture, record.pictures.end()) << shot;
        shots.push_back({picture->x, picture->y, picture->x + picture->width, picture->y + picture->height});
    }
    const auto countsDown = [](const FakeClientEngine::Text& text) {
        return text.text.starts_with("Voting ends in ") && text.text.ends_with(" seconds.");
    };
    EXPECT_TRUE(std::ranges::any_of(record.texts, countsDown));

    const Box whole = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const auto& texts = record.texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const Box box = TextBox(texts[i]);
        EXPECT_TRUE(box.left >= whole.left && box.right <= whole.right && box.bottom <= whole.bottom) << texts[i].text;
        for (const Box& shot : shots) EXPECT_FALSE(box.Meets(shot)) << texts[i].text << " over a map's picture";
        // A shadowed text is drawn twice, a little apart.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[i].text == texts[j].text) continue;
            EXPECT_FALSE(box.Meets(TextBox(texts[j]))) << gameType << ": " << texts[i].text << " / " << texts[j].text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGameTypeOnBothShapes, EndBoardVote,
                         testing::Combine(testing::Range(0, static_cast<int>(kGameTypeCount)),
                                          testing::Values(Screen{1024, 768}, Screen{1280, 720})));

/// Once this player may no longer vote, the board has its whole length for the players again.
TEST(EndBoardVote, GivesWayWhenTheChoiceIsClosed) {
    FakeBotHost scripts;
    FakeClientEngine engine(kGameFreeForAll);
    const FakeClientEngine::Record record = EndBoardWhileVoting(engine, scripts, false);
    EXPECT_TRUE(DrewText(record, "MATCH SUMMARY"));
    for (const OfferedMap& offered : kOffered) EXPECT_FALSE(DrewText(record, offered.title)) << offered.title;
    const auto countsVotes = [](const FakeClientEngine::Text& text) { return text.text.starts_with("Votes:"); };
    EXPECT_FALSE(std::ranges::any_of(record.texts, countsVotes));
}

}  // namespace

namespace {

struct Listed {
    int client;
    Team team;
};

/// A board of the given players in the given order, as the server sends it in Free For All or Team Deathmatch.
std::string BoardCommand(GameType type, const std::vector<Listed>& rows) {
    constexpr int kTeamStatValues = 28;
    constexpr int kFreeRowValues = 18;
    constexpr int kTeamRowValues = 15;
    const auto zeros = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += " 0";
        return text;
    };
    const bool teams = type == kGameTeamDeathmatch;
    std::string command = teams ? "scores_tdm" + zeros(kTeamStatValues) : "scores_ffa";
    command += " " + std::to_string(rows.size()) + " 0 0";
    for (const Listed& row : rows) {
        command += " " + std::to_string(row.client);
        if (teams) command += " " + std::to_string(row.team);
        command += zeros((teams ? kTeamRowValues : kFreeRowValues) - (teams ? 2 : 1));
    }
    return command;
}

/// Every list of the feeder, in every shape of the board.
std::vector<const MenuItem*> FeederLists(const MenuRecord& menu, int feeder) {
    std::vector<const MenuItem*> lists;
    for (const MenuItem* item : menu.items) {
        if (item->special == static_cast<float>(feeder) && item->Data<ListBoxData>()) lists.push_back(item);
    }
    return lists;
}

/// The entry that each list of the feeder marks.
std::vector<int> MarkedEntries(const MenuRecord& menu, int feeder) {
    std::vector<int> marked;
    for (const MenuItem* list : FeederLists(menu, feeder)) marked.push_back(list->cursor);
    return marked;
}

/// The first row that each list of the feeder shows.
std::vector<int> FirstShownRows(const MenuRecord& menu, int feeder) {
    std::vector<int> first;
    for (const MenuItem* list : FeederLists(menu, feeder)) first.push_back(list->Data<ListBoxData>()->firstRow);
    return first;
}

/// The player (client 0) is marked on the end board, in the list that shows the choice of the next map and in the one
/// that shows the players alone, and stays marked when a later board moves the rows; the other lists mark no one.
TEST(EndBoard, MarksThePlayersOwnRowInBothShapesAsTheRowsMove) {
    struct Board {
        std::string command;
        int entry;  ///< Of the player in the feeder that lists the player.
    };
    struct Case {
        GameType type;
        int feeder;
        std::vector<Board> boards;
    };
    const Case cases[] = {
        {kGameFreeForAll,
         kFeederAllScores,
         {{BoardCommand(kGameFreeForAll, {{1, kTeamFree}, {0, kTeamFree}, {2, kTeamFree}}), 1},
          {BoardCommand(kGameFreeForAll, {{2, kTeamFree}, {1, kTeamFree}, {0, kTeamFree}}), 2}}},
        {kGameTeamDeathmatch,
         kFeederBlueTeam,
         {{BoardCommand(kGameTeamDeathmatch, {{1, kTeamRed}, {2, kTeamBlue}, {0, kTeamBlue}}), 1},
          {BoardCommand(kGameTeamDeathmatch, {{0, kTeamBlue}, {1, kTeamRed}, {2, kTeamBlue}}), 0}}},
    };
    for (const Case& c : cases) {
        for (const bool voteOpen : {true, false}) {
            FakeBotHost scripts;
            FakeClientEngine engine(c.type);
            const Team ownTeam = c.feeder == kFeederBlueTeam ? kTeamBlue : kTeamFree;
            engine.SetClient(0, "Me", ownTeam);
            engine.SetClient(1, "Ann", c.feeder == kFeederBlueTeam ? kTeamRed : kTeamFree);
            engine.SetClient(2, "Bot", ownTeam);
            EndBoardWhileVoting(engine, scripts, voteOpen);
            const MenuRecord* menu = Menus_LookupName(CG_ScoreMenuName(true));
            ASSERT_NE(menu, nullptr) << c.type;
            for (const Board& board : c.boards) {
                engine.SendServerCommand(board.command);
                engine.Step();
                for (const int feeder : {kFeederAllScores, kFeederRedTeam, kFeederBlueTeam}) {
                    for (const int marked : MarkedEntries(*menu, feeder)) {
                        EXPECT_EQ(marked, feeder == c.feeder ? board.entry : -1)
                            << c.type << " feeder " << feeder << " vote open " << voteOpen << ": " << board.command;
                    }
                }
                EXPECT_EQ(MarkedEntries(*menu, c.feeder).size(), 2u) << c.type;
            }
        }
    }
}

/// While the choice of the next map is open the board's list is short: the player scrolls the list that is shown.
TEST(EndBoard, ScrollsTheListOfEitherShape) {
    constexpr int kPlayers = 12;
    FakeBotHost scripts;
    FakeClientEngine engine(kGameFreeForAll);
    for (int client = 0; client < kPlayers; ++client) engine.SetClient(client, "P" + std::to_string(client), kTeamFree);
    EndBoardWhileVoting(engine, scripts, true);
    std::vector<Listed> rows;
    for (int client = 0; client < kPlayers; ++client) rows.push_back({client, kTeamFree});
    engine.SendServerCommand(BoardCommand(kGameFreeForAll, rows));
    engine.Step();
    ASSERT_TRUE(engine.RunConsoleCommand("scoresDown"));
    const MenuRecord* menu = Menus_LookupName(CG_ScoreMenuName(true));
    ASSERT_NE(menu, nullptr);
    // The long list of the closed choice holds all twelve and stays; the short one moves by a row.
    EXPECT_EQ(FirstShownRows(*menu, kFeederAllScores), (std::vector<int>{0, 1}));
}

}  // namespace

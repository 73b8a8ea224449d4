/*
 * Runs the menu UI on a test rig that plays the engine's part and checks what the UI draws,
 * prints, executes and writes to its settings. A test first puts files, config strings, servers
 * and settings into the rig, then starts the UI, because menus, maps, teams and models are read at
 * start or on ui_load. After that it steps owner draws directly, runs menu scripts or console
 * commands, or clicks through the sample menus. Results gather in the rig's texts, pictures,
 * executed and printed, which tests empty just before the step they judge. Cvars persist within
 * one test, so rows of a case table can see what earlier rows left.
 */
#include <gmock/gmock.h>

#include "abi/common/keys.h"
#include "abi/game/configstrings.h"
#include "abi/game/game_type.h"
#include "base/text/text.h"
#include "game/shared/animation.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/feeders.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/preview/player_model.h"
#include "game/ui/preview/player_preview.h"
#include "tests/support/ui/ui_rig.h"
#include "tools/datagen/pipeline/file_set.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

namespace {

// Each test gets a fresh fixture and so a fresh rig. The derived VotePage adds the sample menus
// and the places to click on one page.
class Ui : public testing::Test, public UiRig {
protected:
    using UiRig::Run;

    // Fills the disk but starts nothing, so a test can still replace or erase a file before it
    // calls StartWithItems. Many expected values below rest on this small world: two maps, two
    // bots, two teams and one model with two skins.
    Ui() {
        // The first arena names no type and is still offered for Free For All, while the second is
        // offered for rr, game type 12. Stepping to that type must therefore leave "Two" as the
        // sole row.
        disk.files["scripts/arenas.txt"] =
            R"({ map one longname "Map One" } { map two longname Two type "rr tourney" })";
        // One name is bare and followed by a line comment, the other is quoted and holds a blank,
        // so both spellings go through the parser. The quoted one matters again where addbot lines
        // are built.
        disk.files["scripts/bots.txt"] = "{\n name Ada // the first\n}\n{ name \"Bo x\" }";
        // Both teams list the same five letters as members, and none of these is a character
        // below. The character "gone" has no model files, so the character list is expected to
        // hold just the two skins of ann.
        disk.files["ui/teaminfo.txt"] = "teams { { Kelmirs k a b c d e }\n { Vodrels v a b c d e } }\n"
                                        "characters { { ann default } { ann red } { gone default } }";
        // There is no head_red.skin, yet ann/red is expected in the model and character lists.
        for (const char* file : {"lower_default.skin", "lower_red.skin", "head_default.skin"}) {
            disk.files[std::string("models/players/ann/") + file] = "x";
        }
        // This is a reference into the disk's map, so the loop below appends to the file itself
        // and not to a copy.
        std::string& animations = disk.files["models/players/ann/animation.cfg"] = "sex f\n";
        // The columns are first frame, frame count, looping frames and frames per second.
        // Animation 3 becomes "30 10 10 5000". At 5000 a second the frame time would round down to
        // 0 ms and is raised to 1, so ten frames pass in about 10 ms and pose changes finish
        // quickly.
        for (int i = 0; i < kAnimationsInFile; ++i) animations += std::to_string(i * 10) + " 10 10 5000\n";
    }

    /// The texts and the pictures that one owner draw shows.
    std::vector<std::string> Paint(int ownerDraw) {
        // The frame comes before the draw, so the owner draw works from a UI that has run with the
        // settings made so far.
        Frame();
        UI_DrawOwnerItem({.rect = {0, 100, 200, 200}, .ownerDraw = ownerDraw, .scale = 0.25f, .shader = 1});
        std::vector<std::string> shown = DrawnTexts();
        // Shader names are added behind the texts, so one matcher can look for either kind. A text
        // and a picture of the same name cannot be told apart in the result.
        for (const Picture& picture : pictures) shown.push_back(picture.shader);
        return shown;
    }

    /// Whether the owner draw used the key.
    bool Step(int ownerDraw, int key = kKeyMouse1) {
        // A result of false does not mean that nothing happened: the browser source and the team
        // slots change their setting and still report the key as unused. Tests that care about the
        // change must read the cvar as well.
        float special = 0;
        return UI_HandleOwnerDrawKey(ownerDraw, 0, special, key);
    }
};

// The ids stand as plain numbers, so renumbering an owner draw makes this test fail even if its
// name and behaviour stay the same.
TEST_F(Ui, EveryOwnerDrawShowsItsContent) {
    // The movie list shows names in capitals and without the folder, so a file found as
    // video/clip.roq is later asked for as CLIP.roq. The disk needs an entry for both, and one for
    // the clip named after map two.
    disk.files["two.roq"] = disk.files["CLIP.roq"] = disk.files["video/clip.roq"] = "x";
    configStrings = {{kConfigNextMap, "next"}, {kConfigStartingWeapons, "2"}};
    SetCvar("ui_currentMap", "1");
    SetCvar("ui_redteam2", "2");
    SetCvar("ui_votestring", "a vote");
    SetCvar("name", "Me");
    SetCvar("handicap", "77");
    SetCvar("cg_loadout", "1");
    SetCvar("cg_crosshairColor", "26");
    // The scripts run as the menu opens. Without LoadMovies the movie list would be empty and the
    // row for CLIP.roq could not hold.
    StartWithItems("onOpen { uiScript LoadMovies ; uiScript UpdateFilter ; uiScript StopRefresh }");
    // Contains compares whole strings. The row with "" thus asks for an empty text to be drawn,
    // which differs from drawing nothing, and "Tier: " must appear with its blank and no value
    // behind it.
    const std::pair<int, const char*> cases[] = {
        {513, "75"},
        {515, "Team Deathmatch"},
        {516, "levelshots/preview/one"},
        {517, "Casual"},
        {518, "Source: Local"},
        {519, "menu/art/unknownmap"},
        {520, "Filter: All"},
        {521, "Tier: "},
        {523, ""},
        {527, "Free For All"},
        {528, "Map One"},
        {529, "Vodrels"},
        {531, "Ada"},
        {532, "Novice"},
        {533, "Red"},
        {534, "gfx/2d/crosshair2"},
        {535, "Me"},
        {536, "two.roq"},
        {537, "Team Deathmatch"},
        {538, "menu/art/unknownmap"},
        {539, "Refresh Time: Mar-3, 2025 at 9:5"},
        {540, "elcome to Korvex!"},
        {541, "VENDOR: "},
        {542, "Press ENTER or CLICK to change, Press BACKSPACE to clear"},
        {543, "k_metal"},
        {544, "00:00"},
        {545, "Free For All"},
        {546, "CLIP.roq"},
        {547, "levelshots/preview/one"},
        {548, "Two"},
        {550, "menu/art/fx_white"},
        {551, "next"},
        {552, "a vote"},
        {557, "Default Settings"},
        {558, "+"},
        {1028, "Closed"},
        {1029, "Blue: Vodrels"},
        {1030, "k"},
        {1031, "Kelmirs"},
        {1032, "menu/art/fx_red"},
        {1034, "ann"},
        {1038, "Red: Kelmirs"},
        {1102, "k_name"},
        {1104, "v_metal"},
    };
    // Paint runs a frame for each row, and the id in the message tells which owner draw failed,
    // since the loop goes on after a mismatch.
    for (const auto& [ownerDraw, shown] : cases) EXPECT_THAT(Paint(ownerDraw), Contains(shown)) << ownerDraw;
    // Exactly one entry, text and picture together, also shows that nothing from the many earlier
    // paints is left in the lists.
    EXPECT_EQ(Paint(kUiPicture).size(), 1u);
}

// Only guards against crashes and reads outside the tables: nothing here is asserted.
TEST_F(Ui, CrashGuard_OwnerDrawsWithoutDataAndWithWildCvars) {
    // With no files there are no maps, teams, bots or models, so any index taken from a cvar
    // points into an empty table.
    disk.files.clear();
    // The two ends of int catch overflow when a step adds or subtracts, -1 lies just below the
    // tables, and 13 is one past 12, the value at which stepping the game type wraps.
    for (const char* value : {"-2147483648", "2147483647", "-1", "13"}) {
        StartWithItems("");
        // The range runs from just below to just above the ids in the table of the previous test,
        // so ids that no owner draw uses are passed in too.
        for (int ownerDraw = 512; ownerDraw < 1110; ++ownerDraw) {
            // The settings are written again for each id because the Step at the end of the round
            // may have moved them back into range.
            for (const char* cvar : {"ui_gametype", "ui_netGametype", "ui_joinGametype", "ui_currentMap", "handicap",
                                     "ui_currentNetMap", "ui_netSource", "g_spSkill", "ui_blueteam1",
                                     "cg_crosshairColor", "cg_drawCrosshair", "cg_selectedPlayer"}) {
                SetCvar(cvar, value);
            }
            Paint(ownerDraw);
            UI_MeasureOwnerDraw(ownerDraw, 1);
            // The remainder binds tighter than the shift, so the shift count stays between 0 and
            // 31, where it is defined. Id 545 asks for bit 1, as 545 % 32 is 1.
            UI_IsOwnerDrawShown(1u << ownerDraw % 32);
            // Odd ids step forwards and even ids backwards, so both directions are covered without
            // painting each id twice.
            Step(ownerDraw, ownerDraw % 2 ? kKeyMouse1 : kKeyMouse2);
        }
    }
}

// Each row sets one cvar, presses one key and checks both the new value and the answer to the
// menu. The rows cover the wrap at both ends of a setting as well as values that start out of
// range.
TEST_F(Ui, OwnerDrawKeysStepTheirSettingsAndSayWhetherTheMenuMayStillUseTheKey) {
    StartWithItems("");
    struct Case {
        int ownerDraw;
        const char* cvar;
        const char* before;
        int key;
        const char* after;
        bool used;
    };
    // Handicap moves by 5 and wraps between 5 and 100: 77 becomes 82 without being rounded, while
    // 300 and -40 land on the end they step past. Solo game types run from 1 to 12 and pass over
    // 2. The browser source goes 0, 2, 3 and back to 0, never stopping at 1. Crosshair includes 0,
    // crosshair colour starts at 1. The unknown team "nobody" counts as the first team, so one
    // step gives the second.
    const Case cases[] = {
        {kUiHandicap, "handicap", "100", kKeyMouse1, "5", true},
        {kUiHandicap, "handicap", "5", kKeyMouse2, "100", true},
        {kUiHandicap, "handicap", "77", kKeyEnter, "82", true},
        {kUiHandicap, "handicap", "300", kKeyPadEnter, "5", true},
        {kUiHandicap, "handicap", "-40", kKeyMouse2, "100", true},
        {kUiSoloGameType, "ui_gametype", "1", kKeyMouse1, "3", true},
        {kUiSoloGameType, "ui_gametype", "3", kKeyMouse2, "1", true},
        {kUiSoloGameType, "ui_gametype", "12", kKeyMouse1, "1", true},
        {kUiSoloGameType, "ui_gametype", "1", kKeyMouse2, "12", true},
        {kUiNetGameType, "ui_netGametype", "0", kKeyMouse2, "12", true},
        {kUiNetGameType, "ui_netGametype", "12", kKeyMouse1, "0", true},
        {kUiJoinGameType, "ui_joinGametype", "12", kKeyMouse1, "0", true},
        {kUiSkill, "g_spSkill", "5", kKeyMouse1, "1", true},
        {kUiSkill, "g_spSkill", "1", kKeyMouse2, "5", true},
        {kUiBrowserSource, "ui_netSource", "0", kKeyMouse1, "2", false},
        {kUiBrowserSource, "ui_netSource", "2", kKeyMouse2, "0", false},
        {kUiBrowserSource, "ui_netSource", "0", kKeyMouse2, "3", false},
        {kUiBrowserSource, "ui_netSource", "3", kKeyMouse1, "0", false},
        {kUiCrosshair, "cg_drawCrosshair", "29", kKeyMouse1, "0", true},
        {kUiCrosshair, "cg_drawCrosshair", "0", kKeyMouse2, "29", true},
        {kUiCrosshairColour, "cg_crosshairColor", "26", kKeyMouse1, "1", true},
        {kUiCrosshairColour, "cg_crosshairColor", "1", kKeyMouse2, "26", true},
        {kUiTeamName, "ui_teamName", "Vodrels", kKeyMouse1, "Kelmirs", true},
        {kUiRedTeamName, "ui_redTeam", "Kelmirs", kKeyMouse2, "Vodrels", true},
        {kUiBlueTeamName, "ui_blueTeam", "nobody", kKeyMouse1, "Vodrels", true},
        // Two characters can fill a slot of a team game, after the closed slot and the human.
        {kUiFirstBlueSlot, "ui_blueteam1", "3", kKeyMouse1, "0", false},
        {kUiFirstRedSlot + 4, "ui_redteam5", "0", kKeyMouse2, "3", false},
        // The own team is passed over.
        {kUiOpponentName, "ui_opponentName", "Vodrels", kKeyMouse1, "Vodrels", false},
        {kUiMotd, "ui_netSource", "0", kKeyMouse1, "0", false},
    };
    // The opponent row depends on this. Stepping on from Vodrels reaches Kelmirs, the own team,
    // passes it and comes back to Vodrels. The row for the team name also ends on Kelmirs, so it
    // does not disturb this.
    SetCvar("ui_teamName", "Kelmirs");
    for (const Case& c : cases) {
        SetCvar(c.cvar, c.before);
        // The frame lies between setting and stepping, so the step starts from the row's value and
        // not from what the previous row left.
        Frame();
        EXPECT_EQ(Step(c.ownerDraw, c.key), c.used) << c.ownerDraw << " " << c.before;
        EXPECT_EQ(Cvar(c.cvar), c.after) << c.ownerDraw << " " << c.before;
    }

    // Steps the effect colour and returns the cvar it wrote. The calls below build on each other,
    // so their order matters.
    const auto colour = [&](int key) {
        Step(kUiEffectColour, key);
        return Cvar("color1");
    };
    // Back and forth shows where the cycle starts: one step back gives 7, one forward returns to
    // 4, the next gives 6. The values written are therefore not the position in the cycle, and 7
    // comes before 4 by wrapping round.
    EXPECT_EQ(colour(kKeyMouse2), "7");
    EXPECT_EQ(colour(kKeyMouse1), "4");
    EXPECT_EQ(colour(kKeyMouse1), "6");
    EXPECT_FALSE(Step(kUiBotTeam));
    // A fresh UI shows the skill "Novice", so one step back must wrap to the hardest one.
    EXPECT_TRUE(Step(kUiBotSkill, kKeyMouse2));
    EXPECT_THAT(Paint(kUiBotSkill), Contains("Merciless"));

    // Any other key is left to the menu and changes nothing.
    SetCvar("handicap", "50");
    SetCvar("ui_netSource", "0");
    // The frame after these two settings gives the UI its starting point. The effect colour is not
    // reset and still stands at 6 from the steps above.
    Frame();
    // The int braces give the list one element type. A list that mixed key enumerators with a char
    // could not be deduced by the range-for.
    for (const int key : {int{kKeyEscape}, int{kKeyMouse3}, int{'a'}, int{kKeyUpArrow}}) {
        for (const int ownerDraw : {int{kUiHandicap}, int{kUiBrowserSource}, int{kUiEffectColour}}) {
            EXPECT_FALSE(Step(ownerDraw, key)) << ownerDraw << " " << key;
        }
    }
    // The cvars are compared as well as the return values, since a step can change a setting and
    // still return false.
    EXPECT_EQ(Cvar("handicap"), "50");
    EXPECT_EQ(Cvar("ui_netSource"), "0");
    EXPECT_EQ(Cvar("color1"), "6");
}

// The rows offered are the players of the leader's own team in client order, then "Everyone". Here
// that is Me, Bo, Everyone; Cy is on team 2 and is left out.
TEST_F(Ui, ATeamLeaderStepsThroughTheTeamMatesAndThenTheWholeTeam) {
    configStrings = {{kConfigServerInfo, "\\sv_maxclients\\16"},
                     {kConfigPlayers, "\\n\\Me\\t\\1\\tl\\1"},
                     {kConfigPlayers + 5, "\\n\\Bo\\t\\1"},
                     {kConfigPlayers + 9, "\\n\\Cy\\t\\2"}};
    StartWithItems("");
    // Row 1 is Bo. Forwards leads to Everyone and wraps to Me, backwards wraps to Everyone and
    // returns to Bo.
    SetCvar("cg_selectedPlayer", "1");
    const std::pair<int, const char*> steps[] = {
        {kKeyMouse1, "Everyone"}, {kKeyMouse1, "Me"}, {kKeyMouse2, "Everyone"}, {kKeyMouse2, "Bo"}};
    for (const auto& [key, name] : steps) {
        // The key is reported as unused although the selection moves, so the cvar with the name is
        // what proves the step.
        EXPECT_FALSE(Step(kUiOrderedPlayer, key));
        EXPECT_EQ(Cvar("cg_selectedPlayerName"), name);
    }
    // The cvar holds the row in the list and not the client number, which for Bo would be 5.
    EXPECT_EQ(Cvar("cg_selectedPlayer"), "1");

    // Anyone else only ever orders themselves about.
    configStrings[kConfigPlayers] = "\\n\\Me\\t\\1";
    // With the leader mark gone from the player's config string, the same step drops the selection
    // from row 1 to row 0.
    Step(kUiOrderedPlayer);
    EXPECT_EQ(Cvar("cg_selectedPlayer"), "0");
    EXPECT_EQ(Cvar("cg_selectedPlayerName"), "Me");
}

// The UI first starts with an empty menu from the rig. The sample files are then copied onto the
// disk, where a file with the same path replaces the fixture's, and ui_load reads everything anew.
// Other tests of the sample menus use the same order.
TEST_F(Ui, TheSampleMenusLoadAndTheirPagesOpen) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    // Emptied here so that the pattern below judges just the messages of the reload.
    printed.clear();
    Command({"ui_load"});
    // The bare "rror" matches both "Error" and "error", whatever the first letter's case.
    EXPECT_THAT(printed, testing::Not(testing::ContainsRegex("ERROR|WARNING|rror|unknown|not found")));

    ui->SetActiveMenu(kUIMenuMain);
    // The entries of the main column are 32 units apart and 120 falls inside the first, so the
    // clicks go to 120, 152, 184 and on to 280 for "Watch".
    int y = 120;
    for (const char* text : {"Start", "Refresh", "Rail colour", "Mouse speed", "Apply", "Watch"}) {
        // std::exchange hands out the old y and moves it on in one step. No Escape is pressed
        // between the clicks, so the column must stay clickable while a page is open beside it.
        Click(100, std::exchange(y, y + 32));
        Frame();
        EXPECT_THAT(DrawnTexts(), testing::Contains(text));
    }
}

TEST_F(Ui, ThePlayPageLinesUpItsLabelsAndItsValues) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    ui->SetActiveMenu(kUIMenuMain);
    // Skill 5 is drawn as "Merciless", which the last check looks for. A host name is set so that
    // the "Server name" row has a text to find behind its label.
    SetCvar("g_spSkill", "5");
    SetCvar("sv_hostname", "noname");
    Click(100, 120);
    Frame();

    // Each label ends where the others do, and each value, on the label's line after it, begins where the others do.
    const auto end = [](const Text& text) { return text.x + static_cast<float>(kCharacterWidth * text.text.size()); };
    // Right edges of the labels and left edges of the values, gathered in the same row order and
    // compared as two columns once the loop is done.
    std::vector<float> labelEnds, valueStarts;
    for (const char* label : {"Game type", "Fill up with bots to", "Their skill", "Server name"}) {
        const auto found = std::ranges::find(texts, label, &Text::text);
        // This must be an ASSERT because the iterator is dereferenced right after it, and a
        // missing label would read past the list.
        ASSERT_NE(found, texts.end()) << label;
        const auto value =
            std::ranges::find_if(texts, [&](const Text& t) { return t.y == found->y && t.x > found->x; });
        // The value is the first text drawn at the same height and further right. A row whose
        // label and value differ in y fails here and not in the alignment checks.
        ASSERT_NE(value, texts.end()) << label;
        labelEnds.push_back(end(*found));
        valueStarts.push_back(value->x);
    }
    // Comparing with the first entry checks alignment without fixing where the column lies, so the
    // page may be moved as a whole.
    EXPECT_THAT(labelEnds, testing::Each(labelEnds[0]));
    EXPECT_THAT(valueStarts, testing::Each(valueStarts[0]));
    EXPECT_THAT(DrawnTexts(), Contains("Merciless"));
}

TEST_F(Ui, TheInGameMenuOffersTheTeamsOnlyInTeamGames) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    const std::vector<std::string> teams = {"Join the red team", "Join the blue team"};
    // The team buttons exist in two places: on the join page opened from the in-game column, and
    // on the menu that has the join choice itself.
    for (const UIMenu menu : {kUIMenuInGame, kUIMenuJoin}) {
        ui->SetActiveMenu(menu);
        // Column entries start at 108 and are 32 high, so this is the middle region of the second
        // one. The join menu needs no click because its buttons are there at once.
        if (menu == kUIMenuInGame) Click(100, 108 + 32 + 14);
        for (const int gameType : {kGameFreeForAll, kGameDuel, kGameRace, kGameTeamDeathmatch, kGameRedRover}) {
            SetCvar("cg_gametype", std::to_string(gameType));
            Frame();
            EXPECT_THAT(DrawnTexts(), IsSupersetOf({"Join the game", "Watch"})) << gameType;
            // The game type itself decides the expectation, so a type added to the list above is
            // checked against the same rule that the game uses.
            if (IsTeamGame(gameType)) {
                EXPECT_THAT(DrawnTexts(), IsSupersetOf(teams)) << gameType;
            } else {
                EXPECT_THAT(DrawnTexts(), testing::Not(testing::Contains(teams[0]))) << gameType;
                EXPECT_THAT(DrawnTexts(), testing::Not(testing::Contains(teams[1]))) << gameType;
            }
        }
    }
    // A hidden button takes no click.
    const auto clickRedTeam = [&](int gameType) {
        SetCvar("cg_gametype", std::to_string(gameType));
        Frame();
        // Emptied after the frame and before the click, so the returned text is what this one
        // click caused.
        executed.clear();
        // The join menu is still active from the end of the loop above, and this place lies on its
        // red team button. The same spot is clicked for both game types, so only the button's
        // visibility can explain the different results.
        Click(190 + 16 + 90, 36 + 88 + 12);
        return executed;
    };
    EXPECT_EQ(clickRedTeam(kGameFreeForAll), "");
    EXPECT_EQ(clickRedTeam(kGameTeamDeathmatch), "team red ; ");

    // Nor is there a vote to shuffle teams where there are none.
    ui->SetActiveMenu(kUIMenuInGame);
    // This is the fourth column entry, which opens the page for calling a vote.
    Click(100, 108 + 32 * 3 + 14);
    for (const int gameType : {kGameFreeForAll, kGameTeamDeathmatch}) {
        SetCvar("cg_gametype", std::to_string(gameType));
        Frame();
        // A count is used instead of Contains, so a button drawn twice in a team game would fail
        // as well.
        EXPECT_EQ(std::ranges::count(DrawnTexts(), "Shuffle teams"), IsTeamGame(gameType) ? 1 : 0) << gameType;
    }
}

TEST_F(Ui, TheSamplePagesGoBackWhereTheyCameFromAndOfferOnlyWhatWorks) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    ui->SetActiveMenu(kUIMenuMain);
    // Runs a frame before it looks, so callers can press or click and ask at once.
    const auto pageTitleShown = [&](const char* title) {
        Frame();
        return std::ranges::count(DrawnTexts(), title) > 0;
    };

    // Escape on the weapon keys goes back to the controls, and from there to the main column.
    Click(100, 108 + 32 * 3 + 14);
    // The place is given as page corner plus offset: 190 and 36 are the corner, the rest leads to
    // the button at the foot of the page.
    Click(190 + 294 + 60, 36 + 368 + 12);
    EXPECT_TRUE(pageTitleShown("Weapon keys"));
    // Each Escape goes back one level. The second page's title must be gone too, since a page that
    // stayed open under the other would still show it.
    Press(kKeyEscape);
    EXPECT_TRUE(pageTitleShown("Mouse speed"));
    EXPECT_FALSE(pageTitleShown("Weapon keys"));

    // The column does not keep the last choice lit in the focus colour once its page is gone.
    Press(kKeyEscape);
    // The item is looked up after the page has closed. Its parent must be the column, because the
    // focus colour compared next belongs to the parent menu and not to the item.
    const MenuItem& controls = Item("Controls");
    // The string_view makes this compare characters; two plain char pointers would compare
    // addresses.
    EXPECT_EQ(controls.parent->name, std::string_view("main"));
    EXPECT_EQ(controls.parent->focusColour.Rgb(), controls.foreColor.Rgb());

    // A typed address can be added only while the favourites are shown.
    for (const char* source : {"0", "1", "2", "3"}) {
        // Set before the click that opens the page. The Escape at the end of each round returns to
        // the main column, without which the next click would start from another state.
        SetCvar("ui_netSource", source);
        Click(100, 108 + 32 + 14);
        EXPECT_EQ(pageTitleShown("Add address"), std::string_view(source) == "3") << source;
        Press(kKeyEscape);
    }

    // No bots race, so the Play page offers them in every game type but Race.
    for (const int gameType : {kGameFreeForAll, kGameRace, kGameTeamDeathmatch}) {
        SetCvar("ui_netGametype", std::to_string(gameType));
        Click(100, 108 + 14);
        Frame();
        const bool offered = gameType != kGameRace;
        // Both rows belong together: the skill is expected to vanish with the number of bots it
        // applies to.
        EXPECT_EQ(std::ranges::count(DrawnTexts(), "Fill up with bots to"), offered ? 1 : 0) << gameType;
        EXPECT_EQ(std::ranges::count(DrawnTexts(), "Their skill"), offered ? 1 : 0) << gameType;
        Press(kKeyEscape);
    }

    // The crosshair preview sits on its label's row: its middle within the row's height.
    SetCvar("cg_drawCrosshair", "3");
    // The size is set so that the expected picture does not depend on a default. The middle is
    // checked, not the top edge, so the size may change without moving the target.
    SetCvar("cg_crosshairSize", "32");
    Click(100, 108 + 32 * 4 + 14);
    pictures.clear();
    Frame();
    const auto crosshair = std::ranges::find(pictures, "gfx/2d/crosshair3", &Picture::shader);
    // The picture must exist before its rectangle is read, so a missing preview stops the test
    // here.
    ASSERT_NE(crosshair, pictures.end());
    // The row starts at 36 + 52 + 176 = 264 and is 20 high, so its middle is 274 and the picture's
    // middle may lie between 273 and 275.
    constexpr float kRowTop = 36 + 52 + 22 * 8, kRowHeight = 20;
    EXPECT_NEAR(crosshair->rect.y + crosshair->rect.h / 2, kRowTop + kRowHeight / 2, 1);
}

TEST_F(Ui, AMapVoteKeepsTheGameTypeUnlessAnotherIsChosen) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    SetCvar("cg_gametype", std::to_string(kGameTeamDeathmatch));
    ui->SetActiveMenu(kUIMenuInGame);
    Click(100, 108 + 32 * 3 + 14);
    Frame();
    // The value -1 stands for keeping the running game type and is what the page has before any
    // choice is made.
    EXPECT_EQ(Cvar("ui_cvGameType"), "-1");
    EXPECT_THAT(DrawnTexts(), Contains("This game's"));
    Click(190 + 16 + 40, 36 + 88 + 9);
    executed.clear();
    Click(190 + 294 + 60, 36 + 276 + 12);
    // The blank before the line end is where the game type code would stand. With no type chosen
    // the code is empty and the blank remains.
    EXPECT_THAT(executed, testing::MatchesRegex("callvote map [a-z]+ \n"));

    // Stepping the game type to Capture the Flag shows its only map at once, and votes for it.
    ui->SetActiveMenu(kUIMenuInGame);
    Click(100, 108 + 32 * 3 + 14);
    // The loop clicks once more than the number of Capture the Flag, because the choice starts at
    // -1 and the first click reaches 0.
    for (int step = 0; step <= kGameCaptureTheFlag; ++step) Click(190 + 240, 36 + 62);
    Frame();
    // The cvar holds the place in the arena list, counted from 0, so 1 is bastion, the second
    // sample map.
    EXPECT_EQ(Cvar("ui_currentNetMap"), "1");
    executed.clear();
    Click(190 + 294 + 60, 36 + 276 + 12);
    EXPECT_EQ(executed, "callvote map bastion ctf\n");
}

/// The in-game menu's call-vote page of the sample menus, in a Free For All, played with the mouse.
class VotePage : public Ui {
protected:
    // The list shows the long name, while the vote command and the preview picture use the load
    // name, so a check needs both.
    struct SampleMap {
        std::string longName, loadName;
    };
    /// "This game's" lists every sample map, in the order of the arena file.
    static inline const SampleMap kAtrium = {"Atrium", "atrium"}, kBastion = {"Bastion", "bastion"},
                                  kProving = {"Proving Ground", "proving"};
    static inline const std::string kPreviewFolder = "levelshots/preview/";

    // Places from the menu file: the column's entry, and on the page the game-type choice, the map list's first row
    // and the button.
    static constexpr int kCallAVoteX = 100, kCallAVoteY = 108 + 32 * 3 + 14;
    // Page corner in menu units. The places below are offsets from it, so moving the page means
    // changing these two numbers alone.
    static constexpr int kPageLeft = 190, kPageTop = 36;
    static constexpr int kGameTypeX = kPageLeft + 240, kGameTypeY = kPageTop + 62;
    // A click aims 9 units into a row of 18, its middle, so small shifts of the list still hit the
    // intended map.
    static constexpr int kMapX = kPageLeft + 16 + 40, kFirstMapY = kPageTop + 88 + 9, kMapRowHeight = 18;
    static constexpr int kChangeTheMapX = kPageLeft + 294 + 60, kChangeTheMapY = kPageTop + 276 + 12;

    // The rig is left with the sample menus loaded and a Free For All running, but with the page
    // closed. Each test must call Open before it clicks.
    VotePage() {
        StartWithItems("");
        for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
            disk.files[path] = AsText(bytes);
        Command({"ui_load"});
        SetCvar("cg_gametype", std::to_string(kGameFreeForAll));
    }

    /// Opens the page and draws it, as a player sees it before a click.
    void Open() {
        // Activating the in-game menu first gives every opening the same start, even when the page
        // is still open from an earlier vote.
        ui->SetActiveMenu(kUIMenuInGame);
        Click(kCallAVoteX, kCallAVoteY);
        Frame();
    }
    // Rows count from 0: row 2 is clicked at 133 + 18 * 2 = 169.
    void ClickMap(int row) { Click(kMapX, kFirstMapY + kMapRowHeight * row); }
    // One click moves the choice on by one, so the number of calls decides the type that is
    // reached.
    void StepGameType() { Click(kGameTypeX, kGameTypeY); }
    // Returns just the command of this click, as the earlier text is dropped first.
    std::string ChangeTheMap() {
        executed.clear();
        Click(kChangeTheMapX, kChangeTheMapY);
        return executed;
    }

    /// The long name of the map that the list highlights, and the picture of its preview.
    std::pair<std::string, std::string> Shown() {
        // The frame redraws the page, so the preview found below belongs to the selection made
        // last. The highlight comes from the list item and the picture from what was drawn, two
        // sources that can disagree, which is what the tests look for.
        Frame();
        // The sample menu file must hold a menu "vote" with an item "maps", as both lookups are
        // used without a check.
        const int row = Menu_FindItem(*Menus_LookupName("vote"), "maps")->cursor;
        const std::vector<std::string> rows = Column(kUiFeederVoteMaps);
        const auto shot = std::ranges::find_if(
            pictures, [](const Picture& picture) { return picture.shader.starts_with(kPreviewFolder); });
        // A cursor outside the list or a missing preview gives an empty string, so the comparison
        // fails with a readable pair and no read goes past the rows.
        return {B_InRange(row, std::ssize(rows)) ? rows[row] : "", shot == pictures.end() ? "" : shot->shader};
    }
    // Builds the pair that Shown returns when highlight and preview agree on the map.
    static std::pair<std::string, std::string> Showing(const SampleMap& map) {
        return {map.longName, kPreviewFolder + map.loadName};
    }
};

TEST_F(VotePage, EveryOpeningVotesForTheMapClickedAndShown) {
    // One match, the page opened again and again, each time on a map clicked once.
    const struct {
        // The same row appears twice in a row on purpose of the order: a second vote for a map
        // must work just like the first. The row numbers are those of the full list, where Bastion
        // is 1.
        int row;
        const SampleMap& map;
    } kClicks[] = {{1, kBastion}, {1, kBastion}, {2, kProving}, {2, kProving}, {1, kBastion}, {0, kAtrium}};
    for (const auto& [row, map] : kClicks) {
        SCOPED_TRACE(map.longName);
        // Opening must go back to Atrium, row 0, whatever the round before selected. That is
        // checked before the click, since a stale selection would otherwise be hidden by it.
        Open();
        EXPECT_EQ(Shown(), Showing(kAtrium));
        ClickMap(row);
        EXPECT_EQ(Shown(), Showing(map));
        // No game type was stepped to, so the command ends with a blank and an empty type.
        EXPECT_EQ(ChangeTheMap(), "callvote map " + map.loadName + " \n");
    }
}

TEST_F(VotePage, TheHighlightFollowsThePreviewWhenTheGameTypeChanges) {
    Open();
    ClickMap(1);
    // Free For All keeps the row, which Duel and Race do not have; Team Deathmatch has it again.
    for (const auto& map : {kProving, kAtrium, kBastion, kAtrium}) {
        // The steps lead from -1 to Free For All, Duel, Race and Team Deathmatch. Row 1 of the
        // Free For All list is Proving Ground, as Bastion is not in it; Race offers Bastion in its
        // first row.
        StepGameType();
        EXPECT_EQ(Shown(), Showing(map)) << Cvar("ui_cvGameType");
    }
    // The same row number now means Proving Ground, where it meant Bastion in the full list. The
    // vote must follow the list on screen.
    ClickMap(1);
    EXPECT_EQ(Shown(), Showing(kProving));
    EXPECT_EQ(ChangeTheMap(), "callvote map proving tdm\n");
}

TEST_F(Ui, APlayerFindsAndJoinsALocalServerWithTheMouse) {
    // The servers must be known before the UI starts. The slower one is added first, so sorting by
    // ping has to swap the two.
    AddServer("near", 12, "\\nettype\\1\\clients\\2\\mapname\\one");
    AddServer("nearer", 4, "\\nettype\\1\\clients\\1\\mapname\\two");
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    ui->SetActiveMenu(kUIMenuMain);
    Click(100, 152);
    Frame();
    // The network type 1 from the server's info is drawn behind the name as "[UDP]".
    EXPECT_THAT(DrawnTexts(), IsSupersetOf({"near [UDP]", "nearer [UDP]", "Find a server"}));
    EXPECT_THAT(executed, HasSubstr("localservers\n"));

    // The heading of the ping column sorts; the second row is then the slower server.
    Click(190 + 358 + 4, 36 + 100 + 4);
    // Rows are 18 high, so the extra 18 aims at the second one. After the sort by ping that is
    // "near" with 12, behind "nearer" with 4.
    Click(190 + 16 + 40, 36 + 116 + 18 + 9);
    Frame();
    // Opening the page already sent "localservers", which must not mix with the connect command
    // checked below.
    executed.clear();
    Click(190 + 294 + 60, 36 + 368 + 12);
    EXPECT_EQ(executed, "connect near:1\n");
}

// Follows one choice from the key to the server command: the type picks the map list, the list
// picks the map, and the slots add the bots.
TEST_F(Ui, StartsAnyGameTypeWithItsMapAndBots) {
    SetCvar("ui_netGametype", "0");
    // Slot value 2 is the first character, since 0 and 1 are taken. The 99 lies far past the
    // characters, and no bot may be added for it.
    SetCvar("ui_redteam1", "2");
    SetCvar("ui_blueteam1", "99");
    StartWithItems("itemDef { type 6 feeder 4 }");
    // One step back from 0 wraps to 12, whose code is rr, and map two is the arena that names it.
    Step(kUiNetGameType, kKeyMouse2);
    EXPECT_THAT(Column(kUiFeederNetMaps), ElementsAre("Two"));
    Run("uiScript StartServer");
    EXPECT_EQ(Cvar("g_gametype"), "12");
    // The map command comes before the bots, which join the server it starts. A character goes by
    // its model name, so "ann" stands without a skin.
    EXPECT_EQ(executed, "wait ; wait ; map two rr\naddbot \"ann\" 2.000000 Red\n");
}

TEST_F(Ui, AServerMakesRoomForItsSlotsAndFillsOnlyTheBotSlots) {
    StartWithItems("");
    // The slots list holds just the cvars that differ from -1. The two client counts are the value
    // before the start and the value expected after it.
    struct Case {
        const char* netGameType;
        std::vector<std::pair<const char*, const char*>> slots;
        const char* maxClients;
        const char* maxClientsAfter;
        const char* bots;
    };
    const Case cases[] = {
        // Every slot closed: room for the default number of players.
        {"3", {}, "4", "8", ""},
        {"3", {}, "12", "12", ""},
        // Each slot that is not closed counts; a human is no bot; in a team game the characters play.
        {"3",
         {{"ui_blueteam1", "1"}, {"ui_redteam2", "2"}, {"ui_blueteam3", "0"}},
         "2",
         "3",
         "addbot \"ann\" 2.000000 Red\n"},
        // Names are quoted: the words of a name with a blank would be taken for the skill and the team.
        {"0",
         {{"ui_blueteam1", "2"}, {"ui_redteam1", "3"}},
         "2",
         "2",
         "addbot \"Ada\" 2.000000 \naddbot \"Bo x\" 2.000000 \n"},
    };
    for (const Case& c : cases) {
        for (const char* team : {"ui_blueteam", "ui_redteam"}) {
            // The reset covers both teams' five slots, as those set by one case would otherwise be
            // counted in the next.
            for (int slot = 1; slot <= 5; ++slot) SetCvar(team + std::to_string(slot), "-1");
        }
        for (const auto& [slot, value] : c.slots) SetCvar(slot, value);
        SetCvar("ui_netGametype", c.netGameType);
        // Both cvars get the same type, so the start cannot mix a list for one game type with the
        // rules of another.
        SetCvar("ui_actualNetGametype", c.netGameType);
        SetCvar("sv_maxClients", c.maxClients);
        Frame();
        executed.clear();
        Run("uiScript StartServer");
        // Room grows but does not shrink: with no slots 4 becomes 8 and 12 stays 12. The values 1,
        // 2 and 0 in three slots raise 2 to 3, and just the 2 adds a bot.
        EXPECT_EQ(Cvar("sv_maxClients"), c.maxClientsAfter) << c.bots;
        // The end of the text is compared, so the waits before the map command are left out while
        // the bots must be exactly those listed, in order.
        EXPECT_THAT(executed,
                    testing::EndsWith(std::string(" one ") + (c.netGameType[0] == '3' ? "tdm" : "ffa") + "\n" + c.bots))
            << c.bots;
    }
}

TEST_F(Ui, EachMapListOffersTheMapsOfItsGameType) {
    disk.files["scripts/arenas.txt"] = R"({ map solo longname solo type ffa } { map both longname both type "ffa tdm" }
        { map team longname team type tdm } { map flags longname flags type "ctf ffa" } { map ctf longname ctf type ctf })";
    // The start comes after the arena file has been replaced, since the maps are read then.
    StartWithItems("");
    struct Case {
        int feeder;
        const char* cvar;
        const char* gameType;
        std::vector<std::string> maps;
    };
    // Team Deathmatch is played on the maps of Free For All, and a solo game needs a Free For All map; a vote takes
    // the game type as the arena names it.
    const Case cases[] = {
        {kUiFeederNetMaps, "ui_netGametype", "0", {"solo", "both", "flags"}},
        {kUiFeederNetMaps, "ui_netGametype", "3", {"solo", "both", "flags"}},
        {kUiFeederNetMaps, "ui_netGametype", "5", {"flags", "ctf"}},
        {kUiFeederNetMaps, "ui_netGametype", "13", {"solo", "both", "flags"}},
        {kUiFeederSoloMaps, "ui_gametype", "3", {"solo", "both", "flags"}},
        {kUiFeederSoloMaps, "ui_gametype", "5", {"flags"}},
        {kUiFeederVoteMaps, "ui_cvGameType", "3", {"both", "team"}},
        {kUiFeederVoteMaps, "ui_cvGameType", "-1", {"solo", "both", "team", "flags", "ctf"}},
    };
    // Type 3 shows the difference between the lists: the network list gives the Free For All maps
    // and leaves out "team", while the vote list gives "both" and "team", the arenas that name
    // tdm. For type 5 a solo game keeps just "flags", which names both ctf and ffa.
    for (const Case& test : cases) {
        SetCvar(test.cvar, test.gameType);
        Frame();
        EXPECT_EQ(Column(test.feeder), test.maps) << test.cvar << " " << test.gameType;
    }
}

TEST_F(Ui, ThePlayPageOffersForEachGameTypeOnlySampleMapsWhoseArenaNamesIt) {
    // The server refuses a map whose arena does not name the game type, so a map that the list offers on the
    // strength of another type would start nothing.
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    // The sample files are on the disk before the start here, so no ui_load is needed.
    StartWithItems("");
    for (int type = 0; type < kGameTypeCount; ++type) {
        SetCvar("ui_netGametype", std::to_string(type));
        Frame();
        const int count = UI_CountUsableMaps(MapMenu::kNetwork);
        // Without this check a type with an empty list would pass, as the loop below would have no
        // rows to look at.
        EXPECT_GT(count, 0) << UI_GameTypeCode(type);
        for (int row = 0; row < count; ++row) {
            // A row of the menu is not an index into uiMaps. It counts usable maps only, and
            // UI_UsableMapAt turns it into the index.
            const MapRecord& map = uiMaps[UI_UsableMapAt(MapMenu::kNetwork, row)];
            // Each game type has one bit, so type 3 is looked up as 1 << 3, which is 8.
            EXPECT_TRUE(map.typeBits & (1u << type)) << map.loadName << " in " << UI_GameTypeCode(type);
        }
    }
}

// The names hold a command separator, a colour code and a format sign. Such characters must end up
// as plain text in a command or keep the command from being sent. The client count of 999 must not
// hide client 63 either.
TEST_F(Ui, NamesFromOthersNeverStartACommand) {
    configStrings = {{kConfigServerInfo, "\\sv_maxclients\\999"},
                     {kConfigPlayers, "\\n\\Me\\t\\1\\tl\\1"},
                     {kConfigPlayers + 5, "\\n\\x;quit\\t\\1"},
                     {kConfigPlayers + 63, "\\n\\^1Al%s\\t\\1"}};
    StartWithItems("");
    // Row 1 of the player list is "x;quit". The kick by name then sends nothing, while putblue
    // works because it sends the client number, 5.
    UI_FeederSelectRow(kUiFeederPlayers, 1);
    Step(kUiBotName);
    Run("uiScript voteKick ; uiScript addBot ; uiScript putblue");
    SetCvar("cg_selectedPlayer", "3");
    // Row 3 is "Everyone", behind the three team mates. The order goes out for Al alone: the name
    // replaces %i without its colour code, and the other percent signs, in the order and in the
    // name, stay as they are.
    Run("uiScript orders \"tell %i go %n%s\"");
    SetCvar("cg_selectedPlayer", "-1");
    // A selection of -1 matches no row, and no order is expected from it.
    Run("uiScript voiceOrders \"tell %i\"");
    EXPECT_EQ(executed, "put 5 b\ntell Al%s go %n%s\n");
    // No input is left caught by the UI after the orders.
    EXPECT_EQ(keyCatcher, 0);
}

TEST_F(Ui, NamesWithBlanksStayWholeInTheCommandsThatUseThem) {
    configStrings = {{kConfigServerInfo, "\\sv_maxclients\\8"},
                     {kConfigPlayers, "\\n\\Me\\t\\1"},
                     {kConfigPlayers + 4, "\\n\\Big Bob\\t\\2"},
                     {kConfigPlayers + 6, "\\n\\Big\\t\\2"}};
    disk.files["video/my clip.roq"] = "x";
    StartWithItems("");
    // Row 1 is "Big Bob". Without quotes the kick would name "Big", who is another player in this
    // list.
    UI_FeederSelectRow(kUiFeederPlayers, 1);
    Run("uiScript voteKick ; uiScript LoadMovies");
    UI_FeederSelectRow(kUiFeederMovies, 0);
    Run("uiScript playMovie");
    // The file name is built from the name in the list, in capitals, with .roq added. It is quoted
    // for the same reason as the player's name.
    EXPECT_EQ(executed, "callvote kick \"Big Bob\"\ncinematic \"MY CLIP.roq\" 2\n");
}

// Five servers cover the reasons for leaving one out: full, no answer, and another game type. Two
// are left.
TEST_F(Ui, TheBrowserFiltersSortsAndJoins) {
    AddServer("b", 20, "\\clients\\3\\nettype\\1");
    AddServer("full", 5, "\\clients\\8");
    AddServer("silent", 0);
    AddServer("duel", 5, "\\gametype\\1");
    AddServer("a", 90, "\\nettype\\1");
    SetCvar("ui_browserShowFull", "0");
    StartWithItems("onOpen { uiScript RefreshServers }");
    // The player count takes in servers that are not listed: 3 on "b" and 8 on "full" make 11.
    EXPECT_THAT(printed, HasSubstr("2 servers listed in browser with 11 players.\n3 servers not listed"));
    EXPECT_THAT(Column(kUiFeederServers), ElementsAre("a [UDP]", "b [UDP]"));
    // Key 4 puts "b" with ping 20 ahead of "a" with 90, and the join takes the top row. Key 0 then
    // restores the order by name for the last check.
    Run("uiScript ServerSort 4 ; uiScript JoinServer ; uiScript ServerSort 0");
    EXPECT_EQ(executed, "localservers\nconnect b:1\n");
    EXPECT_THAT(Column(kUiFeederServers, 3), ElementsAre("FFA", "FFA"));
}

TEST_F(Ui, AWholeInternetListKeepsTheRowsThatSortFirst) {
    // Answered in reverse order, so that every server after the first fills a full list from its top.
    for (int i = kMaxInternetServers; i-- > 0;) {
        // Names are padded to four digits, so 7 becomes "0007" and sorting as text equals sorting
        // by number. This needs server numbers below 10000, as the pad length would otherwise
        // wrap.
        std::string name = std::to_string(i);
        AddServer(name.insert(0, 4 - name.size(), '0'), 1);
    }
    SetCvar("ui_netSource", "2");
    StartWithItems("onOpen { uiScript RefreshServers }");
    const std::vector<std::string> names = Column(kUiFeederServers);
    // The size must be right before front and back are read, as neither may be called on an empty
    // list.
    ASSERT_EQ(names.size(), static_cast<size_t>(kMaxDisplayedServers));
    EXPECT_EQ(names.front(), "0000");
    // The first 2048 names run from 0000 to 2047, so the names dropped are those that sort last
    // and not those that came last.
    EXPECT_EQ(names.back(), "2047");
}

TEST_F(Ui, FindsAPlayerAndShowsTheServersStatus) {
    AddServer("mute", 9);
    // The status text holds settings as pairs, here "x" with an empty value, then an empty part
    // and the players as score, ping and quoted name, parted by backslashes.
    AddServer("here", 9, "", "\\x\\\\mapname\\one\\sv_hostname\\Here\\\\3 40 \"^1Tar^2SIK jr\"\\0 0 \"Bo\"\\");
    StartWithItems("onOpen { uiScript RefreshServers }");
    Run("uiScript FindPlayer");
    // After a short time the hit is listed while "mute", which has no status to give, keeps the
    // search going. The long frame below ends it.
    Frame(30);
    EXPECT_THAT(Column(kUiFeederFoundServers), ElementsAre("here", "searching 2/1..."));
    Frame(7000);
    // The player is found although the name holds colour codes, other capitals and a further word,
    // so the comparison ignores the first two and accepts a part of the name.
    EXPECT_THAT(Column(kUiFeederFoundServers), ElementsAre("here", "1 server found with player Tarsik"));
    EXPECT_THAT(Column(kUiFeederServerStatus), ElementsAre("Name", "Address", "Map", "x", "", "num", "0", "1"));
    EXPECT_EQ(Column(kUiFeederServerStatus, 3).back(), "\"Bo\"");
}

// Both protocol 91 and the older 68 count, 66 and other endings do not. The demo that exists in
// both forms is listed once.
TEST_F(Ui, TheDemoListHoldsTheDemosThatThisClientRecorded) {
    for (const char* path : {"demos/theirs.dm_91", "demos/mine.dm_68", "demos/both.dm_91", "demos/both.dm_68",
                             "demos/older.dm_66", "demos/notes.txt"}) {
        disk.files[path] = "x";
    }
    SetCvar("protocol", "91");
    StartWithItems("");
    Run("uiScript LoadDemos");
    // The order is left open, so the test does not depend on how the files are listed.
    EXPECT_THAT(Column(kUiFeederDemos), testing::UnorderedElementsAre("theirs", "mine", "both"));
}

TEST_F(Ui, ConsoleCommandsAnswerWhetherTheyTookTheLine) {
    StartWithItems("");
    struct Case {
        // The line is given as words, the command first. Without a text in the last field the
        // command must print nothing at all.
        std::vector<std::string> line;
        bool taken;
        const char* printed = "";
    };
    // Command names match in any case. The "../then" row shows that the file name is checked
    // before the item is looked up, since the item does not exist in either row. remapShader needs
    // all three arguments.
    const Case cases[] = {
        {{"MENU_OPEN", "main"}, true},
        {{"ui_openmenu"}, true, "UI: unknown menu \n"},
        {{"ui_menuaction", "main", "nothing", "then.cfg"}, true, "UI: unavailable menu action\n"},
        {{"ui_menuaction", "main", "nothing", "../then"}, true, "UI: invalid continuation filename\n"},
        {{"remapShader", "a", "b"}, false},
        {{"remapShader", "a", "b", "0.5"}, true},
        {{"ui_test"}, false},
        {{"ui_teamOrders"}, true},
        {{"nosuch"}, false},
    };
    SetCvar("developer", "1");
    for (const Case& test : cases) {
        printed.clear();
        EXPECT_EQ(Command(test.line), test.taken) << test.line[0];
        EXPECT_EQ(printed, test.printed) << test.line[0];
    }
    // One entry shows that the incomplete remapShader line was refused without an effect.
    EXPECT_THAT(remapped, ElementsAre("a b 0.5"));
    // ui_test answers false and still changes a setting, so the return value alone does not tell
    // whether a command did something.
    EXPECT_EQ(Cvar("sv_killserver"), "1") << "ui_test prepares the post-game screen";
}

TEST_F(Ui, ConsoleCommandsOpenReportAndRunTheLoadedMenus) {
    StartWithItems("itemDef { name Go type 1 action { setcvar went 1 } } itemDef { name quiet type 1 }");
    SetCvar("developer", "1");

    printed.clear();
    Command({"listPlayerModels"});
    EXPECT_EQ(printed, "ann\nann/red\n");

    printed.clear();
    // The menu has to be opened first: the actions and the report below work on it while it is
    // open.
    Command({"ui_openmenu", "main"});
    EXPECT_EQ(printed, "UI: opened main (2 items)\n");
    EXPECT_EQ(keyCatcher & kKeyCatchUi, kKeyCatchUi);

    printed.clear();
    executed.clear();
    // The item is found in any case, but the message gives the name as the menu file spells it.
    // The continuation file is executed after the action has set its cvar.
    Command({"ui_menuaction", "main", "GO", "then.cfg"});
    EXPECT_EQ(Cvar("went"), "1");
    EXPECT_EQ(printed, "UI: action main/Go\n");
    EXPECT_EQ(executed, "exec then.cfg\n");
    printed.clear();
    Command({"ui_menuaction", "main", "quiet", ""});
    EXPECT_EQ(printed, "UI: unavailable menu action\n") << "an item without an action";

    printed.clear();
    Command({"ui_report", "main"});
    EXPECT_THAT(printed, HasSubstr("Memory/String Pool Info\n----------------\nString Pool is "));
    // The pool sizes are part of the expected text: 393216 is 384 * 1024 and 4194304 is 4 * 1024 *
    // 1024. A change of either pool must be made here too, while the bytes used are left open.
    EXPECT_THAT(printed, HasSubstr(" bytes out of 393216 used.\nMemory Pool is "));
    EXPECT_THAT(printed, HasSubstr(" bytes out of 4194304 used.\nUI: menu main items=2 catcher=2\n"));
    EXPECT_THAT(printed, HasSubstr("UI: item Go type=1 owner=0 flags="));
    // The same commands again without developer mode. The report keeps its memory part in the
    // earlier check, but the menu lines must be missing now.
    SetCvar("developer", "0");
    printed.clear();
    Command({"ui_report", "main"});
    EXPECT_THAT(printed, Not(HasSubstr("UI: menu")));
    Command({"ui_menuaction", "main", "Go", ""});
    EXPECT_THAT(printed, Not(HasSubstr("UI: action"))) << "only for developers";
}

TEST_F(Ui, SettingsFollowTheirRules) {
    StartWithItems("");
    SetCvar("rate", "4000");
    SetCvar("r_colorbits", "16");
    SetCvar("ui_mousePitch", "1");
    // Each update names the setting that was changed, and the UI derives the others from it.
    Run("uiScript update ui_setRate ; uiScript update r_colorbits ; uiScript update ui_mousePitch");
    // Two cvars are joined so that one comparison covers the pair: 15 packets and 2 duplicates for
    // a rate of 4000.
    EXPECT_EQ(Cvar("cl_maxpackets") + " " + Cvar("cl_packetdup"), "15 2");
    EXPECT_EQ(Cvar("r_depthbits") + " " + Cvar("r_stencilbits"), "16 0");
    // The sign carries the inverted mouse. The amount is left open.
    EXPECT_LT(std::stof(Cvar("m_pitch")), 0);
    executed.clear();
    Run("uiScript toggleFullscreen ; uiScript toggleFullscreen");
    EXPECT_EQ(Cvar("r_fullscreen"), "0");
    // Two toggles bring the setting back to 0, yet each one restarts the video.
    EXPECT_EQ(executed, "vid_restart fast\nvid_restart fast\n");
}

TEST_F(Ui, KeepsTheBestGameAndLeavesOtherSettingsAlone) {
    SetCvar("sv_pure", "1");
    StartWithItems("");
    // Ends a game on the given map: the server info names map and type first, because postgame
    // reads them to file the score.
    const auto finish = [&](const std::string& map, const char* base) {
        configStrings[kConfigServerInfo] = "\\g_gametype\\3\\mapname\\" + map;
        Command({"postgame", "", "", "50", "0", "0", "0", "0", "0", base, "0", "5", "0", "61000", "0"});
    };
    finish("one", "10");
    finish("one", "1");
    // Three cvars are joined without blanks: 202 points for the latest game, 01:01 for 61000 ms,
    // and 1 for sv_pure, which must come out as it went in.
    EXPECT_EQ(Cvar("ui_scoreScore2") + Cvar("ui_scoreTime") + Cvar("sv_pure"), "20201:011");
    Run("uiScript loadGameInfo");
    // The stored best is still the first game's 220, as the second one with 202 must not replace
    // it.
    EXPECT_EQ(Cvar("ui_scoreScore"), "220");
    finish("../x", "10");
    // The file name is made from map and game type, like one_3.game. A map name that leads out of
    // the folder must not produce a file.
    EXPECT_FALSE(disk.files.contains("games/../x_3.game"));
}

TEST_F(Ui, TeamFilesOverflowIntoTheLastTeam) {
    std::string& file = disk.files["many.team"] = "teams {\n";
    for (int i = 0; i < 70; ++i) file += "{ t" + std::to_string(i) + " i a b c d e }\n";
    StartWithItems("");
    // With the two teams from the fixture there are more than the table holds. Each further team
    // overwrites the last entry, so the last one read, t69, stands there.
    EXPECT_STREQ(uiTeams.teams.back().name, "t69");
    EXPECT_THAT(Column(kUiFeederCharacters), ElementsAre("ann/default", "ann/red"));
    // Two characters share the model ann, which must be listed once.
    EXPECT_THAT(Column(kUiFeederPlayerModels), ElementsAre("ann"));
}

TEST_F(Ui, AMissingTeamFileAndAnOversizedBotListAreNamedOnTheConsole) {
    disk.files.erase("ui/teaminfo.txt");
    // 70000 bytes is above the limit of 65536, so the size alone is the reason for the refusal.
    disk.files["scripts/bots.txt"] = std::string(70000, ' ');
    StartWithItems("");
    EXPECT_THAT(printed, HasSubstr("^1menu file not found: ui/teaminfo.txt, using default\n"));
    EXPECT_THAT(printed, HasSubstr("^1file too large: scripts/bots.txt is 70000, max allowed is 65536"));
    // The message speaks of a default, but no teams come from one.
    EXPECT_TRUE(uiTeams.teams.empty());
}

TEST_F(Ui, ColourSlidersSetTheClientGamesColours) {
    // The first script sets the enemy colours, the second moves the team slider, both while the
    // menu opens. The colours are written as text with red, green, blue and alpha, two hex digits
    // each.
    StartWithItems("onOpen { uiScript enemyColorDefaults ; setcvar ui_teamColor 100 }");
    EXPECT_EQ(Cvar("cg_enemyHeadColor"), "0x2a8000ff");
    EXPECT_EQ(Cvar("cg_teamLowerColor"), "0x404040ff");
    SetCvar("ui_screenDamage", "32");
    // A slider moved later reaches the client game's cvar with the next frame.
    Frame();
    EXPECT_EQ(Cvar("cg_screenDamage"), "0x008000ff");
}

TEST_F(Ui, AForcedModelIsBrightByItsSkinOrByAModelWithoutASkin) {
    StartWithItems("");
    struct Case {
        const char* model;
        const char* skin;
        const char* bright;
    };
    // A skin counts whether it has its own cvar or follows the slash of the model, in any case. A
    // model called "bright" does not count while another skin is given.
    const Case cases[] = {
        {"ann", "bright", "1"}, {"ann/Bright", "", "1"}, {"bright", "red", "0"}, {"ann", "", "0"}, {"", "", "0"},
    };
    for (const Case& test : cases) {
        SetCvar("cg_forceEnemyModel", test.model);
        SetCvar("cg_forceEnemySkin", test.skin);
        Run("uiScript enemyModelChanged");
        EXPECT_EQ(Cvar("ui_forceEnemyModelBright"), test.bright) << test.model << " with " << test.skin;
    }
    // The skin only has to begin with the word, and capitals do not matter.
    SetCvar("cg_forceTeamSkin", "BRIGHTgreen");
    Run("uiScript teamModelChanged");
    EXPECT_EQ(Cvar("ui_forceTeamModelBright"), "1");
    // The team's change must leave the enemy's result alone, which is 0 from the last row above.
    EXPECT_EQ(Cvar("ui_forceEnemyModelBright"), "0");
}

TEST_F(Ui, MatchStateFlagsShowTheirItemsOnlyInTheirState) {
    StartWithItems("");
    struct Case {
        OwnerDrawFlags flag;
        const char* cvar;
        const char* value;
        bool shown;
    };
    // Each flag is tried in a state that shows its item and in one that hides it. Loadouts count
    // as on for the value 1 alone, and a warmup of -1 counts as running.
    const Case cases[] = {
        {kUiShowFreeForAll, "g_gametype", "0", true},
        {kUiShowFreeForAll, "g_gametype", "3", false},
        {kUiShowNotFreeForAll, "g_gametype", "0", false},
        {kUiShowNotFreeForAll, "g_gametype", "3", true},
        {kUiShowLoadout, "cg_loadout", "1", true},
        {kUiShowLoadout, "cg_loadout", "2", false},
        {kUiShowNoLoadout, "cg_loadout", "1", false},
        {kUiShowNoLoadout, "cg_loadout", "0", true},
        {kUiShowNotIntermission, "ui_intermission", "1", false},
        {kUiShowNotIntermission, "ui_intermission", "0", true},
        {kUiShowWarmup, "ui_warmup", "-1", true},
        {kUiShowWarmup, "ui_warmup", "0", false},
        {kUiShowNotWarmup, "ui_warmup", "-1", false},
        {kUiShowNotWarmup, "ui_warmup", "0", true},
    };
    for (const Case& test : cases) {
        SetCvar(test.cvar, test.value);
        // The frame runs between setting the cvar and asking, as in the key table.
        Frame();
        EXPECT_EQ(UI_IsOwnerDrawShown(test.flag), test.shown)
            << test.flag << " with " << test.cvar << " " << test.value;
    }
}

TEST_F(Ui, TheSummaryListsWhatDiffers) {
    configStrings = {
        {kConfigServerInfo, "\\g_gametype\\3\\timelimit\\0\\mercylimit\\0\\g_gravity\\400\\g_quadDamageFactor\\3"},
        {kConfigArmorTiers, "\\armor_tiered\\1"},
        {kConfigCustomSettings, std::to_string(0x120000)}};
    StartWithItems("");
    // The whole list is compared in order, so anything extra fails. A time limit of 0 is listed
    // while a mercy limit of 0 is not.
    EXPECT_THAT(Paint(kUiSettingsSummary),
                ElementsAre("Team Deathmatch", "Time Limit: 0", "Tiered Armor", "Gravity 400", "InstaGib"));
}

TEST_F(Ui, PreviewsAreDrawnInRenderPixelsAndAnimate) {
    video.videoWidth = 1920;
    video.videoHeight = 1080;
    SetCvar("model", "ann");
    SetCvar("cg_forceTeamModel", "ann/other");
    SetCvar("cg_teamHeadColor", "0x2a8000ff");
    StartWithItems("onOpen { uiScript playerModelChanged }");
    Paint(kUiFirstForcedModel);
    // Entity 2 is the head. The colour is doubled and capped: 0x2a becomes 0x54, and 0x80 would be
    // 0x100, so it stops at 0xff.
    EXPECT_EQ(entities.at(2).shaderColor, (ByteColor{0x54, 0xff, 0, 0xff}));
    Paint(kUiOwnModel);
    // Legs, torso and head make three; the rest belong to the weapon.
    EXPECT_EQ(entities.size(), 5u);
    // The scale is 1080 / 480 = 2.25 in both directions, so the menu is 1440 pixels wide and
    // starts at (1920 - 1440) / 2 = 240. The width of 200 gives 450.
    EXPECT_EQ(scenes.at(0).x, 240);
    EXPECT_EQ(scenes.at(0).width, 450);
    // Each animation has ten frames, so dividing by 10 gives its place in the file and drops the
    // moment within it. Legs are counted without the torso's animations, which is what is
    // subtracted.
    EXPECT_EQ(entities[0].frame / 10, kLegsIdle - (kLegsCrouchWalk - kTorsoGesture));

    PlayerPreviewRecord record;
    UI_PreviewSetModel(record, "ann", "ann");
    // The first pose gives the record a weapon, so that the second one has something to change.
    // Both are set before any rendering.
    UI_PreviewSetPose(record, {.legs = kLegsIdle, .torso = kTorsoStand, .weapon = kWeaponMachineGun});
    UI_PreviewSetPose(record, {.legs = kLegsJump, .torso = kTorsoStand, .weapon = kWeaponRailgun});
    std::vector<std::pair<int, int>> poses;
    for (int clock = 0; clock < 2000; clock += 16) {
        UI_RenderPlayerPreview({0, 0, 200, 200}, record, clock);
        const std::pair pose(record.legs.Number(), record.torso.Number());
        // Only changes are kept, so the list does not depend on how many frames a pose lasts.
        if (poses.empty() || poses.back() != pose) poses.push_back(pose);
    }
    using Pose = std::pair<int, int>;
    EXPECT_THAT(poses,
                ElementsAre(Pose(kLegsJump, kTorsoStand), Pose(kLegsJump, kTorsoDrop), Pose(kLegsJump, kTorsoRaise),
                            Pose(kLegsJump, kTorsoStand), Pose(kLegsLand, kTorsoStand), Pose(kLegsIdle, kTorsoStand)));
    // The torso drops the old weapon, raises the new one and stands again while the legs still
    // jump; then they land and idle. The shown weapon must have followed by the end.
    EXPECT_EQ(record.shown.weapon, kWeaponRailgun);
}

TEST_F(Ui, AnimationFilesSkipTheirHeaderAndNeverGiveAZeroFrameTime) {
    StartWithItems("");
    // The header mixes known words, one per line or two on one, with an unknown one. That one is
    // reported and skipped, and the numbers after it must still be read.
    std::string text = "sex m\nstray\nheadoffset 0 0 0 footsteps boot\n";
    for (int i = 0; i < kAnimationsInFile; ++i) {
        // The first three rates are the odd ones: 0 is taken as 1 and gives 1000 ms, 5000 would
        // give 0 ms and is raised to 1, and -3 gives 1 as well. The usual 20 gives 1000 / 20 = 50.
        const char* framesPerSecond = i == 0 ? "0" : i == 1 ? "5000" : i == 2 ? "-3" : "20";
        text += std::to_string(i * 10) + " 10 10 " + framesPerSecond + "\n";
    }
    AnimationTable animations{};
    printed.clear();
    ASSERT_TRUE(UI_ParseAnimationText(text.c_str(), "p.cfg", animations));
    EXPECT_EQ(printed, "unknown token 'stray' is p.cfg\n");
    EXPECT_EQ(animations[0].frameMsec, 1000);
    EXPECT_EQ(animations[1].frameMsec, 1);
    EXPECT_EQ(animations[2].frameMsec, 1);
    EXPECT_EQ(animations[3].frameMsec, 50);
    // From the legs' first animation on, every first frame moves down to follow the torso's gesture.
    const int torsoFrames = (kLegsCrouchWalk - kTorsoGesture) * 10;
    EXPECT_EQ(animations[kLegsCrouchWalk].firstFrame, animations[kTorsoGesture].firstFrame);
    EXPECT_EQ(animations[kAnimationsInFile - 1].firstFrame, (kAnimationsInFile - 1) * 10 - torsoFrames);

    // Cuts the text just before animation 20, whose line starts with "200 10", so 20 complete
    // lines are left, fewer than needed.
    text.resize(text.find("200 10"));
    printed.clear();
    EXPECT_FALSE(UI_ParseAnimationText(text.c_str(), "p.cfg", animations));
    EXPECT_EQ(printed, "unknown token 'stray' is p.cfg\nError parsing animation file: p.cfg");
}

TEST_F(Ui, APreviewHoldsItsLastFrameDropsItsWeaponWhenDownAndIgnoresARepeatedPose) {
    std::string& animations = disk.files["models/players/ann/animation.cfg"] = "";
    // The 0 in the third column means no looping. Ten frames at 20 a second last 500 ms, so the
    // 2000 ms below run well past the end.
    for (int i = 0; i < kAnimationsInFile; ++i) animations += std::to_string(i * 10) + " 10 0 20\n";
    StartWithItems("");
    PlayerPreviewRecord record;
    UI_PreviewSetModel(record, "ann", "ann");
    const PreviewPose standing = {.legs = kLegsIdle, .torso = kTorsoStand, .weapon = kWeaponMachineGun};
    UI_PreviewSetPose(record, standing);
    for (int clock = 0; clock <= 2000; clock += 100) UI_RenderPlayerPreview({0, 0, 200, 200}, record, clock);
    const int idleStart = kLegsIdle * 10 - (kLegsCrouchWalk - kTorsoGesture) * 10;
    // The last of ten frames is the first plus 9, and there it must stay. The first frame is again
    // moved down by the torso's block.
    EXPECT_EQ(record.legs.frame, idleStart + 9);

    // The raw field is compared and not Number(), so a restart that leaves the number the same
    // could show as well.
    const int torsoField = record.torso.animation;
    UI_PreviewSetPose(record, standing);
    EXPECT_EQ(record.torso.animation, torsoField);

    // A death on the legs takes the torso along, although the pose asks for standing, and removes
    // the weapon in spite of kKeepWeapon.
    UI_PreviewSetPose(record, {.legs = kAnimDeath1, .torso = kTorsoStand, .weapon = kKeepWeapon});
    EXPECT_EQ(record.legs.Number(), kAnimDeath1);
    EXPECT_EQ(record.torso.Number(), kAnimDeath1);
    EXPECT_EQ(record.currentWeapon, kWeaponNone);
    EXPECT_EQ(record.shown.model, 0);
    entities.clear();
    UI_RenderPlayerPreview({0, 0, 200, 200}, record, 2100);
    EXPECT_EQ(entities.size(), 3u) << "legs, torso and head, with no weapon";
}

TEST_F(Ui, TheConnectScreenEstimatesADownload) {
    client = {.state = CONN_CONNECTED, .serverName = "far"};
    StartWithItems("");
    SetCvar("cl_downloadName", "a.pk3");
    SetCvar("cl_downloadSize", "104857600");
    SetCvar("cl_downloadCount", "10485760");
    // The start lies 10 seconds before the rig's clock. 10 MB in that time is 1024 KB a second,
    // and the other 90 MB need 90 seconds, shown as 1 min 30 sec.
    SetCvar("cl_downloadTime", std::to_string(time - 10000));
    ui->DrawConnectScreen(false);
    EXPECT_THAT(DrawnTexts(), IsSupersetOf({"Connecting to far", "a.pk3 (10%)", "(10.00 MB of 100.00 MB copied)",
                                            "1 min 30 sec", "1024 KB/Sec"}));
}

TEST_F(Ui, TheConnectScreenSaysWhatTheClientWaitsFor) {
    StartWithItems("");
    struct Case {
        ClientConnectionState state;
        const char* server;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {CONN_CONNECTING, "far", {"Connecting to far", "Awaiting connection...3", "Press ESC to cancel"}},
        {CONN_CHALLENGING, "far", {"Connecting to far", "Awaiting challenge...3", "Press ESC to cancel"}},
        {CONN_CONNECTED, "far", {"Connecting to far", "Awaiting gamestate...", "Press ESC to cancel"}},
        // A listen server starts without a state line.
        {CONN_CONNECTED, "LocalHost", {"Starting up...", "Press ESC to cancel"}},
        {CONN_LOADING, "far", {"Connecting to far"}},
    };
    for (const Case& c : cases) {
        client = {.state = c.state, .connectPacketCount = 3};
        // The name is copied in afterwards because a char array can be initialised from a literal
        // but not from a pointer.
        B_strncpyz(client.serverName, c.server);
        // The connect screen is drawn directly and not through a frame, so the texts of the row
        // before are removed by hand.
        texts.clear();
        ui->DrawConnectScreen(false);
        // The full list is compared, so the loading state must show neither a state line nor the
        // hint about ESC. The number behind the dots is the packet count of 3.
        EXPECT_EQ(DrawnTexts(), c.shown) << c.state << " " << c.server;
    }
    texts.clear();
    ui->DrawConnectScreen(true);
    EXPECT_THAT(DrawnTexts(), ElementsAre()) << "an overlay draws nothing";

    // While a file comes, its progress takes the place of the state line and of the way out.
    client = {.state = CONN_CONNECTED, .serverName = "far"};
    // No size is set, so the total is 0 and no time can be estimated. In the second row 10240
    // bytes in 10 seconds give 1024 bytes a second.
    SetCvar("cl_downloadName", "a.pk3");
    SetCvar("cl_downloadTime", std::to_string(time - 10000));
    const std::pair<const char*, std::vector<std::string>> downloads[] = {
        {"2048", {"a.pk3", "(2 KB of 0 bytes copied)", "estimating"}},
        {"10240", {"a.pk3", "(10 KB copied)", "estimating", "1024 bytes/Sec"}},
    };
    for (const auto& [count, shown] : downloads) {
        SetCvar("cl_downloadCount", count);
        texts.clear();
        ui->DrawConnectScreen(false);
        EXPECT_THAT(DrawnTexts(), IsSupersetOf(shown)) << count;
        EXPECT_THAT(DrawnTexts(), Not(Contains("Press ESC to cancel"))) << count;
        EXPECT_THAT(DrawnTexts(), Not(Contains("Awaiting gamestate..."))) << count;
    }

    texts.clear();
    ui->DrawAdvertisementWait(nullptr);
    EXPECT_THAT(DrawnTexts(), ElementsAre("Waiting on Advertisement", "Press ESC to cancel"));
}

TEST_F(Ui, TheConnectScreenShowsARefusalWithoutItsLineEnds) {
    client = {.state = CONN_CHALLENGING, .serverName = "far", .serverMessage = "Invalid password\nTry again\n"};
    StartWithItems("");
    ui->DrawConnectScreen(false);
    // The message must be split into its lines, and the state line stays below it with a packet
    // count of 0.
    EXPECT_THAT(DrawnTexts(), IsSupersetOf({"Invalid password", "Try again", "Awaiting challenge...0"}));
    // Looks at each text, since a line end left in any of them would escape the check above.
    for (const std::string& text : DrawnTexts()) EXPECT_EQ(text.find('\n'), std::string::npos) << text;
}

TEST_F(Ui, ReloadingKeepsTheFocusedMenuAndForgetsPooledNames) {
    disk.files["video/clip.roq"] = "x";
    SetCvar("developer", "1");
    Start("menuDef { name main } menuDef { name second itemDef { name go action { uiScript LoadMovies } } }");
    // Brings the second menu to the front, so that the reload has a focus to keep that is not
    // simply the first menu.
    Command({"ui_openmenu", "second"});
    Command({"UI_MENUACTION", "second", "go", "next.cfg"});
    // A continuation with a slash is refused, so the executed text holds the first file only. The
    // movie list was filled by the action of the accepted command.
    Command({"ui_menuaction", "second", "go", "a/b"});
    EXPECT_EQ(executed, "exec next.cfg\n");
    EXPECT_THAT(Column(kUiFeederMovies), ElementsAre("CLIP"));
    EXPECT_TRUE(Command({"ui_load"}));
    // Two and not four: the reload replaces the menus and does not add to them.
    EXPECT_EQ(Menus_Count(), 2);
    EXPECT_STREQ(Menus_FocusedMenu()->name, "second");
    // The list is empty until LoadMovies runs again, as its names do not outlive the reload.
    EXPECT_THAT(Column(kUiFeederMovies), ElementsAre());
}

}  // namespace

TEST_F(Ui, ThePlayPageStartsAMapThatItsGameTypeOffers) {
    StartWithItems("");
    for (const auto& [path, bytes] : datagen::FileSet::FromFolder(ZARN_DATA_DIR "/pak"))
        disk.files[path] = AsText(bytes);
    Command({"ui_load"});
    ui->SetActiveMenu(kUIMenuMain);
    // Harvester is played only on bastion, while the page opens on the vote's first map, which is atrium.
    SetCvar("ui_netGametype", std::to_string(kGameHarvester));
    // The type is set before this click, because opening the page is the moment when the map has
    // to be brought in line with it.
    Click(100, 108 + 14);
    Frame();
    executed.clear();
    Click(190 + 294 + 60, 36 + 368 + 12);
    // The blank after the name makes sure that the whole map name is matched and not the start of
    // a longer one.
    EXPECT_THAT(executed, testing::HasSubstr("map bastion "));
    EXPECT_THAT(executed, testing::Not(testing::HasSubstr("map atrium ")));
}

/*
 * Feeds small menu scripts to the menu code and checks what comes out: item rectangles, printed
 * errors, executed commands, cvars, drawn texts and key bindings. A test starts its menus through
 * Start or StartWithItems, then may drive them with clicks, keys, scripts and frames before it
 * reads the recorded state. Drawn texts and scenes belong to a drawn frame, so a change needs a
 * call to Frame before it shows there. Commands pile up in `executed` until a test clears it,
 * which is why some expectations list several commands in order.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>

#include "abi/common/keys.h"
#include "game/menu/input/interaction.h"
#include "game/menu/menus.h"
#include "game/menu/pools.h"
#include "tests/support/ui/ui_rig.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The using-declaration is needed because testing::Test has a private Run of its own, which would
// otherwise make the name ambiguous inside the tests.
class Menu : public testing::Test, public UiRig {
protected:
    using UiRig::Run;
};

std::string Repeated(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

// The unknown keyword is reported with its line, yet the menu still loads and the item after it is
// read.
TEST_F(Menu, ReadsMacrosInAnyCaseAndPlacesItemsInsideBorders) {
    Start(R"(#define SHOWN visible 1 visible 0
             { menuDef { NAME main rect 100 50 200 200 border 1 borderSize 2 mystery
                         itemDef { name a rect -10 5 20 20 border 1 SHOWN } } })");
    EXPECT_THAT(printed, HasSubstr("^1ERROR: ui/test.menu, line 2: unknown menu keyword mystery\n"));
    // Item positions are relative to the menu and move inward by three units of border in all: 100
    // - 10 + 3 = 93 across, and 50 + 5 + 3 = 58 down.
    EXPECT_EQ(Item("a").rect.x, 93);
    EXPECT_EQ(Item("a").rect.y, 58);
    // The macro expands to "visible 1 visible 0", so the later 0 does not take back the flag that
    // the 1 has set.
    EXPECT_TRUE(Item("a").HasAny(kWindowVisible));
}

TEST_F(Menu, LimitsDecideWhetherAMenuLoads) {
    // A null error means that the menu must load. The rows sit on both sides of a limit where
    // there is one: 31 pairs make 62 strings and fit, while 32 pairs make 64 and are refused. The
    // script of 1030 six-character words comes to 6180 characters. In the last row the brace is
    // quoted, so it must not end the action block.
    const struct {
        std::string item;
        const char* error;
    } cases[] = {
        {"type 6 columns 40 " + Repeated("1 2 3 ", 40), nullptr},
        {"type 6 columns 65", "couldn't parse menu item keyword columns"},
        {"type 12 cvarStrList { " + Repeated("a, b, ", 31) + "}", nullptr},
        {"type 12 cvarStrList { " + Repeated("a, b, ", 32) + "}", "keyword cvarStrList"},
        {"type 1 maxChars 3", "keyword maxChars"},
        {"type 4 columns 1 1 2 3 doubleclick { a } cvarStrList { a b } asset_model m", nullptr},
        {"widescreen 4", "keyword widescreen"},
        {"textscale big", "expected float but found big"},
        {"action { " + Repeated("abcde ", 1030) + "}", "menu script exceeds buffer"},
        {"action { setcvar a \"}\" }", nullptr},
    };
    for (const auto& [item, error] : cases) {
        // Some items run to thousands of characters, so the trace shows just the start.
        SCOPED_TRACE(item.substr(0, 40));
        // Without this, an error printed by an earlier case could satisfy a later one.
        printed.clear();
        StartWithItems("itemDef { visible 1 " + item + " }");
        // One bad value in an item costs the whole menu, not just that item.
        EXPECT_EQ(Menus_Count(), error ? 0 : 1);
        if (error) {
            EXPECT_THAT(printed, HasSubstr(error));
        }
    }
}

TEST_F(Menu, AnExhaustedPoolDropsMenusAndSaysSo) {
    // Six menus of 1000 items ask for more than the pool holds. The test leaves open how many fit,
    // since that depends on the size of an item, and asks just that at least one is dropped.
    Start(Repeated("menuDef { name main " + Repeated("itemDef { type 6 } ", 1000) + "}\n", 6));
    EXPECT_TRUE(Menu_OutOfMemory());
    EXPECT_LT(Menus_Count(), 6);
    EXPECT_THAT(printed, HasSubstr("UI_Alloc: Failure. Out of memory!\n"));
}

TEST_F(Menu, ScriptsThatOpenAndCloseEachOtherEnd) {
    Start(R"(menuDef { name main onOpen { open main ; open other ; exec once } onClose { close main } }
             menuDef { name other onOpen { open main } })");
    // Main opens itself and also opens other, which opens main again. The command behind both has
    // to run exactly once, so the nested opens must neither recurse without end nor repeat the
    // script.
    EXPECT_EQ(executed, "once ; ");
    Run("close main");
    EXPECT_FALSE(Menus_LookupName("main")->HasAny(kWindowVisible));
}

TEST_F(Menu, ScriptCommandsTakeWhatTheyAreGivenAndNeedAllThatTheyMove) {
    StartWithItems(R"(itemDef { name b type 1 rect 0 0 50 20 visible 1 backcolor 1 1 1 1
                                action { setitemcolor t forecolor 1 0 0 ; setcolor backcolor 0.5 -0.25 ; exec one } }
                      itemDef { name t group g text hi rect 0 100 50 20 visible 1 forecolor 0 1 0 1 })");
    Click(5, 5);
    // A colour takes the numbers there are, a minus sign with them; a colour for other items needs all four. Either
    // way the next command still runs.
    const Color& back = Item("b").backColor;
    EXPECT_EQ((std::array{back.r, back.g, back.b, back.a}), (std::array{0.5f, -0.25f, 1.0f, 1.0f}));
    EXPECT_TRUE(Item("b").HasAny(kWindowBackColorScripted));
    // Only three of the four numbers were given for t, so its green stays at 1 instead of becoming
    // 0.
    EXPECT_EQ(Item("t").foreColor.g, 1);
    EXPECT_EQ(executed, "one ; ");

    // The group g is found as G, so names compare without regard to case. The first orbit lacks
    // the last number, the step interval, and the second one carries it as 50.
    Run("setitemcolor G bordercolor 1 0 0 1 ; orbit t 10 20 100 100 ; orbit t 10 20 100 100 50");
    EXPECT_EQ(Item("t").borderColor.r, 1);
    EXPECT_TRUE(Item("t").HasAll(kWindowOrbiting | kWindowVisible));
    EXPECT_EQ(Item("t").rect.x, 10);
    EXPECT_EQ(Item("t").stepInterval, 50);
}

TEST_F(Menu, MenusOpenByNameToggleAndTakeTheFocusFromTheOthers) {
    Start(R"(menuDef { name main itemDef { name a visible 1 } itemDef { name b visible 1 onFocus { exec focused } } }
             menuDef { name side } menuDef { name side onClose { exec closed } }
             menuDef { name yes } menuDef { name no onOpen { exec opened } })");
    const std::span<MenuRecord> menus = Menus_All();
    // Both menus called side are shown and focused, and the result points at the last of them.
    // Main loses its focus but stays visible.
    EXPECT_EQ(Menus_ShowByName("SIDE"), &menus[2]);
    EXPECT_TRUE(menus[1].HasAll(kWindowVisible | kWindowFocused));
    EXPECT_TRUE(menus[2].HasAll(kWindowVisible | kWindowFocused));
    EXPECT_TRUE(menus[0].HasAny(kWindowVisible));
    EXPECT_FALSE(menus[0].HasAny(kWindowFocused));

    // Drops whatever the openings above have run, so that the final string holds just the commands
    // of the next script.
    executed.clear();
    // Closing by name stops at the first match, unlike showing by name. The two toggles open and
    // close the menu no, and since the cvar flag is unset, conditionalopen then picks the second
    // name and opens it again. That gives "opened" twice before the item's "focused".
    Run("close side ; toggle no ; toggle no ; conditionalopen flag yes no ; setfocus B");
    EXPECT_FALSE(menus[1].HasAny(kWindowVisible));  // The first of the name, which has nothing to say on closing.
    EXPECT_TRUE(menus[2].HasAny(kWindowVisible));
    EXPECT_FALSE(menus[3].HasAny(kWindowVisible));
    EXPECT_TRUE(menus[4].HasAny(kWindowVisible));
    EXPECT_TRUE(Item("b").HasAny(kWindowFocused));
    EXPECT_EQ(executed, "opened ; opened ; focused ; ");
}

TEST_F(Menu, TransitionsStepToNegativeTargetsAndFadesHide) {
    StartWithItems(R"(fadeAmount 0.5 onOpen { transition box 0 0 10 10 -40 0 10 10 5 4 }
                      itemDef { name box } itemDef { name note group notes text hi visible 1 })");
    // The way from 0 to -40 is split into 4 steps of 10, and the first has been taken by the time
    // the start returns. The three frames below do the remaining steps, from -10 to -40.
    EXPECT_EQ(Item("box").rect.x, -10);
    Run("fadeout notes");
    // Three frames are also enough for the fade: at 0.5 a step, full opacity is gone after two.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Item("box").rect.x, -40);
    EXPECT_FALSE(Item("box").HasAny(kWindowInTransition));
    EXPECT_FALSE(Item("note").HasAny(kWindowVisible));
}

TEST_F(Menu, ConditionsHideAndDisable) {
    // The first item needs both tests to agree: `a` must be x or y, and `b` must not be 1. The
    // second is dead to clicks while `a` equals Y, compared without regard to case.
    StartWithItems(
        R"(itemDef { text shown visible 1 decoration cvarTest a showCvar { x ; y } cvarTest2 b hideCvar2 { 1 } }
                      itemDef { type 1 rect 0 0 50 50 visible 1 cvarTest a disableCvar { Y } action { exec go } })");
    EXPECT_THAT(DrawnTexts(), ElementsAre());
    SetCvar("a", "y");
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre("shown"));
    Click(10, 10);
    EXPECT_EQ(executed, "");
    // Now the first test would show the text but the second hides it, while the other item is
    // enabled again and takes the click.
    SetCvar("a", "x");
    SetCvar("b", "1");
    Frame();
    Click(10, 10);
    EXPECT_THAT(DrawnTexts(), ElementsAre());
    EXPECT_EQ(executed, "go ; ");
}

TEST_F(Menu, ConditionsHoldInEitherOrderAndOnlyWhenWhole) {
    // A test needs both a cvar and a list of values, in whichever order they come. The item with
    // just cvarTest and the one with just showCvar have half a test each and therefore stay
    // visible, so setting `a` to 1 hides "late" alone.
    StartWithItems(
        R"(itemDef { text late visible 1 decoration hideCvar { 1 } cvarTest a }
                      itemDef { text bare visible 1 decoration cvarTest a }
                      itemDef { text open visible 1 decoration showCvar { 1 } })");
    SetCvar("a", "0");
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre("late", "bare", "open"));
    SetCvar("a", "1");
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre("bare", "open"));
}

TEST_F(Menu, TextWrapsAtWordsAndAligns) {
    // The raw string passes the backslash and the n on as two characters; they still have to end
    // up as a line break before x. A word wider than the rectangle gets a line to itself and is
    // not split.
    StartWithItems(R"(itemDef { rect 100 0 80 99 visible 1 autowrapped textalign 2 textalignx 80
                                text "one two three unbreakableword\nx" })");
    EXPECT_THAT(DrawnTexts(), ElementsAre("one two", "three", "unbreakableword", "x"));
    // Right alignment ends each line at 100 + 80 = 180, so "three" starts five character widths
    // before that.
    EXPECT_EQ(texts[1].x, 180 - 5 * kCharacterWidth);
}

TEST_F(Menu, EditFieldsStayInsideTheirText) {
    StartWithItems(R"(itemDef { name f type 4 cvar v maxChars 6 maxPaintChars 4 rect 0 0 99 20 visible 1 }
                      itemDef { type 9 cvar n rect 0 30 99 20 visible 1 })");
    Click(5, 5);
    Type("abcdefgh");
    Frame();
    EXPECT_EQ(Cvar("v"), "abcdef");
    // The value stops at six characters, and the field paints four, so it scrolls to the end where
    // the cursor is.
    EXPECT_EQ(texts[0].text, "cdef");

    // The cvar shrinks from six characters to one while the field is being edited, so the cursor
    // has to come back inside the text before the next key. The keys then give "zy", "z", an empty
    // text and "q".
    SetCvar("v", "z");
    Frame();
    Type("y\b\bq");
    // After this key typing overwrites: r replaces q and s is added behind it. Inserting would
    // have left "rsq".
    Press(kKeyInsert);
    Press(kKeyHome);
    Type("rs");
    EXPECT_EQ(Cvar("v"), "rs");

    // The arrow moves on to the numeric field and typing continues there. Of the 302 characters
    // sent, 255 are kept.
    Press(kKeyPadDownArrow);
    Type(std::string(300, '7') + "x1");
    EXPECT_EQ(Cvar("n"), std::string(255, '7'));
}

TEST_F(Menu, SlidersJumpOnAClickAndRoundWhileDragged) {
    StartWithItems("itemDef { type 10 cvarInt v 0 0 10 rect 100 0 120 20 visible 1 }");
    // A click 48 units into the item gives half of the range, so the halfway point is not the
    // middle of the 120-unit rectangle. The click stores a fraction format even for cvarInt, and
    // dragging stores a whole number.
    Click(148, 5);
    EXPECT_EQ(Cvar("v"), "5.000000");
    // The button goes down and is not released, so the move that follows is a drag. It ends far
    // right of the slider and the value stops at its maximum, 10.
    ui->KeyEvent(kKeyMouse1, false, true);
    ui->MouseEvent(400, 300);
    Frame();
    EXPECT_EQ(Cvar("v"), "10");
}

TEST_F(Menu, ChoicesCycleAndPresetsNoticeOtherChanges) {
    StartWithItems(R"(itemDef { type 12 cvar m cvarFloatList { A 2 B 0.5 } rect 0 0 50 20 visible 1 }
                      itemDef { type 16 cvar p cvarPreset { Low low } rect 0 30 50 20 visible 1 }
                      itemDef { type 15 name low cvarPresetList { a "1.5" b "-1" c NULL } })");
    // An unset cvar counts as standing on the first choice, so the first click moves on to B and
    // the second wraps round to A.
    Click(5, 5);
    EXPECT_EQ(Cvar("m"), "0.500000");
    Click(5, 5);
    Click(5, 35);
    // Reads as 2, then 1.500000, then -1, then nothing: whole numbers are stored without decimals,
    // and NULL leaves `c` empty.
    EXPECT_EQ(Cvar("m") + Cvar("a") + Cvar("b") + Cvar("c"), "21.500000-1");
    // A difference of 0.0005 from the preset's 1.5 is still taken as equal, whereas the 2 below is
    // not and turns the selector to Custom.
    SetCvar("a", "1.5005");
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre("A", "Low"));
    SetCvar("a", "2");
    Frame();
    EXPECT_EQ(Cvar("p"), "Custom");
}

TEST_F(Menu, AHiddenPresetSelectorStillNoticesOtherChanges) {
    // The selector lacks the visible keyword, so nothing is drawn. The comparison of `a` with the
    // preset has to happen in the frame all the same.
    StartWithItems(R"(itemDef { type 16 cvar p cvarPreset { Low low } rect 0 30 50 20 }
                      itemDef { type 15 name low cvarPresetList { a "1.5" } })");
    SetCvar("p", "Low");
    SetCvar("a", "2");
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre());
    EXPECT_EQ(Cvar("p"), "Custom");
}

TEST_F(Menu, BindingTakesAKeyFromAnotherCommand) {
    bindings = {{'a', "+back"}, {'b', "+back"}, {'w', "+forward"}};
    StartWithItems(R"(itemDef { type 13 cvar "+forward" rect 0 0 50 20 visible 1 }
                      itemDef { type 13 cvar "+back" rect 0 30 50 20 visible 1 })");
    // The click makes the first item wait for a key, the key becomes the binding, and the frame
    // redraws the labels that are compared.
    const auto shownAfter = [&](int key) {
        Click(5, 5);
        Press(key);
        Frame();
        return DrawnTexts();
    };
    // Escape ends the waiting without binding anything, so both labels keep their starting keys.
    EXPECT_THAT(shownAfter(kKeyEscape), ElementsAre("W", "A or B"));
    EXPECT_EQ(Cvar("escaped"), "");
    EXPECT_THAT(shownAfter('a'), ElementsAre("W or A", "B"));
    // Two keys are the most a command shows here. A third one drops both W and A and stands alone.
    EXPECT_THAT(shownAfter('c'), ElementsAre("C", "B"));
    // Joined together, the three entries prove that `c` alone holds the command and that the other
    // two are empty.
    EXPECT_EQ(bindings['w'] + bindings['a'] + bindings['c'], "+forward");
    EXPECT_THAT(shownAfter(kKeyBackspace), ElementsAre("???", "B"));
}

TEST_F(Menu, ListsScrollSelectAndAnswerDoubleClicks) {
    SetCvar("protocol", "91");
    // The extension is in capitals on purpose: the files must be found anyway, and their names are
    // listed without it.
    for (char name = 'a'; name <= 'z'; ++name) disk.files[std::string("demos/") + name + ".DM_91"] = "x";
    StartWithItems(R"(onOpen { uiScript LoadDemos }
                      itemDef { name list type 6 feeder 10 elementheight 20 rect 0 0 200 84 visible 1
                                doubleclick { uiScript RunDemo } }
                      itemDef { type 6 feeder 10 rect 300 0 0 0 visible 1 elementtype 1 })");
    // A height of 84 with rows of 20 leaves room for four. The second list has no size and must
    // draw no rows.
    EXPECT_THAT(DrawnTexts(), ElementsAre("a", "b", "c", "d"));
    Click(10, 30);
    Click(10, 30);
    EXPECT_EQ(executed, "demo \"b\"\n");
    // The selection moves four rows, from b to f, and the list scrolls just far enough to show it.
    Press(kKeyPageDown);
    Frame();
    EXPECT_THAT(DrawnTexts(), ElementsAre("c", "d", "e", "f"));

    // A reference, so each later read sees the row as the frames have moved it.
    const int& firstRow = Item("list").Data<ListBoxData>()->firstRow;
    // Holds the button on the arrow at the lower right. Fifty frames of 20 milliseconds make a
    // second.
    ui->MouseEvent(190, 75);
    ui->KeyEvent(kKeyMouse1, false, true);
    for (int i = 0; i < 50; ++i) Frame(20);
    const int afterOneSecond = firstRow;
    EXPECT_GT(afterOneSecond, 3);
    for (int i = 0; i < 50; ++i) Frame(20);
    // Scrolling speeds up while the button is held: the rows gained in the second second must
    // outnumber even the row reached after the first.
    EXPECT_GT(firstRow - afterOneSecond, afterOneSecond);
    ui->KeyEvent(kKeyMouse1, false, false);
    Press(kKeyHome);
    // A long frame after the release shows that the scrolling has really stopped and does not pull
    // the list away from the top.
    Frame(1000);
    EXPECT_EQ(firstRow, 0);

    // At the end of the list the thumb stops a unit short of the second arrow.
    Press(kKeyEnd);
    Frame();
    const auto thumb = std::ranges::find(pictures, "ui/assets/scrollbar_thumb.tga", &Picture::shader);
    ASSERT_NE(thumb, pictures.end());
    EXPECT_EQ(thumb->rect.y, 84 - 34);
}

TEST_F(Menu, AModelStandsInItsFrameOnAWideScreen) {
    video = {.videoWidth = 1920, .videoHeight = 1080};  // 2.25 pixels a unit, and 240 pixels of margin on the left.
    StartWithItems("itemDef { type 7 asset_model models/a.md3 rect 100 50 100 80 visible 1 }");
    ASSERT_FALSE(scenes.empty());
    const SceneDef& view = scenes.back();
    EXPECT_EQ(view.x, 467);  // (100 + 1) x 2.25 + 240
    EXPECT_EQ(view.y, 114);  // (50 + 1) x 2.25
    // The frame loses a unit on each side: (100 - 2) x 2.25 = 220.5 and (80 - 2) x 2.25 = 175.5.
    // The viewport cuts the fractions off, while the fields of view below keep them.
    EXPECT_EQ(view.width, 220);
    EXPECT_EQ(view.height, 175);
    // Without fields of view of its own, the model takes its size in pixels.
    EXPECT_FLOAT_EQ(view.fovX, 220.5f);
    EXPECT_FLOAT_EQ(view.fovY, 175.5f);
}

TEST_F(Menu, KeysMoveTheFocusAndWrapOnlyFromAFocusedItem) {
    StartWithItems(R"(itemDef { name a type 1 rect 0 0 50 20 visible 1 onFocus { exec a } }
                      itemDef { name b type 1 rect 0 30 50 20 visible 1 onFocus { exec b } }
                      itemDef { name c type 1 rect 0 60 50 20 visible 1 onFocus { exec c } })");
    // Parks the pointer away from the items, so that the focus comes from the keys alone.
    ui->MouseEvent(600, 400);
    const auto focusAfter = [&](int key) {
        executed.clear();
        Press(key);
        return executed;
    };
    // Without a focus the first item is passed over.
    EXPECT_EQ(focusAfter(kKeyTab), "b ; ");
    EXPECT_EQ(focusAfter(kKeyPadDownArrow), "c ; ");
    EXPECT_EQ(focusAfter(kKeyDownArrow), "a ; ");
    EXPECT_EQ(focusAfter(kKeyUpArrow), "c ; ");
    EXPECT_EQ(focusAfter(kKeyPadUpArrow), "b ; ");
    EXPECT_TRUE(Item("b").HasAny(kWindowFocused));
}

TEST_F(Menu, AnArrowOfTheKeypadInAFieldMovesTheFocusOneItem) {
    // Three fields are needed to tell one step from two: from a, an arrow that was handled twice
    // would land on c instead of b.
    StartWithItems(R"(itemDef { name a type 4 cvar ea rect 0 0 50 20 visible 1 }
                      itemDef { name b type 4 cvar eb rect 0 30 50 20 visible 1 }
                      itemDef { name c type 4 cvar ec rect 0 60 50 20 visible 1 })");
    Click(10, 10);
    ASSERT_TRUE(Item("a").HasAny(kWindowFocused));
    const std::pair<int, const char*> moves[] = {
        {kKeyPadDownArrow, "b"}, {kKeyPadUpArrow, "a"}, {kKeyDownArrow, "b"}, {kKeyUpArrow, "a"}};
    for (const auto& [key, focused] : moves) {
        Press(key);
        EXPECT_TRUE(Item(focused).HasAny(kWindowFocused)) << key;
    }
}

TEST_F(Menu, AFocusThatNoOtherItemTakesStaysWhereItWas) {
    // Neither b, a decoration, nor c, which is not visible, can take the focus, so a search in
    // either direction finds nothing but a.
    StartWithItems(R"(itemDef { name a type 1 rect 0 0 50 20 visible 1 }
                      itemDef { name b type 1 rect 0 30 50 20 visible 1 decoration }
                      itemDef { name c type 1 rect 0 60 50 20 })");
    Click(10, 10);
    ASSERT_TRUE(Item("a").HasAny(kWindowFocused));
    const int focusIndex = Menus_LookupName("main")->focusIndex;
    for (const int key : {int{kKeyTab}, int{kKeyUpArrow}}) {
        Press(key);
        EXPECT_TRUE(Item("a").HasAny(kWindowFocused)) << key;
        EXPECT_EQ(Menus_LookupName("main")->focusIndex, focusIndex) << key;
    }
}

TEST_F(Menu, DebugKeysWorkOnlyForADeveloper) {
    // A menu without items leaves the keys nothing else to act on.
    StartWithItems("");
    for (const char* developer : {"0", "1"}) {
        SetCvar("developer", developer);
        executed.clear();
        const bool debugBefore = menuDebugMode;
        Press(kKeyF11);
        Press(kKeyF12);
        const bool isDeveloper = developer[0] == '1';
        // The key flips the mode, so the test compares with the value before it and does not
        // assume a starting state.
        EXPECT_EQ(menuDebugMode != debugBefore, isDeveloper) << developer;
        EXPECT_EQ(executed, isDeveloper ? "screenshot\n" : "") << developer;
    }
    // The mode is a global and would otherwise stay on for the tests that run later.
    menuDebugMode = false;
}

TEST_F(Menu, AClickOutsideGoesToTheMenuUnderIt) {
    Start(R"(menuDef { name bar rect 0 0 640 40 itemDef { type 1 rect 0 0 50 40 visible 1 action { exec hit } } }
             menuDef { name main rect 0 100 100 100 onClose { exec left } })");
    Run("open bar ; open main");
    // The point lies outside main, which was opened last, and inside bar. One click has to do both
    // things in this order: leave main, then press the item in bar.
    Click(10, 10);
    EXPECT_EQ(executed, "left ; hit ; ");
    EXPECT_STREQ(Menus_FocusedMenu()->name, "bar");
}

}  // namespace

/*
 * Checks the console from its parts up to the whole. The first tests use the scrollback, the
 * ranking and the edit line by themselves; the Console fixture then opens a real console and feeds
 * it keys, text and pointer moves as the input code would, and reads back the line, the popup and
 * the scroll position. Commands entered there are only queued, so a Run call has to follow before
 * their effect can be seen. Video, input and renderer state is global, and tests that change it
 * put it back.
 */
#include "engine/client/console/console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/client/console/console_cvars.h"
#include "engine/client/console/console_input.h"
#include "engine/client/console/geometry.h"
#include "engine/client/console/painter.h"
#include "engine/client/console/ranking.h"
#include "engine/client/input/input.h"
#include "engine/client/input/keys.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/renderer_imports.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "tests/support/core/test_core.h"

namespace {

// The end column is one past the last, so a full line is included whole.
std::string AllOf(const Scrollback& text) { return text.Text({text.Oldest(), 0}, {text.Current(), text.Width()}); }

TEST(RendererImports, AChangeOfRenderScaleLaysTheConsoleOut) {
    TestCore core;
    Con_RegisterCvars();
    // clVideo outlives this test, so it is copied here and put back at the end.
    const ClientVideo before = clVideo;
    clVideo.renderScale = 1;
    // Cleared first, so that a flag left by the registration cannot pass for the effect of a call
    // below.
    conCvars.scale->modified = false;
    const RefImport& imports = CL_RendererImports();
    // The scale stays at 1, and an unchanged scale must not ask for a new layout.
    imports.SetOutputScaling(1, 640, 480);
    EXPECT_FALSE(conCvars.scale->modified);
    imports.SetOutputScaling(2, 1280, 960);
    EXPECT_TRUE(conCvars.scale->modified);
    EXPECT_EQ(std::tuple(clVideo.renderScale, clVideo.renderWidth, clVideo.renderHeight), std::tuple(2.0f, 1280, 960));
    clVideo = before;
}

TEST(ScrollbackTest, WrapsAtWordsAndOpensLinesLate) {
    // Printing starts on a second line, hence the leading newline in what is shown. A closing
    // newline opens no line until more text comes. "three" would end at column 13 of 10 and moves
    // down whole, while a word longer than a line is split: "a 01234567" is exactly 10 wide.
    // Colour codes take no column, and a carriage return lets later text overwrite the line from
    // its start.
    const std::pair<const char*, const char*> cases[] = {
        {"hello\nworld\n", "\nhello\nworld"},       {"a\n\nb", "\na\n\nb"},       {"one two three", "\none two\nthree"},
        {"a 0123456789abc", "\na 01234567\n89abc"}, {"^1red^7 ^^ ^", "\nred ^^"}, {"abc\rx", "\nxbc"},
    };
    for (const auto& [printed, shown] : cases) {
        const auto text = std::make_unique<Scrollback>();
        text->SetWidth(10);
        text->Append(printed);
        EXPECT_EQ(AllOf(*text), shown);
    }
}

TEST(ScrollbackTest, KeepsTheNewestLinesThroughAChangeOfWidth) {
    const auto text = std::make_unique<Scrollback>();
    for (int line = 0; line < 2000; ++line) text->Append("^2line " + std::to_string(line) + "\n");
    text->SetWidth(Scrollback::kWidestLine);
    EXPECT_TRUE(AllOf(*text).starts_with("line 1454\n"));
    text->Append("unfinished");
    text->SetWidth(8);
    text->Append("next");
    EXPECT_TRUE(AllOf(*text).ends_with("line 199\nunfinish\nnext"));
    // The colour has to be carried along with the characters when the text is laid out again.
    EXPECT_EQ(text->Line(0)[0].color, kTextGreen);
}

TEST(Ranking, OrdersSubstringsBeforeScatteredAndMisspeltMatches) {
    // The class depends on how the letters are found and on whether the match starts a word. In
    // "g_tmie" two neighbouring letters are swapped and the underscore makes it a word start;
    // "gtmie" has the same swap inside a word. The query is in capitals because case must not
    // matter.
    const std::pair<const char*, MatchClass> cases[] = {
        {"con_time", kMatchSubstringAtWord}, {"uptime", kMatchSubstring},      {"t_i_m_e", kMatchScatteredAtWord},
        {"atxime", kMatchScattered},         {"g_tmie", kMatchMisspeltAtWord}, {"gtmie", kMatchMisspelt},
    };
    for (const auto& [name, matchClass] : cases)
        EXPECT_EQ(Con_RankCandidate(name, "TIME").value().matchClass, matchClass) << name;
    EXPECT_FALSE(Con_RankCandidate("volcano", "time"));
    // A single letter is too little to rank by, even where the name starts with it.
    EXPECT_FALSE(Con_RankCandidate("time", "t"));

    // Then by score, by length and by where the match starts.
    const char* const ordered[] = {"time", "timer", "con_time", "uptime", "t_i_m_e", "atxime", "g_tmie", "gtmie"};
    for (size_t i = 1; i < std::size(ordered); ++i) {
        EXPECT_LT(Con_RankCandidate(ordered[i - 1], "time"), Con_RankCandidate(ordered[i], "time")) << ordered[i];
    }
    // Two swapped neighbours count as one edit, not two.
    EXPECT_EQ(Con_EditDistance("abcd", "acbd", 3), 1);
    // All four letters differ, but counting stops at the limit: the result is limit + 1, here 3,
    // and means "too far".
    EXPECT_EQ(Con_EditDistance("abcd", "wxyz", 2), 3);
}

TEST(LineEditing, WorksInWholeCharactersAndStopsWhenFull) {
    EditLine line = {.width = 4};
    // EditLine_TakeCharacter shortens the rest, which ends the loop. The byte FF is not valid
    // UTF-8 and goes in as U+FFFD, three bytes long.
    for (std::string_view rest = "a\xFF\xC3\xA9z"; !rest.empty();)
        EditLine_CharEvent(line, EditLine_TakeCharacter(rest));
    EXPECT_STREQ(line.text, "a\xEF\xBF\xBD\xC3\xA9z");
    EditLine_KeyEvent(line, kKeyLeftArrow);
    // The cursor stands before the z, so this removes both bytes of the accented letter.
    EditLine_CharEvent(line, "\b");
    EditLine_KeyEvent(line, kKeyLeftArrow);
    Key_SetOverwriteMode(true);
    // Overwriting replaces the whole character under the cursor: one byte goes in for the three of
    // U+FFFD.
    EditLine_CharEvent(line, "b");
    Key_SetOverwriteMode(false);
    EXPECT_STREQ(line.text, "abz");

    while (EditLine_Length(line) < 507) EditLine_InsertUtf8(line, "x");
    // At 507 bytes a character of four would make 511 and is refused whole, while one of three
    // still fits and makes 510. No part of a character may be left in the line.
    EXPECT_FALSE(EditLine_InsertUtf8(line, "\xF0\x9F\x98\x80"));
    EXPECT_TRUE(EditLine_InsertUtf8(line, "\xE2\x82\xAC"));
}

/// An open console with characters of 6 by 12 pixels.
class Console : public testing::Test, public TestCore {
protected:
    using TestCore::Run;

    Console() {
        CL_RegisterClientCvars();
        CL_InitInput();
        Con_Init();
        clStatic = {.state = CONN_ACTIVE};
        clVideo.config.videoWidth = 1024;
        clVideo.config.videoHeight = 768;
        // The layout is worked out from the video size, so the size has to be set before this
        // call.
        Con_CheckResize();
        // Half of the 768 pixels, set directly instead of waiting for the console to slide open.
        console.visibleHeight = 384;
        Run("clear; toggleconsole");
    }
    // Runs before TestCore is torn down, so that the next test does not start with the console
    // holding the keys.
    ~Console() override { CL_SetKeyCatcher(0); }

    /// Each key is followed by a drawn frame, as far as the popup is concerned.
    static void Press(int key, const std::vector<int>& held = {}) {
        for (const int modifier : held) CL_KeyEvent(modifier, true, 0);
        CL_KeyEvent(key, true, 0);
        CL_ReleaseAllKeys();
        Con_PopupGeometry();
    }
    // Text arrives as code points, one event for each, as opposed to the key events of Press.
    // Empty text leaves the line alone.
    static void Type(std::string_view text) {
        while (!text.empty()) {
            const DecodedCharacter character = B_DecodeUTF8(text);
            CL_TextInputEvent(static_cast<int>(character.codepoint));
            text.remove_prefix(static_cast<size_t>(character.length));
        }
        Con_PopupGeometry();
    }
    static void Drag(Vec2 from, Vec2 to) {
        // The button event carries no position, so the pointer has to be in place before it.
        Con_PointerMoveTo(static_cast<int>(from.x), static_cast<int>(from.y));
        CL_KeyEvent(kKeyMouse1, true, 0);
        Con_PointerMoveTo(static_cast<int>(to.x), static_cast<int>(to.y));
        CL_KeyEvent(kKeyMouse1, false, 0);
    }
    static std::string Line() { return console.input.text; }
};

TEST_F(Console, EnterFirstCompletesAndThenRuns) {
    Type("con_scroll");
    ASSERT_EQ(console.popup.Count(), 3);
    // The explicit choice is what makes the Enter below complete the line instead of running it.
    Press(kKeyUpArrow);
    Press(kKeyEnter);
    EXPECT_EQ(Line(), "/con_scrollSmoothSpeed");
    Type(" 30");
    Press(kKeyEnter);
    // Enter only queued the command; an empty Run carries it out.
    Run("");
    EXPECT_NE(Run("con_scrollSmoothSpeed").find("30"), std::string::npos);
    EXPECT_EQ(Line(), "");
    Press(kKeyUpArrow);
    EXPECT_EQ(Line(), "/con_scrollSmoothSpeed 30");
}

TEST_F(Console, AnEmptyCommandListsEveryCommandButABlankLineLeavesTheHistoryKeys) {
    Type("echo remembered");
    Press(kKeyEnter);
    Type("   ");
    // Blanks alone open no popup, which leaves the up arrow to the history. The entry comes back
    // with the backslash that was put before it.
    EXPECT_EQ(console.popup.Count(), 0);
    Press(kKeyUpArrow);
    EXPECT_EQ(Line(), "\\echo remembered");

    for (const char* typed : {"/", "echo a;", "echo a; "}) {
        // A fresh line that keeps the width from the layout.
        console.input = {.width = console.input.width};
        Type(typed);
        EXPECT_EQ(console.popup.Count(), CompletionPopup::kMaxCandidates) << typed;
    }
    Press(kKeyTab);
    EXPECT_TRUE(Line().starts_with("echo a; ")) << Line();
    EXPECT_GT(Line().size(), std::string_view("echo a; ").size());
}

TEST_F(Console, AMisspeltNameIsFoundInTheCommandAtTheCursor) {
    Type("echo a; timstamps");
    Press(kKeyTab);
    // The part before the semicolon must survive, and the name is found although an "e" is missing
    // from what was typed.
    EXPECT_EQ(Line(), "echo a; con_timestamps ");
}

TEST_F(Console, EnterRunsAWordThatOnlyHasNearMissesUnlessTheUserChoseOne) {
    // A module's command is unknown here, so only a cvar with a similar name is offered for it.
    Cvar_Get("cg_scaleModelsToBox", "0", 0);
    Type("scalemodels");
    ASSERT_EQ(console.popup.Count(), 1);
    Press(kKeyEnter);
    // The line was emptied because the typed word itself was run; the single candidate was not
    // taken, as nobody had chosen it.
    EXPECT_EQ(Line(), "");
    EXPECT_NE(Run("").find("Unknown command \"scalemodels"), std::string::npos);

    Type("scalemodels");
    Press(kKeyDownArrow);
    Press(kKeyEnter);
    EXPECT_EQ(Line(), "/cg_scaleModelsToBox ");

    console.input = {.width = console.input.width};
    Type("scalemodels");
    // Unlike Enter, Tab takes the candidate without a choice.
    Press(kKeyTab);
    EXPECT_EQ(Line(), "/cg_scaleModelsToBox ");
}

TEST_F(Console, WordsAreSelectedAndReplaced) {
    Type("/echo one two");
    // Moves before "two" without selecting. The next two presses select "one " and "echo ", and
    // the slash stays outside because a word jump stops behind it.
    Press(kKeyLeftArrow, {kKeyCtrl});
    Press(kKeyLeftArrow, {kKeyCtrl, kKeyShift});
    Press(kKeyLeftArrow, {kKeyCtrl, kKeyShift});
    Type("x");
    EXPECT_EQ(Line(), "/xtwo");
}

TEST_F(Console, TextIsDraggedFromTheScrollbackToTheLine) {
    Con_AppendText("alpha beta\ngamma delta\n");
    const float bottom = Con_InputRow().y;
    // Characters are 6 wide and 12 high and the text starts one column in. Column 7 is thus the
    // "b" of beta, two rows above the input; column 6 on the row below is just past "gamma".
    Drag({7 * 6, bottom - 20}, {6 * 6, bottom - 5});
    EXPECT_EQ(Con_ScrollbackSelectionText(), "beta\ngamma");
    // Starts inside the selection, so it moves that text instead of selecting anew. The line break
    // becomes a space in the input line.
    Drag({2 * 6, bottom - 5}, {100, bottom + 5});
    EXPECT_EQ(Line(), "beta gamma");
}

TEST_F(Console, ScrollingStaysPutWhileTextArrives) {
    for (int line = 0; line < 200; ++line) Con_AppendText("text\n");
    Press(kKeyPageUp);
    Con_AppendText("more\n");
    // Page up went back 8 lines and the new text added one below, so a display that stayed where
    // it was is now 9 behind.
    EXPECT_EQ(console.display, console.text.Current() - 9);
    // At x 1020 of 1024 the pointer is on the scroll bar. At its top the display, which names the
    // bottom row, stops where the oldest line still heads a full page.
    Drag({1020, 100}, {1020, 0});
    EXPECT_EQ(console.display, console.layout.pageRows - 1);
    Press(kKeyEnd, {kKeyCtrl});
    EXPECT_EQ(console.display, console.text.Current());
}

TEST_F(Console, DumpsItsTextButNotIntoAProgram) {
    Con_AppendText("[skipnotify]^3kept   \n");
    Run("condump log");
    // The marker, the colour code and the trailing blanks are left out, and a name without an
    // extension gets .txt. The empty first line is the one that printing starts below.
    EXPECT_EQ(ReadFile("log.txt"), "\nkept\n");
    EXPECT_NE(Run("condump log.dll").find("Invalid filename extension"), std::string::npos);
}

TEST_F(Console, EditingKeysLeaveTheLineAsExpected) {
    struct Keystroke {
        int key;
        std::vector<int> held = {};
    };
    // Each case types, presses the keys and types again at the cursor, so the last text shows
    // where the cursor ended. A plain arrow drops a selection and goes to its left or right end:
    // with "cd" selected, left gives "ab xcd".
    const struct {
        const char* typed;
        std::vector<Keystroke> keys;
        const char* typedAfter;
        const char* line;
    } cases[] = {
        // An argument of echo has no candidates, so no popup takes these keys.
        {"echo abc", {{kKeyHome}}, "x", "xecho abc"},
        {"echo abc", {{kKeyHome}, {kKeyDelete}}, "", "cho abc"},
        {"echo abc", {{kKeyDelete}}, "", "echo abc"},
        {"h\xC3\xA9llo", {{kKeyLeftArrow}, {kKeyLeftArrow}, {kKeyLeftArrow}, {kKeyBackspace}}, "", "hllo"},
        {"h\xC3\xA9llo", {{kKeyHome}, {kKeyRightArrow}, {kKeyRightArrow}}, "-", "h\xC3\xA9-llo"},
        {"echo \xC3\xA9tat",
         {{kKeyLeftArrow}, {kKeyLeftArrow}, {kKeyLeftArrow}, {kKeyLeftArrow}, {kKeyInsert}},
         "E",
         "echo Etat"},
        {"/map q3dm1", {{kKeyLeftArrow, {kKeyCtrl}}, {kKeyLeftArrow, {kKeyCtrl}}}, "x", "/xmap q3dm1"},
        // From the very start there is nowhere further left to go.
        {"/map q3dm1", {{kKeyHome}, {kKeyLeftArrow, {kKeyCtrl}}}, "x", "x/map q3dm1"},
        {"ab cd", {{kKeyRightArrow, {kKeyCtrl}}, {kKeyLeftArrow, {kKeyCtrl}}}, "x", "ab xcd"},
        {"ab cd", {{kKeyHome, {kKeyShift}}}, "x", "x"},
        {"ab cd", {{kKeyLeftArrow, {kKeyShift}}, {kKeyLeftArrow, {kKeyShift}}, {kKeyLeftArrow}}, "x", "ab xcd"},
        {"ab cd", {{kKeyLeftArrow, {kKeyShift}}, {kKeyRightArrow}}, "x", "ab cdx"},
        {"ab cd", {{'A', {kKeyCtrl}}, {kKeyBackspace}}, "", ""},
        {"ab cd", {{'a', {kKeyCtrl}}, {'x', {kKeyCtrl}}}, "", ""},
        {"ab cd", {{kKeyLeftArrow}, {kKeyLeftArrow, {kKeyCtrl, kKeyShift}}, {kKeyDelete}}, "", "ab d"},
    };
    for (const auto& test : cases) {
        console.input = {.width = console.input.width};
        // A selection left by the case before would otherwise be replaced by the typed text.
        console.inputAnchor = kNoAnchor;
        Type(test.typed);
        for (const Keystroke& keystroke : test.keys) Press(keystroke.key, keystroke.held);
        Type(test.typedAfter);
        // One case presses Insert, and that mode is not part of the input line that gets reset.
        Key_SetOverwriteMode(false);
        EXPECT_EQ(Line(), test.line) << test.typed;
    }
}

TEST_F(Console, TheRankedPassKeepsTheBestSixtyFourInTheirOrder) {
    for (int i = 0; i < 100; ++i) Cvar_Get(("a_fuzzy_" + std::to_string(100 + i)).c_str(), "0", 0);
    // Registered last but expected first, as the shorter match. With it 101 names match; 64 are
    // kept, so candidate 63 is the 63rd of the others, a_fuzzy_162.
    Cvar_Get("fuzzy", "0", 0);
    Type("fzzy");
    ASSERT_EQ(console.popup.Count(), 64);
    EXPECT_EQ(console.popup.Candidate(0), "fuzzy");
    EXPECT_EQ(console.popup.Candidate(1), "a_fuzzy_100");
    EXPECT_EQ(console.popup.Candidate(63), "a_fuzzy_162");
    Press(kKeyPageDown);
    EXPECT_EQ(console.popup.Selected(), 8);
    Press(kKeyEnd);
    // Down from the last candidate wraps round to the first.
    Press(kKeyDownArrow);
    EXPECT_EQ(console.popup.Selected(), 0);

    // The cursor is now in an argument of an unknown command, for which there is nothing to offer.
    Type(" x");
    EXPECT_EQ(console.popup.Count(), 0);
}

TEST_F(Console, TheDrawnLineEasesTowardTheDisplayedOne) {
    for (int line = 0; line < 200; ++line) Con_AppendText("text\n");
    clStatic.realFrameTime = 50;
    Run("con_scrollSmoothSpeed 100");
    // Starts at rest, so that the whole distance comes from the key press.
    console.smoothDisplay = static_cast<float>(console.display);
    Press(kKeyPageUp, {kKeyCtrl});
    const auto target = static_cast<float>(console.display);
    const float start = console.smoothDisplay;
    ASSERT_EQ(start - target, console.layout.pageRows - 2);

    Con_RunConsole();
    // 100 lines a second over a frame of 50 ms make 5 lines.
    EXPECT_FLOAT_EQ(console.smoothDisplay, start - 5);
    // Seven frames could travel 35 lines, more than the rows that fit in 384 pixels. The drawn
    // line has to stop at the target and not run past it.
    for (int frame = 0; frame < 6; ++frame) Con_RunConsole();
    EXPECT_FLOAT_EQ(console.smoothDisplay, target);

    Run("con_scrollSmooth 0");
    Press(kKeyPageDown, {kKeyCtrl});
    EXPECT_EQ(console.smoothDisplay, static_cast<float>(console.display));
}

TEST_F(Console, ALayoutChangeReflowsTheTextAndKeepsThePointerOnThePanel) {
    Con_AppendText((std::string(100, 'x') + "\ntail\n").c_str());
    EXPECT_EQ(console.text.Width(), Scrollback::kWidestLine);
    Con_PointerMoveTo(1000, 100);

    Run("con_scale 4");
    Con_CheckResize();
    // Characters are now 24 wide: 1024 / 24 is 42, less 2 is 40 columns. The long line is cut to
    // that, and the other 60 characters are gone.
    EXPECT_EQ(console.text.Width(), 1024 / 24 - 2);
    EXPECT_EQ(AllOf(console.text), "\n" + std::string(40, 'x') + "\ntail");
    EXPECT_FALSE(conCvars.scale->modified);

    const float bias = std::exchange(clVideo.biasX, 128.0f);
    Run("con_screenExtents 1");
    Con_CheckResize();
    EXPECT_EQ(console.layout.left, 128);
    // The pointer was at 1000 and is pulled back to the last pixel of the narrower panel, 895.
    EXPECT_EQ(console.pointer->x, 1024 - 128 - 1);
    clVideo.biasX = bias;
}

TEST_F(Console, ALineThatSetsASecretIsNeitherRememberedNorLogged) {
    // With the popup on, Enter might complete a name instead of running the line.
    Run("con_completionPopup 0; logfile 2");
    for (const char* line : {"echo hello", "set rconPassword hunter2", "seta my_secret hunter3"}) {
        // The name alone says nothing here; the private flag must exist before the line is
        // entered.
        if (B_HasPrefix(line, "seta")) Cvar_Get("my_secret", "", kCvarPrivate);
        Type(line);
        Press(kKeyEnter);
        Run("");
    }
    EXPECT_EQ(ReadFile("b3history"), "\\echo hello\n");
    const std::optional<std::string> log = ReadFile("bconsole.log");
    ASSERT_TRUE(log);
    // Shows that the log was being written, without which the check below would prove nothing.
    EXPECT_NE(log->find("]\\echo hello"), std::string::npos);
    EXPECT_EQ(log->find("hunter"), std::string::npos);
}

/// A renderer with a monospaced face whose glyphs advance by a whole number of pixels, as the glyph atlas's do, and
/// which remembers the size that it last drew at.
struct MonospacedRenderer {
    /// Of the sample's monospaced face, by its own line metrics.
    static constexpr float kAdvancePerSize = 0.517f;
    // Static because the renderer table holds plain function pointers, and a lambda with a capture
    // does not convert to one.
    static inline float drawnSize = 0;

    // Rounded to whole pixels: a size of 12 gives 6.204 and advances by 6. Several sizes therefore
    // share one advance.
    static float Advance(float size) { return std::round(kAdvancePerSize * size); }

    MonospacedRenderer() {
        SCR_MarkUninitialized();
        clRenderer.RE_SetDrawColor = [](const float*) {};
        clRenderer.RE_GetTTFMetrics = [](int, float size, float*, float*, float* height) {
            *height = size;
            return true;
        };
        clRenderer.RE_DrawTTFText = [](int, int, const char*, int, float size, int, float*, bool) { drawnSize = size; };
        clRenderer.RE_MeasureTTFText = [](const char* text, const char* end, int, float size, int, TextBounds* bounds) {
            // Without an end the text runs to its terminator. Bytes are counted as characters,
            // which holds for ASCII.
            const auto count = static_cast<float>(end ? end - text : static_cast<std::ptrdiff_t>(std::strlen(text)));
            *bounds = {.minX = 0, .minY = -size, .maxX = count * Advance(size), .maxY = 0, .ascent = size};
        };
    }
    ~MonospacedRenderer() {
        // Takes the lambdas out of the global table again.
        clRenderer = {};
        SCR_MarkUninitialized();
    }
};

// The selection, the cursor and the right-aligned version and clock are placed by columns: the text must keep to them.
TEST(ConsolePainter, TrueTypeCharactersAreOneColumnWide) {
    const MonospacedRenderer renderer;
    for (const float scale : {0.35f, 0.47f, 0.5f, 1.0f, 2.0f}) {
        // Built after the renderer, so that it measures with the functions installed above.
        const ConsolePainter painter(ConsoleMetrics::AtScale(scale));
        painter.Text({0, 0}, "Zarn", kColorWhite);
        EXPECT_EQ(MonospacedRenderer::Advance(MonospacedRenderer::drawnSize), painter.CharWidth()) << scale;
    }
}

}  // namespace

/*
 * Sets up a window size or some game state, calls a HUD drawing or measuring function and compares
 * the outcome with expected numbers. HudEngine collects the texts and pictures in the order they
 * are drawn, so a test that reads them by index has to clear the list or count on from earlier
 * draws. The functions under test read the globals cg and cgs, the cvars and the current
 * widescreen alignment, which therefore have to be set before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "game/client/hud/commands/commands.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/frame/frame.h"
#include "game/client/hud/panels.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/bitmap_font.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "tests/unit/game/client/hud/hud_engine.h"

namespace {

struct PlacementCase {
    int width, height;
    float scale, xBias, yBias, left, right, top, bottom;
    float originByMode[4];  ///< The pixel x of virtual x 0 in each widescreen alignment.
};

TEST(VirtualScreen, KeepsFourByThreeInTheMiddleAndTheEdgesWithinReach) {
    // The scale is the smaller of width / 640 and height / 480, and the space left over is split
    // between two sides. 1920x1080 gives min(3, 2.25) = 2.25, a bias of (1920 - 640 * 2.25) / 2 =
    // 240 pixels and a left edge of -240 / 2.25 = -106.667 units. 1280x1024 is the tall case, with
    // 32 spare pixels, or 16 units, above and below.
    constexpr PlacementCase kCases[] = {
        {640, 480, 1, 0, 0, 0, 640, 0, 480, {0, 0, 0, 0}},
        {1920, 1080, 2.25f, 240, 0, -106.667f, 746.667f, 0, 480, {240, 0, 240, 480}},
        {1280, 1024, 2, 0, 32, 0, 640, -16, 496, {0, 0, 0, 0}},
        {1024, 768, 1.6f, 0, 0, 0, 640, 0, 480, {0, 0, 0, 0}},
    };
    HudEngine engine;
    for (const PlacementCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        engine.Resize(c.width, c.height);
        const ScreenPlacement& screen = cgs.screen;
        EXPECT_FLOAT_EQ(screen.xScale, c.scale);
        EXPECT_FLOAT_EQ(screen.yScale, c.scale);
        EXPECT_NEAR(screen.xBias, c.xBias, 1e-3);
        EXPECT_NEAR(screen.yBias, c.yBias, 1e-3);
        EXPECT_NEAR(screen.left, c.left, 1e-2);
        EXPECT_NEAR(screen.right, c.right, 1e-2);
        EXPECT_NEAR(screen.top, c.top, 1e-2);
        EXPECT_NEAR(screen.bottom, c.bottom, 1e-2);
        for (int mode = 0; mode < 4; ++mode) {
            CG_SetWidescreenAlignment(mode);
            // CG_VirtualToScreen converts its arguments in place, so every mode needs fresh
            // values. The mode moves x alone; y keeps the same bias in all four.
            float x = 0, y = 10, w = 2, h = 2;
            CG_VirtualToScreen(x, y, w, h);
            EXPECT_NEAR(x, c.originByMode[mode], 1e-3) << "mode " << mode;
            EXPECT_NEAR(y, 10 * c.scale + c.yBias, 1e-3);
            EXPECT_FLOAT_EQ(w, 2 * c.scale);
        }
    }
    EXPECT_EQ(CG_SetWidescreenAlignment(7), kWidescreenRight);
    EXPECT_EQ(CG_SetWidescreenAlignment(kWidescreenDefault), kWidescreenDefault);
}

TEST(VirtualScreen, WideScreenEdgesMeetTheWindowEdges) {
    HudEngine engine(1920, 1080);
    CG_SetWidescreenAlignment(kWidescreenDefault);
    // The span is 853.333 units: -106.667 * 2.25 + 240 = 0, and 853.333 * 2.25 = 1920.
    float x = cgs.screen.left, y = 0, w = cgs.screen.right - cgs.screen.left, h = 480;
    CG_VirtualToScreen(x, y, w, h);
    EXPECT_NEAR(x, 0, 1e-2);
    EXPECT_NEAR(x + w, 1920, 1e-2);
    EXPECT_NEAR(h, 1080, 1e-2);
}

TEST(StyledText, SizeFollowsTheWindowAndOnlyStylesThreeAndSixCastAShadow) {
    HudEngine engine(1920, 1080);
    CG_SetWidescreenAlignment(kWidescreenDefault);
    const Color translucent = {1, 1, 1, 0.5f};
    CG_DrawStyledText(10, 20, 0.5f, translucent, "deep", kHudTextDeepShadow);
    // The shadow comes first in the list because the text has to be drawn over it.
    ASSERT_EQ(engine.texts.size(), 2u);
    const HudEngine::Text& shadow = engine.texts[0];
    const HudEngine::Text& main = engine.texts[1];
    EXPECT_FLOAT_EQ(main.size, 67.5f);
    EXPECT_FLOAT_EQ(main.x, 10 * 2.25f + 240);
    EXPECT_FLOAT_EQ(shadow.x - main.x, 2 * 2.25f);
    EXPECT_FLOAT_EQ(shadow.y - main.y, 2 * 2.25f);
    EXPECT_TRUE(shadow.forceColour);
    EXPECT_FALSE(main.forceColour);
    EXPECT_FLOAT_EQ(shadow.colour.a, 0.5f);
    EXPECT_FLOAT_EQ(shadow.colour.r, 0);

    engine.texts.clear();
    CG_DrawStyledText(10, 20, 0.5f, kColorWhite, "plain", 4);
    CG_DrawStyledText(10, 20, 0.5f, kColorWhite, "light", kHudTextShadow);
    // Style 4 adds one text and the light shadow two, so index 1 is the shadow and 2 the text
    // above it. They lie one unit apart, half the distance of the deep shadow.
    ASSERT_EQ(engine.texts.size(), 3u);
    EXPECT_FLOAT_EQ(engine.texts[1].x - engine.texts[2].x, 2.25f);

    engine.Resize(640, 480);
    engine.texts.clear();
    CG_DrawStyledText(0, 0, 0.5f, kColorWhite, "small", kHudTextPlain);
    ASSERT_EQ(engine.texts.size(), 1u);
    EXPECT_FLOAT_EQ(engine.texts[0].size, 30);
}

TEST(StyledText, MeasuresInVirtualUnitsAndLeavesEmptyTextsToItself) {
    HudEngine engine(1280, 960);
    // Text of scale 0.5 on 960 lines is 60 pixels tall, so each glyph is 30 pixels or 15 units wide.
    EXPECT_EQ(CG_WidthOfText("abcd", 0.5f), 60);
    EXPECT_EQ(CG_WidthOfText("abcd", 0.5f, 2), 30);
    EXPECT_EQ(CG_HeightOfText("abcd", kHudFontSans, 0.5f), 30);
    EXPECT_EQ(CG_WidthOfText("", 0.5f), 0);
    EXPECT_EQ(CG_WidthOfText(nullptr, 0.5f), 0);
    EXPECT_EQ(CG_WidthOfText("abcd", -1), 0);
    // Mode 1 centres on x, 100 - 60 / 2 = 70; mode 2 ends at x, 100 - 60 = 40; mode 0 starts
    // there.
    EXPECT_FLOAT_EQ(CG_AlignedX(100, "abcd", 0.5f, 1), 70);
    EXPECT_FLOAT_EQ(CG_AlignedX(100, "abcd", 0.5f, 2), 40);
    EXPECT_FLOAT_EQ(CG_AlignedX(100, "abcd", 0.5f, 0), 100);
}

TEST(KeptTextSize, FollowsTheTextTheScaleAndTheScreen) {
    HudEngine engine(1280, 960);
    KeptTextSize kept;
    // A writable array lets the text change while its address stays the same; comparing pointers
    // alone would return the old width of 60.
    char label[] = "abcd";
    EXPECT_EQ(kept.WidthOf(label, 0.5f), 60);
    // The same place may show another text from the same buffer.
    label[2] = '\0';
    EXPECT_EQ(kept.WidthOf(label, 0.5f), 30);
    EXPECT_EQ(kept.WidthOf(label, 0.25f), CG_WidthOfText(label, 0.25f));
    // A screen taller than four by three has larger text for its width.
    engine.Resize(1280, 1024);
    // The size follows the 1024 lines: 0.25 * 60 * 1024 / 480 = 32 pixels, so two glyphs of 16
    // pixels make 16 units at a scale of 2. On 960 lines the width was 15, which a size kept
    // across the resize would still give.
    EXPECT_EQ(kept.WidthOf(label, 0.25f), 16);
    EXPECT_EQ(kept.WidthOf("", 0.5f), 0);
    EXPECT_EQ(kept.HeightOf(label, 0.25f), CG_HeightOfHudText(label, 0.25f));
    const char* const longer = "a text longer than the forty bytes that are kept";
    EXPECT_EQ(kept.WidthOf(longer, 0.5f), CG_WidthOfText(longer, 0.5f));
}

TEST(DemoControls, ClockTellsMinutesSecondsAndThousandthsEitherSideOfTheEntry) {
    HudEngine engine;
    cg.demoPlayback = true;
    cg_drawDemoHUD.integer = 1;
    cg.time = 0;
    // Stamped while cg.time is 0, so that each time below is also the time since entry.
    CG_StampEntryTime();
    constexpr int kTimes[] = {0, 7, 999, 1000, 9999, 59999, 60000, 61001, 600000, 3599999, -1, -1000, -60001, INT_MAX};
    for (const int time : kTimes) {
        cg.time = time;
        engine.texts.clear();
        CG_DrawDemoControls();
        // The sign comes off first, since % keeps it in C++: -60001 becomes 60001 and reads
        // -1:00.001.
        const int magnitude = time < 0 ? -time : time;
        char wanted[32];
        std::snprintf(wanted, sizeof wanted, "%s%d:%02d.%03d", time < 0 ? "-" : "", magnitude / 60000,
                      magnitude % 60000 / 1000, magnitude % 1000);
        ASSERT_FALSE(engine.ReadableTexts().empty());
        EXPECT_EQ(engine.ReadableTexts().front(), wanted) << time;
    }
    cg.demoPlayback = false;
    cg.time = 0;
}

TEST(BigCharText, RightAlignedTextEndsAtItsXEvenAtTheScreensEdge) {
    HudEngine engine(1280, 720);
    // The right edge of a 16:9 screen: 746.67 units, which is pixel 1280.
    const float edge = cgs.screen.right;
    // At a scale of 1.5 the text ends at 1280 - 6 = 1274, and six characters of 24 pixels put its
    // start at 1130. The 0 ahead of the flag sets no character limit.
    CG_DrawBigCharString(edge - 4, 0, "time:1", kColorWhite, 16, 16, 0, kBigCharRightAligned);
    ASSERT_EQ(engine.pictures.size(), 6u);
    EXPECT_NEAR(engine.pictures.back().x + engine.pictures.back().width, 1280 - 4 * 1.5f, 1e-2);
    EXPECT_NEAR(engine.pictures.front().x, 1274 - 6 * 16 * 1.5f, 1e-2);

    // A limit counts characters, not the colour codes between them.
    engine.pictures.clear();
    CG_DrawBigCharString(0, 0, "^1ab^2cd", kColorWhite, 16, 16, 3, 0);
    EXPECT_EQ(engine.pictures.size(), 3u);
}

TEST(FadeColour, HoldsThenFadesOverTheLastFifthOfASecond) {
    HudEngine engine;
    cg.time = 10000;
    // At a start of 9000 exactly 1000 milliseconds have passed, which is already too late for a
    // colour. From 9100 there are 100 left of a 200 millisecond fade, hence 0.5 below.
    EXPECT_EQ(CG_FadeColour(0, 1000), nullptr);
    EXPECT_EQ(CG_FadeColour(9000, 1000), nullptr);
    ASSERT_NE(CG_FadeColour(9500, 1000), nullptr);
    EXPECT_FLOAT_EQ(CG_FadeColour(9500, 1000)->a, 1);
    EXPECT_FLOAT_EQ(CG_FadeColour(9100, 1000)->a, 0.5f);
}

TEST(FullscreenPicture, CropsAWidePictureToANarrowScreen) {
    HudEngine engine(640, 480);
    CG_DrawFullscreenPicture(1);
    ASSERT_EQ(engine.pictures.size(), 1u);
    // A 4:3 window shows 0.75 of the width of a 16:9 picture, and the rest is cut equally from
    // both sides, 0.125 each.
    EXPECT_NEAR(engine.pictures[0].s0, 0.125f, 1e-4);
    EXPECT_NEAR(engine.pictures[0].s1, 0.875f, 1e-4);
    engine.Resize(1920, 1080);
    CG_DrawFullscreenPicture(1);
    EXPECT_NEAR(engine.pictures[1].s0, 0, 1e-4);
    EXPECT_FLOAT_EQ(engine.pictures[1].width, 1920);
}

TEST(CornerInfo, TheAttackersNameEndsUnderTheHeadInItsOwnFont) {
    HudEngine engine;
    SnapshotRecord snapshot{};
    // cg holds a pointer to this local record, so it has to be cleared before the test returns.
    cg.snap = &snapshot;
    cg.time = 20000;
    cg.attackerTime = cg.time - 100;
    cg.predicted.stats[kStatHealth] = 100;
    constexpr int kAttacker = 3;
    cg.predicted.persistant[kPersistLastAttacker] = kAttacker;
    SetTestConfigstring(kConfigPlayers + kAttacker, "n\\Visor");
    cg_drawAttacker.integer = 1;

    CG_DrawCornerInfo(kStereoCenter);
    const auto name = std::ranges::find(engine.texts, std::string("Visor"), &HudEngine::Text::text);
    ASSERT_NE(name, engine.texts.end());
    // The name is drawn in the narrower font, and measured in it: it ends at 630 on a 640 x 480 window.
    EXPECT_NEAR(name->x + 5 * name->size / 4, 630, 1);

    cg_drawAttacker.integer = 0;
    cg.snap = nullptr;
    cg.time = 0;
}

}  // namespace

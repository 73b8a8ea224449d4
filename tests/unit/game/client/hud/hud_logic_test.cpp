/*
 * Checks the HUD's separate pieces without running whole frames. Parsing and list functions are
 * called directly with tables of cases; the weapon bar, chat and match clock draw into a
 * HudEngine, and the tests judge the pictures and texts it recorded. The inputs are globals: cg,
 * cgs, weaponInfos and the cvars. Building a HudEngine clears the client state, so the fixtures
 * fill in theirs afterwards, and they undo what would outlive a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/client/hud/chat/chat.h"
#include "game/client/hud/clock/clock.h"
#include "game/client/hud/clock/config_numbers.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/weapon_bar/weapon_bar.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"
#include "tests/unit/game/client/hud/hud_engine.h"

namespace {

TEST(ConfigNumbers, LooseAllowsTrailingBlanksAndStrictNothing) {
    struct Case {
        const char* text;
        std::optional<int> loose, strict;
    };
    // An empty text counts as 0 in both forms, and {} means refused. The last two rows sit on
    // either side of the largest int: one more is refused, not wrapped round.
    const Case kCases[] = {
        {"", 0, 0},
        {"42", 42, 42},
        {"-1", -1, -1},
        {"+7", 7, 7},
        {"42 \t\n", 42, {}},
        {"42x", {}, {}},
        {"x", {}, {}},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", {}, {}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(CG_ParseIntegerLoose(c.text), c.loose) << c.text;
        EXPECT_EQ(CG_ParseIntegerStrict(c.text), c.strict) << c.text;
    }
    // A key that is absent gives an empty text, which reads as 0 like the first row above.
    EXPECT_EQ(CG_InfoIntegerStrict("\\a\\5", "b"), 0);
    EXPECT_EQ(CG_InfoIntegerStrict("\\a\\5", "a"), 5);
}

TEST(WeaponNames, NumbersAndShortNames) {
    // 0 stands for no weapon. 14 is the last one, so 15 and 12345 give 0. Unlike the parsers
    // above, this one accepts leading digits with something after them: "3x" is 3.
    const std::pair<const char*, int> kNumbers[] = {{"5", 5},   {"+5", 5}, {"  7", 7}, {"14", 14},  {"15", 0},
                                                    {"abc", 0}, {"", 0},   {"3x", 3},  {"12345", 0}};
    for (const auto& [text, weapon] : kNumbers) EXPECT_EQ(CG_ParseWeaponNumber(text), weapon) << text;
    EXPECT_EQ(CG_WeaponFromShortName("RL"), kWeaponRocketLauncher);
    EXPECT_EQ(CG_WeaponFromShortName("hmg"), kWeaponHeavyMachineGun);
    EXPECT_EQ(CG_WeaponFromShortName("bfg"), kWeaponNone);
}

// Stands in for loading the icons. The railgun's fails, which must take the weapon off the list
// even when the player owns it.
bool EveryIconButTheRailgunsLoads(int weapon, bool) { return weapon != kWeaponRailgun; }

TEST(WeaponBar, ListsOwnedWeaponsInOrderAndOthersOnlyWhenAskedFor) {
    const int owned = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponShotgun) | WeaponBit(kWeaponRailgun) |
                      WeaponBit(kWeaponMachineGun);
    const auto weapons = [](const WeaponBarList& list) {
        std::vector<std::pair<int, bool>> out;
        for (const WeaponBarEntry& entry : list) out.emplace_back(entry.weapon, entry.owned);
        return out;
    };
    // Of the four owned weapons the gauntlet has no place in the bar and the railgun has no icon,
    // which leaves two, in bar order.
    EXPECT_EQ(weapons(CG_WeaponBarList(owned, false, EveryIconButTheRailgunsLoads)),
              (std::vector<std::pair<int, bool>>{{kWeaponMachineGun, true}, {kWeaponShotgun, true}}));
    const WeaponBarList full = CG_WeaponBarList(owned, true, EveryIconButTheRailgunsLoads);
    // Fourteen weapons, less the gauntlet and the railgun without its icon. The heavy machine gun
    // comes last.
    ASSERT_EQ(full.size(), 12u);
    EXPECT_EQ(full[0].weapon, kWeaponMachineGun);
    EXPECT_EQ(full[2].weapon, kWeaponGrenadeLauncher);
    EXPECT_FALSE(full[2].owned);
    EXPECT_EQ(full[11].weapon, kWeaponHeavyMachineGun);
}

TEST(WeaponBar, AmmoColourWarnsOfLowAndEmptyAsThePlayerChose) {
    HudEngine engine;
    cg_lowAmmoWarningPercentile.value = 0.2f;
    struct Case {
        int warning;
        AmmoShown shown;
        Color colour;
    };
    constexpr Color kYellow = {1, 0.8f, 0.2f, 1};
    // Setting 2 warns of low and empty ammunition, 1 of empty only, and 0 of neither. At a
    // fraction of 0.2, three shells are low and five are not, so three are yellow under 2 but
    // white under 1. The two flags change only the alpha: an empty weapon goes from 0.8 to 0.6 to
    // 0.4.
    const Case kCases[] = {
        {2, {kWeaponShotgun, 3, true, false}, kYellow},         {1, {kWeaponShotgun, 3, true, false}, kColorWhite},
        {2, {kWeaponShotgun, 5, true, false}, kColorWhite},     {1, {kWeaponShotgun, 0, true, false}, {1, 0, 0, 0.8f}},
        {0, {kWeaponShotgun, 0, true, false}, kColorWhite},     {1, {kWeaponShotgun, 0, true, true}, {1, 0, 0, 0.6f}},
        {1, {kWeaponShotgun, 0, false, true}, {1, 0, 0, 0.4f}}, {2, {kWeaponShotgun, 20, false, true}, {1, 1, 1, 0.6f}},
    };
    for (const Case& c : kCases) {
        cg_lowAmmoWeaponBarWarning.integer = c.warning;
        const Color colour = CG_WeaponBarAmmoColour(c.shown);
        // Names the case in a failure message, which would otherwise show only two numbers of one
        // channel.
        SCOPED_TRACE(testing::Message() << "warning " << c.warning << " ammo " << c.shown.ammo);
        EXPECT_FLOAT_EQ(colour.r, c.colour.r);
        EXPECT_FLOAT_EQ(colour.g, c.colour.g);
        EXPECT_FLOAT_EQ(colour.b, c.colour.b);
        EXPECT_FLOAT_EQ(colour.a, c.colour.a);
    }
}

/// A player in the game who owns every weapon, the grappling hook with unlimited ammunition, and has the railgun
/// selected.
class WeaponBarOnScreen : public testing::Test {
protected:
    // The engine does not record which shader a picture used, so the tests tell pictures apart by
    // shape: icons are square and the selection box is wide.
    static constexpr ShaderHandle kIcon = 1, kBox = 2, kUnlimited = 3;

    WeaponBarOnScreen() {
        for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
            weaponInfos[weapon].registered = true;
            weaponInfos[weapon].gunIcon = kIcon;
            snapshot.player.stats[kStatWeapons] |= WeaponBit(weapon);
            // The hook draws an icon in place of a number, so it adds no text.
            snapshot.player.ammo[weapon] = weapon == kWeaponHook ? kUnlimitedAmmo : 150;
        }
        cgs.media.weaponBarHighlight = kBox;
        cgs.media.unlimitedAmmoIcon = kUnlimited;
        // Points into this fixture, so the destructor has to reset it before the snapshot goes
        // away.
        cg.snap = &snapshot;
        cg.predicted.stats[kStatHealth] = 100;
        cg.selectedWeapon = kWeaponRailgun;
        cg_drawWeaponSelect.integer = 1;
        cg_drawFullWeaponBar.integer = 0;
    }
    ~WeaponBarOnScreen() override {
        cg.snap = nullptr;
        // This table is global; left filled, it would show its icons as registered to later tests.
        weaponInfos = {};
    }

    void Draw(int layout) {
        cg_weaponBar.integer = layout;
        engine.pictures.clear();
        engine.texts.clear();
        CG_DrawWeaponBar();
    }
    /// The selection box, the one picture of its width.
    const HudEngine::Picture& Box() const {
        for (const HudEngine::Picture& picture : engine.pictures) {
            // Wider than twice its height, which no square icon can be.
            if (picture.width > 2 * picture.height) return picture;
        }
        // A recorded failure does not end the function, so it still has to return some picture.
        ADD_FAILURE() << "no selection box";
        return engine.pictures.front();
    }

    HudEngine engine;
    SnapshotRecord snapshot{};
};

TEST_F(WeaponBarOnScreen, EveryLayoutStaysWhollyOnScreenAndTheColumnsHugTheirEdges) {
    enum { kLeftColumn = 1, kRightColumn, kBottomRow };
    // Shapes from 5:4 to wider than 16:9, so that both tall and very wide windows are covered.
    constexpr std::pair<int, int> kScreens[] = {{640, 480},  {1024, 768},  {1280, 1024}, {1280, 800},
                                                {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const auto& [width, height] : kScreens) {
        engine.Resize(width, height);
        // Pixels for each virtual unit. The edge checks below allow two units, which at 1280 x 720
        // is 2 x 1.5 = 3 pixels.
        const float scale = cgs.screen.xScale;
        for (const int layout : {kLeftColumn, kRightColumn, kBottomRow}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " layout " << layout);
            Draw(layout);
            ASSERT_EQ(engine.texts.size(), 12u) << "every weapon but the hook shows its count";
            for (const HudEngine::Picture& picture : engine.pictures) {
                EXPECT_GE(picture.x, 0);
                EXPECT_LE(picture.x + picture.width, static_cast<float>(width));
            }
            for (const HudEngine::Text& text : engine.texts) {
                EXPECT_GE(text.x, 0) << text.text;
                // The engine measures each character of the normal font as half the size, so a
                // count of "150" is one and a half sizes wide.
                EXPECT_LE(text.x + static_cast<float>(text.text.size()) * text.size / 2, static_cast<float>(width))
                    << text.text;
            }
            const HudEngine::Picture& box = Box();
            if (layout == kLeftColumn) {
                // Measured from the window's edge, not from that of the centred 4:3 area, which at
                // 1280 x 720 begins 160 pixels in.
                EXPECT_LE(box.x, 2 * scale) << "at the screen's own left edge";
            }
            if (layout == kRightColumn) {
                EXPECT_GE(box.x + box.width, static_cast<float>(width) - 2 * scale) << "at its own right edge";
            }
        }
    }
}

TEST_F(WeaponBarOnScreen, TheBottomRowClosesUpOnlyWhenItWouldNotFit) {
    engine.Resize(1280, 720);
    Draw(3);
    // The icons, the first two of which are the machine gun's and the shotgun's.
    const auto iconXs = [this] {
        std::vector<float> xs;
        for (const HudEngine::Picture& picture : engine.pictures) {
            if (picture.width == picture.height) xs.push_back(picture.x);
        }
        return xs;
    };
    // Thirteen weapons fit a wide screen at the usual step, centred on its middle.
    constexpr float kWideScale = 1.5f, kWideBias = 160, kStep = 55;
    std::vector<float> wide = iconXs();
    ASSERT_GE(wide.size(), 2u);
    // Thirteen steps of 55 make 715 units, so the row starts at 320 - 357.5 = -37.5. That is -37.5
    // x 1.5 + 160 = 103.75 pixels: outside the 4:3 area, yet still on the screen.
    EXPECT_FLOAT_EQ(wide[0], (320 - 13 * kStep / 2) * kWideScale + kWideBias);
    EXPECT_FLOAT_EQ(wide[1] - wide[0], kStep * kWideScale);

    engine.Resize(640, 480);
    Draw(3);
    std::vector<float> narrow = iconXs();
    ASSERT_GE(narrow.size(), 2u);
    // The same 715 units do not fit in 640, so the step has to shrink.
    EXPECT_LT(narrow[1] - narrow[0], kStep);
    // Two weapons need only 110 units, which fit at the full step.
    snapshot.player.stats[kStatWeapons] = WeaponBit(kWeaponMachineGun) | WeaponBit(kWeaponShotgun);
    Draw(3);
    narrow = iconXs();
    ASSERT_EQ(narrow.size(), 2u);
    EXPECT_FLOAT_EQ(narrow[1] - narrow[0], kStep) << "a short row keeps its step on a 4:3 screen too";
}

/// The classic strip shows every weapon that the player owns, the gauntlet and the hook among them: fourteen.
TEST_F(WeaponBarOnScreen, TheClassicStripStaysWhollyOnScreenAndClosesUpOnlyWhenItWouldNotFit) {
    constexpr int kRow = -2, kColumn = -3;  ///< Negative: shown in full, without fading out.
    constexpr ShaderHandle kFrame = 4;
    constexpr float kStep = 40;
    cgs.media.selectionFrame = kFrame;
    // The strip takes weapons and ammunition from the predicted player, while the fixture filled
    // only the snapshot's.
    cg.predicted.stats[kStatWeapons] = snapshot.player.stats[kStatWeapons];
    std::ranges::copy(snapshot.player.ammo, cg.predicted.ammo);
    const auto drawStrip = [this](int setting) {
        cg_drawWeaponSelect.integer = setting;
        engine.pictures.clear();
        engine.texts.clear();
        CG_DrawWeaponBar();
    };
    const auto iconYs = [this] {
        std::vector<float> ys;
        for (const HudEngine::Picture& picture : engine.pictures) {
            // Keeps the square pictures wider than 16 units, so that smaller squares are not taken
            // for weapon icons.
            if (picture.width == picture.height && picture.width > 16 * cgs.screen.xScale) ys.push_back(picture.y);
        }
        return ys;
    };
    constexpr std::pair<int, int> kScreens[] = {{640, 480},  {1024, 768},  {1280, 1024}, {1280, 800},
                                                {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const auto& [width, height] : kScreens) {
        engine.Resize(width, height);
        for (const int setting : {kRow, kColumn}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " setting " << setting);
            drawStrip(setting);
            ASSERT_FALSE(engine.pictures.empty());
            for (const HudEngine::Picture& picture : engine.pictures) {
                // Checks both directions, since the row could run off the sides and the column off
                // the top or bottom.
                EXPECT_GE(picture.x, 0);
                EXPECT_GE(picture.y, 0);
                EXPECT_LE(picture.x + picture.width, static_cast<float>(width));
                EXPECT_LE(picture.y + picture.height, static_cast<float>(height));
            }
        }
    }

    engine.Resize(640, 480);
    drawStrip(kColumn);
    std::vector<float> ys = iconYs();
    ASSERT_GE(ys.size(), 2u);
    // Fourteen steps of 40 would be 560 units, more than the 480 of the screen's height.
    EXPECT_LT(ys[1] - ys[0], kStep) << "fourteen weapons close up on a 4:3 screen";
    cg.predicted.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponMachineGun);
    drawStrip(kColumn);
    ys = iconYs();
    ASSERT_GE(ys.size(), 2u);
    // Two steps of 40 are 80 units, centred on 240: the first icon is at 200 and the second at
    // 240.
    EXPECT_FLOAT_EQ(ys[0], 240 - 2 * kStep / 2) << "a short column is centred at its usual step";
    EXPECT_FLOAT_EQ(ys[1] - ys[0], kStep);
}

class Chat : public testing::Test {
protected:
    void SetUp() override {
        // The lines and the shown flag are kept outside the state that a new engine clears, so
        // each test resets them itself.
        CG_ClearChatHistory();
        CG_SetChatHistoryShown(true);
        cg_chatHistoryLength.integer = 24;
        cg.time = 1000;
    }
    void TearDown() override { CG_SetChatHistoryShown(false); }

    /// The live line first, then the history from the newest.
    std::vector<std::string> Drawn() {
        engine.texts.clear();
        CG_DrawChatHistory(0, 0, 100, 400, 0.2f);
        return engine.ReadableTexts();
    }

    HudEngine engine;
};

TEST_F(Chat, KeepsTheNewestTwentyFourLinesBehindTheLiveOne) {
    for (int line = 1; line <= 26; ++line) CG_PushChatLine(("line " + std::to_string(line)).c_str(), false, 0);
    const std::vector<std::string> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 25u);
    EXPECT_EQ(drawn.front(), "line 26");
    EXPECT_EQ(drawn[1], "line 25");
    EXPECT_EQ(drawn.back(), "line 2");

    // A history length of 0 leaves just the live line, which is gone 2001 ms later. Raising the
    // length to 1 brings the same line back, now as the newest of the history.
    cg_chatHistoryLength.integer = 0;
    EXPECT_EQ(Drawn(), std::vector<std::string>{"line 26"});
    cg.time += 2001;
    EXPECT_TRUE(Drawn().empty());
    cg_chatHistoryLength.integer = 1;
    EXPECT_EQ(Drawn(), std::vector<std::string>{"line 26"});
}

TEST_F(Chat, CutsLongLinesAndDropsTheLineBreak) {
    const std::string longText(300, 'a');
    CG_PushChatLine(longText.c_str(), false, 0);
    // A line keeps 254 characters in play but only 72 during the intermission. The cut is made for
    // the line being pushed, so the flag is set before the second push.
    EXPECT_EQ(Drawn().front().size(), 254u);
    cg.intermission = true;
    CG_PushChatLine(longText.c_str(), false, 0);
    EXPECT_EQ(Drawn().front().size(), 72u);
    cg.intermission = false;
    CG_PushChatLine("hello\n", false, 0);
    EXPECT_EQ(Drawn().front(), "hello");
    // A null line is ignored, and the one before it stays live.
    CG_PushChatLine(nullptr, false, 0);
    EXPECT_EQ(Drawn().front(), "hello");
}

TEST_F(Chat, ClearingLeavesTheHistoryShownWhileItsKeyIsHeld) {
    CG_PushChatLine("before", false, 0);
    // Empties the lines but leaves the shown flag alone, so lines pushed afterwards appear without
    // the key being pressed again.
    CG_ClearChatHistory();
    EXPECT_TRUE(CG_ChatHistoryShown());
    EXPECT_TRUE(Drawn().empty());
    CG_PushChatLine("first", false, 0);
    CG_PushChatLine("second", false, 0);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"second", "first"}));
}

class MatchClock : public testing::Test {
protected:
    void SetUp() override {
        cgs.gameState = {};
        cgs.gameType = kGameFreeForAll;
        cg.time = 0;
    }

    // Changes a configstring while the clock is running: the timers have to be told which one
    // changed. Texts set before CG_InitMatchTimers() need no such call.
    void SetConfig(int index, const char* text) {
        SetTestConfigstring(index, text);
        CG_MatchTimerConfigstring(index);
    }

    // Gives the last readable text the item drew, or an empty one if it drew nothing. The item
    // must be one the clock knows, even when it has nothing to show.
    std::string Item(int item) {
        engine.texts.clear();
        EXPECT_TRUE(CG_DrawMatchClockItem(item, 0, 0, 0, 0.3f, kColorWhite, 0));
        const std::vector<std::string> texts = engine.ReadableTexts();
        return texts.empty() ? "" : texts.back();
    }

    HudEngine engine;
};

TEST_F(MatchClock, LevelTimerCountsDownToTheLimitThenUpPastIt) {
    SetTestConfigstring(kConfigServerInfo, "\\timelimit\\10\\roundtimelimit\\0\\g_overtime\\0");
    SetTestConfigstring(kConfigLevelStartTime, "1000");
    CG_InitMatchTimers();
    cg_levelTimerDirection.integer = 1;
    // The level started at 1000, so 9:30 have passed of a limit of 10 minutes and 0:30 are left.
    // Five seconds past the limit the timer counts up, to 0:05. With the direction at 0 it shows
    // the time played instead.
    cg.time = 1000 + 9 * 60000 + 30000;
    EXPECT_EQ(Item(kClockLevelTimer), "0:30");
    cg.time = 1000 + 10 * 60000 + 5000;
    EXPECT_EQ(Item(kClockLevelTimer), "0:05");
    cg_levelTimerDirection.integer = 0;
    cg.time = 1000 + 9 * 60000 + 30000;
    EXPECT_EQ(Item(kClockLevelTimer), "9:30");
    // A pause holds the timer at its start: 61000 - 1000 is one minute, although cg.time is far
    // later.
    SetConfig(kConfigPauseStart, "61000");
    EXPECT_EQ(Item(kClockLevelTimer), "1:00");
    SetConfig(kConfigWarmup, "\\time\\-1");
    EXPECT_EQ(Item(kClockLevelTimer), "0:00");
    // 17 is no clock item, which the return value has to say.
    EXPECT_FALSE(CG_DrawMatchClockItem(17, 0, 0, 0, 0.3f, kColorWhite, 0));
}

TEST_F(MatchClock, RoundsCountDownTheirLastThirtySeconds) {
    cgs.gameType = kGameClanArena;
    SetTestConfigstring(kConfigServerInfo, "\\timelimit\\0\\roundtimelimit\\60\\g_overtime\\0");
    SetTestConfigstring(kConfigRoundStatus, "\\time\\0\\round\\3\\turn\\0");
    SetTestConfigstring(kConfigRoundStartTime, "10000");
    CG_InitMatchTimers();
    EXPECT_EQ(Item(kClockRoundLabel), "Round 3");
    // 29900 ms are left, shown as 29 with the part second cut off, after the colour code ^1. With
    // exactly 30000 ms left nothing is shown yet.
    cg.time = 10000 + 60000 - 29900;
    EXPECT_EQ(Item(kClockRoundCountdown), "^129");
    cg.time = 10000 + 60000 - 30000;
    EXPECT_EQ(Item(kClockRoundCountdown), "");
    // Round 0 is the time before the first round, so it has a word in place of a number.
    SetConfig(kConfigRoundStatus, "\\time\\0\\round\\0\\turn\\0");
    EXPECT_EQ(Item(kClockRoundLabel), "Warmup");
}

TEST_F(MatchClock, OvertimeCountsItsPeriods) {
    SetTestConfigstring(kConfigServerInfo, "\\timelimit\\1\\roundtimelimit\\0\\g_overtime\\120");
    CG_InitMatchTimers();
    cg.time = 60000 + 1000;
    EXPECT_EQ(Item(kClockOvertime), "Overtime");
    // The limit is 60 seconds and each overtime lasts 120. At 121 seconds past the limit the
    // second period has begun; one second before the limit, below, there is no overtime to show.
    cg.time = 60000 + 121000;
    EXPECT_EQ(Item(kClockOvertime), "Overtime x2");
    cg.time = 59000;
    EXPECT_EQ(Item(kClockOvertime), "");
}

}  // namespace

/*
 * Changes cvars through the fake engine and checks how the game reacts: in the movement values,
 * the mask of custom settings, player ammunition and messages to clients. Set lets the game notice
 * a change at once, while SetLater leaves it for the next G_RegisterSettings or G_RefreshSettings.
 * One last test reads the setting table without an engine.
 */
#include "game/server/settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "abi/common/module.h"
#include "abi/game/configstrings.h"
#include "game/server/module/extensions.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/settings/setting_table.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

class Settings : public testing::Test {
protected:
    FakeEngine engine;
};

TEST_F(Settings, AChangeReachesMovementAndTheCustomMask) {
    EXPECT_EQ(engine.configstrings[kConfigCustomSettings], "0");
    engine.Set("pmove_StepHeight", "18");
    engine.Set("weapon_reload_rg", "1000");
    engine.Set("g_spawnItemWeapons", "0");
    EXPECT_EQ(level.movement.stepHeight, 18);
    EXPECT_EQ(level.movement.reloadTime[kWeaponRailgun], 1000);
    // Each changed setting adds its own bit: 32768 + 64 + 4194304 gives 4227136.
    EXPECT_EQ(engine.Cvar("g_customSettings"), std::to_string(1 << 15 | 1 << 6 | 1 << 22));
    EXPECT_EQ(engine.configstrings[kConfigCustomSettings], engine.Cvar("g_customSettings"));
}

TEST_F(Settings, ChangesAreAnnouncedOnlyWithCheats) {
    engine.Set("g_speed", "400");
    EXPECT_TRUE(engine.commands.empty());
    engine.Set("sv_cheats", "1");
    engine.Set("g_speed", "500");
    // The same kind of change was silent before, so sv_cheats alone makes the difference.
    EXPECT_TRUE(engine.Sent("print \"Server: g_speed changed to 500\n\""));
}

TEST_F(Settings, WhatWasSetBeforeTheMapIsNoChange) {
    engine.SetLater("sv_cheats", "1");
    engine.SetLater("g_speed", "400");
    // Registering takes the present values as the starting point. The refresh after it must
    // therefore find nothing new, even though cheats are on and would have a change announced.
    G_RegisterSettings();
    const std::string mask = engine.Cvar("g_customSettings");
    G_RefreshSettings();
    EXPECT_TRUE(engine.commands.empty());
    EXPECT_EQ(engine.Cvar("g_customSettings"), mask);
}

TEST_F(Settings, PasswordAndAmmunitionReactions) {
    // The word "NONE" counts as having no password, in capitals too.
    for (auto [password, needed] : {std::pair{"secret", "1"}, {"NONE", "0"}}) {
        engine.Set("g_password", password);
        EXPECT_EQ(engine.Cvar("g_needpass"), needed);
    }
    // A reference, so the checks below see the ammunition change in place.
    const GameClient& client = engine.AddPlayer(kTeamFree);
    engine.Set("g_infiniteAmmo", "1");
    EXPECT_EQ(client.ps.ammo[kWeaponRailgun], kUnlimitedAmmo);
    engine.Set("g_infiniteAmmo", "0");
    EXPECT_EQ(client.ps.ammo[kWeaponRailgun], 25);
}

TEST_F(Settings, AnUnknownGameTypeBecomesFreeForAll) {
    engine.SetLater("g_gametype", "13");
    G_RegisterSettings();
    // The value is corrected in the game's own copy, so later code does not meet the unknown type.
    EXPECT_EQ(g_gametype.integer, kGameFreeForAll);
    EXPECT_TRUE(engine.Printed("g_gametype 13 is out of range"));
}

TEST_F(Settings, ExtensionsNeedTheAnnouncingCvar) {
    for (auto [text, found] : {std::pair{"", false}, {"701", false}, {"0700", true}}) {
        engine.Set(kGetValueCvar, text);
        // Drops what the previous pass found, so that each probe answers for its own text.
        G_ForgetExtensions();
        G_ExtensionProbe();
        EXPECT_EQ(G_StatsExtensionsReady(), found) << text;
    }
    // This relies on the loop ending with "0700", which leaves the extension found.
    G_StatsEventSend(1, "PLAYER_KILL", "{}");
    ASSERT_EQ(engine.documents.size(), 1u);
    EXPECT_EQ(engine.documents[0].type, "PLAYER_KILL");
}

TEST_F(Settings, PrintedTextCannotLeaveItsQuotes) {
    G_SendPrint(0, "a\" \"b");
    G_SendPrint(0, "%2000s", "");
    // Inner double quotes become single ones, since a double quote would end the argument of the
    // print command early.
    EXPECT_EQ(engine.commands[0].text, "print \"a' 'b\"");
    // The format pads to 2000 characters. However the text is cut, the closing quote must remain
    // last.
    EXPECT_EQ(engine.commands[1].text.back(), '"');
}

TEST(SettingTable, TheServerPasswordIsNeverUserInfo) {
    // A host's client would hand it to every other server it joins.
    const auto rows = G_SettingRows();
    const auto row =
        std::ranges::find_if(rows, [](const SettingRow& r) { return std::string_view(r.name) == "g_password"; });
    // Stops here if the row is missing, because the next line would read past the end of the
    // table.
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->flags & kCvarUserInfo, 0u);
}

}  // namespace

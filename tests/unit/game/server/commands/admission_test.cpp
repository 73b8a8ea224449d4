/*
 * Tests the two lists that decide who may join and with what rights: address filters, kept as text
 * in g_banIPs, and account levels, read from and written to access.txt. The account list can still
 * hold what an earlier test left, so each test loads or reloads it before relying on its contents.
 */
#include <gtest/gtest.h>

#include "game/server/commands/access_list.h"
#include "game/server/commands/ip_filters.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

TEST(IpFilters, MatchByPartAndSurviveARestartOnce) {
    FakeEngine engine;
    G_LoadIPFilters();
    for (const char* mask : {"192.168.1", "1.2.x.4", "10.0.0.257", "255.255.255.255"}) G_AddIPFilter(mask);
    // Stands for the restart: the list is read back from the cvar, and no mask may appear twice.
    G_LoadIPFilters();
    // Removal needs the mask itself; an address that it merely covers leaves it in place.
    G_RemoveIPFilter("192.168.1.77");
    EXPECT_EQ(engine.Cvar("g_banIPs"), "192.168.1.* 10.0.0.1 255.255.255.255 ");
    EXPECT_TRUE(engine.Printed("Bad filter address: x.4\n"));
    EXPECT_TRUE(G_IsAddressFiltered("192.168.1.77:27960"));
    EXPECT_TRUE(G_IsAddressFiltered("10.0.0.1"));
    EXPECT_FALSE(G_IsAddressFiltered("10.0.0.2"));

    engine.Set("g_filterBan", "0");
    EXPECT_FALSE(G_IsAddressFiltered("192.168.1.77"));
    G_RemoveIPFilter("192.168.1.*");
    EXPECT_TRUE(G_IsAddressFiltered("192.168.1.77"));
}

// Numbers wrap at 256, so 300 is stored as 44 and 65535 as 255; parts left out become stars.
TEST(IpFilters, APartKeepsTheLowByteOfItsNumber) {
    // 129 digits: the first 127 make 2, the 5 is swallowed in the place of a separator, and 7 is
    // the next part.
    const std::string longPart = std::string(126, '0') + "257";
    struct Case {
        std::string mask;
        const char* stored;
    } const cases[] = {
        {"300.1", "44.1.*.* "},
        {"256.*.65535.0", "0.*.255.0 "},
        // The 128th digit begins the next part, as a separator would.
        {longPart, "2.7.*.* "},
        {"10.1", "10.1.*.* "},
    };
    for (const Case& test : cases) {
        FakeEngine engine;
        G_LoadIPFilters();
        G_AddIPFilter(test.mask);
        EXPECT_EQ(engine.Cvar("g_banIPs"), test.stored) << test.mask;
        EXPECT_FALSE(engine.Printed("Bad filter address")) << test.mask;
    }
}

TEST(AccessList, SkipsBadLinesAndNeverListsAccountZero) {
    FakeEngine engine;
    engine.files["access.txt"] =
        "# staff\n9|admin\n9|ban \r\n0|admin\n5|Admin\n 6|mod\n|mod\n999999999999999999999|mod\n7|mod";
    G_LoadAccessList();
    EXPECT_TRUE(engine.Printed("loaded 2 steam ids"));
    EXPECT_EQ(G_AccessLevelOfAccount(9), kPrivilegeBanned);
    EXPECT_FALSE(G_AccessSet(kNoAccount, kPrivilegeAdmin, false));
    EXPECT_EQ(G_AccessLevelOfClient(0), kPrivilegeNone);
    engine.userinfos[0] = "\\ip\\localhost";
    EXPECT_EQ(G_AccessLevelOfClient(0), kPrivilegeLocal);
    G_SaveAccessList();
}

TEST(AccessList, BansComeAndGoWithoutTouchingPrivileges) {
    FakeEngine engine;
    engine.files["access.txt"] = "3|admin\n7|mod\n9|ban\n";
    G_LoadAccessList();
    // The last argument makes a change temporary: the bans on 7 and 8 hold in memory but are not
    // saved, while the one on 1 is.
    G_AccessSet(7, kPrivilegeBanned, true);
    G_AccessSet(8, kPrivilegeBanned, true);
    G_AccessSet(1, kPrivilegeBanned, false);
    G_AccessLiftBan(3);
    G_AccessLiftBan(9);
    EXPECT_EQ(G_AccessLevelOfAccount(7), kPrivilegeBanned);
    G_SaveAccessList();
    EXPECT_EQ(engine.files["access.txt"], "1|ban\r\n3|admin\r\n7|mod\r\n");
}

TEST(AccessList, AReloadGivesPlayersTheirLevelsAndAMissingFileKeepsTheList) {
    FakeEngine engine;
    GameClient& player = engine.AddPlayer(kTeamFree);
    player.Entity().client = &player;
    engine.accounts[player.Number()] = 5;
    engine.files["access.txt"] = "5|mod\n";
    G_ReloadAccessList();
    EXPECT_EQ(player.privilegeLevel, kPrivilegeModerator);

    G_AccessSet(6, kPrivilegeBanned, true);
    // With the file gone the reload changes nothing, so even the temporary ban on 6 remains.
    engine.files.erase("access.txt");
    G_ReloadAccessList();
    EXPECT_TRUE(engine.Printed("^1file not found: access.txt\n"));
    EXPECT_EQ(player.privilegeLevel, kPrivilegeModerator);
    EXPECT_EQ(G_AccessLevelOfAccount(6), kPrivilegeBanned);
    G_SaveAccessList();
}

TEST(AccessList, DoesNotOverwriteAFileThatItCouldNotRead) {
    FakeEngine engine;
    engine.files["access.txt"] = std::string(2'000'000, '#');
    G_LoadAccessList();
    // Gives the save something to write; the unchanged size then shows that a failed load holds it
    // back.
    G_AccessSet(1, kPrivilegeBanned, false);
    G_SaveAccessList();
    EXPECT_EQ(engine.files["access.txt"].size(), 2'000'000u);
}

}  // namespace

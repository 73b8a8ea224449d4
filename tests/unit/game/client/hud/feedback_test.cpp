/*
 * Checks what the player hears and sees in answer to events: hit and kill sounds, crosshair
 * growth, medals and frag warnings, along with the looks of items and forced weapon colours. Most
 * of this feedback comes from a change between two player states, so the fixture starts the engine
 * first, and After then alters the player, clears the record and steps once. What the record holds
 * afterwards belongs to that one change.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/client/hud/announcements/awards.h"
#include "game/client/hud/item_presentation.h"
#include "game/client/state/state.h"
#include "game/shared/player_body.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

class Feedback : public testing::Test {
protected:
    void SetUp() override { engine.Start(); }
    /// Steps with the changes that `change` makes to the player.
    const FakeClientEngine::Record& After(void (*change)(playerState& player)) {
        // The change goes in before the step that must notice it. A plain function pointer is
        // taken, so the lambdas passed in can capture nothing. The record returned is the engine's
        // own and changes with the next step.
        change(engine.player);
        engine.record = {};
        engine.Step();
        return engine.record;
    }

    FakeClientEngine engine{kGameFreeForAll};
};

TEST_F(Feedback, KillsRingTheChosenBellAndHitsTheirStrength) {
    engine.SetCvar("cg_killBeep", "7");
    After([](playerState& p) {
        ++p.persistant[kPersistHits];
        ++p.persistant[kPersistLethalHits];
    });
    // The hit count rises as well, yet a kill must ring the bell alone.
    EXPECT_TRUE(engine.Heard("sound/world/bell_01.ogg"));
    EXPECT_FALSE(engine.Heard("sound/feedback/hit"));

    After([](playerState& p) {
        ++p.persistant[kPersistHits];
        p.generic1 = WithHitLevel(p.generic1, 2);
    });
    EXPECT_TRUE(engine.Heard("sound/feedback/hit2.ogg"));

    // A respawn never beeps.
    After([](playerState& p) {
        // The hit count rises here too; the spawn count rising in the same state is what must keep
        // it silent.
        ++p.persistant[kPersistHits];
        ++p.persistant[kPersistSpawnCount];
    });
    EXPECT_FALSE(engine.Heard("sound/feedback/"));
}

TEST_F(Feedback, AHitGrowsTheCrosshairByItsStrength) {
    engine.SetCvar("cg_crosshairHitStyle", "3");
    engine.SetCvar("cg_crosshairHitTime", "200");
    engine.SetCvar("cg_crosshairSize", "32");
    // Gives the width of the first picture with crosshair in its shader name, or 0 if none was
    // drawn, which fails the comparisons.
    const auto crosshairSide = [&] {
        for (const auto& picture : engine.record.pictures) {
            if (picture.shader.find("crosshair") != std::string::npos) return picture.width;
        }
        return 0.0f;
    };
    // A strength-2 hit, 100 ms of its 200 ms later: the crosshair is twice its size.
    After([](playerState& p) {
        ++p.persistant[kPersistHits];
        p.generic1 = WithHitLevel(p.generic1, 1);
    });
    engine.record = {};
    engine.Step(100);
    EXPECT_FLOAT_EQ(crosshairSide(), 64);
    // Once the time is over it is its own size again, and a state without a new hit changes nothing.
    engine.record = {};
    // Now 300 ms after the hit, past the 200 ms set above.
    engine.Step(200);
    EXPECT_FLOAT_EQ(crosshairSide(), 32);
}

TEST(HitSounds, FollowTheBeepMode) {
    // The arguments are the beep mode and the hit level. Mode 1 gives 1 even for level 3, mode 2
    // gives the level itself, and mode 3 runs the other way: level 3 gives 0, level 1 gives 2.
    EXPECT_EQ(CG_HitSoundNumber(1, 3), 1);
    EXPECT_EQ(CG_HitSoundNumber(2, 3), 3);
    EXPECT_EQ(CG_HitSoundNumber(2, 0), 0);
    EXPECT_EQ(CG_HitSoundNumber(3, 3), 0);  // The weakest take of the strongest hit is the plain one.
    EXPECT_EQ(CG_HitSoundNumber(3, 1), 2);
}

TEST_F(Feedback, MedalsCountEveryAwardOfATransition) {
    After([](playerState& p) { p.persistant[kPersistImpressives] = 2; });
    // The medal may already be on show or still be waiting, so both places are counted. Two awards
    // in one state make one reward with a count of 2.
    ASSERT_EQ(cg.waitingRewards.size() + (cg.rewardTime ? 1 : 0), 1u);
    const Reward& reward = cg.rewardTime ? cg.shownReward : cg.waitingRewards[0];
    EXPECT_EQ(reward.count, 2);
    EXPECT_EQ(engine.NameOf(reward.icon), "medal_impressive");
    EXPECT_STREQ(CG_AwardSampleName(1, "first_excellent", "excellent"), "first_excellent");
    EXPECT_TRUE(std::string(CG_AwardSampleName(2, "first_excellent", "excellent")).starts_with("excellent"));
}

TEST_F(Feedback, WarnOfTheLastFragsOnce) {
    engine.SetConfigstring(kConfigServerInfo, "\\g_gametype\\0\\sv_maxclients\\8\\fraglimit\\20");
    engine.Step();
    std::string heard;
    // With a limit of 20 these leave 4, 1, 3, 2 and 1 frags. Once the warning for 1 has played,
    // falling back to 17 and 18 must not bring those for 3 and 2.
    for (const int score : {16, 19, 17, 18, 19}) {
        engine.SetConfigstring(kConfigFirstScore, std::to_string(score));
        engine.record = {};
        engine.player.persistant[kPersistScore] = score;
        engine.Step();
        for (const auto& sound : engine.record.sounds) {
            if (sound.name.find("frag") != std::string::npos) heard += sound.name + ";";
        }
    }
    EXPECT_NE(heard.find("1_frag"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("2_frags"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("3_frags"), std::string::npos) << heard;
}

TEST(ItemLooks, FollowTheEffectBits) {
    EXPECT_EQ(CG_ItemBobOffset(0, 256), 0);
    EXPECT_FLOAT_EQ(CG_ItemBobOffset(kItemEffectBob, 256), 10);
    EXPECT_FLOAT_EQ(CG_ItemScaleIn(kItemEffectScaleIn, 500), 0.5f);
    // Without the scale-in bit the item has its full size at the same 500 ms.
    EXPECT_EQ(CG_ItemScaleIn(kItemEffectBob, 500), 1);
    const ItemRecord& redFlag = *BG_ItemForPowerupNum(kPowerupRedFlag);
    EXPECT_NE(CG_ItemAlternateModel(redFlag, 2), nullptr);
    EXPECT_EQ(CG_ItemAlternateModel(redFlag, 1), nullptr);
    EXPECT_EQ(CG_ItemAlternateModel(*BG_FindItem(kItemArmor, kArmorTagRed), 2), nullptr);
    EXPECT_TRUE(CG_ItemHiddenInGametype(redFlag, kGameOneFlag));
    EXPECT_FALSE(CG_ItemHiddenInGametype(redFlag, kGameCaptureTheFlag));
    EXPECT_EQ(CG_ItemSpinStyle(0, redFlag), ItemSpin::kNone);
}

TEST(WeaponColours, AreForcedOnOthersOnly) {
    FakeClientEngine engine(kGameFreeForAll);
    engine.SetCvar("cg_forceEnemyWeaponColor", "1");
    engine.SetCvar("cg_forceTeamWeaponColor", "1");
    engine.SetCvar("cg_enemyUpperColor", "0xFF0000FF");
    engine.Start();
    const std::optional<Vec3> enemy = CG_ForcedWeaponColor(cgs.clients[1]);
    ASSERT_TRUE(enemy);
    // The full red of 0xFF0000FF comes out as 0.75 and not 1.
    EXPECT_FLOAT_EQ(enemy->x, 0.75f);
    EXPECT_FALSE(CG_ForcedWeaponColor(cgs.clients[0]));
    // The local player's own grenade keeps its colour.
    const entityState own = {.clientNum = 0};
    EXPECT_EQ(CG_GrenadeColor(own), ByteColor::FromPacked(0x007000FF));
}

}  // namespace

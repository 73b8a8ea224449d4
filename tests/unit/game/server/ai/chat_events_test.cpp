/*
 * Checks the plain functions that pick a chat type, its subject and a weapon name. The random
 * numbers and trait values come in as arguments, so each result is fixed and can be listed in a
 * table.
 */
#include <gtest/gtest.h>

#include <string>

#include "abi/game/means_of_death.h"
#include "game/server/ai/chat/chat_event_choice.h"

namespace {

TEST(ChatEvents, DeathChatFollowsTheMeansOfDeath) {
    struct Case {
        int means;
        bool suicide;
        bool kamikazeLines;
        float coin;
        const char* type;
        ChatSubject subject;
    };
    // The particular means wins over the suicide flag, as the drowning row shows. A kamikaze death
    // without lines of its own falls back to praise. The coin is 0.4 in the row that picks the
    // special weapon chat and 0.6 in the railgun row that ends in praise.
    const Case cases[] = {
        {MOD_WATER, true, false, 0, "death_drown", ChatSubject::kOpponent},
        {MOD_FALLING, false, false, 0, "death_cratered", ChatSubject::kOpponent},
        {MOD_ROCKET, true, false, 0, "death_suicide", ChatSubject::kOpponent},
        {MOD_TRIGGER_HURT, false, false, 0, "death_suicide", ChatSubject::kOpponent},
        {MOD_UNKNOWN, false, false, 0, "death_suicide", ChatSubject::kOpponent},
        {MOD_TELEFRAG, false, false, 0, "death_telefrag", ChatSubject::kKiller},
        {MOD_KAMIKAZE, false, true, 0, "death_kamikaze", ChatSubject::kKiller},
        {MOD_KAMIKAZE, false, false, 0, "death_praise", ChatSubject::kKillerAndWeapon},
        {MOD_VOZ_SPLASH, false, false, 0.4f, "death_voz", ChatSubject::kKillerAndWeapon},
        {MOD_RAILGUN, false, false, 0.6f, "death_praise", ChatSubject::kKillerAndWeapon},
    };
    for (const Case& c : cases) {
        // With 0.9 against 0.5 the general answer is praise; the 0.2 after the loop turns it into
        // an insult.
        const EventChat chat = BotDeathChatChoice(c.means, c.suicide, c.kamikazeLines, c.coin, 0.9f, 0.5f);
        EXPECT_STREQ(chat.type, c.type) << c.means;
        EXPECT_EQ(chat.subject, c.subject) << c.means;
    }
    EXPECT_STREQ(BotDeathChatChoice(MOD_ROCKET, false, false, 0, 0.2f, 0.5f).type, "death_insult");
}

TEST(ChatEvents, KillChatFollowsHowTheVictimDied) {
    EXPECT_STREQ(BotKillChatChoice(MOD_RAILGUN_HEADSHOT, false, 0.9f, 0.5f), "kill_rail");
    EXPECT_STREQ(BotKillChatChoice(MOD_GAUNTLET, false, 0.9f, 0.5f), "kill_gauntlet");
    EXPECT_STREQ(BotKillChatChoice(MOD_KAMIKAZE, true, 0.9f, 0.5f), "kill_kamikaze");
    // Without kamikaze lines the choice goes on to the same comparison: 0.9 against 0.5 praises,
    // and 0.1 below insults.
    EXPECT_STREQ(BotKillChatChoice(MOD_KAMIKAZE, false, 0.9f, 0.5f), "kill_praise");
    EXPECT_STREQ(BotKillChatChoice(MOD_PLASMA, false, 0.1f, 0.5f), "kill_insult");
}

TEST(ChatEvents, LevelEndAndWeaponNames) {
    EXPECT_STREQ(BotLevelEndChatChoice(true, true), "level_end_victory");
    // The second flag matters once the first is false: it separates the neutral chat from the
    // losing one.
    EXPECT_STREQ(BotLevelEndChatChoice(false, true), "level_end");
    EXPECT_STREQ(BotLevelEndChatChoice(false, false), "level_end_lose");

    EXPECT_STREQ(BotWeaponNameOfDeath(MOD_GRENADE_SPLASH), "Grenade Launcher");
    EXPECT_STREQ(BotWeaponNameOfDeath(MOD_GRAPPLE), "Grapple");
    // A headshot has its own kill chat but no weapon name.
    EXPECT_STREQ(BotWeaponNameOfDeath(MOD_RAILGUN_HEADSHOT), "[unknown weapon]");
    EXPECT_STREQ(BotWeaponNameOfDeath(MOD_UNKNOWN), "[unknown weapon]");
    EXPECT_STREQ(BotPickWeaponName(0), "Gauntlet");
    // One is a valid input and must still land on a name, not past the end of the list.
    EXPECT_STREQ(BotPickWeaponName(1), "VOZ10K");
    EXPECT_STREQ(BotPickWeaponName(0.5f), "Plasmagun");
}

}  // namespace

/*
 * Hands the perception code hand-built events and player states, then reads what it leaves in the
 * bot's state: who was heard, where the flags are, who died and what the bot carries. EventOf
 * splits an event between the returned snapshot and the game's entity table, so the two must agree
 * on the entity number. Within a test the steps build on one another, and a new event gets a later
 * start time than the one before.
 */
#include <gtest/gtest.h>

#include "abi/game/events.h"
#include "abi/game/means_of_death.h"
#include "abi/game/weapons.h"
#include "game/server/ai/perception/deathmatch.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/ai/goals/bot_world.h"

namespace {

/// The event of an entity that the bot sees, as its snapshot carries it.
entityState EventOf(int entity, int event, int parameter, int time) {
    // The start time goes to the game's entity and not into the snapshot, so a repeat is made by
    // using the same entity and time again.
    gameEntities[entity].eventStartedAt = time;
    entityState state{};
    state.number = entity;
    state.clientNum = entity;
    // A toggle bit sits above the event number, so the reader has to mask it off before it can
    // compare with an EV_ constant.
    state.event = event | (1 << kEventToggleShift);
    state.eventParm = parameter;
    return state;
}

TEST(BotEvents, EachEventIsReadOnceAndTeamSoundsSetTheFlags) {
    BotWorld world;
    world.SetGameType(kGameCaptureTheFlag);
    BotState& bot = world.bot;

    // Hearing is a mask with one bit per client: client 3 gives 8, and client 5 later makes it 8 |
    // 32 = 40.
    BotProcessEvents(bot, EventOf(3, EV_FOOTSTEP, 0, 500));
    EXPECT_EQ(bot.heardClients, 1 << 3);
    BotProcessEvents(bot, EventOf(0, EV_GLOBAL_TEAM_SOUND, kTeamSoundBlueFlagTaken, 600));
    EXPECT_EQ(bot.blueFlagStatus, kBotFlagTaken);
    EXPECT_TRUE(bot.flagStatusChanged);
    // What was heard earlier in the think is kept through the events that follow, and more is added.
    EXPECT_EQ(bot.heardClients, 1 << 3);
    BotProcessEvents(bot, EventOf(5, EV_FIRE_WEAPON, 0, 650));
    EXPECT_EQ(bot.heardClients, (1 << 3) | (1 << 5));

    // The same event again, at the same time, changes nothing: not even what the bot heard.
    bot.heardClients = 1 << 3;
    // Put back by hand so that a second reading would show, as it would set the flag to taken
    // again.
    bot.blueFlagStatus = kBotFlagAtStand;
    BotProcessEvents(bot, EventOf(0, EV_GLOBAL_TEAM_SOUND, kTeamSoundBlueFlagTaken, 600));
    EXPECT_EQ(bot.blueFlagStatus, kBotFlagAtStand);
    EXPECT_EQ(bot.heardClients, 1 << 3);

    BotProcessEvents(bot, EventOf(0, EV_GLOBAL_TEAM_SOUND, kTeamSoundRedFlagTaken, 700));
    EXPECT_EQ(bot.redFlagStatus, kBotFlagTaken);
    // The red flag was taken at 700, so its return to the stand is the change that this capture
    // has to make.
    BotProcessEvents(bot, EventOf(0, EV_GLOBAL_TEAM_SOUND, kTeamSoundBlueCaptured, 800));
    EXPECT_EQ(bot.redFlagStatus, kBotFlagAtStand);
    EXPECT_EQ(bot.blueFlagStatus, kBotFlagAtStand);
}

TEST(BotEvents, WhatWasHeardLastsOneThink) {
    BotWorld world;
    BotState& bot = world.bot;
    bot.curPs.pm_type = kPlayerIntermission;
    bot.aiNode = BotNodeIntermission;
    bot.heardClients = 1 << 3;

    // The mask set above is cleared by the think itself, even in an intermission, and not by the
    // reading of events.
    BotDeathmatchAI(bot);
    EXPECT_EQ(bot.heardClients, 0);
}

TEST(BotEvents, AnObituaryCountsDeathsKillsAndSuicides) {
    BotWorld world;
    BotState& bot = world.bot;
    bot.enemy = 4;
    entityState death = EventOf(9, EV_OBITUARY, MOD_LAVA, 100);
    death.otherEntityNum = bot.client;
    // A death by the world counts as the bot's suicide, though the bot is not named as its own
    // killer.
    death.otherEntityNum2 = kEntityWorld;
    BotProcessEvents(bot, death);
    EXPECT_EQ(bot.botDeathType, MOD_LAVA);
    EXPECT_TRUE(bot.botSuicide);
    EXPECT_EQ(bot.numDeaths, 1);

    entityState kill = EventOf(10, EV_OBITUARY, MOD_RAILGUN, 200);
    // The victim is client 2 while the bot's enemy is 4: a kill is recorded whoever the bot was
    // fighting.
    kill.otherEntityNum = 2;
    kill.otherEntityNum2 = bot.client;
    BotProcessEvents(bot, kill);
    EXPECT_EQ(bot.enemyDeathType, MOD_RAILGUN);
    EXPECT_EQ(bot.lastKilledPlayer, 2);
    EXPECT_EQ(bot.numKills, 1);
    EXPECT_FALSE(bot.enemySuicide);

    entityState suicide = EventOf(11, EV_OBITUARY, MOD_SUICIDE, 300);
    // Victim and killer are both the bot's current enemy, set to 4 at the top; that is what makes
    // it an enemy's suicide.
    suicide.otherEntityNum = suicide.otherEntityNum2 = 4;
    BotProcessEvents(bot, suicide);
    EXPECT_TRUE(bot.enemySuicide);
}

TEST(BotInventory, UnlimitedAmmunitionCountsAsPlentyOnlyInTheAmmunitionSlots) {
    BotWorld world;
    BotState& bot = world.bot;
    bot.curPs.stats[kStatHealth] = -1;
    bot.curPs.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponRailgun);
    bot.curPs.ammo[kWeaponRailgun] = kUnlimitedAmmo;
    // Shells without a shotgun: ammunition is counted whether or not the weapon is held, so the
    // slots read 7 and 0.
    bot.curPs.ammo[kWeaponShotgun] = 7;
    BotRefreshInventory(bot);
    EXPECT_EQ(bot.inventory[kInvSlugs], 999);
    EXPECT_EQ(bot.inventory[kInvShells], 7);
    EXPECT_EQ(bot.inventory[kInvHealth], -1);
    EXPECT_EQ(bot.inventory[kInvRailgun], 1);
    EXPECT_EQ(bot.inventory[kInvGauntlet], 1);
    EXPECT_EQ(bot.inventory[kInvShotgun], 0);
}

}  // namespace

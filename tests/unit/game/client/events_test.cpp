/*
 * Sends events and server commands to the client through a fake engine and checks the sounds,
 * pictures and texts that come out. SendEvent delivers one event built from an entityState, while
 * Step lets queued or animated results reach a frame. The big table of EventCases gives every
 * event it lists one visible or audible outcome, and later tests go deeper into team sounds,
 * obituaries, announcer, rewards, race and name tags. Some tests also call client functions such
 * as CG_Announce directly or read the global cg, which needs an engine that has been started.
 * Since engine.record gathers output over time, tests empty it before a step whose output must be
 * told from what came before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "abi/game/means_of_death.h"
#include "abi/game/powerups.h"
#include "game/client/events/announcer.h"
#include "game/client/overlays/frag_feed.h"
#include "game/client/overlays/race.h"
#include "game/client/state/state.h"
#include "game/shared/items/items.h"
#include "game/shared/names.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr Vec3 kAhead = {200, 0, 40};

enum Output { kSound, kPicture, kText, kConsole };

struct Outcome {
    Output output;
    // A fragment that is enough to recognise the sound, picture or text, such as "clank".
    const char* part;
};

// The kind of output picks which of the engine's records is searched, so a sound and a picture
// with similar names cannot be mistaken for each other.
bool Happened(const FakeClientEngine& engine, Outcome outcome) {
    switch (outcome.output) {
        case kSound: return engine.Heard(outcome.part);
        case kPicture: return engine.Drew(outcome.part);
        case kText: return engine.Wrote(outcome.part);
        default: return engine.Printed(outcome.part);
    }
}

/// Makes the event one of the local player's.
entityState Own(entityState state = {}) {
    // This replaces the flags instead of adding to them, so any eFlags set in the argument are
    // lost.
    state.eFlags = kEntityPlayerEvent;
    return state;
}

// Only for pairs that are in the item table, because the pointer found is dereferenced without a
// check.
int IndexOf(ItemType type, int tag) { return BG_ItemIndex(*BG_FindItem(type, tag)); }

// One event, the fields it carries and the single result that proves it was handled. The position
// in state has no effect, because the test overwrites it with kAhead.
struct EventCase {
    EntityEvent event;
    Outcome outcome;
    entityState state{};
    GameType game = kGameFreeForAll;
};

std::vector<EventCase> EventCases() {
    // Numbers in the state often come back in the outcome: a score plum with time 7 draws the
    // digit "seven", a damage plum with 83 writes "83", and a checkpoint with time -250 ms writes
    // "^2-0:00.250". An eventParm of 1 or 2 in the sound events picks one of the configstrings set
    // by PrepareForEveryEvent; the first, "*falling1.wav", is resolved to the sound of the
    // player's own model.
    std::vector<EventCase> cases = {
        {EV_FOOTSTEP, {kSound, "footsteps/step"}},
        {EV_FOOTSTEP_METAL, {kSound, "clank"}},
        {EV_FOOTSPLASH, {kSound, "splash"}},
        {EV_FOOTWADE, {kSound, "splash"}},
        {EV_SWIM, {kSound, "splash"}},
        {EV_FOOTSTEP_SNOW, {kSound, "snow"}},
        {EV_FOOTSTEP_WOOD, {kSound, "wood"}},
        {EV_FALL_SHORT, {kSound, "land1"}},
        {EV_FALL_MEDIUM, {kSound, "pain100_1"}},
        {EV_FALL_FAR, {kSound, "fall1"}},
        {EV_JUMP_PAD, {kPicture, "smokePuff"}},
        {EV_JUMP, {kSound, "jump1"}},
        {EV_WATER_TOUCH, {kSound, "watr_in"}},
        {EV_WATER_LEAVE, {kSound, "watr_out"}},
        {EV_WATER_UNDER, {kSound, "watr_un"}},
        {EV_WATER_CLEAR, {kSound, "gasp"}},
        {EV_ITEM_PICKUP, {kSound, "vo/guard"}, {.eventParm = IndexOf(kItemRune, kRuneGuard)}},
        {EV_GLOBAL_ITEM_PICKUP, {kSound, "vo/haste"}, {.eventParm = IndexOf(kItemPowerup, kPowerupHaste)}},
        {EV_NOAMMO, {kSound, "noammo"}, Own()},
        {EV_CHANGE_WEAPON, {kSound, "weapons/change"}},
        {EV_FIRE_WEAPON, {kSound, "machgf"}, {.weapon = kWeaponMachineGun}},
        {EV_USE_ITEM0, {kText, "No item to use"}, Own()},
        {EV_USE_ITEM1, {kText, "Use "}, Own()},
        {EV_USE_ITEM2, {kSound, "use_medkit"}},
        {EV_USE_ITEM3, {kText, "Use Kamikaze"}, Own()},
        {EV_USE_ITEM4, {kText, "Use "}, Own()},
        {EV_USE_ITEM5, {kSound, "invul_activate"}},
        {EV_ITEM_RESPAWN, {kSound, "respawn1"}},
        {EV_ITEM_POP, {kSound, "respawn1"}},
        {EV_PLAYER_TELEPORT_IN, {kSound, "telein"}},
        {EV_PLAYER_TELEPORT_OUT, {kPicture, "pop.md3"}},
        {EV_GRENADE_BOUNCE, {kSound, "hgrenb"}},
        {EV_GENERAL_SOUND, {kSound, "tarsik/falling1"}, {.eventParm = 1}},
        {EV_GLOBAL_SOUND, {kSound, "gong"}, {.eventParm = 2}},
        {EV_GLOBAL_TEAM_SOUND, {kSound, "kam_explode_far"}, {.eventParm = kTeamSoundKamikaze}},
        {EV_BULLET_HIT_FLESH, {kPicture, "tracer"}},
        {EV_BULLET_HIT_WALL, {kPicture, "bullet_mrk"}},
        {EV_MISSILE_HIT, {kSound, "wnalimpl"}, {.weapon = kWeaponNailgun}},
        {EV_MISSILE_MISS, {kSound, "wnalimpd"}, {.weapon = kWeaponNailgun}},
        {EV_MISSILE_MISS_METAL, {kSound, "wnalimpm"}, {.weapon = kWeaponNailgun}},
        {EV_MISSILE_MISS_DMGTHROUGH, {kSound, "rocklx1a"}, {.weapon = kWeaponRocketLauncher}},
        {EV_RAILTRAIL, {kPicture, "railCore"}},
        {EV_SHOTGUN, {kPicture, "shotgunSmokePuff"}, {.origin2 = {4000, 0, 0}}},
        {EV_SHOTGUN_KILL, {kPicture, "tracer"}, {.generic1 = 50}},
        {EV_PAIN, {kSound, "pain50_1"}, {.eventParm = 30}},
        {EV_DEATH1, {kSound, "death1"}},
        {EV_DEATH2, {kSound, "death2"}},
        {EV_DEATH3, {kSound, "death3"}},
        {EV_DROWN, {kSound, "drown"}},
        {EV_OBITUARY, {kText, "You fragged Bob"}, {.otherEntityNum = 1}},
        {EV_POWERUP_QUAD, {kSound, "damage3"}},
        {EV_POWERUP_BATTLESUIT, {kSound, "protect3"}},
        {EV_POWERUP_REGEN, {kSound, "items/regen"}},
        {EV_POWERUP_ARMORREGEN, {kSound, "ar1_pkup"}},
        {EV_GIB_PLAYER, {kSound, "electrogib"}},
        {EV_SCOREPLUM, {kPicture, "seven_32b"}, {.time = 7}},
        {EV_PROXIMITY_MINE_STICK, {kSound, "wstbimpm"}, {.eventParm = kSurfaceMetalSteps}},
        {EV_PROXIMITY_MINE_TRIGGER, {kSound, "wstbactv"}},
        {EV_KAMIKAZE, {kPicture, "kamwave"}},
        {EV_OBELISKEXPLODE, {kPicture, "rocketExplosion"}},
        {EV_OBELISKPAIN, {kSound, "obelisk_hit"}},
        {EV_INVUL_IMPACT, {kPicture, "shield/impact"}},
        {EV_JUICED, {kPicture, "gibs/sphere"}},
        {EV_LIGHTNINGBOLT, {kPicture, "lightningBolt"}},
        {EV_LIGHTNING_DISCHARGE, {kPicture, "electric"}, {.eventParm = 100}},
        {EV_DEBUG_LINE, {kPicture, " white"}},
        {EV_TAUNT, {kSound, "taunt"}},
        {EV_TAUNT_YES, {kSound, "said/yes"}},
        {EV_TAUNT_NO, {kSound, "said/no"}},
        {EV_TAUNT_FOLLOWME, {kSound, "said/followme"}},
        {EV_TAUNT_GETFLAG, {kSound, "said/ongetflag"}},
        {EV_TAUNT_GUARDBASE, {kSound, "said/ondefense"}},
        {EV_TAUNT_PATROL, {kSound, "said/onpatrol"}},
        {EV_OVERTIME, {kText, "Overtime!"}},
        {EV_GAMEOVER, {kSound, "you_win"}},
        {EV_THAW_PLAYER, {kPicture, "gibs/brain"}},
        {EV_THAW_TICK, {kSound, "tim_pump"}},
        {EV_POI, {kPicture, "neutralflagcarrier"}, {.powerups = 1000, .generic1 = kTeamBlue}, kGameOneFlag},
        {EV_RACE_START, {kSound, "bell_01"}, {}, kGameRace},
        {EV_RACE_CHECKPOINT, {kText, "^2-0:00.250"}, {.time = -250, .generic1 = 1}, kGameRace},
        {EV_RACE_FINISH, {kSound, "klaxon1"}, {}, kGameRace},
        {EV_DAMAGEPLUM, {kText, "83"}, {.time = 83, .generic1 = kWeaponRailgun}},
        {EV_AWARD, {kPicture, "medal_quadgod"}, {.modelindex2 = 1, .generic1 = kMedalQuadGod}},
        {EV_INFECTED, {kSound, "infected"}},
        {EV_NEW_HIGH_SCORE, {kSound, "new_high_score"}},
    };
    // These events share one outcome, so they are added in a loop, which relies on the enumerators
    // from EV_USE_ITEM6 to EV_USE_ITEM14 being consecutive.
    for (int event = EV_USE_ITEM6; event <= EV_USE_ITEM14; ++event) {
        cases.push_back({static_cast<EntityEvent>(event), {kSound, "use_nothing"}});
    }
    return cases;
}

// Sets up what the table of cases relies on. It has to run before Start.
void PrepareForEveryEvent(FakeClientEngine& engine) {
    // With a tracer chance of 1 the tracer is drawn on each shot, so the cases that look for it do
    // not depend on luck.
    for (const char* cvar : {"cg_scorePlums", "cg_playVoiceChats", "cg_tracerchance"}) engine.SetCvar(cvar, "1");
    engine.SetCvar("cg_switchOnEmpty", "0");
    // One '1' for each entry of the item table marks all the items as used on this map, so the
    // cases may refer to whichever they like.
    engine.SetConfigstring(kConfigItems, std::string(itemTableCount, '1'));
    engine.SetConfigstring(kConfigSounds + 1, "*falling1.wav");
    engine.SetConfigstring(kConfigSounds + 2, "gong.wav");
    // A reference into the map of files, so the phrases appended in the loop land in the file
    // itself.
    std::string& voice = engine.files["scripts/male1.voice"] = "male\n";
    for (const std::string phrase : {"yes", "no", "followme", "ongetflag", "ondefense", "onpatrol"}) {
        // For "yes" this adds the line: yes { said/yes "Hm" }. The sound path repeats the phrase,
        // which is what the taunt cases look for.
        voice += phrase + " { said/" + phrase + " \"Hm\" }\n";
    }
}

TEST(Events, EachPlaysOrDrawsWhatItShould) {
    // Begins with the events that need no row in the table. EV_DROP_WEAPON and EV_ITEM_PICKUP_SPEC
    // change state instead and have a test of their own below.
    std::set<int> driven = {EV_NONE, EV_DROP_WEAPON, EV_ITEM_PICKUP_SPEC};
    // Taken by value because the position is filled in for each run. Every case also gets a new
    // engine, so no sound or effect carries over from the case before.
    for (EventCase c : EventCases()) {
        FakeClientEngine engine(c.game);
        PrepareForEveryEvent(engine);
        engine.Start();
        engine.Step();
        // If the outcome were already there before the event, the check after it would prove
        // nothing. This is also why a frame is drawn first.
        ASSERT_FALSE(Happened(engine, c.outcome)) << BG_EventName(c.event);
        c.state.pos.trBase = kAhead;
        engine.SendEvent(c.event, c.state);
        // Sounds may come at once, but pictures and texts need a frame to be drawn after the
        // event.
        engine.Step();
        EXPECT_TRUE(Happened(engine, c.outcome)) << BG_EventName(c.event);
        driven.insert(c.event);
    }
    // Walks over all values up to and including the count itself. Whatever was not driven above
    // must have no name or an EV_UNUSED one, and must be refused with an error. A newly named
    // event therefore fails here until it gets a case.
    for (int event = 0; event <= kEntityEventCount; ++event) {
        if (driven.contains(event)) continue;
        // The null test comes first because a string_view must not be made from a null pointer.
        EXPECT_TRUE(!BG_EventName(event) || std::string_view(BG_EventName(event)).starts_with("EV_UNUSED")) << event;
        FakeClientEngine engine;
        engine.Start();
        EXPECT_THROW(engine.SendEvent(static_cast<EntityEvent>(event)), ClientGameError);
    }
}

TEST(Events, DroppingAWeaponSelectsAnotherAndSpectatorsGetTimers) {
    FakeClientEngine engine;
    engine.Start();
    // The dropped weapon is the machine gun, and the selection is expected to fall back to the
    // gauntlet.
    engine.SendEvent(EV_DROP_WEAPON, {.eventParm = kWeaponMachineGun});
    EXPECT_EQ(cg.selectedWeapon, kWeaponGauntlet);

    const int armor = IndexOf(kItemArmor, kArmorTagRed);
    // Entity 100 comes twice and must refresh its timer, not add another, and kMaxGameEntities is
    // one past the last valid number and must be ignored. That leaves two timers, for 100 and 101.
    for (const int entity : {100, 101, 100, kMaxGameEntities}) {
        engine.SendEvent(EV_ITEM_PICKUP_SPEC,
                         {.time = engine.time + 20000, .otherEntityNum = entity, .modelindex = armor});
    }
    ASSERT_EQ(cg.itemTimers.size(), 2u);
    // The event carries the absolute time of the respawn, 20000 ms ahead, while the timer holds
    // what is left of it. The tolerance covers the time that passes while the events are sent.
    EXPECT_NEAR(cg.itemTimers[0].remaining, 20000, 100);
}

TEST(Events, TeamSoundsDependOnTheListenersTeam) {
    struct Case {
        GameType game;
        Team listener;
        entityState state;
        // Null means that no sound at all may play.
        const char* heard;
    };
    // Packs the arguments into the fields the event uses: the sound in eventParm, the team in
    // modelindex2 and the number of the domination point in powerups.
    const auto sound = [](TeamSound which, int team = 0, int point = 0) {
        return entityState{.modelindex2 = team, .eventParm = which, .powerups = point};
    };
    // The same event can sound different to each side: red hears a red capture as its own team's
    // and a blue one as the opponent's, while spectators hear the colour named. Point 3 captured
    // by blue is "c_lost" for red, as points are lettered from a. The last two rows are sounds
    // that this listener or game type must not play.
    const Case kCases[] = {
        {kGameCaptureTheFlag, kTeamRed, sound(kTeamSoundRedCaptured), "flagcapture_yourteam"},
        {kGameCaptureTheFlag, kTeamRed, sound(kTeamSoundBlueCaptured), "flagcapture_opponent"},
        {kGameCaptureTheFlag, kTeamBlue, sound(kTeamSoundBlueFlagReturned), "your_flag_returned"},
        {kGameCaptureTheFlag, kTeamBlue, sound(kTeamSoundRedFlagTaken), "enemy_flag_taken"},
        {kGameCaptureTheFlag, kTeamSpectator, sound(kTeamSoundRedFlagReturned), "red_flag_returned"},
        {kGameOneFlag, kTeamBlue, sound(kTeamSoundBlueFlagTaken), "flagreturn_yourteam"},
        {kGameOverload, kTeamRed, sound(kTeamSoundRedBaseAttacked), "base_attack"},
        {kGameFreezeTag, kTeamRed, sound(kTeamSoundBlueScores), "enemy_scores"},
        {kGameTeamDeathmatch, kTeamSpectator, sound(kTeamSoundBlueTookLead), "blue_leads"},
        {kGameTeamDeathmatch, kTeamRed, sound(kTeamSoundTeamsTied), "teams_tied"},
        {kGameTeamDeathmatch, kTeamRed, sound(kTeamSoundBlueWins), "blue_wins"},
        {kGameClanArena, kTeamRed, sound(kTeamSoundRedWinsRound), "red_wins_round"},
        {kGameClanArena, kTeamRed, sound(kTeamSoundRoundDraw), "round_draw"},
        {kGameClanArena, kTeamRed, sound(kTeamSoundLastStanding, kTeamRed), "last_standing"},
        {kGameDomination, kTeamRed, sound(kTeamSoundPointCaptured, kTeamBlue, 3), "c_lost"},
        {kGameRedRover, kTeamBlue, sound(kTeamSoundSurvivorBonus, kTeamBlue), "survivor_01"},
        {kGameAttackDefend, kTeamRed, sound(kTeamSoundRedTookLead), nullptr},
        {kGameOverload, kTeamBlue, sound(kTeamSoundRedBaseAttacked), nullptr},
    };
    for (const Case& c : kCases) {
        FakeClientEngine engine(c.game);
        engine.SetClient(0, "Ann", c.listener);
        engine.Start();
        engine.SendEvent(EV_GLOBAL_TEAM_SOUND, c.state);
        EXPECT_TRUE(c.heard ? engine.Heard(c.heard) : engine.record.sounds.empty()) << c.state.eventParm;
    }
}

TEST(Events, RedRoverNamesTheWinnersOfARound) {
    FakeClientEngine engine(kGameRedRover);
    engine.Start();
    // The winners are read from a configstring, so it has to be set before the event is sent. Only
    // the first value yields a list of winners; the other two must fall back on the plain "Round
    // Over".
    for (const auto& [winners, text] :
         {std::pair{"1 0", "Round Winners:"}, {"1 1", "Round Over"}, {"64", "Round Over"}}) {
        engine.SetConfigstring(kConfigRoundWinners, winners);
        // "Round Over" is expected twice in a row, so the text from the pass before must be gone.
        engine.record = {};
        engine.SendEvent(EV_GLOBAL_TEAM_SOUND, {.eventParm = kTeamSoundRoundOver});
        EXPECT_TRUE(engine.Wrote(text)) << winners;
    }
}

TEST(Obituaries, TellEachDeathAndFeedTheLastFew) {
    struct Case {
        int killer;
        MeansOfDeath means;
        const char* line;
    };
    FakeClientEngine engine;
    engine.SetCvar("cg_obituaryRowSize", "2");
    engine.Start();
    // Bob, client 1, is the victim throughout. Killer 1 is thus a suicide and 0 is Ann, whereas -5
    // and 7 name no usable player and must still give a line without a killer. The ^7 after a name
    // sets the colour back to white.
    for (const Case& c :
         {Case{kEntityWorld, MOD_FALLING, "Bob^7 cratered.\n"}, Case{1, MOD_ROCKET_SPLASH, "Bob^7 blew himself up.\n"},
          Case{1, MOD_SWITCHTEAM, "Bob^7 switched teams.\n"}, Case{-5, MOD_THAW, "Bob^7 was auto-thawed.\n"},
          Case{7, MOD_RAILGUN, "Bob^7 died.\n"}, Case{0, MOD_GRENADE, "Bob^7 ate Ann^7's grenade\n"}}) {
        engine.record = {};
        engine.SendEvent(EV_OBITUARY, {.otherEntityNum = 1, .otherEntityNum2 = c.killer, .eventParm = c.means});
        // Compares the whole output, so a second line or a missing line break fails as well.
        EXPECT_EQ(engine.record.printed, c.line);
    }
    // Draws the feed at the given height and counts the rows that show Bob's name. Text without
    // any red in its colour is left out, so a black copy behind the name is not counted as a
    // second row.
    const auto linesOfBob = [&](float y = 100) {
        engine.record = {};
        CG_DrawFragFeed(0, y, 0.25f);
        return std::ranges::count_if(engine.record.texts,
                                     [](const auto& t) { return t.text == "Bob^7" && t.colour.r > 0; });
    };
    // A feed placed off the screen draws nothing. NaN needs its own case because every ordered
    // comparison with it is false, so a test for "too high or too low" would let it through.
    for (const float offTheScreen : {-1e7f, 1e7f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(linesOfBob(offTheScreen), 0) << offTheScreen;
    }
    // Six deaths were sent, but the row size of 2 keeps only the last two.
    EXPECT_EQ(linesOfBob(), 2);
    // The rows have run out after a little more than two seconds.
    engine.Step(2001);
    EXPECT_EQ(linesOfBob(), 0);
    // The victim must be a valid client; unlike a bad killer, a bad victim is an error.
    EXPECT_THROW(engine.SendEvent(EV_OBITUARY, {.otherEntityNum = -1}), ClientGameError);
}

TEST(Announcer, SpeaksInTurnAndFallsBackOnTheUsualVoice) {
    FakeClientEngine engine;
    engine.SetCvar("cg_announcer", "3");
    // The chosen voice lacks this one sample, so "two" has to come from the usual voice in vo/
    // instead.
    engine.missingAssets = {"sound/vo_female/two.ogg"};
    engine.Start();
    CG_Announce("one");
    CG_Announce("two");
    engine.Step();
    // "one" still holds the announcer at this point. The next sample may start only after more
    // than 700 ms, and by 800 ms it must have.
    engine.Step(700);
    EXPECT_TRUE(engine.Heard("vo_female/one"));
    EXPECT_FALSE(engine.Heard("two"));
    engine.Step(100);
    EXPECT_TRUE(engine.Heard("vo/two"));

    // The tie is a flag on top of the place, so kRankTied | 2 is second place, shared. 11 takes
    // "th" although it ends in 1, while 21 takes "st".
    EXPECT_STREQ(CG_PlaceText(kRankTied | 2), "Tied for ^12nd^7");
    EXPECT_STREQ(CG_PlaceText(11), "11th");
    EXPECT_STREQ(CG_PlaceText(21), "21st");
}

TEST(Announcer, KeepsTheNewestNineteenAndFallsSilentAfterTheMatch) {
    FakeClientEngine engine;
    engine.Start();
    // All twenty are queued before a frame is drawn, so none can play in the meantime. With room
    // for nineteen the oldest, s1, is pushed out.
    for (int sample = 1; sample <= 20; ++sample) CG_Announce(("s" + std::to_string(sample)).c_str());
    // A step of 800 ms is long enough for one sample to give way to the next, so twenty steps play
    // the whole queue.
    for (int sample = 1; sample <= 20; ++sample) engine.Step(800);
    // The ending ".ogg" matters: "vo/s1" alone would also match s10 to s19.
    EXPECT_FALSE(engine.Heard("vo/s1.ogg"));
    EXPECT_TRUE(engine.Heard("vo/s2.ogg"));
    EXPECT_TRUE(engine.Heard("vo/s20.ogg"));

    // Once the game is over new announcements are ignored, until map_restart opens the queue
    // again.
    engine.SendEvent(EV_GAMEOVER);
    engine.record = {};
    CG_Announce("late");
    engine.Step(800);
    EXPECT_FALSE(engine.Heard("late"));
    engine.SendServerCommand("map_restart");
    // The command takes effect in this step, so it must come before the next announcement.
    engine.Step();
    CG_Announce("again");
    engine.Step(800);
    EXPECT_TRUE(engine.Heard("again"));
}

TEST(Rewards, WaitFifteenAtMostAndNeverANegativeCount) {
    FakeClientEngine engine;
    engine.Start();
    CG_PushReward(1, 1, -1);
    EXPECT_TRUE(cg.waitingRewards.empty());
    // The sixteenth reward finds the queue full and is itself dropped, which is why the last one
    // waiting has the count 15. The announcer's queue does the reverse and gives up its oldest
    // entry.
    for (int count = 1; count <= 16; ++count) CG_PushReward(1, 1, count);
    ASSERT_EQ(cg.waitingRewards.size(), 15u);
    EXPECT_EQ(cg.waitingRewards.back().count, 15);
    CG_ResetEventQueues();
    EXPECT_TRUE(cg.waitingRewards.empty());
}

TEST(Race, KeepsTheClockAndTheBestTime) {
    FakeClientEngine engine(kGameRace);
    engine.SetConfigstring(kConfigRacePointCount, "5");
    engine.Start();
    // The race began 61000 ms before the current time, and 25 ms more pass until the clock is
    // drawn, hence 61025 ms or "1:01.025".
    engine.SendEvent(EV_RACE_START, {.time = engine.time - 61000, .otherEntityNum2 = 100, .powerups = UINT16_MAX});
    CG_DrawRaceStatus(kRaceStatusTime, 0, 0, 0.3f, 0);
    EXPECT_TRUE(engine.Wrote("1:01.025"));
    // Of the five points the start and this checkpoint are behind the runner, which leaves 3.
    engine.SendEvent(EV_RACE_CHECKPOINT);
    EXPECT_TRUE(engine.Wrote("3 remaining"));
    // The first finish sets a best time of 60000 ms. The second is compared with it: 59123 - 60000
    // = -877, written as "-0:00.877" in green, the colour that ^2 selects.
    for (const int time : {60000, 59123}) engine.SendEvent(EV_RACE_FINISH, {.time = time, .generic1 = 1});
    EXPECT_TRUE(engine.Wrote("^2-0:00.877"));
    EXPECT_EQ(engine.record.clientCommands.back(), "raceinit");

    // The first line lacks its last argument and the second has 1024 where the good one has 100.
    // Only the third is well formed, and it alone ends in "100 -1", which the check below uses to
    // tell it apart.
    for (const char* line : {"race_info 1 0 0 3 100", "race_info 1 0 0 3 1024 -1", "race_info 1 0 0 3 100 -1"}) {
        engine.record = {};
        engine.SendServerCommand(line);
        engine.Step();
        EXPECT_EQ(engine.Printed("malformed"), !std::string_view(line).ends_with("100 -1")) << line;
    }
}

TEST(Race, MarksTheNextCheckpointForRunnersOnly) {
    constexpr int kPoint = 100;
    for (const bool freeSpectator : {false, true}) {
        FakeClientEngine engine(kGameRace);
        engine.SetConfigstring(kConfigModels + 1, "models/flag3/d_flag3.md3");
        engine.entities = {{.number = kPoint, .eType = ET_GENERAL, .pos = {.trBase = kAhead}, .modelindex = 1}};
        // Set before Start, so the client knows it is watching from its very first snapshot.
        if (freeSpectator) engine.player.eFlags |= kEntitySpectator;
        engine.Start();
        // otherEntityNum2 names the entity of the next checkpoint, here the flag placed above.
        engine.SendEvent(EV_RACE_START, {.otherEntityNum2 = kPoint, .powerups = UINT16_MAX});
        engine.record = {};
        engine.Step();
        // The base keeps the colour of the point that the server placed.
        EXPECT_TRUE(engine.Drew("domntrl")) << freeSpectator;
        EXPECT_FALSE(engine.Drew("domblue")) << freeSpectator;
        // For a runner the flag of the next point is swapped for another model and gets a marker;
        // a free spectator sees the flag as the server sent it.
        EXPECT_EQ(engine.Drew("b_flag3"), !freeSpectator);
        EXPECT_EQ(engine.Drew("d_flag3"), freeSpectator);
        EXPECT_EQ(engine.Drew("gfx/2d/race/checkpoint"), !freeSpectator);
    }
}

TEST(NameTags, ShowTeammatesButOnlyThePowerupsOfOpponents) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.SetClient(2, "^1A very long name that goes on", kTeamRed);
    engine.SetCvar("cg_teammateNames", "2");
    // The teammate's health bar has to be drawn even when the local player's maximum health, a
    // likely divisor, is 0.
    engine.player.stats[kStatMaxHealth] = 0;
    // Client 1 is an opponent who carries quad damage and client 2 a teammate without powerups, so
    // each check below can be met by one of them only.
    for (const int client : {1, 2}) {
        engine.entities.push_back({.number = client,
                                   .eType = ET_PLAYER,
                                   .pos = {.trBase = {300, client * 50.0f, 24}},
                                   .clientNum = client,
                                   .powerups = client == 1 ? PowerupBit(kPowerupQuad) : 0,
                                   .health = 60,
                                   .armor = 20});
    }
    engine.Start();
    engine.Step();
    // The name is cut after 21 of its 29 visible characters, not counting the colour code.
    EXPECT_TRUE(engine.Wrote("A very long name that..."));
    EXPECT_TRUE(engine.Drew("health_segment"));
    EXPECT_FALSE(engine.Wrote("Bob"));
    EXPECT_TRUE(engine.Drew(BG_FindItem(kItemPowerup, kPowerupQuad)->icon));
}

// The tag is tested by its powerup icon: the other player carries quad damage, and with names
// turned off even that icon must stay away.
TEST(NameTags, ARoamingSpectatorSeesThemOnlyWhenHeAsksForNames) {
    const char* quadIcon = BG_FindItem(kItemPowerup, kPowerupQuad)->icon;
    for (const char* names : {"0", "1"}) {
        FakeClientEngine engine;
        engine.SetCvar("cg_specNames", names);
        // Both the movement type and the team are set, which makes the local player a spectator
        // who flies freely.
        engine.player.pm_type = kPlayerSpectator;
        engine.player.persistant[kPersistTeam] = kTeamSpectator;
        engine.entities = {{.number = 1,
                            .eType = ET_PLAYER,
                            .pos = {.trBase = {300, 0, 24}},
                            .clientNum = 1,
                            .powerups = PowerupBit(kPowerupQuad),
                            .health = 60}};
        engine.Start();
        engine.Step();
        // The icon is expected exactly when the setting is not "0".
        EXPECT_EQ(engine.Drew(quadIcon), names[0] != '0') << names;
    }
}

}  // namespace

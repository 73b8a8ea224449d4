/*
 * Uses target entities the way a trigger or a player would and watches what comes of it: other
 * targets fired, sounds started, location names published, damage done. Each test builds a small
 * map from entity text, acts on an entity through G_UseEntity or lets frames run, and then reads
 * the entity's state, the player's or the engine's. Delays, locations and lasers need frames to do
 * their work, so their tests call Run, while relays and speakers answer within the use itself.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "abi/game/configstrings.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

class Targets : public Arena {
protected:
    // The tests pass "target" "t" among the keys, and Firings then tells how often the entity has
    // passed a use on. The entity returned is the first of its class in the map.
    GameEntity& SpawnTarget(const char* classname, const std::string& keys) {
        SpawnMap("{ \"classname\" \"" + std::string(classname) + "\" \"targetname\" \"use\" " + keys + " }\n" +
                 kFiredTarget);
        return *G_FirstOfClass(classname);
    }
};

// A wait of 2 with a random of 1 gives a delay between 1000 and 3000 ms. As it differs from use to
// use, five uses are tried.
TEST_F(Targets, ADelayFiresOnceWithinItsWaitGiveOrTakeItsRandom) {
    GameEntity& delay = SpawnTarget("target_delay", R"("target" "t" "wait" "2" "random" "1")");
    GameEntity& player = Player(kVecZero);
    for (int use = 0; use < 5; ++use) {
        G_UseEntity(delay, nullptr, &player);
        const int usedAt = level.levelTime;
        const int before = Firings();
        while (Firings() == before && level.levelTime - usedAt <= 3000) Run(kFrameMsec);
        EXPECT_EQ(Firings(), before + 1);
        EXPECT_GE(level.levelTime - usedAt, 1000);
        // The firing happens on a frame, so it can be noticed up to one frame after the longest
        // delay.
        EXPECT_LE(level.levelTime - usedAt, 3000 + kFrameMsec);
        // Waits out the longest delay once more, so that a second firing from the same use would
        // show.
        Run(3000);
        EXPECT_EQ(Firings(), before + 1) << "it fires once for each use";
    }
}

struct RelayCase {
    int spawnflags;
    // The relay as its own user stands for an activator that is no player and so has no team.
    std::optional<Team> team;  ///< Of the player who uses it; none when the relay uses itself.
    bool passes;
};

// Targets already brings the test base class, so the parameter comes from WithParamInterface,
// which adds no second one.
class RelayFilter : public Targets, public testing::WithParamInterface<RelayCase> {};

TEST_P(RelayFilter, PassesTheUseOnOnlyForItsTeam) {
    const RelayCase& relay = GetParam();
    GameEntity& entity =
        SpawnTarget("target_relay", R"("target" "t" "spawnflags" ")" + std::to_string(relay.spawnflags) + "\"");
    // The first player only reads the screen.
    Player(kVecZero, 100, kTeamSpectator);
    GameEntity& player = Player({100, 0, 0}, 100, relay.team.value_or(kTeamFree));
    // The last argument is the one on whose behalf the use happens, and it is the one whose team
    // the relay looks at.
    G_UseEntity(entity, nullptr, relay.team ? &player : &entity);
    EXPECT_EQ(Firings(), relay.passes ? 1 : 0);
}

// Flag 1 lets red through and flag 2 blue. With both set, 3, each flag turns the other team away,
// so no player of either passes, but a user without a team still does.
INSTANTIATE_TEST_SUITE_P(Targets, RelayFilter,
                         testing::Values(RelayCase{0, kTeamBlue, true}, RelayCase{1, kTeamRed, true},
                                         RelayCase{1, kTeamBlue, false}, RelayCase{2, kTeamBlue, true},
                                         RelayCase{2, kTeamRed, false}, RelayCase{3, kTeamRed, false},
                                         RelayCase{3, kTeamBlue, false}, RelayCase{3, std::nullopt, true}));

// Spawn flag 4 makes the sound global and flag 1 makes it a loop that is on from the start. A name
// beginning with an asterisk plays on the player who used the speaker, so the event appears there
// and the speaker itself stays silent.
TEST_F(Targets, ASpeakerPlaysOnItselfOnThePlayerOrEverywhereAndALoopToggles) {
    SpawnMap(R"({ "classname" "target_speaker" "targetname" "plain" "noise" "sound/a" }
                { "classname" "target_speaker" "targetname" "global" "noise" "sound/b.wav" "spawnflags" "4" }
                { "classname" "target_speaker" "targetname" "own" "noise" "*c" }
                { "classname" "target_speaker" "targetname" "loop" "noise" "sound/d" "spawnflags" "1" })");
    GameEntity& player = Player(kVecZero);
    const auto speaker = [](const char* name) -> GameEntity& {
        return *G_FindEntityByField(nullptr, &GameEntity::targetname, name);
    };
    // Gives the number under which the game registered a sound, counted from the first sound
    // configstring. The name must be the registered one, with the .wav that the game adds when the
    // map leaves it out.
    const auto sound = [this](const char* name) {
        return static_cast<int>(
            std::ranges::find_if(engine.configstrings, [&](const auto& entry) { return entry.second == name; })->first -
            kConfigSounds);
    };

    G_UseEntity(speaker("plain"), nullptr, &player);
    EXPECT_EQ(EventNumber(speaker("plain").state.event), EV_GENERAL_SOUND);
    EXPECT_EQ(speaker("plain").state.eventParm, sound("sound/a.wav"));

    G_UseEntity(speaker("global"), nullptr, &player);
    EXPECT_EQ(EventNumber(speaker("global").state.event), EV_GLOBAL_SOUND);
    EXPECT_EQ(speaker("global").state.eventParm, sound("sound/b.wav"));
    EXPECT_TRUE(speaker("global").serverFlags & kSendBroadcast);

    G_UseEntity(speaker("own"), nullptr, &player);
    EXPECT_EQ(speaker("own").state.event, EV_NONE);
    EXPECT_EQ(EventNumber(player.client->ps.externalEvent), EV_GENERAL_SOUND);
    EXPECT_EQ(player.client->ps.externalEventParm, sound("*c.wav"));

    GameEntity& loop = speaker("loop");
    EXPECT_EQ(loop.state.loopSound, sound("sound/d.wav"));
    G_UseEntity(loop, nullptr, &player);
    EXPECT_EQ(loop.state.loopSound, 0);
    G_UseEntity(loop, nullptr, &player);
    EXPECT_EQ(loop.state.loopSound, sound("sound/d.wav"));
    EXPECT_EQ(loop.state.event, EV_NONE);
}

// Configstring 0 of the locations is taken by "unknown", so numbers begin at 1. The 64th location
// gets no number of its own and keeps 0, the number of the unknown place.
TEST_F(Targets, OnlySixtyThreeLocationsAreNumbered) {
    std::string map;
    for (int location = 1; location <= 64; ++location) {
        map += R"({ "classname" "target_location" "message" "place )" + std::to_string(location) + "\" }\n";
    }
    SpawnMap(map);
    // The locations are numbered a little after the map has spawned, not during it.
    Run(200);
    EXPECT_EQ(engine.configstrings[kConfigLocations], "unknown");
    EXPECT_EQ(engine.configstrings[kConfigLocations + 63], "place 63");
    std::vector<int> numbers;
    // A location carries its number in its health.
    for (const GameEntity& location : G_EntitiesOfClass("target_location")) numbers.push_back(location.health);
    ASSERT_EQ(numbers.size(), 64u);
    EXPECT_EQ(numbers[62], 63);
    EXPECT_EQ(numbers[63], 0);
}

TEST_F(Targets, ALaserFollowsTheCentreOfWhatItAimsAtAndHurtsWhatItMeets) {
    SpawnMap(R"({ "classname" "target_laser" "origin" "0 -500 0" "target" "aim" "spawnflags" "1" "dmg" "3" }
                { "classname" "func_train" "model" "*1" "targetname" "aim" "target" "a" }
                { "classname" "path_corner" "targetname" "a" "target" "b" "origin" "0 0 0" }
                { "classname" "path_corner" "targetname" "b" "target" "a" "origin" "400 0 0" })");
    const GameEntity& laser = *G_FirstOfClass("target_laser");
    // The first 100 ms let the laser and the train get started; in the second that follows, the
    // train moves along x.
    Run(100 + 1000);
    // The train has come 100 units along; the laser's last look at it was 100 ms ago at most.
    EXPECT_GT(laser.travelDir.x, 0.1f);
    EXPECT_NEAR(laser.travelDir.z, 0, 1e-3f);

    GameEntity& player = Player({0, -300, 0});
    Run(200);
    EXPECT_EQ(player.health, 100) << "the beam passes beside";
    // 200 units along the beam's way in y; the beam turns by less than the player's width in a pulse.
    player.client->ps.origin = {laser.travelDir.x / laser.travelDir.y * 200, -300, 0};
    // Changing the player state alone leaves the entity where it was. It is moved as well, and
    // linked last so that the world knows it at its new place.
    G_PlaceEntityAt(player, player.client->ps.origin);
    G_SysWorldLink(player);
    Run(100);
    // The loss is exactly one pulse's damage.
    EXPECT_EQ(player.health, 100 - 3);
}

}  // namespace

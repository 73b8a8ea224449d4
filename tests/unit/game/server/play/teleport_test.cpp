/*
 * Puts players through teleports and through the personal portals built on them, then looks at
 * where they land, how fast they leave and who dies. The plain cases call G_TeleportPlayer
 * directly; the portal cases drop an exit and an entrance, let a second and a frame pass, and run
 * the entrance's touch action by hand. An exit and its entrance share a number in count. A landing
 * is expected one unit above the point asked for.
 */
#include "game/server/world/teleport.h"
#include "base/math/angles.h"
#include "game/server/entities/search.h"
#include "tests/unit/game/server/play/arena.h"

namespace {

class Teleports : public Arena {
protected:
    /// A portal pair dropped by the player: its exit where it stands now, its entrance where it is sent next.
    void DropPortals(GameEntity& player, Vec3 entrance) {
        // The exit has to go down before the move and the entrance after it, since each is dropped
        // where the player stands. Both the player state and the entity are moved, so that neither
        // still points at the exit when the entrance is dropped.
        G_DropPortalDestination(player);
        player.client->ps.origin = entrance;
        G_PlaceEntityAt(player, entrance);
        G_DropPortalSource(player);
    }

    static GameEntity& EntranceOf(const GameEntity& exit) {
        for (GameEntity& entrance : G_EntitiesOfClass("hi_portal source")) {
            if (entrance.count == exit.count) return entrance;
        }
        // There is no entity to return a reference to, so the exception ends the test as a
        // failure.
        throw std::logic_error("no entrance");
    }
};

class Teleport : public Teleports, public testing::WithParamInterface<bool> {};

// Both travellers land on an occupied spot. The player in the game kills the bystander there,
// while the spectator leaves no event, harms nobody and stays unlinked.
TEST_P(Teleport, AKeepsItsBodyOutOfOtherPlayersButASpectatorPassesUnseen) {
    const bool spectates = GetParam();
    GameEntity& traveller = Player(kVecZero, 100, spectates ? kTeamSpectator : kTeamFree);
    if (spectates) traveller.client->ps.pm_type = kPlayerSpectator;
    const GameEntity& bystander = Player({500, 0, 0});

    G_TeleportPlayer(traveller, {500, 0, 0}, std::nullopt);
    EXPECT_EQ(traveller.client->ps.origin, (Vec3{500, 0, 1}));
    EXPECT_EQ(EventEntities(EV_PLAYER_TELEPORT_OUT), spectates ? 0 : 1);
    EXPECT_EQ(EventEntities(EV_PLAYER_TELEPORT_IN), spectates ? 0 : 1);
    EXPECT_EQ(bystander.health > 0, spectates);
    EXPECT_EQ(traveller.linked, !spectates);
}

INSTANTIATE_TEST_SUITE_P(Teleports, Teleport, testing::Bool());

TEST_F(Teleports, NewAnglesSendThePlayerOutAlongItsViewAndNoneKeepItsSpeed) {
    GameEntity& player = Player(kVecZero);
    player.client->ps.velocity = {0, 300, 0};
    G_TeleportPlayer(player, {100, 0, 0}, std::nullopt);
    EXPECT_EQ(player.client->ps.velocity, (Vec3{0, 300, 0}));

    // With angles given, the old 300 units a second are replaced by 400 along the new view. A yaw
    // of 90 points along y, and the sine and cosine are inexact, so x is compared with a
    // tolerance.
    G_TeleportPlayer(player, {200, 0, 0}, Vec3{0, 90, 0});
    EXPECT_NEAR(player.client->ps.velocity.x, 0, 1e-3f);
    EXPECT_NEAR(player.client->ps.velocity.y, 400, 1e-3f);
}

TEST_F(Teleports, EachPortalLeadsToItsOwnExitAndDropsACarriedFlag) {
    Play(kGameCaptureTheFlag);
    SpawnMap(R"({ "classname" "team_CTF_blueflag" "origin" "0 900 0" })");
    GameEntity& red = Player({0, 0, 0}, 100, kTeamRed);
    GameEntity& blue = Player({1000, 0, 0}, 100, kTeamBlue);
    DropPortals(red, {0, 200, 0});
    DropPortals(blue, {1000, 200, 0});
    Run(1000 + kFrameMsec);

    red.client->ps.powerups[kPowerupBlueFlag] = G_LevelTimePlus(100000);
    // A search from null gives the first exit in the world. The landing at the origin shows it to
    // be red's, which was dropped first.
    GameEntity& redEntrance =
        EntranceOf(*G_FindEntityByField(nullptr, &GameEntity::classname, "hi_portal destination"));
    redEntrance.touchAction(redEntrance, red);
    EXPECT_EQ(red.client->ps.origin, (Vec3{0, 0, 1}));
    EXPECT_EQ(red.client->ps.powerups[kPowerupBlueFlag], 0);
    bool flagLies = false;
    for (const GameEntity& flag : G_EntitiesOfClass("team_CTF_blueflag")) {
        // The map's own flag of the same class stands at y 900, so a match must be marked as
        // dropped and also lie near the entrance at y 200.
        flagLies |= (flag.entityFlags & kFlagDroppedItem) && Distance(flag.state.pos.trBase, {0, 200, 0}) < 64;
    }
    EXPECT_TRUE(flagLies) << "where the carrier stepped in";
    EXPECT_GT(red.health, 0);
}

TEST_F(Teleports, AnEntranceWhoseExitIsGoneSendsItsUserThereToDie) {
    GameEntity& player = Player({300, 0, 0});
    DropPortals(player, {0, 200, 0});
    Run(1000 + kFrameMsec);
    // Only the exit goes. The entrance must still know the place, as its user is expected at x 300
    // and dead on arrival.
    G_ReleaseEntity(*G_FirstOfClass("hi_portal destination"));
    GameEntity& entrance = *G_FirstOfClass("hi_portal source");

    GameEntity& user = Player({0, 200, 0});
    entrance.touchAction(entrance, user);
    EXPECT_EQ(user.client->ps.origin, (Vec3{300, 0, 1}));
    EXPECT_LE(user.health, 0);
}

}  // namespace

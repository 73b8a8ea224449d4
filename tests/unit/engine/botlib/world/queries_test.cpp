// Traces, entities and predicted movement in a small area world.

#include "engine/botlib/physics/queries.h"

#include <gmock/gmock.h>

#include "engine/botlib/library.h"
#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/measures.h"
#include "engine/botlib/world/sampling.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"

namespace {

using testing::HasSubstr;

/// Where the game's own collision leaves the origin of a player who stands on the floor.
constexpr float kStanding = 24.125f;

/// East of the origin lies a step, west a pool of lava, north a low roof and south a ladder.
class Hall : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(world.Load(), kBotLibOk);
        world.host.TakePrinted();
    }

    // Runs from the middle of the hall with the command held for the whole prediction, as
    // commandFrames equals maxFrames. A positive z in the direction asks for a jump, a negative
    // one for a crouch.
    static AasClientMove Run(Vec3 direction, int stopEvents, int frames = 20) {
        AasClientMove move;
        EXPECT_TRUE(PredictMovement(move, {.origin = {0, 0, kStanding},
                                           .onGround = true,
                                           .commandMove = direction * 400,
                                           .commandFrames = frames,
                                           .maxFrames = frames,
                                           .stopEvents = stopEvents}));
        return move;
    }

    // Tells whether any entity is linked into the area, not which one.
    static bool IsLinkedAt(Vec3 floor) { return AAS_LinksInArea(NavigatedMap::AreaOn(floor)); }

    NavigatedMap world{R"(
        box [128 -64 0] [512 64 16] iron
        room [-384 -64 -128] [-128 64 0] iron; box [-384 -64 -128] [-128 64 -64] lava
        box [-64 128 48] [64 256 64] iron
        box [-32 -512 0] [32 -508 256] ladder)"};
};

TEST_F(Hall, BoxesStopBeforeWhatTheyDoNotFitInto) {
    const Vec3 start = {0, 0, kStanding};
    const Vec3 end = {0, 400, kStanding};
    const AasTrace standing = AAS_TraceBoundingBox(start, end, AAS_PRESENCE_NORMAL, kIgnoreAllEntities);
    // The roof's underside at 48 is lower than a standing player's top at about 56, so the box
    // stops at the roof's edge: 128 less its half width of 15 and a margin of 0.25, which is
    // 112.75.
    EXPECT_FLOAT_EQ(standing.endPosition.y, 128 - 15 - 0.25f);
    // stopArea is the area that refused the box, the crouch-only one under the roof; lastArea is
    // the one it was still in.
    EXPECT_TRUE(AAS_AreaCrouchOnly(standing.stopArea) && !AAS_AreaCrouchOnly(standing.lastArea));
    EXPECT_EQ(AAS_PlaneRecord(standing.stopPlane)->normal, (Vec3{0, -1, 0}));
    EXPECT_EQ(AAS_TraceBoundingBox(start, end, AAS_PRESENCE_CROUCH, kIgnoreAllEntities).fraction, 1);

    // An origin 8 above the floor is too low for any player, so the trace begins in solid and does
    // not move.
    const AasTrace buried = AAS_TraceDown({0, 0, 8}, 100, AAS_PRESENCE_CROUCH);
    EXPECT_TRUE(buried.startsInSolid && buried.fraction == 0 && buried.endPosition.z == 8);
    EXPECT_TRUE(AAS_StandsOnFloor(start, AAS_PRESENCE_NORMAL, kIgnoreAllEntities));
    EXPECT_FALSE(AAS_StandsOnFloor(start + kVecUp * 11, AAS_PRESENCE_NORMAL, kIgnoreAllEntities));
    // The ladder's face at -508, grown by the player's 15, lies at -493. A point 0.125 away from
    // it touches, one 5 away does not.
    EXPECT_TRUE(AAS_TouchesLadder({0, -492.875f, 100}));
    EXPECT_FALSE(AAS_TouchesLadder({0, -488, 100}));
}

TEST_F(Hall, LinesListAreasInOrder) {
    int areas[32];
    Vec3 entries[32];
    const int count = AAS_TraceAreas({1, -900, 30}, {1, 200, 30}, areas, entries, 32);
    ASSERT_GT(count, 2);
    // The line starts outside the hall, so the first entry is where it comes out of the solid, at
    // the grown ladder face: -508 + 15.
    EXPECT_FLOAT_EQ(entries[0].y, -493);
    // An entry lies on the border of two areas; the nudge of 0.01 along the line moves it into the
    // one entered.
    for (int i = 0; i < count; ++i) EXPECT_EQ(AAS_PointAreaNum(entries[i] + Vec3{0, 0.01f, 0}), areas[i]);
    // The entries may be left out, and the count stops at the room given.
    EXPECT_EQ(AAS_TraceAreas({1, -900, 30}, {1, 200, 30}, areas, nullptr, 1), 1);

    const AasArea& box = aasWorld->areas[world.AreaOn({0, 200, 0})];
    const Vec3 size = box.maxs - box.mins;
    // The space under the roof is a plain box, so its volume must equal the product of its sides.
    EXPECT_NEAR(AAS_AreaVolumeOf(box.number), size.x * size.y * size.z, 1);
}

TEST_F(Hall, PredictionStopsAtItsEvents) {
    const AasClientMove climbed = Run({1, 0, 0}, AAS_STOP_GAP, 8);
    // A step up of 16 is no gap, so no event ends the run and all 8 frames are used. The origin
    // ends near 24 + 16 = 40, and the speed is held to 320 although the command asks for 400.
    EXPECT_EQ(std::pair(climbed.stopEvent, climbed.frames), std::pair(0, 8));
    EXPECT_GT(climbed.endPosition.x, 200);
    EXPECT_NEAR(climbed.endPosition.z, 40, 0.5f);
    EXPECT_NEAR(climbed.velocity.x, 320, 1);

    // The pool's edge comes before its lava, so the gap is reported first; without that event the
    // run goes on until it falls in.
    EXPECT_EQ(Run({-1, 0, 0}, AAS_STOP_GAP | AAS_STOP_ENTERLAVA).stopEvent, AAS_STOP_GAP);
    EXPECT_EQ(Run({-1, 0, 0}, AAS_STOP_ENTERWATER | AAS_STOP_ENTERLAVA).stopEvent, AAS_STOP_ENTERLAVA);
    EXPECT_LT(Run({0, 1, 0}, 0).endPosition.y, 113);
    EXPECT_EQ(Run({0, 1, -1}, 0).presenceType, AAS_PRESENCE_CROUCH);
    EXPECT_GT(Run({0, 1, -1}, 0).endPosition.y, 128);
    EXPECT_EQ(Run({0, 0, 1}, AAS_STOP_HITGROUND).frames, 6);

    // Both falls stop on the ground, but the one from 340 is hard enough for the damage event to
    // take the place of the plain one.
    for (const auto& [height, event] : {std::pair{200.f, AAS_STOP_HITGROUND}, {340.f, AAS_STOP_HITGROUNDDAMAGE}}) {
        AasClientMove fall;
        PredictMovement(fall,
                        {.origin = {0, 0, height}, .maxFrames = 30, .stopEvents = AAS_STOP_HITGROUND | kHarmfulStops});
        EXPECT_EQ(fall.stopEvent, event);
    }
}

TEST_F(Hall, EntitiesAreLinkedWhileTheyAreReportedAndStopBoxes) {
    BotEntityState state = {
        .origin = {0, -200, 24}, .mins = Splat(-8), .maxs = Splat(8), .details = {.solid = kBotSolidBox}};
    // The world entity is not linked like the others, even when it is reported with a solid box.
    BotUpdateEntity(AAS_WORLD_ENTITY, &state);
    EXPECT_FALSE(IsLinkedAt({0, -200, 0}));
    BotUpdateEntity(5, &state);
    EXPECT_TRUE(IsLinkedAt({0, -200, 0}));
    EXPECT_EQ(AAS_NextValidEntity(-7), 5);

    world.host.obstruct = [](BotLibTrace& trace, Vec3 start, Vec3 end) {
        // The box's near side at -192, grown by the player's 15, is met at -177, which is half of
        // the 354 units walked.
        if (start.y > -177 && end.y < -177) trace = {.fraction = 0.5f, .endPosition = {0, -177, start.z}};
    };
    const auto walkSouth = [](int skip) {
        return AAS_TraceBoundingBox({0, 0, 25}, {0, -354, 25}, AAS_PRESENCE_NORMAL, skip);
    };
    EXPECT_EQ(std::pair(walkSouth(0).hitEntity, walkSouth(0).fraction), std::pair(5, 0.5f));
    // Skipping entity 5 must leave the way free.
    EXPECT_EQ(walkSouth(5).fraction, 1);

    state.origin = {400, 400, 24};
    BotStartFrame(0.5f);
    BotUpdateEntity(5, &state);
    AreaEntityInfo info;
    AAS_EntityInfo(5, info);
    EXPECT_TRUE(info.updateInterval == 0.5f && info.previousOrigin.y == -200 && !IsLinkedAt({0, -200, 0}));
    // An entity that is no longer reported stays linked for one more frame and is dropped in the
    // next.
    for (const bool linked : {true, false}) {
        BotStartFrame(1);
        EXPECT_EQ(IsLinkedAt({400, 400, 0}), linked);
    }
}

TEST_F(Hall, TheLastSlotIsFollowedAndLetGoLikeAnyOther) {
    constexpr int kLastSlot = 1023;
    const BotEntityState state = {
        .origin = {0, -200, 24}, .mins = Splat(-8), .maxs = Splat(8), .details = {.solid = kBotSolidBox}};
    BotUpdateEntity(3, &state);
    BotUpdateEntity(kLastSlot, &state);
    EXPECT_EQ(AAS_NextValidEntity(3), kLastSlot);
    BotStartFrame(0.1f);
    // A new frame makes both entities invalid until they are reported again, although their links
    // still hold.
    EXPECT_EQ(AAS_NextValidEntity(0), 0);
    EXPECT_TRUE(IsLinkedAt({0, -200, 0}));
    // Only the last slot is reported again, so entity 3 is dropped first; two further frames
    // without a report then clear the area.
    BotUpdateEntity(kLastSlot, &state);
    BotStartFrame(0.2f);
    BotStartFrame(0.3f);
    EXPECT_FALSE(IsLinkedAt({0, -200, 0}));
    AreaEntityInfo info;
    AAS_EntityInfo(kLastSlot, info);
    EXPECT_EQ(info.number, kLastSlot);
}

TEST_F(Hall, TheProbeDrawsAtMostTenTimesASecondAndCleansUp) {
    static int shown;
    BotLibImportTable imports = BotLib_Host();
    imports.DebugLineCreate = [] { return ++shown; };
    imports.DebugPolygonCreate = [](int, int, const Vec3*) { return ++shown; };
    imports.DebugLineDelete = imports.DebugPolygonDelete = [](int) { --shown; };
    BotLib_SetHost(imports);

    // One line more than the limit of 1024 is asked for, and it must not be created.
    for (int i = 0; i < 1025; ++i) AAS_ShowDebugLine(kVecZero, kVecUp, 1);
    EXPECT_EQ(shown, 1024);
    BotLib_DebugProbe(kVecZero, true, 0);
    // No time has passed since the last call, so this one must not change the drawing.
    BotLib_DebugProbe(kVecZero, false, 0);
    // The probe's own shapes have replaced the 1024 lines.
    EXPECT_TRUE(shown > 0 && shown != 1024);
    BotStartFrame(0.1f);
    // A tenth of a second later the call takes effect and deletes everything shown.
    BotLib_DebugProbe(kVecZero, false, 0);
    EXPECT_EQ(shown, 0);
}

TEST(MapEntities, KeepTheLastOfTwoKeysAndAreAllDroppedOnAnError) {
    FakeBotHost host;
    // The second origin wins, and its unreadable or missing numbers count as 0, giving (4, 0, 0).
    // In the raw string \n is a backslash and an n, and both are kept.
    host.entityText = R"({ "classname" "worldspawn" } { "origin" "1 2 3" "path" "a\n" "origin" " 4  inf" })";
    AAS_ReadMapEntities();
    Vec3 origin;
    EXPECT_TRUE(AAS_BSPEntityVector(2, "origin", origin) && origin == (Vec3{4, 0, 0}));
    EXPECT_STREQ(AAS_BSPEntityText(2, "path"), "a\\n");
    EXPECT_EQ(std::pair(AAS_BSPEntityAfter(1), AAS_BSPEntityAfter(2)), std::pair(2, 0));

    for (const auto& [text, message] :
         {std::pair{"{ } x", "invalid x"}, {"{ } { 5", "invalid 5"}, {R"({ } { "a" "b")", "missing }"}}) {
        host.entityText = text;
        AAS_ReadMapEntities();
        // Each text begins with a well-formed entity, which must be dropped as well when the rest
        // fails.
        EXPECT_EQ(AAS_BSPEntityAfter(0), 0);
        EXPECT_THAT(host.TakePrinted(), HasSubstr(message));
    }
}

}  // namespace

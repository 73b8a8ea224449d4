/*
 * Checks what decides whether a shadow map can be reused and what is drawn into it: the hashes and
 * cache entries behind the keys, the reach of a caster, the views set up for cube faces, spots and
 * sun cascades, and the culling against them. Batched or shortened tests are held to the plain
 * one, corner by corner and face by face. The light key tests run a whole frame, from adding
 * lights and entities through Render to finding the casters, since a key depends on the casters as
 * well as on the light.
 */
#include <cmath>
#include <limits>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/shadows/casters.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

constexpr uint64_t kFnv64Prime = 0x100000001b3ull;

TEST(ShadowKeys, WordsAreHashedWholeAndPointersTwice) {
    // One WordHash keeps a 32-bit and a 64-bit hash of the same words. Each step is an exclusive
    // or with the whole word followed by a multiplication, not one step for each of its bytes.
    WordHash hash;
    hash.Add(7u);
    EXPECT_EQ(hash.Hash32(), (kFnv32Basis ^ 7u) * kFnv32Prime);
    EXPECT_EQ(hash.Hash64(), (WordHash::kBasis64 ^ 7u) * kFnv64Prime);

    WordHash bytes, words;
    // Each character becomes a word of its own, with no length or terminator added, so "ab" hashes
    // as the words 97 and 98.
    bytes.AddBytes("ab");
    words.Add(static_cast<uint32_t>('a'));
    words.Add(static_cast<uint32_t>('b'));
    EXPECT_EQ(bytes.Hash32(), words.Hash32());

    WordHash pointer, halves;
    const int target = 0;
    pointer.Add(static_cast<const void*>(&target));
    const auto value = static_cast<uint64_t>(reinterpret_cast<intptr_t>(&target));
    // The low half goes in first. An address of 0x00007ffd12345678 is hashed as 0x12345678 and
    // then 0x00007ffd, so two addresses that differ only in their upper half still feed different
    // words.
    halves.Add(static_cast<uint32_t>(value));
    halves.Add(static_cast<uint32_t>(value >> 32));
    EXPECT_EQ(pointer.Hash64(), halves.Hash64());
}

TEST(ShadowKeys, AnEntryHoldsOnlyItsFingerprintInItsAtlas) {
    ShadowCacheEntry<uint32_t> entry;
    EXPECT_FALSE(entry.Holds(1, 5u));
    entry.Store(1, 5u);
    EXPECT_TRUE(entry.Holds(1, 5u));
    EXPECT_FALSE(entry.Holds(2, 5u)) << "a new atlas";
    EXPECT_FALSE(entry.Holds(1, 6u));
    // An empty fingerprint matches nothing, so a shadow map without a key is always drawn again.
    EXPECT_FALSE(entry.Holds(1, std::nullopt));
    // Storing an empty fingerprint also drops the one held before, which no longer describes what
    // the atlas contains.
    entry.Store(1, std::nullopt);
    EXPECT_FALSE(entry.Holds(1, 5u));
}

TEST(ShadowCasters, AnEntityReachesAsFarAsTheFurthestCornerOfItsPlacedBox) {
    const Axis turned = {{{0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}, {0, 0, 1}}};
    // These axes are neither perpendicular nor of unit length, so opposite pairs of corners lie at
    // different distances and no single corner can stand for the rest.
    const Axis skewed = {{{-0.11f, 0.88f, 1.52f}, {0.86f, 1.68f, -0.42f}, {1.2f, -0.22f, 1.74f}}};
    const struct {
        Bounds box;
        const Axis& axis;
    } cases[] = {{{{-16, -16, -24}, {16, 16, 32}}, kIdentityAxis},
                 {{{-3.3f, 0.1f, -7}, {11.7f, 2.9f, 0.25f}}, turned},
                 {{{-30, -2, -5.5f}, {1, 40, 18}}, skewed},
                 {{{4, 4, 4}, {4, 4, 4}}, skewed}};
    for (const auto& [box, axis] : cases) {
        refEntity entity{};
        entity.origin = {100, -20, 7};
        entity.axis = axis;
        float radius = 0;
        for (int i = 0; i < kBoxCorners; ++i) {
            // Corners are measured from the box's center, so the entity's origin plays no part.
            // The first box has half sizes 16, 16 and 28, which gives sqrt(256 + 256 + 784) = 36
            // about the center {100, -20, 11}.
            radius = std::max(radius, Length(B_VecFromLocal(box.Corner(i) - box.Center(), axis)));
        }
        const std::optional<CasterReach> reach = R_CasterReach(entity, box);
        ASSERT_TRUE(reach);
        // The comparison is exact, so summing in another order could fail here through rounding
        // alone.
        EXPECT_EQ(reach->radius, radius) << "the same sums as corner by corner";
        EXPECT_EQ(reach->center, entity.origin + B_VecFromLocal(box.Center(), axis));
    }
    refEntity lost{};
    lost.axis = kIdentityAxis;
    // An origin that is not finite gives no reach at all, so callers must check the result before
    // using it.
    lost.origin.x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(R_CasterReach(lost, {{-1, -1, -1}, {1, 1, 1}}));
}

class ShadowViews : public SceneTest {};

TEST_F(ShadowViews, CubeFacesLookAlongTheAxes) {
    // Faces 3 and 5 look along -y and -z. The left axis is checked too, because it fixes how the
    // image is turned within its tile.
    EXPECT_THAT(kCubeFaceAxes[3][kAxisForward], IsNear({0, -1, 0}));
    EXPECT_THAT(kCubeFaceAxes[3][kAxisLeft], IsNear({1, 0, 0}));
    EXPECT_THAT(kCubeFaceAxes[5][kAxisForward], IsNear({0, 0, -1}));

    DlightShadowRecord record = {.tileSize = 128, .range = 300};
    record.tiles[2] = {256, 128, 128, 128};
    const ViewSetup view = R_SetupDlightFaceView({1, 2, 3}, record, 2, 512);
    // The tile's y counts from the other edge of the 512 atlas than the viewport's: 512 - 128 -
    // 128 puts this one at 256.
    EXPECT_EQ(view.viewport, (PixelRect{256, 512 - 128 - 128, 128, 128})) << "rows count from the top";
    EXPECT_TRUE(view.flags & kViewShadowMap);
    EXPECT_EQ(view.fovX, 90);
    // A point on the face's axis at the far distance lands on the far plane.
    const ProjectedPoint far = R_ModelPointToClip(Vec3{1, 302, 3}, view.world.modelView, view.projection);
    // Face 2 looks along +y, so the point at 2 + 300 = 302 is exactly one range away from the
    // light and its depth divides out to 1.
    EXPECT_NEAR(far.clip.z / far.clip.w, 1, 1e-4);
}

// A box along the world's axes is tested by its furthest corner, a placed one by all eight: both must answer for
// each face exactly as all eight corners tested against that face alone.
TEST_F(ShadowViews, AllSixFacesAreTestedAtOnceExactlyAsOneByOne) {
    uint32_t seed = 777;
    // Gives values from -span / 2 up to, but not including, span / 2.
    const auto next = [&seed](float span) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * span - span / 2;
    };
    const ViewOrientation worldSpace = {{}, kIdentityAxis};
    const ViewOrientation turned = {{30, -7, 2}, {{Normalized({1, 1, 0}), Normalized({-1, 1, 0}), {0, 0, 1}}}};
    int culled = 0, kept = 0;
    const Vec3 a = {10.5f, -3, 7}, b = {-250.25f, 1000, 0.125f};
    // Each light's own faces share their sides; the third set takes two faces of one light and four of another, so
    // that the count of sides is not a multiple of the four tested at once.
    using FaceOrigins = std::array<Vec3, kCubeFaces>;
    for (const FaceOrigins& origins :
         {FaceOrigins{a, a, a, a, a, a}, FaceOrigins{b, b, b, b, b, b}, FaceOrigins{a, b, a, b, b, b}}) {
        // The boxes are scattered around the first face's origin, also in the mixed set, where
        // four of the faces belong to a light elsewhere.
        const Vec3 origin = origins[0];
        const DlightShadowRecord record = {.tileSize = 64, .range = 300};
        std::array<ViewSetup, kCubeFaces> faces;
        for (int face = 0; face < kCubeFaces; ++face) {
            faces[face] = R_SetupDlightFaceView(origins[face], record, face, 512);
        }
        const bool mixed = origins[1] != origin;
        // Six faces have 24 sides, and neighbours share each one, which leaves 12 for a single
        // light. In the mixed set the two faces at a share one side and the four at b share five,
        // so 7 + 11 = 18 remain and the last group of four is only half full.
        EXPECT_EQ(CubeFaceSides(faces, 0).DistinctSides() % 4 != 0, mixed);
        for (const float bias : {0.0f, 0.25f, 9.0f}) {
            const CubeFaceSides sides(faces, bias);
            for (int i = 0; i < 2000; ++i) {
                const Vec3 corner = origin + Vec3{next(700), next(700), next(700)};
                // Taking absolute sizes keeps mins at or below maxs. The boxes are up to 45 wide
                // but at most 1.5 high.
                const Bounds box = {corner,
                                    corner + Vec3{B_AbsFloat(next(90)), B_AbsFloat(next(90)), B_AbsFloat(next(3))}};
                const BoxCorners placed = R_PlaceBoxCorners(box, turned);
                // The same box is asked about twice: as it stands in world space, and as placed by
                // the turned orientation. Bit n of either mask stands for face n.
                const CubeFaceSides::FaceMask alongAxes = sides.WorldBoxOutside(box);
                const CubeFaceSides::FaceMask turnedBox = sides.CornersOutside(placed);
                for (int face = 0; face < kCubeFaces; ++face) {
                    const bool outside = R_CornersOutsideView(R_PlaceBoxCorners(box, worldSpace), faces[face], bias);
                    ASSERT_EQ(bool(alongAxes & (1 << face)), outside) << face << " " << i;
                    ASSERT_EQ(bool(turnedBox & (1 << face)), R_CornersOutsideView(placed, faces[face], bias))
                        << face << " " << i;
                    // Only the answers for the world box are counted. There are 3 * 3 * 2000 * 6 =
                    // 108000 of them, and both outcomes must turn up more than 10000 times, or the
                    // comparison would prove little.
                    ++(outside ? culled : kept);
                }
            }
        }
    }
    EXPECT_GT(culled, 10000);
    EXPECT_GT(kept, 10000);
}

// A corner that is not a number lies behind no side, so a box with one is drawn into every face; the sides tested
// four at a time must not read the failed comparison as "behind".
TEST_F(ShadowViews, ACornerThatIsNotANumberKeepsTheCasterInEveryFace) {
    const Vec3 origin = {10.5f, -3, 7};
    const DlightShadowRecord record = {.tileSize = 64, .range = 300};
    std::array<ViewSetup, kCubeFaces> faces;
    for (int face = 0; face < kCubeFaces; ++face) faces[face] = R_SetupDlightFaceView(origin, record, face, 512);
    const CubeFaceSides sides(faces, 0.25f);
    const ViewOrientation worldSpace = {{}, kIdentityAxis};
    // Far along +x, the box lies outside the five other faces.
    BoxCorners corners = R_PlaceBoxCorners(Bounds::Around(origin + Vec3{200, 0, 0}, 4), worldSpace);
    // The box must be outside some face beforehand, or the zero mask below would show nothing.
    ASSERT_NE(sides.CornersOutside(corners), 0u);
    // A product with NaN is NaN even when the other factor is 0, so this corner's distance is NaN
    // for every side, including those whose normal has no y part. It is then behind none of them,
    // and a box is outside only if all eight corners are behind one side.
    corners[5].y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sides.CornersOutside(corners), 0u);
    for (const ViewSetup& face : faces) EXPECT_FALSE(R_CornersOutsideView(corners, face, 0.25f));
}

TEST_F(ShadowViews, SpotConesAreClampedAndDefaulted) {
    SpotShadowRecord record = {.tile = {0, 0, 64, 64}, .direction = {0, 0, -2}, .range = 10};
    // The field of view is twice the outer angle, held between 5 and 170: 30 gives 60, 100 gives
    // 170 and 1 gives 5. An angle of 0 counts as unset and gives 150 instead of the lower limit.
    for (const auto& [angle, fov] : {std::pair{0.0f, 150.0f}, {100.0f, 170.0f}, {1.0f, 5.0f}, {30.0f, 60.0f}}) {
        record.outerAngle = angle;
        const std::optional<ViewSetup> view = R_SetupSpotShadowView(record, 256);
        ASSERT_TRUE(view);
        EXPECT_FLOAT_EQ(view->fovX, fov) << angle;
        EXPECT_EQ(view->farDistance, 64) << "short ranges are lengthened";
    }
    // A direction without length cannot be aimed along, so there is no view. It is made valid
    // again before the width is cleared, so that each refusal has a single cause.
    record.direction = {};
    EXPECT_FALSE(R_SetupSpotShadowView(record, 256));
    record.direction = {1, 0, 0};
    record.tile.width = 0;
    EXPECT_FALSE(R_SetupSpotShadowView(record, 256));
}

TEST_F(ShadowViews, ACascadeViewSpansItsBox) {
    SunCascade cascade = {
        .texelSize = 1, .axis = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}, .bounds = {{-100, -50, 20}, {300, 50, 60}}};
    const ViewSetup view = R_SetupSunCascadeView(cascade, 2, 256);
    EXPECT_EQ(view.viewport, (PixelRect{512, 0, 256, 256}));
    // The box's nearest corner toward the sun maps to the lower left of the near plane.
    const Vec3 corner = B_VecFromLocal(cascade.bounds.mins, cascade.axis);
    // The corner at depth -100, left -50 and up 20 is {-50, 20, 100} in world space.
    const ProjectedPoint point = R_ModelPointToClip(corner, view.world.modelView, view.projection);
    EXPECT_THAT(point.clip.Xyz(), IsNear({-1, -1, -1}));

    const ViewOrientation world = {.axis = kIdentityAxis};
    // The middle of the bounds, {100, 0, 40}, is {0, 40, -100} in world space. Moving it by 300
    // along x takes it far past the left limit of 50.
    const Bounds inside = Bounds::Around(B_VecFromLocal(cascade.bounds.Center(), cascade.axis), 1);
    EXPECT_FALSE(R_CullSunCaster(inside, world, cascade));
    EXPECT_TRUE(R_CullSunCaster(inside.Moved({300, 0, 0}), world, cascade));
    // With texels of size 1, the margin widens the limit from 50 to 52, so a point at 51.5 is
    // still kept.
    EXPECT_FALSE(R_CullSunCaster(Bounds::Around({51.5f, 40, -100}, 0), world, cascade)) << "two texels of margin";

    TriangleSurface far;
    far.kind = SK_TRIANGLES;
    far.bounds = inside.Moved({300, 0, 0});
    EXPECT_TRUE(R_SurfaceOutsideSunCascade(far, nullptr, world, cascade));
    SetCvar("r_nocull", "1");
    EXPECT_FALSE(R_SurfaceOutsideSunCascade(far, nullptr, world, cascade)) << "culling is off";
}

class DlightKeys : public SceneTest {};

TEST_F(DlightKeys, TheKeyFollowsTheLightAndTheMap) {
    DynamicLight light = {.origin = {1, 2, 3}, .radius = 100};
    const DlightShadowRecord record = {.firstTile = 0, .tileSize = 128, .range = 200};
    const std::optional<uint64_t> key = R_DlightShadowCacheKey(light, record, "arena", {});
    ASSERT_TRUE(key);
    EXPECT_EQ(R_DlightShadowCacheKey(light, record, "arena", {}), key);
    EXPECT_NE(R_DlightShadowCacheKey(light, record, "Arena", {}), key) << "names differ in case";
    light.origin.x += 0.5f;
    EXPECT_NE(R_DlightShadowCacheKey(light, record, "arena", {}), key);
    // A linear light gets no key, and neither does a record whose first tile is -1. The flag is
    // cleared again in between, so that the second refusal is due to the record.
    light.linear = true;
    EXPECT_FALSE(R_DlightShadowCacheKey(light, record, "arena", {}));
    light.linear = false;
    EXPECT_FALSE(R_DlightShadowCacheKey(light, {.firstTile = -1, .tileSize = 128}, "arena", {}));
}

TEST_F(DlightKeys, WorldCastersShapeTheKeyAndAnEntityCasterLeavesNone) {
    map.AddFloor("floor", {}, 500);
    map.AddFace("wall", {100, 0, 60}, {0, 20, 0}, {0, 0, 20});
    map.AddFace("door", {}, {0, 9, 0}, {0, 0, 9});
    // The model takes the last surface added, so the door has to come after the floor and the
    // wall, which remain in the world.
    const ModelHandle door = map.MakeModelOfLastSurface() + 1;
    Load();
    const DlightShadowRecord record = {.firstTile = 0, .tileSize = 128, .range = 200};
    const auto key = [&](bool withDoor) {
        // A new frame starts first, so that each call sees only its own light and, if asked for,
        // the door.
        NextFrame();
        if (withDoor) Add(EntityAt({20, 0, 20}, kRefModel, door));
        RE_AddDynamicLight({10, 0, 10}, 200, 1, 1, 1);
        const QueuedView& queued = Render(CameraAt({-1000, -500, 10}));
        // The back end asks its own copy of the scene which entities may cast.
        backEnd.scene = queued.scene;
        const std::span<DynamicLight> lights = queued.view.lights;
        EXPECT_EQ(lights.size(), 1u);
        const DynamicLight& light = lights[0];
        std::vector<LightCaster> casters;
        R_FindLightCasters(light, casters);
        return std::pair(R_DlightShadowCacheKey(light, record, "arena", casters), casters);
    };
    const auto [worldKey, worldCasters] = key(false);
    ASSERT_EQ(worldCasters.size(), 2u) << "the floor and the wall";
    ASSERT_TRUE(worldKey);
    const DynamicLight alone = {.origin = {10, 0, 10}, .radius = 200};
    EXPECT_NE(worldKey, R_DlightShadowCacheKey(alone, record, "arena", {})) << "the casters count";
    // Repeating the frame gives the same key, although the scene and its list of casters were
    // built again.
    EXPECT_EQ(key(false).first, worldKey);

    const auto [doorKey, doorCasters] = key(true);
    EXPECT_EQ(doorCasters.size(), 3u);
    EXPECT_FALSE(doorKey) << "an entity casts";
}

}  // namespace

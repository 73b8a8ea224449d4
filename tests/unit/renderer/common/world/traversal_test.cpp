/*
 * Renders small test maps and checks what the walk through the world queues: surfaces by area,
 * cluster, facing and view, and the surfaces that each dynamic light touches. A second group of
 * tests asks for decal fragments and compares their area or points, and a third follows
 * advertisement cells from loading to drawing and querying. Each test fills the map and its
 * shaders first, then calls Load, and only then renders or queries. Surface indices returned while
 * the map is built are used later to look into the loaded world.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include "base/math/trig.h"
#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/world/decals.h"
#include "renderer/common/world/triangles.h"
#include "renderer/common/world/visibility.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

// The default camera looks along +x, so from here the east point lies straight ahead, 1400 units
// away.
constexpr Vec3 kWestEye = {-900, 0, 100};
constexpr Vec3 kEastPoint = {500, 0, 100};

class Traversal : public SceneTest {
protected:
    // Starts a new frame for each question, so one test can ask repeatedly with other cameras or
    // cvars. The result is whether the view's queue holds an entry for the surface.
    bool Draws(int surface, const SceneDef& scene = CameraAt(kWestEye)) {
        NextFrame();
        return Render(scene).Find(world->surfaces[surface]);
    }

    // Adds a 20-unit square that faces west, towards the usual eye, makes a brush model of it and
    // describes it as a cell. Returns the index of the surface, not of the cell or the model.
    int AddAdvertisement(int id, Vec3 center) {
        map.AddFace("ad", center, {0, -10, 0}, {0, 0, 10});
        BspAdvertisement cell = {id, {-1, 0, 0}};
        // The face just added owns the last four vertices of the map, so this must come before
        // anything else adds vertices.
        for (size_t i = 0; i < 4; ++i) cell.corners[i] = map.vertices[map.vertices.size() - 4 + i].position;
        B_Format(cell.model, "*%i", map.MakeModelOfLastSurface());
        map.advertisements.push_back(cell);
        return static_cast<int>(map.surfaces.size()) - 1;
    }

    /// A 16-unit square, its corners clockwise as seen from above unless `anticlockwise`.
    static int Decal(Vec3 center, Vec3 projection, std::span<Vec3> points, std::span<DecalFragment> fragments,
                     bool anticlockwise = false) {
        // The corners span 16 by 16 units, so a decal that is wholly received covers 256 square
        // units seen from above.
        Vec3 corners[] = {center + Vec3{-8, -8, 0}, center + Vec3{-8, 8, 0}, center + Vec3{8, 8, 0},
                          center + Vec3{8, -8, 0}};
        if (anticlockwise) std::reverse(std::begin(corners), std::end(corners));
        return RE_ClipDecalFragments(4, corners, projection, static_cast<int>(points.size()), points.data(),
                                     static_cast<int>(fragments.size()), fragments.data());
    }

    /// What the fragments cover, seen from above.
    static float AreaOf(std::span<const Vec3> points, std::span<const DecalFragment> fragments) {
        // Each fragment is a convex polygon, summed as a fan of triangles around its first corner.
        // The unnormalised normal is twice as long as the triangle's area, and its z part counts
        // only the area seen from above. A fragment wound to face down would count as negative.
        float area = 0;
        for (const DecalFragment& fragment : fragments) {
            const Vec3* corners = points.data() + fragment.firstPoint;
            for (int i = 2; i < fragment.pointCount; ++i)
                area += R_FrontNormal(corners[0], corners[i - 1], corners[i]).z / 2;
        }
        return area;
    }
};

TEST_F(Traversal, AClosedAreaHidesItsRoomAndASurfaceInTwoLeavesIsQueuedOnce) {
    const int east = map.AddFloor("floor", {500, 0, 0}, 100);
    // This floor spans x from -100 to 100 and so lies on both sides of the border between the
    // rooms, yet it must add only one entry.
    map.AddFloor("floor", {}, 100);
    Load();
    EXPECT_TRUE(Draws(east));
    EXPECT_EQ(views[0].surfaces.size(), 2u);
    // The distance goes from the eye to the farthest corner of what is visible: 1024 + 900 along
    // x, 512 along y and 1024 - 100 along z.
    EXPECT_NEAR(views[0].view.farDistance, Length({1924, 512, 924}), 0.1);

    SceneDef closed = CameraAt(kWestEye);
    // A set bit closes an area, so the zero mask of the default scene leaves every room open.
    closed.areaMask[0] = 1 << TestMap::kEast;
    EXPECT_FALSE(Draws(east, closed));
    EXPECT_TRUE(Draws(east));
    // Turned by 180 degrees, the camera has the floor behind it although the room is open.
    EXPECT_FALSE(Draws(east, CameraAt(kWestEye, {0, 180, 0})));
}

TEST_F(Traversal, VisibilityDataHidesWhatTheClusterCannotSee) {
    const int east = map.AddFace("wall", kEastPoint, {0, -10, 0}, {0, 0, 10});
    map.HideRoomsFromEachOther();
    Load();
    EXPECT_FALSE(Draws(east));
    // From below the floor level, and from just inside the east room, the visibility data do not
    // hide the wall.
    EXPECT_TRUE(Draws(east, CameraAt({-900, 0, -100})));
    EXPECT_TRUE(Draws(east, CameraAt({10, 0, 100})));
    // The last frame was seen from the east room. Locking keeps its visible set while the eye
    // returns to the west, so the wall stays drawn until the lock is lifted.
    SetCvar("r_lockpvs", "1");
    EXPECT_TRUE(Draws(east));
    SetCvar("r_lockpvs", "0");
    SetCvar("r_showcluster", "1");
    // The first call is false, so the second runs too. Two frames from one place must print a
    // single line.
    EXPECT_FALSE(Draws(east) || Draws(east));
    EXPECT_EQ(TakePrinted(), "cluster:1  area:1\n");

    EXPECT_FALSE(RE_PointInVisibleSet(kWestEye, kEastPoint));
    EXPECT_FALSE(RE_PointInVisibleSet(kWestEye, {0, 0, -100}));
    // The two queries differ for a point at z = -100: the one above reports it as not visible,
    // this one as visible.
    EXPECT_TRUE(R_PointsMutuallyVisible(CameraAt({}), kWestEye, {0, 0, -100}));
    SetCvar("r_novis", "1");
    EXPECT_TRUE(Draws(east));
}

TEST_F(Traversal, AFaceIsDrawnFromALittleBehind) {
    const int shelf = map.AddFloor("floor", {-500, 0, 200}, 100);
    // The shelf faces up; the eye stands level with the shelf's edge, this high.
    const struct {
        // The eye may be up to about 8 units behind a face that has one visible side. With the
        // shelf at 200, a front-sided one is drawn from 193 but not from 191, and a back-sided one
        // from 207 but not from 209.
        CullType sides;
        float eyeHeight;
        bool drawn;
    } kCases[] = {
        {CullType::kFrontSided, 193, true}, {CullType::kFrontSided, 191, false}, {CullType::kBackSided, 100, true},
        {CullType::kBackSided, 207, true},  {CullType::kBackSided, 209, false},  {CullType::kTwoSided, 100, true},
    };
    for (const auto& [sides, eyeHeight, drawn] : kCases) {
        // The map outlives the restart, but the cull type has to be set anew before each load.
        Restart();
        ShaderNamed("floor").cullType = sides;
        Load();
        EXPECT_EQ(Draws(shelf, CameraAt({-900, 0, eyeHeight})), drawn)
            << static_cast<int>(sides) << " from " << eyeHeight;
    }
}

TEST_F(Traversal, ProjectedLightsMarkWorldAndBrushSurfacesByTheirOwnBits) {
    SetCvar("r_dlightMode", "0");
    const int floor = map.AddFloor("floor", {-500, 0, 0}, 50);
    const int lift = map.AddFloor("floor", {}, 50);
    // The handle of a brush model is one above the number that the map gives it.
    const ModelHandle model = map.MakeModelOfLastSurface() + 1;
    Load();
    // The lift is modelled around the origin and the entity moves it to x = 500, so only light 1
    // reaches it, and only if the light is compared in the entity's own space.
    Add(EntityAt({500, 0, 0}, kRefModel, model));
    RE_AddDynamicLight({-500, 0, 10}, 100, 1, 1, 1);
    RE_AddDynamicLight({500, 0, 10}, 100, 1, 1, 1);
    // This light reaches the west floor as well, but as the third in the list it would set bit 2,
    // which the floor must not have.
    RE_AddLinearLight({-500, 0, 300}, {-500, 0, 10}, 100, 1, 1, 1);
    // The first 29 take places 3 to 31 and, at height 900 with radius 600, end 300 above the
    // floors. The other eleven would touch both floors but come after the 32nd light, so they must
    // leave no bits.
    for (int i = 0; i < 40; ++i) RE_AddDynamicLight({0, 0, i < 29 ? 900.0f : 0}, 600, 1, 1, 1);
    const QueuedView& view = Render(CameraAt(kWestEye));

    EXPECT_EQ(world->surfaces[floor].Geometry()->dlightBits, 0b01u);
    EXPECT_EQ(world->surfaces[lift].Geometry()->dlightBits, 0b10u);
    EXPECT_TRUE(R_UnpackSortKey(view.Find(world->surfaces[lift])->key).dlit);
    EXPECT_TRUE(view.scene.entities[0].needsDlights);
    EXPECT_EQ(testBackend.projectedLights.size(), 32u);

    // Lights drawn per pixel leave no projected marks behind.
    SetCvar("r_dlightMode", "2");
    NextFrame();
    RE_AddDynamicLight({-500, 0, 10}, 100, 1, 1, 1);
    Render(CameraAt(kWestEye));
    EXPECT_EQ(world->surfaces[floor].Geometry()->dlightBits, 0u);
}

TEST_F(Traversal, PerPixelLightsListEachSurfaceOnceInDrawingOrder) {
    // Naming this shader first places it ahead in drawing order, although its surface is added to
    // the map last.
    ShaderNamed("first");
    // A shader without a stage for lights keeps its surface out of the list, even within the
    // light's reach.
    ShaderNamed("unlit").dlightStage = -1;
    for (const char* shader : {"second", "unlit", "first"}) map.AddFloor(shader, {}, 50);
    // This floor starts at x = 750, beyond the light's radius of 200, so it must not appear as a
    // third entry.
    map.AddFloor("first", {800, 0, 0}, 50);
    Load();
    RE_AddLinearLight({0, 0, 600}, {0, 0, 10}, 200, 1, 1, 1);
    const LitSurface* lit = Render(CameraAt(kWestEye)).view.lights[0].firstSurface;
    ASSERT_TRUE(lit && lit->next);
    // Surface 2 uses the shader named first and surface 0 the later one. Both cross the border
    // between the rooms and are still listed once each.
    EXPECT_EQ(lit->surface, world->surfaces[2].data);
    EXPECT_EQ(lit->next->surface, world->surfaces[0].data);
    EXPECT_EQ(lit->next->next, nullptr);
}

TEST_F(Traversal, EachPerPixelLightListsOnlyTheSurfacesWithinItsOwnReach) {
    const int west = map.AddFloor("floor", {-500, 0, 0}, 50);
    const int east = map.AddFloor("floor", {500, 0, 0}, 50);
    Load();
    RE_AddDynamicLight({500, 0, 10}, 100, 1, 1, 1);
    RE_AddLinearLight({-500, 0, 300}, {-500, 0, 10}, 100, 1, 1, 1);
    // Reaches x from -100 to 100, while the floors begin at -450 and 450.
    RE_AddDynamicLight({0, 0, 10}, 100, 1, 1, 1);
    const QueuedView& view = Render(CameraAt(kWestEye));

    ASSERT_EQ(view.view.lights.size(), 3u);
    // The lights' lists also hold their shadow casters.
    const auto listed = [&](size_t light) {
        std::vector<const Surface*> surfaces;
        for (const LitSurface* entry = view.view.lights[light].firstSurface; entry; entry = entry->next) {
            // Shadow casters share the list, so they are left out before comparing.
            if (entry->use == SurfaceUse::kDrawn) surfaces.push_back(entry->surface);
        }
        return surfaces;
    };
    EXPECT_EQ(listed(0), std::vector<const Surface*>{world->surfaces[east].data});
    EXPECT_EQ(listed(1), std::vector<const Surface*>{world->surfaces[west].data});
    EXPECT_TRUE(listed(2).empty());
    // The light between the floors reaches the leaves of both, and is counted once for each floor that it misses.
    EXPECT_EQ(frontEnd.counters.litSurfacesCulled, 2);
}

TEST_F(Traversal, PerPixelLightsPastTheThirtySecondLightTheWorld) {
    const int west = map.AddFloor("floor", {-500, 0, 0}, 50);
    const int east = map.AddFloor("floor", {500, 0, 0}, 50);
    Load();
    constexpr int kLights = 40;
    // These 38 end 550 units above the floors and serve to fill the first places. The two lights
    // that matter become numbers 38 and 39, past what a 32-bit mask could name.
    for (int i = 0; i < kLights - 2; ++i) RE_AddDynamicLight({0, 0, 600}, 50, 1, 1, 1);
    RE_AddDynamicLight({-500, 0, 10}, 100, 1, 1, 1);
    RE_AddDynamicLight({500, 0, 10}, 100, 1, 1, 1);
    const QueuedView& view = Render(CameraAt(kWestEye));

    ASSERT_EQ(view.view.lights.size(), size_t(kLights));
    for (const auto& [light, surface] : {std::pair{kLights - 2, west}, std::pair{kLights - 1, east}}) {
        const LitSurface* lit = view.view.lights[light].firstSurface;
        ASSERT_TRUE(lit) << "light " << light;
        EXPECT_EQ(lit->surface, world->surfaces[surface].data);
    }
}

TEST_F(Traversal, ADecalIsCutToItsPolygonOnSurfacesThatFaceIt) {
    map.AddFloor("floor", {}, 100);
    // Lies exactly on the first floor, but its no-marks flag must keep it from doubling the count
    // and the area.
    map.AddFloor("clean", {}, 100);
    ShaderNamed("clean").surfaceFlags = kSurfaceNoMarks;
    map.AddPatch("curve", 2, {{400, -50, 0}, {600, -50, 0}, {400, 50, 0}, {600, 50, 0}});
    Load();
    Vec3 points[32];
    DecalFragment fragments[8];
    for (const Vec3 center : {Vec3{0, 0, 1}, Vec3{500, 0, 1}}) {
        for (const bool anticlockwise : {false, true}) {
            const int count = Decal(center, {0, 0, -20}, points, fragments, anticlockwise);
            // The square lies across the diagonal of the floor or the flat patch, so each of their
            // two triangles yields one fragment, whichever way the corners run.
            EXPECT_EQ(count, 2);
            EXPECT_NEAR(AreaOf(points, std::span(fragments, count)), 256, 0.1);
            // Cast upwards, the decal meets surfaces that face along its direction, and these take
            // no marks.
            EXPECT_EQ(Decal(center, {0, 0, 20}, points, fragments, anticlockwise), 0);
        }
    }
    // A buffer for one fragment ends the search after the first. One for two points cannot hold
    // even a triangle, so nothing is returned.
    EXPECT_EQ(Decal({0, 0, 1}, {0, 0, -20}, points, std::span(fragments, 1)), 1);
    EXPECT_EQ(Decal({0, 0, 1}, {0, 0, -20}, std::span(points, 2), fragments), 0);
}

TEST_F(Traversal, ADecalCoversItsWholeSquareAnywhereOnAGridOfManyCells) {
    // A gentle dome, cut into many more triangles than a decal reaches.
    constexpr float kRise = 10;
    // The heights add one arch along x to one along y, each peaking at kRise / 2, so the dome is
    // 10 high in the middle. Decals start at 20 and are cast 20 down, which takes in the whole of
    // it.
    map.AddPatch("curve", 3,
                 {{-100, -100, 0},
                  {0, -100, kRise},
                  {100, -100, 0},
                  {-100, 0, kRise},
                  {0, 0, 2 * kRise},
                  {100, 0, kRise},
                  {-100, 100, 0},
                  {0, 100, kRise},
                  {100, 100, 0}});
    Load();
    ASSERT_GT(world->surfaces[0].data->As<WorldGeometry>().vertices.size(), 64u);
    Vec3 points[1024];
    DecalFragment fragments[256];
    // Centres stay within 80 of the middle, so with its half width of 8 the square never passes
    // the edge at 100.
    for (float x = -80; x <= 80; x += 23) {
        for (float y = -80; y <= 80; y += 37) {
            const int count = Decal({x, y, 2 * kRise}, {0, 0, -20}, points, fragments);
            // A full buffer could cut the answer short; below the limit, any lack of area comes
            // from the clipping itself.
            ASSERT_LT(count, 256);
            EXPECT_NEAR(AreaOf(points, std::span(fragments, count)), 256, 0.1) << x << " " << y;
        }
    }
}

TEST_F(Traversal, ADecalOfManyCornersIsBoundedByItsFirstSixtyFour) {
    map.AddFloor("floor", {}, 100);
    Load();
    constexpr int kCorners = 70, kSides = 64;
    std::vector<Vec3> corners;
    // The corners go round a full circle of radius 40, so the first 64 alone describe a shape that
    // stops short of closing it. The answer for 70 must be exactly that shape.
    for (int i = 0; i < kCorners; ++i) {
        const SineCosine angle = B_SinCos(i * 2 * kPiDouble / kCorners);
        corners.push_back({40 * angle.cosine, 40 * angle.sine, 1});
    }
    struct Found {
        std::array<Vec3, 256> points;
        std::array<DecalFragment, 16> fragments;
        int count;
    };
    const auto mark = [&](int cornerCount) {
        Found found;
        found.count = RE_ClipDecalFragments(cornerCount, corners.data(), {0, 0, -20}, 256, found.points.data(), 16,
                                            found.fragments.data());
        return found;
    };
    const Found all = mark(kCorners), first = mark(kSides);
    // Two empty answers would agree as well, so there must be something to compare.
    ASSERT_GT(all.count, 0);
    ASSERT_EQ(all.count, first.count);
    for (int i = 0; i < all.count; ++i) {
        ASSERT_EQ(all.fragments[i].pointCount, first.fragments[i].pointCount);
        for (int point = 0; point < all.fragments[i].pointCount; ++point) {
            const int at = all.fragments[i].firstPoint + point;
            EXPECT_EQ(all.points[at], first.points[at]);
        }
    }
}

TEST_F(Traversal, ADecalAskedAgainIsAnsweredAsBeforeUntilAnotherMapIsLoaded) {
    map.AddFloor("floor", {}, 100);
    map.AddFloor("floor", {8, 0, 0}, 100);
    Load();
    Vec3 first[32], again[32];
    DecalFragment firstFragments[8], againFragments[8];
    const int count = Decal({0, 0, 1}, {0, 0, -20}, first, firstFragments);
    // The two floors overlap under the decal and each gives two triangles.
    ASSERT_EQ(count, 4);
    // A buffer that was written before must not leak into the answer.
    std::ranges::fill(again, Vec3{9, 9, 9});
    ASSERT_EQ(Decal({0, 0, 1}, {0, 0, -20}, again, againFragments), count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(againFragments[i].firstPoint, firstFragments[i].firstPoint);
        EXPECT_EQ(againFragments[i].pointCount, firstFragments[i].pointCount);
        for (int point = 0; point < firstFragments[i].pointCount; ++point)
            EXPECT_EQ(again[firstFragments[i].firstPoint + point], first[firstFragments[i].firstPoint + point]);
    }
    // A smaller buffer is another question.
    EXPECT_EQ(Decal({0, 0, 1}, {0, 0, -20}, first, std::span(firstFragments, 1)), 1);

    Restart();
    map = TestMap();
    // The floor is now at 50, above a decal that is cast from 1 down to -19. An answer of 4 would
    // be one remembered from the old map.
    map.AddFloor("floor", {0, 0, 50}, 100);
    Load();
    EXPECT_EQ(Decal({0, 0, 1}, {0, 0, -20}, first, firstFragments), 0);
}

TEST_F(Traversal, ADecalFindsTheFacesTurnedToItsDirectionWhateverWasAskedBefore) {
    // A box in a room whose six sides face in: more directions than a search keeps lists for.
    struct Side {
        Vec3 center, right, up;
    };
    // In each entry the cross product of right and up points into the box, so every side faces its
    // centre.
    const Side sides[] = {{{0, 0, -40}, {40, 0, 0}, {0, 40, 0}}, {{0, 0, 40}, {0, 40, 0}, {40, 0, 0}},
                          {{-40, 0, 0}, {0, 40, 0}, {0, 0, 40}}, {{40, 0, 0}, {0, 0, 40}, {0, 40, 0}},
                          {{0, -40, 0}, {0, 0, 40}, {40, 0, 0}}, {{0, 40, 0}, {40, 0, 0}, {0, 0, 40}}};
    static constexpr Vec3 kBoxCenter = {0, 0, 100};
    for (const Side& side : sides) map.AddFace("floor", kBoxCenter + side.center, side.right, side.up);
    Load();
    // The area that a 16-unit square a little in front of the side covers when cast onto it.
    const auto markedArea = [](const Side& side, float depth) {
        // A fifth of 40 is 8, which gives the square its 16 units whichever side it is made for.
        const Vec3 u = side.right * 0.2f, v = side.up * 0.2f;
        const Vec3 inward = Normalized(Cross(side.right, side.up));
        // The square floats one unit inside the box and is cast outwards, against the normal of
        // the side.
        const Vec3 center = kBoxCenter + side.center + inward;
        const Vec3 corners[] = {center - u - v, center - u + v, center + u + v, center + u - v};
        Vec3 points[32];
        DecalFragment fragments[8];
        const int count = RE_ClipDecalFragments(4, corners, inward * -depth, 32, points, 8, fragments);
        float area = 0;
        for (const DecalFragment& fragment : std::span(fragments, count)) {
            const Vec3* at = points + fragment.firstPoint;
            // Uses the full length of the normal instead of its z part, since most sides stand
            // upright.
            for (int i = 2; i < fragment.pointCount; ++i) area += Length(R_FrontNormal(at[0], at[i - 1], at[i])) / 2;
        }
        return area;
    };
    for (size_t i = 0; i < std::size(sides); ++i) EXPECT_NEAR(markedArea(sides[i], 20), 256, 0.1) << i;
    // Again the other way round, cast a little deeper so that no answer is repeated from before.
    for (size_t i = std::size(sides); i-- > 0;) EXPECT_NEAR(markedArea(sides[i], 21), 256, 0.1) << i;
}

TEST_F(Traversal, AdvertisementsAreDrawnWhenSeenAndQueriedWhenWhole) {
    const int whole = AddAdvertisement(7, kEastPoint);
    // Lies 100 ahead of the eye and 100 aside, so the border of the view cuts through it: it is
    // drawn, but gets no query.
    const int cut = AddAdvertisement(8, {-800, 100, 100});
    const int behind = AddAdvertisement(9, {-1000, 0, 100});
    AddAdvertisement(10, kEastPoint);
    // Turns the model name into one without a number, which the loader must refuse while keeping
    // the other three cells.
    map.advertisements.back().model[1] = 'x';
    Load();
    EXPECT_THAT(loadMessages, HasSubstr("cell ID 10 has no brush model. It has been ignored."));

    SetCvar("r_debugAds", "1");
    services.AdCellState = [](int cell) { return cell == 7 ? 2 : 0; };
    // Passes only if all three are asked, so three frames are rendered before the queries are
    // counted.
    EXPECT_TRUE(Draws(whole) && Draws(cut) && !Draws(behind));
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].corners[0].x, kEastPoint.x);
    const std::string dump = TakePrinted();
    EXPECT_THAT(dump, HasSubstr("[0] cell=7 source=0 display=2 cull=0 area=307200"));
    // Searching from both ends must find the same place: the summary is printed once, not once for
    // each frame.
    EXPECT_EQ(dump.rfind("loaded=3"), dump.find("loaded=3"));

    RunCommand(R_AdvertList_f, {"advertlist"});
    EXPECT_THAT(TakePrinted(),
                HasSubstr("[1] cellId=8 sourceIndex=1 model=*2 surfaces=1 shader=ad center=(-800.0 100.0 100.0)"));
    // The queries belong to the backend and must be handed back, so none may be left alive after
    // the release.
    R_ReleaseAdCellQueries();
    EXPECT_EQ(testBackend.liveQueryPairs, 0);
}

TEST_F(Traversal, TheRayTracedRulesSkipCellsWithoutOneSurfaceAndSaySoTheirWay) {
    // The rules are a global switch that is read during loading. It is set before Load and put
    // back right after, so that later tests load by the usual rules.
    R_UseRayTracedWorldRules(true);
    const int kept = AddAdvertisement(7, kEastPoint);
    AddAdvertisement(8, kEastPoint);
    map.advertisements.back().model[1] = '\0';  // "*" alone
    AddAdvertisement(9, kEastPoint);
    // The brush model of this cell is valid, so the infinite normal is the sole reason to refuse
    // it.
    map.advertisements.back().normal.x = std::numeric_limits<float>::infinity();
    Load();
    R_UseRayTracedWorldRules(false);
    EXPECT_THAT(loadMessages, HasSubstr("cell ID 8 has no single-surface brush model; ignoring it\n"));
    EXPECT_THAT(loadMessages, HasSubstr("cell ID 9 has non-finite advertisement geometry; ignoring it\n"));
    ASSERT_EQ(world->adCells.size(), 1u);
    EXPECT_EQ(world->adCells[0].id, 7);
    EXPECT_TRUE(Draws(kept));
}

}  // namespace

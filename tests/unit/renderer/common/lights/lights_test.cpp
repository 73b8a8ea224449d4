/*
 * Checks the light that the renderer gives to models and to whole views, from four sources: the
 * map's light grid, dynamic lights, static lights read from a JSON side file, and proxies for
 * glowing surfaces. A test first puts settings, files and map faces in place, then calls Load, and
 * then samples a point, lights an entity or renders from a camera. Results come back through
 * return values and through shared renderer state such as staticLights, lightProxies and the
 * printed text. Since that state outlives a call, the order of steps matters, and tests that
 * change a setting in mid-course also step frontEnd.viewCount.
 */
#include <cmath>
#include <cstring>
#include <optional>

#include "base/math/trig.h"
#include "base/text/format.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/lights/light_grid.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/lights/test_lights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

// The viewpoint of the Render calls below. The static lights and the test lights are placed
// relative to it, so moving it changes which of them are expected.
constexpr Vec3 kEye = {-900, 0, 100};

class Lights : public SceneTest {
protected:
    // Takes the entries alone and wraps them in a version 1 file. It only stores the file: Load,
    // the reload command or R_LoadStaticMapLights has to follow before staticLights changes.
    void SetStaticLights(const std::string& lights) {
        AddFile("maps/test.lights.json", "{\"version\": 1, \"lights\": [" + lights + "]}");
    }

    // The second edge runs along negative y, so the cross product of the two edges points down and
    // the lamp shines into the space below it.
    void AddLamp(Vec3 center, Vec2 halfSize) { map.AddFace("lamp", center, {halfSize.x, 0, 0}, {0, -halfSize.y, 0}); }

    /// A map whose light grid holds two points, each with a red ambient and a green light from the horizon: the second
    /// twice as bright, its light a quarter turn further round. Drawn without overbright bits or ambient scaling.
    void LoadTwoPointGrid() {
        SetCvar("r_mapOverBrightBits", "0");
        SetCvar("r_ambientScale", "1");
        // The last two bytes are angles with 256 to a full turn. Polar 64 is a quarter turn from
        // straight up, so the horizon; azimuth 0 then points along x and azimuth 64 along y.
        const BspGridPoint points[] = {{{40, 0, 0}, {0, 100, 0}, 64, 0}, {{80, 0, 0}, {0, 200, 0}, 64, 64}};
        std::memcpy(map.lightGrid.data(), points, sizeof(points));
        Load();
    }

    /// A scene without a world, lit by one red light above the origin, drawn with overbright's half shift.
    SceneState RedLitScene() {
        // This is renderer state and not part of the scene, so it must be set before the scene is
        // used to light anything.
        overbright = {1, 0.5f, 127};
        SceneState scene{};
        scene.flags = RDF_NOWORLDMODEL;
        // The scene refers to the fixture's light and does not own it, so it must not outlive the
        // test.
        scene.lights = {&redLight, 1};
        return scene;
    }

    /// How the scene lights a model standing at the point.
    static EntityLighting LightingAt(const SceneState& scene, Vec3 point) {
        // The entity is built anew for each call. If two calls give the same light, that comes
        // from what the renderer keeps for the view and not from the entity.
        SceneEntity entity = {EntityAt(point, kRefModel)};
        R_LightSceneEntity(scene, entity);
        return entity.lighting;
    }

    // It stands 100 units along y from the origin, well inside its radius, so a model at the
    // origin that takes its light is lit almost wholly from y.
    DynamicLight redLight = {.origin = {0, 100, 0}, .color = {1, 0, 0}, .radius = 1000};
};

TEST_F(Lights, TheGridIsBlendedOverItsPointsOutsideWalls) {
    LoadTwoPointGrid();

    Vec3 ambient, directed, direction;
    // This point lies midway between the two grid points, so each counts half: ambient (40 + 80) /
    // 2 = 60, directed (100 + 200) / 2 = 150, and a direction halfway between x and y.
    ASSERT_TRUE(RE_SampleLightAtPoint({-512, 0, 512}, &ambient, &directed, &direction));
    EXPECT_THAT(ambient, IsNear({60, 0, 0}));
    EXPECT_THAT(directed, IsNear({0, 150, 0}));
    EXPECT_THAT(direction, IsNear(Normalized({1, 1, 0})));
    // Coordinates that are infinite or too large for an integer must still be brought onto the
    // grid. The answer is the first point's ambient of 40, with nothing of the second's 80.
    RE_SampleLightAtPoint({-INFINITY, 1e30f, 0}, &ambient, &directed, &direction);
    EXPECT_THAT(ambient, IsNear({40, 0, 0}));
}

/// The grid's answer worked out corner by corner, one axis after another, from the last axis to the first. A position
/// is measured in points by the inverse of the spacing, which for a spacing other than a power of two is not always
/// the quotient to the bit.
LightSample SampleByCorners(const LightGrid& grid, Vec3 point) {
    std::array<int, 3> first;
    Vec3 fraction;
    for (size_t axis = 0; axis < 3; ++axis) {
        const float inverseSpacing = 1 / grid.spacing[axis];
        const float position = (point[axis] - grid.origin[axis]) * inverseSpacing;
        // Rounding down comes before the clamp, so a point off the grid starts from an edge point
        // and the index stays valid.
        first[axis] = std::clamp(B_FloatToInt(std::floor(position)), 0, grid.counts[axis] - 1);
        // The fraction comes from the position before clamping. With origin -64 and spacing 64, x
        // = -500 is at -6.8125: the first point is 0 and the fraction 0.1875, not 0.
        fraction[axis] = B_ClampFloat(0, 1, position - std::floor(position));
    }
    LightSample sum{};
    float total = 0;
    // Each bit of the corner number chooses the nearer or the next point on one axis. Corner 5,
    // binary 101, takes the next point along x and z and the first along y.
    for (int corner = 0; corner < 8; ++corner) {
        size_t index = 0;
        float weight = 1;
        bool onGrid = true;
        // Going from z down to x makes x the fastest-running axis. With counts 3, 2, 4 the point
        // (1, 1, 2) has index (2 * 2 + 1) * 3 + 1 = 16. The order of the weight's factors matters
        // too, since float products round differently in another order.
        for (size_t axis = 3; axis-- > 0;) {
            const int step = corner >> axis & 1;
            onGrid = onGrid && first[axis] + step < grid.counts[axis];
            index = index * grid.counts[axis] + first[axis] + step;
            weight *= step ? fraction[axis] : 1 - fraction[axis];
        }
        // The index of a corner beyond the last point would name a point in another row or lie
        // past the array, so it must be dropped before the lookup.
        if (!onGrid) continue;
        const BspGridPoint& p = grid.points[index];
        // A point with no ambient at all counts as lying in a wall. It adds neither light nor
        // weight, so that it does not darken its neighbours.
        if (p.ambient[0] + p.ambient[1] + p.ambient[2] == 0) continue;
        const auto color = [](const std::array<uint8_t, 3>& c) { return Vec3{float(c[0]), float(c[1]), float(c[2])}; };
        const SineCosine polar = B_SinCos(p.polar * 2 * kPiDouble / 256);
        const SineCosine azimuth = B_SinCos(p.azimuth * 2 * kPiDouble / 256);
        total += weight;
        sum.ambient += color(p.ambient) * weight;
        sum.directed += color(p.directed) * weight;
        sum.direction += Vec3{azimuth.cosine * polar.sine, azimuth.sine * polar.sine, polar.cosine} * weight;
    }
    // Skipped corners leave less than full weight, and the rest is scaled up to replace it: a
    // total of 0.75 gives a factor of 1.333. A total of zero keeps the factor 1, which avoids a
    // division by zero. The direction needs no factor because it is normalised.
    const float makeUp = total > 0 && total < 0.99f ? 1 / total : 1;
    return {sum.ambient * (makeUp * r_ambientScale->value), sum.directed * (makeUp * r_directedScale->value),
            Normalized(sum.direction)};
}

TEST_F(Lights, TheGridGivesItsCornerByCornerAnswerToTheBit) {
    // With a scale other than 1, a scale applied at another step would show up as a difference in
    // the last bits.
    SetCvar("r_ambientScale", "0.6");
    std::vector<BspGridPoint> points(3 * 2 * 4);
    for (size_t i = 0; i < points.size(); ++i) {
        // The multipliers and the prime 251 spread the bytes over 0 to 250 without chance: point 0
        // begins 0, 101, 202 and point 1 begins 37, 138, 239.
        const auto byte = [&](size_t k) { return static_cast<uint8_t>((i * 37 + k * 101) % 251); };
        points[i] = {{byte(0), byte(1), byte(2)}, {byte(3), byte(4), byte(5)}, byte(6), byte(7)};
    }
    // With x running fastest, index 4 is the point (1, 1, 0) and index 17 is (2, 1, 2).
    points[4].ambient = {};  // inside a wall
    points[17].ambient = {};
    // The map's own spacing, and one that a map may ask for whose inverse is not exact.
    for (const Vec3 spacing : {Vec3{64, 64, 128}, Vec3{48, 100, 72}}) {
        const LightGrid grid = {{-64, 0, 32}, spacing, {3, 2, 4}, points};
        // The positions cover a grid point itself, the inside of cells and places beyond the
        // edges. At spacing 64, 64, 128 the point (100, 100, 500) is past the last grid point on
        // every axis, so one corner is left and its weight of about 0.066 is made up to 1.
        for (const Vec3& point :
             {Vec3{-64, 0, 32}, Vec3{-10.37f, 20.91f, 100.3f}, Vec3{30.11f, 50.7f, 300.9f}, Vec3{100, 100, 500},
              Vec3{-500, -7.3f, 90.1f}, Vec3{12.5f, 63.9f, 415.2f}, Vec3{0.7f, 32.3f, 160.6f}}) {
            const LightSample expected = SampleByCorners(grid, point);
            const LightSample sample = R_SampleLightGrid(grid, point);
            SCOPED_TRACE(testing::Message() << spacing.x << " " << point.x << " " << point.y << " " << point.z);
            // These compare exactly and not with IsNear, so even a change in the order of the sums
            // can fail here.
            EXPECT_EQ(sample.ambient, expected.ambient);
            EXPECT_EQ(sample.directed, expected.directed);
            EXPECT_EQ(sample.direction, expected.direction);
        }
    }
}

TEST_F(Lights, DynamicLightsAddToAModelUnlessTheyAreDrawnOnItPerPixel) {
    const SceneState scene = RedLitScene();
    const auto lightingWith = [&](const char* mode) {
        // A setting takes effect from the next view.
        SetCvar("r_dlightMode", mode);
        ++frontEnd.viewCount;
        return LightingAt(scene, {});
    };
    const EntityLighting perPixel = lightingWith("2");
    EXPECT_EQ(perPixel.ambientBytes, (ByteColor{91, 91, 91, 255}));
    // With mode 2 the red light leaves no trace in the model's own lighting: the ambient is grey
    // and the direction is still the sun's.
    EXPECT_THAT(perPixel.direction, IsNear(sunLight.direction));
    const EntityLighting perVertex = lightingWith("1");
    // The light is pure red, so green and blue stay at 75 while red gains 1600. That outweighs the
    // rest and turns the direction towards the light on y.
    EXPECT_THAT(perVertex.directed, IsNear({1675, 75, 75}));
    EXPECT_GT(perVertex.direction.y, 0.99);
}

TEST_F(Lights, EntitiesLitFromOnePointOfAViewShareItsLightInTheirOwnSpace) {
    LoadTwoPointGrid();
    SceneState scene{};
    const auto lightingAt = [&](Vec3 point, const Axis& axis = kIdentityAxis) {
        SceneEntity entity = {EntityAt(point, kRefModel)};
        entity.axis = axis;
        R_LightSceneEntity(scene, entity);
        return entity.lighting;
    };
    const Vec3 between = {-512, 0, 512};
    const EntityLighting first = lightingAt(between);
    EXPECT_NE(lightingAt({-4096, 0, 512}).ambient, first.ambient);
    // One unit is enough to change the answer, so light kept for a point may be reused for exactly
    // that point and not for one close by.
    EXPECT_NE(lightingAt(between + Vec3{1, 0, 0}).ambient, first.ambient) << "a step along the grid";
    // Turned a quarter about z, the same light comes from the other side of the entity.
    const EntityLighting turned = lightingAt(between, B_AxisFromAngles({0, 90, 0}));
    EXPECT_EQ(turned.ambient, first.ambient);
    // The entity's x axis now points along world y and its y axis along world -x, so the world
    // direction (x, y) reads as (y, -x) in its space.
    EXPECT_THAT(turned.direction, IsNear({first.direction.y, -first.direction.x, first.direction.z}));

    SetCvar("r_ambientScale", "0.5");
    ++frontEnd.viewCount;
    EXPECT_LT(lightingAt(between).ambient.x, first.ambient.x) << "a setting changed for the next view";
}

TEST_F(Lights, ARestartedRendererFindsTheLightAtAPointAfresh) {
    SetCvar("r_dlightMode", "1");
    SceneState scene = RedLitScene();
    ++frontEnd.viewCount;
    // This leaves the renderer with light worked out for this view count and point, red light
    // included.
    const EntityLighting beforeRestart = LightingAt(scene, {});
    // The views are counted again from the start, and one comes to the same count with no light in its scene.
    const int view = frontEnd.viewCount;
    R_ResetFrontEnd();
    // Setting the same count again makes anything kept from before the reset look current. Only a
    // reset that really drops it lets the emptied scene show less red.
    frontEnd.viewCount = view;
    scene.lights = {};
    EXPECT_LT(LightingAt(scene, {}).directed.x, beforeRestart.directed.x);
}

TEST_F(Lights, ARestartedRendererAsksHowDynamicLightsReachModelsAfresh) {
    const SceneState scene = RedLitScene();
    SetCvar("r_dlightMode", "1");
    ++frontEnd.viewCount;
    const float perVertex = LightingAt(scene, {}).directed.x;
    // The views are counted again from the start, and one comes to the same count with the lights drawn per pixel.
    const int view = frontEnd.viewCount;
    R_ResetFrontEnd();
    frontEnd.viewCount = view;
    SetCvar("r_dlightMode", "2");
    // The point is one unit away from the first, so light kept for the origin cannot answer. What
    // is tested is the kept choice of mode alone.
    EXPECT_LT(LightingAt(scene, {0, 0, 1}).directed.x, perVertex / 2) << "the light no longer adds to the model";
}

TEST_F(Lights, TheSideFileIsReadLenientlyAndBroughtIntoRange) {
    // The first entry has a key in other case, colours up to 255 and a brace inside a string. The
    // three invalid ones are a spot without a direction, a priority of 0 and an entry without an
    // origin.
    SetStaticLights(R"({"origin": [1, 2, 3], "Color": [255, 128, 0], "intensity": 300, "extra": {"a": ["}", {}]}},
        {"type": "area", "origin": [0, 0, 0]}  // a comment, and no comma
        {"type": "spot", "origin": [0, 0, 0]}, {"origin": [0, 0, 0], "priority": 0}, {"name": "nowhere"},
        {"type": "SPOT", "origin": [0, 0, -9], "direction": [0, 5, 0], "outerAngle": 500, "castsShadows": false})");
    Load();
    ASSERT_EQ(staticLights.lights.size(), 2u);
    EXPECT_THAT(staticLights.lights[0].color, IsNear({1, 0.502f, 0}));
    EXPECT_EQ(staticLights.lights[0].radius, 300);
    const StaticMapLight& spot = staticLights.lights[1];
    // The last spot's outer angle of 500 is brought down to 179 and its missing radius becomes 1.
    // It is kept even though its cluster is -1.
    EXPECT_TRUE(spot.spot && !spot.castsShadows && spot.outerAngle == 179 && spot.radius == 1 && spot.cluster == -1);
    EXPECT_EQ(staticLights.unsupported, 1);
    EXPECT_EQ(staticLights.census.invalid, 3);

    std::string many;
    // Two entries more than the 128 that are kept; the surplus is counted as overflow and does not
    // fail the file.
    for (int i = 0; i < 130; ++i) many += R"({"origin": [0, 0, 0]},)";
    SetStaticLights(many);
    RunCommand(R_StaticLightReload_f, {"r_staticLightReload"});
    EXPECT_EQ(TakePrinted(), "Reloaded 128 static map lights from maps/test.lights.json\n");
    EXPECT_EQ(staticLights.census.overflow, 2);

    for (const char* broken :
         {R"({"radius": 1e+3})", R"({"origin": [1, 2]})", R"({"castsShadows": 2})", "7", "{\"a\": [[["}) {
        // The first 22 characters are one whole entry with its comma. Each broken text thus
        // follows a valid light, which must be dropped with the rest of the file.
        SetStaticLights(many.substr(0, 22) + broken);
        R_LoadStaticMapLights(*world);
        EXPECT_TRUE(staticLights.parseFailed && staticLights.lights.empty()) << broken;
    }
}

TEST_F(Lights, TheStrictReaderRefusesWhatTheLenientOneForgives) {
    // The switch is shared state, so it is set before the first load and put back at the end of
    // the test.
    R_SetStrictSideFiles(true);
    Load();
    // A file can load and still have entries turned down, so the two outcomes are kept apart:
    // loads is about the whole file, invalid counts single entries.
    struct Case {
        std::string text;
        bool loads;
        int lights;
        int invalid = 0;
    };
    const std::string lamp = R"({"origin": [1, 2, 3], "radius": 300})";
    // An unsupported light type is merely passed over. A wrong version, a missing list, text after
    // the end, a repeated key at either level, a fractional resolution or a malformed number
    // refuses the whole file, good lamp included.
    const Case cases[] = {
        {R"({"version": 1, "lights": [)" + lamp + R"(, {"type": "area", "origin": [0, 0, 0]}]})", true, 1},
        {R"({"version": 2, "lights": [)" + lamp + "]}", false, 0},
        {R"({"version": 1})", false, 0},
        {R"({"version": 1, "lights": [)" + lamp + "]} 7", false, 0},
        {R"({"version": 1, "version": 1, "lights": []})", false, 0},
        {R"({"version": 1, "lights": [{"origin": [0, 0, 0], "radius": 1, "radius": 2}]})", false, 0},
        {R"({"version": 1, "lights": [{"origin": [0, 0, 0], "resolution": 256.5, "radius": 1}]})", false, 0},
        {R"({"version": 1, "lights": [{"origin": [0, 0, 0], "radius": 1e+3x}]})", false, 0},
        // Neither intensity nor radius: invalid, and the file still loads.
        {R"({"version": 1, "lights": [{"origin": [0, 0, 0]}]})", true, 0, 1},
        {R"({"version": 1, "x": )" + std::string(33, '[') + std::string(33, ']') + R"(, "lights": []})", false, 0},
        {R"({"version": 1, "x": [}, "lights": []})", false, 0},
    };
    for (const Case& c : cases) {
        AddFile("maps/test.lights.json", c.text);
        R_LoadStaticMapLights(*world);
        EXPECT_EQ(staticLights.parseFailed, !c.loads) << c.text;
        EXPECT_EQ(int(staticLights.lights.size()), c.lights) << c.text;
        if (c.loads) {
            EXPECT_EQ(staticLights.census.invalid, c.invalid) << c.text;
        }
    }

    // The reader's budget is 65536 tokens: 14 of them around an array of n zeros, which takes 2n - 1.
    const auto withZeros = [](int count, const char* after) {
        std::string zeros = "0";
        for (int i = 1; i < count; ++i) zeros += ",0";
        return R"({"version": 1, "lights": [], "x": [)" + zeros + after + "]}";
    };
    for (const auto& [text, loads] : {std::pair{withZeros(32761, ""), true}, {withZeros(32761, ","), false}}) {
        AddFile("maps/test.lights.json", text);
        R_LoadStaticMapLights(*world);
        EXPECT_EQ(staticLights.parseFailed, !loads) << text.size();
    }

    // The NUL is appended as a character because a C string literal would end at it. Such a file
    // counts as not found, not as failed to parse.
    AddFile("maps/test.lights.json", std::string(R"({"version": 1, "lights": []})") + '\0' + " ");
    R_LoadStaticMapLights(*world);
    EXPECT_FALSE(staticLights.fileFound);
    EXPECT_NE(TakePrinted().find("contains an embedded NUL byte"), std::string::npos);

    // A file that changes between its measuring and its reading is refused, even when it is gone by then.
    const std::string empty = R"({"version": 1, "lights": []})";
    AddFile("maps/test.lights.json", empty);
    // The file measures 28 bytes each time, and what is then read is one byte longer, empty or
    // gone. The last two both report 0 bytes.
    for (const auto& [now, read] :
         {std::pair{std::optional<std::string>(empty + " "), 29}, {std::string(), 0}, {std::nullopt, 0}}) {
        changedOnRead["maps/test.lights.json"] = now;
        R_LoadStaticMapLights(*world);
        EXPECT_FALSE(staticLights.fileFound) << read;
        EXPECT_NE(
            TakePrinted().find(B_FormatTemp("changed or exceeded its limit while loading (28 to %i bytes)", read)),
            std::string::npos)
            << read;
    }
    // Otherwise the oversized file below would be replaced at its reading as well.
    changedOnRead.clear();

    // One byte over the limit: 0x40001 is 262145.
    AddFile("maps/test.lights.json", std::string(0x40001, ' '));
    R_LoadStaticMapLights(*world);
    EXPECT_NE(TakePrinted().find("is too large (262145 bytes, limit 262144)"), std::string::npos);
    R_SetStrictSideFiles(false);
}

TEST_F(Lights, TheWeightiestVisibleStaticLightsArePromoted) {
    map.HideRoomsFromEachOther();
    SetStaticLights(R"({"origin": [900, 0, 500], "radius": 200},
        {"origin": [-100, 0, 100], "radius": 200}, {"origin": [-800, 0, 100], "radius": 200},
        {"origin": [-900, 100, 100], "radius": 200}, {"origin": [-900, -100, 100], "radius": 200},
        {"type": "spot", "origin": [600, 0, 100], "direction": [-1, 0, 0], "radius": 1000})");
    SetCvar("r_staticLightMaxLights", "4");
    Load();
    const auto lights = Render(CameraAt(kEye)).scene.lights;
    // Of the six lights four are promoted, which is the limit set above; one is out of view and
    // one is over the budget.
    ASSERT_EQ(lights.size(), 4u);
    EXPECT_TRUE(lights[0].linear && !lights[0].castsShadows);
    // The index counts the file's entries from 0, so 5 is the spot, written last but ranked first.
    EXPECT_EQ(lights[0].spotSource, (MapLightId{MapLightKind::kStatic, 5}));
    EXPECT_EQ(lights[1].origin.x, -800);
    EXPECT_TRUE(lights[1].castsShadows && lights[2].castsShadows && !lights[3].castsShadows);
    EXPECT_EQ(staticLights.promotion.outOfView, 1);
    EXPECT_EQ(staticLights.promotion.overBudget, 1);

    NextFrame();
    // Dynamic lights take their places first. With 63 of them a single static light is still
    // promoted, 64 in all, although the setting allows four.
    for (int i = 0; i < 63; ++i) RE_AddDynamicLight(kEye, 10, 1, 1, 1);
    Render(CameraAt(kEye));
    EXPECT_EQ(staticLights.promotion.promoted, 1);
}

TEST_F(Lights, GlowingSurfacesGetProxiesInFrontOfThem) {
    ShaderNamed("lamp").surfaceLight = {.present = true, .value = 400};
    // The first two lamps lie on either side of a size limit: 96 by 96 units becomes a point light
    // and 96 by 98 a spot. The third, 0.2 units wide, is too small and is counted as invalid.
    AddLamp({-500, 0, 500}, {48, 48});
    AddLamp({-500, 0, 500}, {48, 49});
    AddLamp({-500, 0, 500}, {0.1f, 0.1f});
    Load();
    ASSERT_EQ(lightProxies.lights.size(), 2u);
    const SurfaceLightProxy& point = lightProxies.lights[0];
    EXPECT_TRUE(!point.spot && lightProxies.lights[1].spot);
    EXPECT_EQ(point.radius, 352);
    // The proxy hangs 17.6 units below the lamp, a twentieth of its radius of 352.
    EXPECT_THAT(point.origin, IsNear({-500, 0, 500 - 17.6f}));
    EXPECT_THAT(point.color, IsNear({0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(lightProxies.census.invalid, 1);

    // The proxies are made at load whatever the settings say, but views get them only once the
    // setting is on.
    EXPECT_TRUE(Render(CameraAt(kEye)).scene.lights.empty());
    SetCvar("r_surfaceLightProxies", "1");
    SetCvar("r_surfaceLightProxyShadows", "1");
    EXPECT_EQ(Render(CameraAt(kEye)).scene.lights.size(), 2u);
    EXPECT_EQ(lightProxies.promotion.shadows, 1);
}

TEST_F(Lights, ALargeGlowingSurfaceIsDivided) {
    ShaderNamed("lamp").surfaceLight = {.present = true, .value = 100, .subdivide = 100};
    std::vector<Vec3> points;
    // Two rows of nine points, 1000 units long and 100 wide. Neighbouring columns alternate
    // between heights 0 and 1 in both rows, so the patch is not flat.
    for (int i = 0; i < 18; ++i) points.push_back({i % 9 * 125.0f, i / 9 * 100.0f, i % 2 == i / 9 ? 0.0f : 1.0f});
    map.AddPatch("lamp", 9, points);
    Load();
    EXPECT_EQ(lightProxies.subdividedSurfaces, 1);
    EXPECT_EQ(lightProxies.cellProxies, 4);
}

TEST_F(Lights, TestLightsRunForTheirTime) {
    Load();
    // Both arguments are too large and are cut to 32 lights and an intensity of 2048; distance and
    // height are left to their defaults.
    RunCommand(R_DlightTest_f, {"r_dlightTest", "40", "9999"});
    EXPECT_THAT(TakePrinted(), HasSubstr("on count:32 intensity:2048.0 distance:192.0 height:24.0 timed"));
    const auto lights = Render(CameraAt(kEye)).scene.lights;
    ASSERT_EQ(lights.size(), 32u);
    EXPECT_THAT(lights[0].origin, IsNear(kEye + Vec3{192, 144, 24}));
    // One millisecond past 15 seconds. The lights end when the next view is rendered, and that is
    // also when the closing message is printed.
    milliseconds += 15001;
    EXPECT_TRUE(Render(CameraAt(kEye)).scene.lights.empty());
    EXPECT_EQ(TakePrinted(), "r_dlightTest finished\n");
}

}  // namespace

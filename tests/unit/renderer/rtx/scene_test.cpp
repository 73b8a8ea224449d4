/*
 * Exercises the tracer's CPU-side scene code: geometry arrays, triangle clean-up, tangents,
 * material translation and the gathering of lights. The RtScene fixture sends setting reads to a
 * map and prints to a list, so a test sets a value by name, calls the code and inspects the
 * records or lines that come back. Both containers are shared by the whole file and are therefore
 * cleared before each test. The geometry belongs to the fixture, and a test can make one of its
 * allocations fail on purpose.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/rtx/scene/geometry.h"
#include "renderer/rtx/scene/lights.h"
#include "renderer/rtx/scene/rt_heap.h"

namespace {

std::map<std::string, std::string> settings;
std::vector<std::string> printed;

// The pointer refers to the map's own string, so it holds until that entry is changed or the map
// is cleared. An unset name gives an empty string, never null.
const char* FakeCvarString(const char* name) {
    const auto found = settings.find(name);
    return found == settings.end() ? "" : found->second.c_str();
}

// Text beyond 1023 characters is cut; vsnprintf still terminates it.
void FakePrint(PrintLevel, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printed.emplace_back(text);
}

class RtScene : public testing::Test {
protected:
    void SetUp() override {
        settings.clear();
        printed.clear();
        services.GetCvarString = FakeCvarString;
        services.Print = FakePrint;
        // A negative count leaves no failure scheduled, so the allocations of the coming test
        // succeed.
        rtx_heap_fail_after(-1);
    }
    void TearDown() override {
        // Runs even when an assertion has ended the test early, so the arrays are released on that
        // path too.
        vk_rt_geometry_free(geometry);
        rtx_heap_fail_after(-1);
    }
    // Searches for a substring, so a test can leave out whatever prefix or line ending surrounds
    // the words it cares about.
    bool Printed(const std::string& text) const {
        for (const std::string& line : printed) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // carries on. The normal is pushed as zero, which lets the tangent test see whether one is
    // computed.
    void AddVertex(Vec3 p, float s, float t) {
        ASSERT_TRUE(vk_rt_push_vertex(geometry, {p, {}, {1, 0, 0}, 1, s, t, kRtWhiteVertex, 0}, nullptr));
    }
    void AddIndices(std::initializer_list<uint32_t> indices) {
        for (uint32_t i : indices) ASSERT_TRUE(vk_rt_push_index(geometry, i));
    }

    // Starts with null arrays and zero counts, the state from which the first reserve or push has
    // to allocate.
    vk_rt_geometry geometry{};
};

TEST_F(RtScene, ArraysGrowFromTheirFirstCapacitiesAndRefuseOversize) {
    // Only the array that is asked for is created: one vertex brings 1024 slots and leaves the
    // indices null.
    ASSERT_TRUE(vk_rt_geometry_reserve(&geometry, 1, 0));
    EXPECT_EQ(geometry.vertexCapacity, 1024u);
    EXPECT_EQ(geometry.indices, nullptr);
    ASSERT_TRUE(vk_rt_geometry_reserve(&geometry, 0, 1));
    EXPECT_EQ(geometry.indexCapacity, 2048u);
    // 4096 is 1024 doubled twice, the first doubling that holds 3000.
    ASSERT_TRUE(vk_rt_geometry_reserve(&geometry, 3000, 0));
    EXPECT_EQ(geometry.vertexCapacity, 4096u);

    // Kept for comparison: a refused request must leave both the old array and its capacity in
    // place.
    RtPackedVertex* before = geometry.vertices;
    EXPECT_FALSE(vk_rt_geometry_reserve(&geometry, 33554432, 0));
    EXPECT_TRUE(Printed("refusing oversized vertex geometry allocation (33554432 elements)"));
    EXPECT_EQ(geometry.vertices, before);
    EXPECT_EQ(geometry.vertexCapacity, 4096u);

    // 0xFFFFFFF0 + 0x20 wraps round to 0x10 in 32 bits, which would pass for a tiny request if the
    // overflow were not caught first. No such vertices exist; only the count is set.
    geometry.vertexCount = 0xFFFFFFF0u;
    EXPECT_FALSE(vk_rt_geometry_reserve(&geometry, 0x20, 0));
    EXPECT_TRUE(Printed("refusing overflowing CPU geometry counts"));
    // Brings the count back in line with the array before TearDown frees the geometry.
    geometry.vertexCount = 0;
}

TEST_F(RtScene, AFailedAllocationLeavesTheGeometryAsItWas) {
    AddVertex({0, 0, 0}, 0, 0);
    AddIndices({0});
    const RtPackedVertex* vertices = geometry.vertices;
    rtx_heap_fail_after(1);  // the vertices' new array is made, the indices' is not
    // Both requests exceed the first capacities of 1024 and 2048, so two new arrays are needed.
    // When the second cannot be made, the first must not be adopted either: pointer, capacities,
    // counts and contents all stay as they were.
    EXPECT_FALSE(vk_rt_geometry_reserve(&geometry, 2000, 3000));
    EXPECT_EQ(geometry.vertices, vertices);
    EXPECT_EQ(geometry.vertexCapacity, 1024u);
    EXPECT_EQ(geometry.indexCapacity, 2048u);
    EXPECT_EQ(geometry.vertexCount, 1u);
    EXPECT_EQ(geometry.indices[0], 0u);
}

TEST_F(RtScene, BadTrianglesAreDroppedAndTheTailCounted) {
    for (int i = 0; i < 3; ++i) AddVertex({float(i), 0, 0}, 0, 0);
    struct Case {
        std::vector<uint32_t> indices;
        std::vector<uint32_t> kept;
        uint32_t dropped;
    };
    // With three vertices the valid indices are 0 to 2. Seven indices make two triangles and one
    // index left over, and that tail counts as one drop. The triangle 0, 0, 1 repeats an index and
    // 0, 1, 3 reaches past the last vertex, so each is dropped whole, while an empty list succeeds
    // with no drops.
    const Case cases[] = {
        {{0, 1, 2, 2, 1, 0, 1}, {0, 1, 2, 2, 1, 0}, 1},
        {{0, 0, 1, 0, 1, 2}, {0, 1, 2}, 1},
        {{0, 1, 3}, {}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        // Resets only the count; the array and its capacity are reused from case to case.
        geometry.indexCount = 0;
        for (uint32_t i : c.indices) ASSERT_TRUE(vk_rt_push_index(geometry, i));
        // No case expects 99, so the check also proves that the count is written when nothing is
        // dropped.
        uint32_t dropped = 99;
        ASSERT_TRUE(vk_rt_drop_bad_triangles(geometry, dropped));
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(std::vector<uint32_t>(geometry.indices, geometry.indices + geometry.indexCount), c.kept);
    }
}

TEST_F(RtScene, TangentsFollowTheTextureAndFallBackWithoutOne) {
    // The triangle lies in the z = 0 plane with s growing along x and t along y. Its edges (1, 0,
    // 0) and (0, 1, 0) have the cross product (0, 0, 1), hence the normal, and the tangent follows
    // s along +x.
    AddVertex({0, 0, 0}, 0, 0);
    AddVertex({1, 0, 0}, 1, 0);
    AddVertex({0, 1, 0}, 0, 1);
    AddIndices({0, 1, 2});
    ASSERT_TRUE(vk_rt_compute_tangents(geometry));
    const RtPackedVertex& v = geometry.vertices[0];
    EXPECT_FLOAT_EQ(v.normal[2], 1);
    EXPECT_FLOAT_EQ(v.tangent[0], 1);
    EXPECT_FLOAT_EQ(v.tangent[3], 1);
    EXPECT_EQ(geometry.degenerateCount, 0);

    // The same triangle with one texture coordinate everywhere: degenerate, yet still facing up.
    for (uint32_t i = 0; i < 3; ++i) geometry.vertices[i].texCoord = {0.5f, 0.5f};
    // Wipes the normals left by the first pass, so the later check shows that they are rebuilt
    // from the positions.
    for (uint32_t i = 0; i < 3; ++i) geometry.vertices[i].normal = {};
    ASSERT_TRUE(vk_rt_compute_tangents(geometry));
    EXPECT_EQ(geometry.degenerateCount, 1);
    EXPECT_FLOAT_EQ(geometry.vertices[1].normal[2], 1);
    // (0, 0, 1) is vertical: the fallback tangent is (N.z, 0, -N.x).
    EXPECT_FLOAT_EQ(geometry.vertices[1].tangent[0], 1);
    EXPECT_FLOAT_EQ(geometry.vertices[1].tangent[2], 0);
}

// An entry is identified by its shader together with the extra flags. Asking for the shader with 0
// twice returns the same index, and adding the occluder bit makes a second entry, so three calls
// leave two materials.
TEST_F(RtScene, MaterialsAreKeptPerShaderAndOccluderBit) {
    Shader shader;
    std::strcpy(shader.name, "textures/base/floor");
    shader.sort = kSortOpaque;
    uint32_t a, b, c;
    ASSERT_TRUE(vk_rt_find_or_add_material(geometry, &shader, 0, a));
    ASSERT_TRUE(vk_rt_find_or_add_material(geometry, &shader, RT_MAT_OCCLUDER_ONLY, b));
    ASSERT_TRUE(vk_rt_find_or_add_material(geometry, &shader, 0, c));
    EXPECT_EQ(a, c);
    EXPECT_NE(a, b);
    EXPECT_EQ(geometry.materialCount, 2u);
    EXPECT_EQ(geometry.materialCapacity, 128u);
    EXPECT_STREQ(geometry.materials[a].name, "textures/base/floor");
    // The front-sided bit was not asked for: translating the shader supplies it, and the requested
    // bit is added to it.
    EXPECT_EQ(geometry.materials[b].flags, RT_MAT_FRONT_SIDED | RT_MAT_OCCLUDER_ONLY);
}

TEST_F(RtScene, HeuristicsReadTheShaderName) {
    // The shader is given no stages, so with the setting on, the metallic, roughness and mask
    // values come from its name.
    settings["rtx_rt_material_heuristics"] = "1";
    Shader shader;
    std::strcpy(shader.name, "textures/base/metal_grate");
    shader.sort = kSortOpaque;
    vk_rt_material m;
    vk_rt_translate_material(&shader, m);
    EXPECT_FLOAT_EQ(m.metallic, 0.75f);
    EXPECT_FLOAT_EQ(m.roughness, 0.4f);
    EXPECT_TRUE(m.flags & RT_MAT_MASKED);
    EXPECT_FLOAT_EQ(m.alphaCutoff, 0.5f);

    settings["rtx_rt_material_heuristics"] = "0";
    // The same record is used again, so the zero metallic and the missing mask bit also show that
    // old values are overwritten.
    vk_rt_translate_material(&shader, m);
    EXPECT_FLOAT_EQ(m.metallic, 0);
    EXPECT_FALSE(m.flags & RT_MAT_MASKED);
}

TEST_F(RtScene, StagesGiveAlphaTestEmissionAndTheTexture) {
    // The lightmap sits in the first stage and the colour image in the second. The expected
    // texture index is 7 and not 3, so the lightmap is passed over even though it comes first.
    Image lightmap{}, color{};
    lightmap.name = "*lightmap0";
    lightmap.flags = kImageLightmap;
    lightmap.index = 3;
    color.name = "textures/base/wall.tga";
    color.index = 7;
    color.colorClass = ImageColorClass::kColor;
    ShaderPass stages[2];
    stages[0].active = true;
    stages[0].bundles[0].images[0] = &lightmap;
    stages[0].bundles[0].lightmap = kOwnLightmap;
    stages[1].active = true;
    stages[1].bundles[0].images[0] = &color;
    // The alpha test accounts for the masked and LT128 flags and the 0.5 cutoff, the additive
    // blend for the emission.
    stages[1].stateBits = GLS_ATEST_LT_80 | kBlendAdd;
    Shader shader;
    std::strcpy(shader.name, "textures/base/wall");
    shader.sort = kSortOpaque;
    shader.cullType = CullType::kTwoSided;
    // The shader refers to this local array, which has to outlive each translation below.
    shader.stages = stages;

    vk_rt_material m;
    vk_rt_translate_material(&shader, m);
    EXPECT_EQ(m.stageCount, 2u);
    EXPECT_EQ(m.textureIndex, 7);
    EXPECT_EQ(m.baseColorSpace, kRtColorSpaceSrgb);
    // Other bits are masked out first, so only these four can fail the comparison.
    EXPECT_EQ(m.flags & (RT_MAT_MASKED | RT_MAT_ALPHA_LT128 | RT_MAT_EMISSIVE | RT_MAT_TWO_SIDED),
              RT_MAT_MASKED | RT_MAT_ALPHA_LT128 | RT_MAT_EMISSIVE | RT_MAT_TWO_SIDED);
    EXPECT_FLOAT_EQ(m.alphaCutoff, 0.5f);
    EXPECT_FLOAT_EQ(m.emissiveScale, 1.5f);

    // The masked policy runs before the forced cutoff, which marks the material masked again.
    settings["rtx_rt_masked_mode"] = "0";
    settings["rtx_rt_masked_cutoff"] = "0.3";
    vk_rt_translate_material(&shader, m);
    // Mode 0 clears the mask, then the cutoff of 0.3 sets it again without the LT128 bit. In the
    // opposite order the masked bit would be lost.
    EXPECT_TRUE(m.flags & RT_MAT_MASKED);
    EXPECT_FALSE(m.flags & RT_MAT_ALPHA_LT128);
    EXPECT_FLOAT_EQ(m.alphaCutoff, 0.3f);
}

TEST_F(RtScene, AnEmptyTableUploadsOneDefaultMaterial) {
    // 9 lies above the accepted range and comes back as 2.5 in the fourth parameter.
    settings["rtx_rt_refractive_ior"] = "9";
    const RtGpuMaterial m = vk_rt_default_gpu_material(vk_rt_refractive_ior());
    EXPECT_FLOAT_EQ(m.pbrParams[0], 0.85f);
    EXPECT_FLOAT_EQ(m.pbrParams[3], 2.5f);
    EXPECT_EQ(m.textureInfo[0], -1);
}

TEST_F(RtScene, NumbersParseOnlyWhole) {
    Vec3 v;
    float f;
    // A trailing space is accepted, but two numbers are too few and a fourth is too many.
    EXPECT_TRUE(vk_rt_parse_vec3("1 2 3 ", v));
    EXPECT_EQ(v, (Vec3{1, 2, 3}));
    EXPECT_FALSE(vk_rt_parse_vec3("1 2", v));
    EXPECT_FALSE(vk_rt_parse_vec3("1 2 3 4", v));
    EXPECT_TRUE(vk_rt_parse_float("  -2.5", f));
    EXPECT_FALSE(vk_rt_parse_float("", f));
    // Well formed, yet beyond the largest float of about 3.4e38, so it is refused.
    EXPECT_FALSE(vk_rt_parse_float("1e39", f));
    EXPECT_FALSE(vk_rt_parse_float("3x", f));
}

TEST_F(RtScene, LightValidity) {
    const RtLight point = {{0, 0, 0, 100}, {1, 1, 1, kRtLightPoint}, {0, 0, 0, 0.25f}, {1, 0, 0, 0}};
    EXPECT_TRUE(vk_rt_light_valid(&point));
    // Each variation starts from a valid light and spoils one field, so a refusal can only come
    // from that field.
    RtLight light = point;
    light.colorType[0] = -1;
    EXPECT_FALSE(vk_rt_light_valid(&light));
    light = point;
    light.positionRadius[3] = 0;
    EXPECT_FALSE(vk_rt_light_valid(&light));
    // The sun's radius is 0, which was refused for a point light just above. What a directional
    // light needs instead is a direction that is not zero.
    const RtLight sun = {{}, {1, 1, 1, kRtLightDirectional}, {0, 0, 1, 0.25f}, {1, 0, 0, 0}};
    EXPECT_TRUE(vk_rt_light_valid(&sun));
    light = sun;
    light.directionSoftness = {0, 0, 0, 0};
    EXPECT_FALSE(vk_rt_light_valid(&light));
    light = point;
    light.colorType[3] = 3;
    EXPECT_FALSE(vk_rt_light_valid(&light));
    EXPECT_FALSE(vk_rt_light_valid(nullptr));
}

// The worldspawn supplies the sky colour and value. The two light entities differ in how many
// numbers their value holds, four against two, and the last entity, whose origin lacks a third
// number, yields no record.
constexpr char kEntities[] = R"({
"classname" "worldspawn"
"_color" "255 128 0"
"ambient" "28"
}
{
"classname" "light"
"origin" "10 20 30"
"_light" "255 128 64 600"
}
{
"classname" "light"
"origin" "0 0 0"
"light" "200 300"
}
{
"classname" "lightJunior"
"origin" "1 2"
}
)";

TEST_F(RtScene, LightEntitiesBecomeRecords) {
    settings["rtx_rt_world_light_scale"] = "1";
    // Static storage outlives one run of the test, so the cache is reset before it is filled.
    static vk_rt_map_light_cache cache;
    vk_rt_reset_map_light_cache(cache, &cache);
    vk_rt_read_map_lights(cache, kEntities);
    ASSERT_EQ(cache.count, 2u);
    // Four numbers give the fourth as the value: 600 doubles the colour, and the radius guess is 1.5 x 600.
    EXPECT_FLOAT_EQ(cache.lights[0].colorType[0], 2);
    EXPECT_FLOAT_EQ(cache.lights[0].positionRadius[3], 900);
    // Two numbers leave the value at 300: white, radius 450.
    EXPECT_FLOAT_EQ(cache.lights[1].colorType[1], 1);
    EXPECT_FLOAT_EQ(cache.lights[1].positionRadius[3], 450);
    EXPECT_FLOAT_EQ(cache.skyColor.x, 1);
    // Colour components are divided by 255, so 128 becomes about 0.502, while the ambient value is
    // taken over as it stands.
    EXPECT_NEAR(cache.skyColor.y, 128.0f / 255, 1e-6);
    EXPECT_FLOAT_EQ(cache.skyValue, 28);
    vk_rt_report_map_lights(cache, "arena");
    EXPECT_TRUE(Printed("RTX RT: world entity lights active: 2\n"));

    // A scale of 0 turns the light's colour black. Such lights are then neither reported nor
    // gathered, although four slots are free.
    settings["rtx_rt_world_light_scale"] = "0";
    vk_rt_reset_map_light_cache(cache, &cache);
    vk_rt_read_map_lights(cache, kEntities);
    EXPECT_FLOAT_EQ(cache.lights[0].colorType[0], 0);
    // Drops the line from the first report, so an empty list means that the second printed
    // nothing.
    printed.clear();
    vk_rt_report_map_lights(cache, "arena");
    EXPECT_TRUE(printed.empty());
    RtLight out[4];
    EXPECT_EQ(vk_rt_gather_map_lights_from(cache, {}, out, 0, 4), 0u);
}

TEST_F(RtScene, NearestMapLightsFillTheFreeSlots) {
    settings["rtx_rt_world_light_scale"] = "1";
    static vk_rt_map_light_cache cache;
    vk_rt_reset_map_light_cache(cache, &cache);
    for (int i = 0; i < 100; ++i) {
        // The lights are stored farthest first: index 0 at x = 1000, index 99 at x = 10. Taking
        // them in table order would give 1000 down to 910, so the expected 10 up to 100 proves
        // that they are chosen and ordered by distance.
        cache.lights[i] = {{float(100 - i) * 10, 0, 0, 100}, {1, 1, 1, kRtLightPoint}, {}, {1, 0, 0, 0}};
    }
    cache.count = 100;
    RtLight out[10];
    ASSERT_EQ(vk_rt_gather_map_lights_from(cache, {}, out, 0, 10), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[i].positionRadius[0], float(i + 1) * 10);
    // The stored softness is zero; the gathered copy carries 0.25 instead.
    EXPECT_FLOAT_EQ(out[0].directionSoftness[3], 0.25f);
}

TEST_F(RtScene, ProxiesOfSegmentKindNeedAUnitNormal) {
    // The segment's normal has length 1.5 and is refused, while the second proxy, of another kind,
    // has a unit normal and is kept. It lands in slot 0, so a refused proxy leaves no gap.
    const vk_rt_proxy_light proxies[] = {
        {kRtProxySegment, {0, 0, 0}, {1.5f, 0, 0}, {1, 1, 1}, 64},
        {0, {5, 0, 0}, {0, 0, 1}, {1, 1, 1}, 64},
    };
    RtLight out[4];
    ASSERT_EQ(vk_rt_gather_proxy_lights(proxies, out, 0, 4), 1u);
    EXPECT_FLOAT_EQ(out[0].positionRadius[0], 5);
    // With this setting on, even the proxy accepted above is left out.
    settings["rtx_rt_raster_reference"] = "1";
    EXPECT_EQ(vk_rt_gather_proxy_lights(proxies, out, 0, 4), 0u);
}

TEST_F(RtScene, TheSunIsRaisedAndTintedByTheSky) {
    static vk_rt_map_light_cache cache;
    vk_rt_reset_map_light_cache(cache, nullptr);
    // A horizontal sun without a colour of its own. It is lifted to a height of 0.25, which leaves
    // sqrt(1 - 0.0625) = 0.96824586 along x, and it gets a fallback colour.
    const vk_rt_world_sun sideways = {{1, 0, 0}, {0, 0, 0}};
    Vec3 direction, color;
    // Starts as true, so the false expected below has to be written by the call.
    bool from_map = true;
    vk_rt_sun_from(&sideways, cache, direction, color, &from_map);
    const Vec3 expected = Normalized({0.96824586f, 0, 0.25f});
    EXPECT_NEAR(direction.x, expected.x, 1e-6);
    EXPECT_NEAR(direction.z, expected.z, 1e-6);
    EXPECT_EQ(color, (Vec3{0.18f, 0.2f, 0.24f}));
    EXPECT_FALSE(from_map);

    // Only this flag changes, and with it both the colour and the reported source.
    cache.skyFlag = true;
    vk_rt_sun_from(&sideways, cache, direction, color, &from_map);
    EXPECT_TRUE(from_map);
    EXPECT_NEAR(color.x, 5.0f / 56 + 1.2f, 1e-6);

    // The direction is brought to unit length and the colour scaled so that its largest part, 100,
    // becomes 1. The sun's own colour wins here although the sky flag is still set.
    const vk_rt_world_sun lit = {{0, 0, 2}, {100, 50, 0}};
    vk_rt_sun_from(&lit, cache, direction, color, &from_map);
    EXPECT_EQ(direction, (Vec3{0, 0, 1}));
    EXPECT_EQ(color, (Vec3{1, 0.5f, 0}));
}

TEST_F(RtScene, TheLightListReservesProxySlots) {
    // 5 is raised to the minimum of 8 and 1000 cut to the maximum of 256. Preset 1 then lowers the
    // result to 24 while the setting still says 1000.
    settings["rtx_rt_max_lights"] = "5";
    EXPECT_EQ(vk_rt_light_capacity(1), 8u);
    settings["rtx_rt_max_lights"] = "1000";
    EXPECT_EQ(vk_rt_light_capacity(1), 256u);
    settings["rtx_rt_quality_preset"] = "1";
    EXPECT_EQ(vk_rt_light_capacity(1), 24u);
    // With the adaptive budget on, the argument scales the capacity: 24 x 0.5 = 12.
    settings["rtx_rt_adaptive_budget"] = "1";
    EXPECT_EQ(vk_rt_light_capacity(0.5f), 12u);

    // More scene lights than fit, so the split of the eight slots shows: one for the sun, five for
    // scene lights and the last two for the proxies, in that order.
    std::vector<vk_rt_scene_light> scene(10, {{1, 2, 3}, {}, {1, 1, 1}, 100, false, true, false});
    const vk_rt_proxy_light proxies[] = {{0, {9, 0, 0}, {0, 0, 1}, {1, 1, 1}, 64},
                                         {0, {8, 0, 0}, {0, 0, 1}, {1, 1, 1}, 64}};
    RtLight lights[8];
    const uint32_t count = vk_rt_assemble_lights(lights, proxies, scene, {0, 0, 1}, {1, 1, 1}, false, {}, 4096);
    ASSERT_EQ(count, 8u);
    EXPECT_FLOAT_EQ(lights[0].colorType[3], kRtLightDirectional);
    EXPECT_FLOAT_EQ(lights[0].colorType[0], 1);  // sun intensity missing: 1
    EXPECT_FLOAT_EQ(lights[5].positionRadius[0], 1);
    EXPECT_FLOAT_EQ(lights[6].positionRadius[0], 9);
    EXPECT_FLOAT_EQ(lights[7].positionRadius[0], 8);

    // With one proxy a single slot is held back, so a sixth scene light moves into slot 6 and the
    // proxy takes slot 7.
    const uint32_t one_proxy =
        vk_rt_assemble_lights(lights, std::span(proxies, 1), scene, {0, 0, 1}, {1, 1, 1}, false, {}, 4096);
    ASSERT_EQ(one_proxy, 8u);
    EXPECT_FLOAT_EQ(lights[6].positionRadius[0], 1);
    EXPECT_FLOAT_EQ(lights[7].positionRadius[0], 9);
}

}  // namespace

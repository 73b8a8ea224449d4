/*
 * Feeds hand-built maps, model files and entities to the code that flattens a scene into triangles
 * for ray tracing, then checks vertex positions, counts and material flags. A test loads its map
 * or registers its model first, sets console variables where they matter, extracts into the
 * fixture's geometry and reads the result from there. Since every extraction writes to that same
 * geometry, results have to be read before the next one. Expected positions are worked out
 * separately, by posing a point in model space and then moving it to where the entity stands.
 */
#include <cmath>
#include <string>
#include <vector>

#include "base/math/scalar.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/scene/extraction.h"
#include "tests/support/renderer_assets/model_files.h"
#include "tests/support/renderer_scene/scene_test.h"

// The draw path decides which shaders the tracer may colour; here every one passes but the one named so.
bool RB_ShaderIsSimpleOpaque(const Shader& shader) { return std::string(shader.name) != "textures/overlay"; }

namespace {

// Holds one geometry per test, which successive extractions reuse: the counts afterwards describe
// the latest extraction, not a running total.
class RtExtraction : public SceneTest {
protected:
    // Freeing in the destructor also covers a test that a fatal assertion ends early, and it runs
    // before the base class is destroyed.
    ~RtExtraction() override { vk_rt_geometry_free(geometry); }

    /// The materials' flags by name.
    uint32_t FlagsOf(const std::string& name) const {
        // The first entry of that name wins. A name can occur twice, as the clear and the fogged
        // floor do below, so such materials have to be counted in a loop instead.
        for (uint32_t i = 0; i < geometry.materialCount; ++i) {
            if (name == geometry.materials[i].name) return geometry.materials[i].flags;
        }
        // Returning 0 alone would satisfy a check that a flag is absent; the recorded failure
        // keeps a missing material from passing that way.
        ADD_FAILURE() << name << " has no material";
        return 0;
    }

    Vec3 Position(uint32_t vertex) const {
        const auto& xyz = geometry.vertices[vertex].xyz;
        return {xyz[0], xyz[1], xyz[2]};
    }

    /// The traced vertices of one frame that holds only `entity`.
    std::vector<Vec3> Traced(const refEntity& entity) {
        SceneEntity scene_entity{};
        // Assigns the refEntity part alone; what SceneEntity adds to it stays zeroed.
        static_cast<refEntity&>(scene_entity) = entity;
        const vk_rt_dynamic_scene scene{.entities = std::span(&scene_entity, 1), .view = {{}, kIdentityAxis}};
        // A fatal assertion needs a void function, so a failed extraction is recorded here and
        // execution goes on. Callers therefore check the size of the result before indexing it.
        EXPECT_TRUE(vk_rt_extract_dynamic(geometry, scene, 1));
        std::vector<Vec3> positions;
        for (uint32_t v = 0; v < geometry.vertexCount; ++v) positions.push_back(Position(v));
        return positions;
    }

    // The file has to be in place before the model is registered under its name.
    ModelHandle Register(const std::string& name, const std::string& file) {
        AddFile(name, file);
        return RE_RegisterModel(name.c_str());
    }

    vk_rt_geometry geometry{};
};

/// A quarter turn about the vertical.
constexpr Axis kTurned = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
/// Where the entity stands and how it is turned, frame after frame.
struct Placement {
    Vec3 origin;
    Axis axis;
};
// A plain shift, a shift along all three axes, and a shift combined with a turn, so that a swapped
// axis or a forgotten origin shows up.
constexpr Placement kPlacements[] = {
    {{100, 0, 0}, kIdentityAxis}, {{100, 50, 20}, kIdentityAxis}, {{-30, 40, 5}, kTurned}};

// Each axis is the world direction of one model coordinate. With the third placement the point (1,
// 0, 0) goes along (0, 1, 0) and lands at (-30, 41, 5).
Vec3 Placed(const Placement& placement, Vec3 point) {
    return placement.origin + placement.axis[0] * point.x + placement.axis[1] * point.y + placement.axis[2] * point.z;
}

// The surfaces keep the order in which they are added: 0 floor, 1 sky, 2 overlay, 3 the floor to
// be fogged. The indices used after loading depend on it.
TEST_F(RtExtraction, SkyIsLeftOutAndFogAndOverlaysOnlyOcclude) {
    map.AddFloor("textures/floor", {100, 0, 10}, 50);
    map.AddFloor("textures/sky", {100, 0, 900}, 50);
    map.AddFloor("textures/overlay", {300, 0, 10}, 50);
    map.AddFloor("textures/floor", {500, 0, 10}, 50);
    // The world model holds every surface of the map.
    map.models[0].surfaces = {0, static_cast<int>(map.surfaces.size())};
    Load();
    // The sky surface's shader, and the last floor inside a fog, as the loader would have made them.
    const std::span<WorldSurface> surfaces = world->models[0].surfaces;
    ASSERT_EQ(surfaces.size(), 4u);
    // Both changes come after loading, which creates these surfaces, and before the extraction
    // that reads them. The fog is set on the surface and not on the shader, because the first
    // floor uses the same shader and must stay clear.
    surfaces[1].shader->isSky = true;
    surfaces[3].fogIndex = 1;
    ASSERT_TRUE(vk_rt_extract_world(geometry));
    for (uint32_t i = 0; i < geometry.materialCount; ++i) {
        EXPECT_STRNE(geometry.materials[i].name, "textures/sky");
    }
    EXPECT_FALSE(FlagsOf("textures/overlay") & RT_MAT_MASKED);
    // The overlay is the one name that RB_ShaderIsSimpleOpaque above turns down; it is still
    // traced, but marked as an occluder without becoming a masked material.
    EXPECT_TRUE(FlagsOf("textures/overlay") & RT_MAT_OCCLUDER_ONLY);
    // The fogged floor has an entry of its own beside the clear one.
    int floors = 0, fogged = 0;
    for (uint32_t i = 0; i < geometry.materialCount; ++i) {
        if (std::string(geometry.materials[i].name) != "textures/floor") continue;
        ++floors;
        fogged += (geometry.materials[i].flags & RT_MAT_OCCLUDER_ONLY) != 0;
    }
    EXPECT_EQ(floors, 2);
    EXPECT_EQ(fogged, 1);
    // Three floors of two triangles each; the sky's are not among them.
    EXPECT_EQ(geometry.triangleCount, 6);
    // 6 triangles use 3 indices each, and 3 floors have 4 corners each with none shared between
    // floors.
    EXPECT_EQ(geometry.indexCount, 18u);
    EXPECT_EQ(geometry.vertexCount, 12u);
}

// Offers 100 instances to a budget of 64 with the view weapons last in the list. Taking entities
// in list order would use up the budget before reaching them, so finding all ten shows that they
// are picked first.
TEST_F(RtExtraction, TheBudgetTakesTheViewWeaponFirst) {
    map.AddFloor("textures/door", {100, 0, 10}, 8);
    const int door = map.MakeModelOfLastSurface();
    Load();
    // Brush models take the handles after the bad model's.
    const ModelHandle model = door + 1;
    ASSERT_EQ(R_ModelForHandle(model).kind, ModelKind::kBrush);
    SetCvar("rtx_rt_quality_preset", "0");
    SetCvar("rtx_rt_as_instance_budget", "64");
    std::vector<SceneEntity> entities(100);
    for (int i = 0; i < 100; ++i) {
        static_cast<refEntity&>(entities[i]) = EntityAt({float(i * 100), 0, 0}, kRefModel, model);
        // The last ten are view weapons, far to the side.
        if (i >= 90) entities[i].renderfx = kRenderOwnViewOnly, entities[i].origin.y = 5000;
    }
    vk_rt_dynamic_scene scene{.entities = entities, .view = {{}, kIdentityAxis}};
    ASSERT_TRUE(vk_rt_extract_dynamic(geometry, scene, 1));
    EXPECT_EQ(geometry.surfaceCount, 64);
    int weaponVertices = 0;
    for (uint32_t v = 0; v < geometry.vertexCount; ++v) weaponVertices += geometry.vertices[v].xyz[1] > 4000;
    // Ten weapons with the four corners of one floor each.
    EXPECT_EQ(weaponVertices, 10 * 4);
    for (uint32_t i = 0; i < geometry.materialCount; ++i)
        EXPECT_TRUE(geometry.materials[i].flags & RT_MAT_OCCLUDER_ONLY);
    EXPECT_EQ(geometry.anyHitTriangleCount, geometry.triangleCount);

    // Seen through a portal, the view weapons are left out.
    scene.portalOrMirror = true;
    ASSERT_TRUE(vk_rt_extract_dynamic(geometry, scene, 1));
    // The budget is still full, because the 90 remaining entities exceed 64 by themselves.
    EXPECT_EQ(geometry.surfaceCount, 64);
    weaponVertices = 0;
    for (uint32_t v = 0; v < geometry.vertexCount; ++v) weaponVertices += geometry.vertices[v].xyz[1] > 4000;
    EXPECT_EQ(weaponVertices, 0);
}

// The budget variable stays at 64 throughout, but gives the result only under preset 0; preset 3
// yields 1536. With the adaptive setting on, the argument scales that figure: 1536 * 0.5 = 768.
TEST_F(RtExtraction, TheInstanceBudgetFollowsThePreset) {
    SetCvar("rtx_rt_quality_preset", "0");
    SetCvar("rtx_rt_as_instance_budget", "64");
    EXPECT_EQ(vk_rt_instance_budget(1), 64u);
    SetCvar("rtx_rt_quality_preset", "3");
    EXPECT_EQ(vk_rt_instance_budget(1), 1536u);
    SetCvar("rtx_rt_adaptive_budget", "1");
    EXPECT_EQ(vk_rt_instance_budget(0.5f), 768u);
}

TEST_F(RtExtraction, TheEffectModeAndTheMarksSettingChooseTheEffects) {
    // The shaders of two world surfaces serve the polygons.
    map.AddFloor("marks/burn", {}, 8);
    map.AddFloor("effects/smoke", {}, 8);
    map.models[0].surfaces = {0, static_cast<int>(map.surfaces.size())};
    Load();
    Shader& burn = *world->models[0].surfaces[0].shader;
    Shader& smoke = *world->models[0].surfaces[1].shader;
    // The sort value is what tells a mark from any other effect here. It is set after loading, on
    // the shaders that the polygons refer to by index.
    burn.sort = kSortDecal;
    smoke.sort = kSortBlend;
    const ShaderHandle decal = burn.index, plain = smoke.index;
    std::vector<SceneEntity> entities(2);
    static_cast<refEntity&>(entities[0]) = EntityAt({50, 0, 0}, kRefSprite);
    static_cast<refEntity&>(entities[1]) = EntityAt({0, 0, 0}, kRefBeam);
    // The other end of the beam, 100 units from its origin.
    entities[1].oldOrigin = {100, 0, 0};
    const PolyVertex corners[3] = {{{0, 0, 0}, {0, 0}, {}}, {{10, 0, 0}, {1, 0}, {}}, {{0, 10, 0}, {0, 1}, {}}};
    std::vector<ScenePoly> polygons(2);
    // Both polygons refer to the one corner array, which has to outlive the extractions below.
    // They differ in their shader alone.
    for (ScenePoly& polygon : polygons) polygon.kind = SK_POLYGON, polygon.vertices = corners;
    polygons[0].shader = decal;
    polygons[1].shader = plain;
    const vk_rt_dynamic_scene scene{
        .entities = entities, .polygons = polygons, .hasPolygonList = true, .view = {{}, kIdentityAxis}};

    struct Case {
        const char* effects;
        const char* marks;
        int expected;  ///< Sprites and beams, then polygons.
    };
    // Mode 0 traces no sprite or beam, and mode 1 adds both. In these two modes the decal polygon
    // follows the marks setting, giving 0 + 1, 0 + 0, 2 + 1 and 2 + 0. Mode 2 takes both polygons
    // even with marks off, 2 + 2 = 4.
    constexpr Case kCases[] = {
        {"0", "1", 1},                 // only the decal
        {"0", "0", 0}, {"1", "1", 3},  // the sprite, the beam and the decal
        {"1", "0", 2}, {"2", "0", 4},  // every polygon
    };
    for (const Case& c : kCases) {
        SetCvar("rtx_rt_dynamic_effects", c.effects);
        SetCvar("rtx_rt_marks_enable", c.marks);
        ASSERT_TRUE(vk_rt_extract_dynamic(geometry, scene, 1));
        EXPECT_EQ(geometry.effectCount, c.expected) << "effects " << c.effects << ", marks " << c.marks;
    }
}

TEST_F(RtExtraction, SkeletalModelsAreTracedInTheirPoseWhereTheyStand) {
    const ModelHandle iqm = Register("m.iqm", MakeIqm());
    ASSERT_EQ(R_ModelForHandle(iqm).kind, ModelKind::kIqm);
    for (const Placement& placement : kPlacements) {
        for (const int frame : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << placement.origin.x);
            refEntity entity = EntityAt(placement.origin, kRefModel, iqm);
            entity.axis = placement.axis;
            // Equal frames leave nothing to blend, so the pose is exactly that of one frame.
            entity.frame = entity.oldFrame = frame;
            const std::vector<Vec3> traced = Traced(entity);
            ASSERT_EQ(traced.size(), kTestTriangle.size());
            EXPECT_EQ(geometry.surfaceCount, 1);
            EXPECT_EQ(geometry.triangleCount, 1);
            // Frame 3 wraps to the second of the two frames.
            for (size_t i = 0; i < traced.size(); ++i) {
                // The pose is applied in model space first and the entity's placement after it;
                // the other order would turn the joint about the wrong point.
                const Vec3 posed = frame % 2 ? InSecondFrame(kTestTriangle[i]) : kTestTriangle[i];
                EXPECT_THAT(traced[i], IsNear(Placed(placement, posed)));
            }
        }
    }
    // Between the frames the joint has turned that share of its quarter turn, the back-lerp being the old frame's:
    // the corner lies on the arc.
    for (const float backLerp : {0.5f, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "back-lerp " << backLerp);
        refEntity entity = EntityAt({}, kRefModel, iqm);
        entity.oldFrame = 0;
        entity.frame = 1;
        entity.backLerp = backLerp;
        const std::vector<Vec3> traced = Traced(entity);
        ASSERT_FALSE(traced.empty());
        // A back-lerp of 0.25 means three quarters of the way: 67.5 degrees and 0.75 of the rise.
        // Turning the joint differs from blending vertices: halfway between (4, 0) and (0, 4) a
        // straight blend gives (2, 2), while the arc gives about (2.83, 2.83).
        const float turned = (1 - backLerp) * 90 * kRadiansPerDegree;
        EXPECT_THAT(traced[0], IsNear(Vec3{4 * std::cos(turned), 4 * std::sin(turned), kTestRise * (1 - backLerp)}));
    }
}

TEST_F(RtExtraction, AnIqmModelWithoutFramesIsTracedInItsBindPose) {
    std::string file = MakeIqm();
    // The header's frame count.
    constexpr size_t kFrameCountField = 92;
    // Overwrites the four bytes in place, so the file keeps its length and the offsets stored in
    // it still hold. The string is built by count because a literal of zero bytes would be read as
    // empty.
    file.replace(kFrameCountField, 4, std::string(4, '\0'));
    const ModelHandle iqm = Register("still.iqm", file);
    ASSERT_EQ(R_ModelForHandle(iqm).kind, ModelKind::kIqm);
    // Proves that the patched bytes really were the frame count; otherwise the test could pass on
    // an animated model.
    ASSERT_EQ(R_ModelForHandle(iqm).iqm->frameCount, 0);
    for (const char* skinning : {"0", "1", "2"}) {
        SetCvar("rtx_rt_iqm_skinning", skinning);
        refEntity entity = EntityAt({0, 0, 40}, kRefModel, iqm);
        // With no frames neither number names one, and wrapping them by the frame count would
        // divide by zero. The bind pose has to come out under all three skinning settings.
        entity.frame = 1;
        entity.oldFrame = -3;
        const std::vector<Vec3> traced = Traced(entity);
        ASSERT_EQ(traced.size(), kTestTriangle.size()) << skinning;
        for (size_t i = 0; i < traced.size(); ++i) EXPECT_THAT(traced[i], IsNear(kTestTriangle[i] + Vec3{0, 0, 40}));
    }
}

TEST_F(RtExtraction, MdrModelsAreTracedAsTheirBoxWhereTheyStand) {
    const ModelHandle mdr = Register("m.mdr", MakeMdr());
    ASSERT_EQ(R_ModelForHandle(mdr).kind, ModelKind::kMdr);
    Vec3 mins, maxs;
    RE_GetModelBounds(mdr, &mins, &maxs);
    for (const Placement& placement : kPlacements) {
        refEntity entity = EntityAt(placement.origin, kRefModel, mdr);
        entity.axis = placement.axis;
        entity.frame = entity.oldFrame = 1;
        const std::vector<Vec3> traced = Traced(entity);
        // A box has 8 corners, and its 6 faces of two triangles make 12.
        ASSERT_EQ(traced.size(), 8u);
        EXPECT_EQ(geometry.triangleCount, 12);
        EXPECT_EQ(geometry.surfaceCount, 1);
        EXPECT_STREQ(geometry.materials[0].name, builtinShaders.missing->name);
        // Corner 0 is the minimum and corner 6 the maximum, which pins down the corner order.
        // Under the turned placement this also shows that the box turns with the entity and is not
        // refitted to the world axes.
        EXPECT_THAT(traced[0], IsNear(Placed(placement, mins)));
        EXPECT_THAT(traced[6], IsNear(Placed(placement, maxs)));
    }
}

TEST_F(RtExtraction, ModelsAreTracedWithTheShadersOfTheirSkins) {
    // The skin table has to exist before skins are registered in it.
    R_InitSkinTable();
    // Each line pairs a surface name with the shader that surface gets. The check below looks at
    // material 0, which takes the shader of the "body" line.
    AddFile("two.skin", "body,textures/red\nhead,textures/blue\n");
    refEntity entity = EntityAt({}, kRefModel, Register("m.md3", MakeMd3()));
    // A skin made from a shader's name puts that shader on every surface.
    for (const auto& [skin, shader] : {std::pair{"textures/green", "textures/green"}, {"two.skin", "textures/red"}}) {
        entity.customSkin = RE_RegisterSkin(skin);
        // This call also performs the extraction whose materials the next line reads.
        ASSERT_FALSE(Traced(entity).empty()) << skin;
        EXPECT_STREQ(geometry.materials[0].name, shader) << skin;
    }
}

TEST_F(RtExtraction, MoversAreTracedWhereTheyHaveMoved) {
    map.AddFloor("textures/door", {0, 0, 10}, 8);
    const int door = map.MakeModelOfLastSurface();
    Load();
    const ModelHandle model = door + 1;
    ASSERT_EQ(R_ModelForHandle(model).kind, ModelKind::kBrush);
    refEntity entity = EntityAt({}, kRefModel, model);
    // Tracing the door at the origin without a turn gives its corners in model space, the
    // reference for every placement below. Corners are compared by index, so extraction must keep
    // their order.
    const std::vector<Vec3> resting = Traced(entity);
    ASSERT_EQ(resting.size(), 4u);
    for (const Placement& placement : kPlacements) {
        entity.origin = placement.origin;
        entity.axis = placement.axis;
        const std::vector<Vec3> traced = Traced(entity);
        ASSERT_EQ(traced.size(), resting.size());
        EXPECT_EQ(geometry.surfaceCount, 1);
        for (size_t i = 0; i < traced.size(); ++i) EXPECT_THAT(traced[i], IsNear(Placed(placement, resting[i])));
    }
}

}  // namespace

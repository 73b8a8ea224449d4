#include <string>
#include <vector>

#include "renderer/common/models/model.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/scene/extraction.h"
#include "tests/support/renderer_scene/scene_test.h"

// The draw path decides which shaders the tracer may colour; here every one passes but the one named so.
bool RB_ShaderIsSimpleOpaque(const Shader& shader) { return std::string(shader.name) != "textures/overlay"; }

namespace {

class RtExtraction : public SceneTest {
protected:
    ~RtExtraction() override { vk_rt_geometry_free(geometry); }

    /// The materials' flags by name.
    uint32_t FlagsOf(const std::string& name) const {
        for (uint32_t i = 0; i < geometry.materialCount; ++i) {
            if (name == geometry.materials[i].name) return geometry.materials[i].flags;
        }
        ADD_FAILURE() << name << " has no material";
        return 0;
    }

    vk_rt_geometry geometry{};
};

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
    surfaces[1].shader->isSky = true;
    surfaces[3].fogIndex = 1;
    ASSERT_TRUE(vk_rt_extract_world(geometry));
    for (uint32_t i = 0; i < geometry.materialCount; ++i) {
        EXPECT_STRNE(geometry.materials[i].name, "textures/sky");
    }
    EXPECT_FALSE(FlagsOf("textures/overlay") & RT_MAT_MASKED);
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
    EXPECT_EQ(geometry.indexCount, 18u);
    EXPECT_EQ(geometry.vertexCount, 12u);
}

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
    EXPECT_EQ(weaponVertices, 10 * 4);
    for (uint32_t i = 0; i < geometry.materialCount; ++i)
        EXPECT_TRUE(geometry.materials[i].flags & RT_MAT_OCCLUDER_ONLY);
    EXPECT_EQ(geometry.anyHitTriangleCount, geometry.triangleCount);

    // Seen through a portal, the view weapons are left out.
    scene.portalOrMirror = true;
    ASSERT_TRUE(vk_rt_extract_dynamic(geometry, scene, 1));
    EXPECT_EQ(geometry.surfaceCount, 64);
    weaponVertices = 0;
    for (uint32_t v = 0; v < geometry.vertexCount; ++v) weaponVertices += geometry.vertices[v].xyz[1] > 4000;
    EXPECT_EQ(weaponVertices, 0);
}

TEST_F(RtExtraction, TheInstanceBudgetFollowsThePreset) {
    SetCvar("rtx_rt_quality_preset", "0");
    SetCvar("rtx_rt_as_instance_budget", "64");
    EXPECT_EQ(vk_rt_instance_budget(1), 64u);
    SetCvar("rtx_rt_quality_preset", "3");
    EXPECT_EQ(vk_rt_instance_budget(1), 1536u);
    SetCvar("rtx_rt_adaptive_budget", "1");
    EXPECT_EQ(vk_rt_instance_budget(0.5f), 768u);
}

}  // namespace

/*
 * Checks models from file to draw list and vertex batch in the MD3, MDR and IQM formats. Register
 * stores a generated file and returns its handle, View renders a scene holding one entity and
 * returns the surfaces gathered, and Pose goes on to put that entity's triangle into the shared
 * batch, tess. Tests then read tess, frameData or the printed messages. All of these are globals
 * that the next View or Pose overwrites, so a result needed later has to be copied first. The
 * EachFormat tests run once for every format in the list, the others mostly on MD3.
 */
#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <tuple>
#include <vector>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"
#include "tests/support/renderer_assets/asset_rig.h"
#include "tests/support/renderer_assets/model_files.h"

namespace {

using testing::HasSubstr;

// The tolerance is a distance between points, not a limit for each coordinate. Tests that need
// identical bits use memcmp instead.
MATCHER_P(IsNear, expected, "") { return Distance(arg, expected) < 0.01f; }

struct Models : testing::Test, AssetRig {
    // The generated models are drawn with the shader paint, which needs this image; without it
    // they would not show the shader name that the tests expect.
    Models() { AddImage("paint.tga"); }

    // Returns 0 when the model cannot be loaded. A name that has failed once stays failed until a
    // restart, even if a good file is added later.
    ModelHandle Register(const std::string& name, const std::string& file) {
        AddFile(name, file);
        return RE_RegisterModel(name.c_str());
    }

    // The views below look along x from the origin, so this puts the model in front of them.
    static refEntity Ahead(ModelHandle model) { return {.model = model, .axis = kIdentityAxis, .origin = {100, 0, 0}}; }

    /// The surfaces that a view along x gathers.
    static std::span<const DrawSurface> View(const refEntity& entity) {
        // The frame's lists are emptied first, so that From(0) holds this view's surfaces and no
        // older ones. The returned span refers to those lists and is good only until the next
        // call.
        R_ResetFrameLists();
        RE_ResetScene();
        RE_AddRefEntityToScene(&entity, false);
        const SceneDef scene = {
            .width = 640, .height = 480, .fovX = 90, .fovY = 74, .viewAxis = kIdentityAxis, .flags = RDF_NOWORLDMODEL};
        R_RenderScene(&scene);
        return frameData.drawSurfaces.From(0);
    }

    static std::string ShaderOf(const DrawSurface& surface) { return R_UnpackSortKey(surface.key).shader->name; }

    /// Leaves the model's triangle in the batch.
    static void Pose(ModelHandle model, int oldFrame, int frame, float backLerp) {
        // backLerp is the share of the old frame: 0 shows frame alone, and 0.75 leaves a quarter
        // of the way from oldFrame covered.
        refEntity entity = Ahead(model);
        entity.oldFrame = oldFrame;
        entity.frame = frame;
        entity.backLerp = backLerp;
        const std::span surfaces = View(entity);
        // A failure here returns from Pose but not from the test that called it, which then goes
        // on with the batch as it was.
        ASSERT_EQ(surfaces.size(), 1u);
        // The surface is posed from the current back end entity, so this must be set before the
        // surface is added to the batch.
        backEnd.entity = &frameData.entities.From(0)[0];
        R_BeginTessSurface(*R_UnpackSortKey(surfaces[0].key).shader, 0);
        RB_TessSurface(*surfaces[0].surface);
    }
};

struct Format {
    const char* name;
    std::string (*make)(const ModelVariant&);
    // Passed on to the file maker by File. One of the two MDR entries sets it, so that format is
    // tested both ways.
    bool compressed;
    /// Where the first corner is halfway between the frames: on the chord, or on the arc.
    float halfway;
};

struct EachFormat : Models, testing::WithParamInterface<Format> {
    // The variant is a copy, so a test can choose a fault or a frame count while the format
    // decides on compression.
    std::string File(ModelVariant variant = {}) {
        variant.compressed = GetParam().compressed;
        return GetParam().make(variant);
    }
};

// Between the frames the first corner goes a quarter turn about z, from (4, 0) to (0, 4). The
// middle of the chord is (2, 2); the middle of the arc is 4 / sqrt(2) = 2.828 on both axes, which
// is what IQM gives.
INSTANTIATE_TEST_SUITE_P(, EachFormat,
                         testing::Values(Format{"m.md3", MakeMd3, false, 2}, Format{"m.mdr", MakeMdr, false, 2},
                                         Format{"m.mdr", MakeMdr, true, 2}, Format{"m.iqm", MakeIqm, false, 2.828f}));

TEST_P(EachFormat, Animates) {
    const ModelHandle model = Register(GetParam().name, File());
    ASSERT_NE(model, 0) << TakePrinted();

    // Both ends are the same frame, so the fraction of 0.7 must make no difference.
    Pose(model, 0, 0, 0.7f);
    EXPECT_STREQ(tess.shader->name, "paint");
    EXPECT_THAT(tess.Indexes(), testing::ElementsAre(0, 1, 2));
    EXPECT_EQ(tess.texCoords0[1], (Vec2{1, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_THAT(tess.xyz[i].Xyz(), IsNear(kTestTriangle[i]));
    EXPECT_THAT(tess.normal[0].Xyz(), IsNear(Vec3{1, 0, 0}));

    Pose(model, 0, 1, 0);
    for (int i = 0; i < 3; ++i) EXPECT_THAT(tess.xyz[i].Xyz(), IsNear(InSecondFrame(kTestTriangle[i])));
    EXPECT_THAT(tess.normal[0].Xyz(), IsNear(Vec3{0, 1, 0}));

    Pose(model, 0, 1, 0.5f);
    EXPECT_THAT(tess.xyz[0].Xyz(), IsNear(Vec3{GetParam().halfway, GetParam().halfway, kTestRise / 2}));
    Pose(model, 0, 1, 0.75f);
    EXPECT_NEAR(tess.xyz[0].z, kTestRise / 4, 0.01);

    // Frame 5 does not exist. The pose then falls back to the first frame for both ends, not to
    // frame 1, which does exist and was asked for.
    Pose(model, 1, 5, 0);
    EXPECT_THAT(TakePrinted(), HasSubstr("no such frame 1 to 5"));
    EXPECT_THAT(tess.xyz[0].Xyz(), IsNear(kTestTriangle[0]));
}

TEST_F(Models, AnMd3NormalBetweenFramesIsRescaledByTheQuickEstimate) {
    const ModelHandle model = Register("m.md3", MakeMd3({}));
    Pose(model, 0, 1, 0.5f);
    // Halfway between the x and y axes the blend is about half a unit long squared, where the estimate comes out a
    // little short; exact normalisation would give 1.
    constexpr float kQuickLengthAtHalf = 0.99975f;
    // The tolerance is far smaller than the shortfall of 0.00025, so an exact normalisation would
    // fail here.
    EXPECT_NEAR(Length(tess.normal[0].Xyz()), kQuickLengthAtHalf, 2e-5);
}

TEST_F(Models, AnMd3PoseDrawnAgainInAViewIsTheOneBlendedFirst) {
    const ModelHandle model = Register("m.md3", MakeMd3({}));
    constexpr float kKeptBackLerp = 0.3f;
    // Returns copies, since the next Pose writes over the batch.
    const auto posed = [] { return std::array{tess.xyz[0], tess.xyz[1], tess.xyz[2], tess.normal[0], tess.normal[2]}; };
    Pose(model, 0, 1, kKeptBackLerp);
    const auto first = posed();
    // Enough other poses between the two that the store of the view's poses grows several times over.
    constexpr int kOtherPoses = 20;
    // The fractions run from 0.025 to 0.975 in steps of 0.05. They pass 0.3 between 0.275 and
    // 0.325, so none of them repeats the kept pose.
    for (int i = 0; i < kOtherPoses; ++i) Pose(model, 0, 1, (i + 0.5f) / kOtherPoses);
    Pose(model, 0, 1, kKeptBackLerp);
    const auto again = posed();
    // A bitwise comparison: a pose blended again by a slightly different route would be close but
    // could differ in the last bits.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(std::memcmp(&first[i], &again[i], sizeof(Vec4)), 0) << i;
}

TEST_F(Models, AnMd3PoseBlendedAfterOthersInABatchIsKeptWhole) {
    const ModelHandle model = Register("m.md3", MakeMd3({}));
    constexpr std::array kBackLerps = {0.5f, 0.3f};
    constexpr size_t kCorners = 3;
    Pose(model, 0, 1, kBackLerps[0]);
    SceneEntity& entity = *backEnd.entity;
    // The second pose is blended into the batch after the first, and each is copied from the view's store after that.
    entity.backLerp = kBackLerps[1];
    // No new batch is begun, so these three corners follow the first three and the count comes to
    // six.
    RB_TessSurface(*frameData.drawSurfaces.From(0)[0].surface);
    ASSERT_EQ(tess.vertexCount, static_cast<int>(2 * kCorners));
    const std::vector blendedPositions(tess.xyz.begin(), tess.xyz.begin() + 2 * kCorners);
    const std::vector blendedNormals(tess.normal.begin(), tess.normal.begin() + 2 * kCorners);
    for (size_t pose = 0; pose < kBackLerps.size(); ++pose) {
        // Emptying the batch makes each redrawn pose start at corner 0. The zeros make sure that
        // values left from the blending cannot pass for redrawn ones.
        tess.Empty();
        tess.xyz.fill({});
        tess.normal.fill({});
        entity.backLerp = kBackLerps[pose];
        RB_TessSurface(*frameData.drawSurfaces.From(0)[0].surface);
        for (size_t i = 0; i < kCorners; ++i) {
            // Corner 2 of the second pose is entry 1 * 3 + 2 = 5 of the saved batch.
            const size_t blended = pose * kCorners + i;
            EXPECT_EQ(std::memcmp(&tess.xyz[i], &blendedPositions[blended], sizeof(Vec4)), 0) << pose << ' ' << i;
            EXPECT_EQ(std::memcmp(&tess.normal[i], &blendedNormals[blended], sizeof(Vec4)), 0) << pose << ' ' << i;
        }
    }
}

TEST_F(Models, AnMd3PoseOfOneFrameGivesABatchWithoutNormalsItsPoints) {
    // A stage of its own colour reads no normals.
    AddFile("scripts/paint.shader", "paint\n{\n{\nmap paint.tga\n}\n}\n");
    // The script has to be in place before the restart, and the models are registered after it so
    // that they get the new shader.
    Restart();
    const ModelHandle model = Register("m.md3", MakeMd3({}));
    const ModelHandle still = Register("still.md3", MakeMd3({.frames = 1}));
    for (const auto& [posed, frame] : {std::pair{model, 0}, {model, 1}, {still, 0}}) {
        // Zeroed before each pose, so that the check below can tell normals left alone from
        // normals written.
        tess.normal.fill({});
        Pose(posed, frame, frame, 0);
        // The rest of the loop means something only for a batch that wants no normals; if the
        // shader asked for them, the zeros below would be the wrong expectation.
        ASSERT_FALSE(tess.needsNormals);
        for (int i = 0; i < 3; ++i) {
            const Vec3 expected = frame == 0 ? kTestTriangle[i] : InSecondFrame(kTestTriangle[i]);
            EXPECT_THAT(tess.xyz[i].Xyz(), IsNear(expected)) << posed << ' ' << frame << ' ' << i;
            EXPECT_EQ(tess.xyz[i].w, 1) << posed << ' ' << frame << ' ' << i;
            EXPECT_EQ(tess.normal[i], Vec4{}) << posed << ' ' << frame << ' ' << i;
        }
    }
}

TEST_F(Models, AnMd3OfOneFrameIsDrawnAsTheFirstFrameOfAnAnimatedOne) {
    const ModelHandle animated = Register("animated.md3", MakeMd3({}));
    const ModelHandle still = Register("still.md3", MakeMd3({.frames = 1}));
    const auto posed = [] { return std::array{tess.xyz[0], tess.xyz[1], tess.xyz[2], tess.normal[0], tess.normal[2]}; };
    Pose(animated, 0, 0, 0);
    // The counterpart of the test above: here the shader does want normals, so they are part of
    // the comparison.
    ASSERT_TRUE(tess.needsNormals);
    const auto expected = posed();
    // Any frames that the entity asks for come to the only one, whatever the fraction.
    for (const auto& [oldFrame, frame, backLerp] : {std::tuple{0, 0, 0.0f}, {0, 0, 0.5f}, {3, 7, 0.25f}}) {
        tess.normal.fill({});
        Pose(still, oldFrame, frame, backLerp);
        const auto drawn = posed();
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(std::memcmp(&drawn[i], &expected[i], sizeof(Vec4)), 0) << oldFrame << ' ' << frame << ' ' << i;
        }
    }
    EXPECT_THAT(TakePrinted(), HasSubstr("no such frame 3 to 7"));
}

TEST_P(EachFormat, AnswersForTagsAndBounds) {
    const ModelHandle model = Register(GetParam().name, File());
    TagOrientation tag;
    // Frames -3 and 99 are brought to the first and last, 0 and 1. The fraction here is the share
    // of the end frame, the reverse of backLerp, so 0.25 gives a quarter of the rise.
    ASSERT_TRUE(RE_GetModelTag(&tag, model, -3, 99, 0.25f, "tag_hand"));
    EXPECT_THAT(tag.origin, IsNear(Vec3{0, 0, kTestRise / 4}));
    ASSERT_TRUE(RE_GetModelTag(&tag, model, 0, 1, 0.5f, "tag_hand"));
    // Halfway through the quarter turn the axis must have unit length again; a plain average of
    // the two would be shorter.
    EXPECT_THAT(tag.axis[0], IsNear(Normalized({1, 1, 0})));
    // Both ends in one frame, as given or once brought into range: that frame's tag, whatever the fraction.
    for (const auto& [start, end, rise] : {std::tuple{1, 1, kTestRise}, {5, 99, kTestRise}, {-1, 0, 0.0f}}) {
        ASSERT_TRUE(RE_GetModelTag(&tag, model, start, end, 0.25f, "tag_hand")) << start << ' ' << end;
        EXPECT_THAT(tag.origin, IsNear(Vec3{0, 0, rise})) << start << ' ' << end;
    }
    // Tag names are matched by case. The lookup is tried within one frame and between two, and
    // after the failure the tag is left with the identity axis.
    EXPECT_FALSE(RE_GetModelTag(&tag, model, 1, 1, 0.5f, "TAG_HAND"));
    EXPECT_FALSE(RE_GetModelTag(&tag, model, 0, 1, 0.5f, "TAG_HAND"));
    EXPECT_EQ(tag.axis, kIdentityAxis);

    Bounds bounds;
    RE_GetModelBounds(model, &bounds.mins, &bounds.maxs);
    EXPECT_EQ(bounds, (Bounds{{-4, -4, 0}, {4, 4, 10}}));
}

TEST_P(EachFormat, IsCulledAndSkinned) {
    refEntity entity = Ahead(Register(GetParam().name, File()));
    AddImage("red.tga");
    // A skin line for a tag is passed over, a comment is allowed, and the surface name matches
    // whatever its case. The shader name may be quoted.
    AddFile("red.skin", "tag_hand,\n// the trunk\nBODY,\"red\"\n");
    AddFile("other.skin", "head,red");
    // A skin that does not name the surface leaves it with the default shader. An image name in
    // place of a skin file gives a skin with that one shader.
    for (const auto& [skin, shader] : {std::pair{"red.skin", "red"}, {"other.skin", "<default>"}, {"red.tga", "red"}}) {
        entity.customSkin = RE_RegisterSkin(skin);
        EXPECT_EQ(ShaderOf(View(entity)[0]), shader) << skin;
    }
    // Now the model is behind the viewer and no surface may be gathered.
    entity.origin.x = -100;
    EXPECT_TRUE(View(entity).empty());
}

TEST_P(EachFormat, RefusesWhatPointsOutside) {
    const std::string file = File();
    // The triangle has corners 0 to 2, so 3 is the first index outside and ~0u the largest
    // possible. The last file lacks its final byte.
    std::vector broken = {File({.lastIndex = 3}), File({.lastIndex = ~0u}), file.substr(0, file.size() - 1)};
    // MD3 stores whole vertices for each frame and has no bones, so a bad bone number can only be
    // tried in the other formats.
    if (GetParam().make != MakeMd3) broken.push_back(File({.bone = 1}));
    for (const std::string& bytes : broken) {
        // Needed for each file, because all have the same name and a name that failed to load is
        // not tried again.
        Restart();
        EXPECT_EQ(Register(GetParam().name, bytes), 0);
        EXPECT_THAT(TakePrinted(), HasSubstr("couldn't load"));
    }
}

TEST_F(Models, FallsBackToOtherFormatsAndRemembersFailures) {
    AddFile("a.iqm", MakeIqm());
    EXPECT_EQ(R_ModelForHandle(RE_RegisterModel("a.md3")).kind, ModelKind::kIqm);
    EXPECT_THAT(TakePrinted(), HasSubstr("Model fallback: a.md3 -> a.iqm"));
    // There is no such file yet, so this fails. The file added next is good, but the failure is
    // remembered and the handle stays 0.
    EXPECT_EQ(RE_RegisterModel("b.md3"), 0);
    EXPECT_EQ(Register("b.md3", MakeMd3()), 0);
}

TEST_F(Models, FarModelsUseTheCoarserFile) {
    AddFile("m_2.md3", MakeMd3());
    refEntity entity = Ahead(Register("m.md3", MakeMd3()));
    const Model& model = R_ModelForHandle(entity.model);
    // The count is of the files found, while the slots go by the number in the name: m_2.md3 lands
    // in slot 2 although there is no m_1.md3.
    ASSERT_EQ(model.lodCount, 2);
    entity.origin.x = 1500;
    // With the setting's default even a far model keeps the finest level; the coarser one appears
    // once the bias is set to 0.
    EXPECT_EQ(View(entity)[0].surface, &model.md3[0]->surfaces[0]);
    SetCvar("r_lodbias", "0");
    EXPECT_EQ(View(entity)[0].surface, &model.md3[2]->surfaces[0]);
    entity.origin.x = 30;
    EXPECT_EQ(View(entity)[0].surface, &model.md3[0]->surfaces[0]);
}

TEST_F(Models, AModelIsListedForEachPerPixelLightThatReachesIt) {
    SetCvar("r_dlightMode", "2");
    const refEntity entity = Ahead(Register("m.md3", MakeMd3()));
    // View cannot be used here: it clears the scene and renders at once, with no chance to add
    // lights in between.
    R_ResetFrameLists();
    RE_ResetScene();
    RE_AddRefEntityToScene(&entity, false);
    // Near, far, near again: the lights that reach the model need not come first or one after another.
    for (const float x : {100.0f, 3000.0f, 110.0f}) RE_AddDynamicLight({x, 0, 30}, 100, 1, 1, 1);
    const SceneDef scene = {
        .width = 640, .height = 480, .fovX = 90, .fovY = 74, .viewAxis = kIdentityAxis, .flags = RDF_NOWORLDMODEL};
    R_RenderScene(&scene);
    const std::span<const DrawSurface> drawn = frameData.drawSurfaces.From(0);
    ASSERT_EQ(drawn.size(), 1u);
    // The surface is drawn once but has an entry for the first and the third light. The second is
    // 2900 units away with a radius of 100 and reaches nothing.
    EXPECT_EQ(frameData.litSurfaces.Count(), 2u) << "one entry for each light that reaches it";
    const std::span<const DynamicLight> lights = frameData.lights.From(0);
    ASSERT_EQ(lights.size(), 3u);
    for (const size_t reaching : {0, 2}) {
        ASSERT_NE(lights[reaching].firstSurface, nullptr) << reaching;
        EXPECT_EQ(lights[reaching].firstSurface->surface, drawn[0].surface);
        // Each light has a list of its own, so the entry for one light must not lead on to the
        // entry for another.
        EXPECT_EQ(lights[reaching].firstSurface->next, nullptr);
    }
    EXPECT_EQ(lights[1].firstSurface, nullptr);
}

TEST_F(Models, OwnBodyOnlyCastsAndOthersGetStencilShadows) {
    SetCvar("cg_shadows", "2");
    refEntity entity = Ahead(Register("m.md3", MakeMd3()));
    // The model's own surface and its shadow. The size is asserted because the next line reads the
    // second entry.
    ASSERT_EQ(View(entity).size(), 2u);
    EXPECT_EQ(ShaderOf(View(entity)[1]), "<stencil shadow>");
    // A model shown only in mirrors is not drawn in the viewer's own view, but its surface stays
    // in the list to cast a shadow.
    entity.renderfx = kRenderMirrorsOnly;
    ASSERT_EQ(View(entity).size(), 1u);
    EXPECT_EQ(View(entity)[0].use, SurfaceUse::kShadowOnly);
}

}  // namespace

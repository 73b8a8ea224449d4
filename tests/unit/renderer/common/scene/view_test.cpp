/*
 * Checks the views that a scene is turned into: the camera's own frustum and projection, the order
 * and limits of its surfaces, and the further views made for mirrors, portals and cube maps. Tests
 * build a map, call Load, add entities and render; map faces have to be added before Load. A
 * surface of the portal shader set up by the fixture gives another view when a marker entity is
 * near it, and that view stands before the camera's own in the list of views.
 */
#include <algorithm>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/shaders/shader.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

constexpr Vec3 kEye = {100, 0, 100};

// Divides by w, so the point must not lie in the plane through the eye, where w is 0. What is on
// screen has x and y between -1 and 1.
Vec3 DeviceCoordinates(const ViewSetup& view, Vec3 point) {
    const Vec4 clip = R_ModelPointToClip(point, view.world.modelView, view.projection).clip;
    return clip.Xyz() / clip.w;
}

class View : public SceneTest {
protected:
    // The range of 256 is what the distances in the portal tests below are measured against.
    void SetUp() override { ShaderNamed("glass", kSortPortal).portalRange = 256; }

    /// On the east wall of the east room, facing the eye.
    void AddGlass(float x, float y = 0) { map.AddFace("glass", {x, y, 100}, {0, -50, 0}, {0, 0, 50}); }

    // Starts a new frame first, so views of an earlier call are not counted. The camera's own view
    // counts too: 1 means that no mirror or portal was followed.
    size_t ViewsWith(const refEntity& marker, const SceneDef& scene = CameraAt(kEye)) {
        NextFrame();
        Add(marker);
        Render(scene);
        return views.size();
    }
};

TEST_F(View, TheFrustumMatchesTheProjectionForEachEye) {
    Load();
    for (const StereoFrame eye : {kStereoCenter, kStereoLeft, kStereoRight}) {
        frontEnd.scene.stereoFrame = eye;
        const ViewSetup& view = Render(CameraAt(kEye, {20, 35, 10})).view;
        for (int i = 0; i < 500; ++i) {
            // Spreads the points 10 to 130 units ahead, about 100 to either side and 75 up and
            // down. The periods 7, 23 and 19 share no factor, so the 500 points all differ, and
            // none lies behind the eye, where the division by w would mislead.
            const Vec3 local = {10.0f + i % 7 * 20, (i % 23 - 11) * 9.1f, (i % 19 - 9) * 8.3f};
            const Vec3 point = kEye + B_VecFromLocal(local, view.axis);
            const Vec3 device = Abs(DeviceCoordinates(view, point));
            const bool inside =
                std::ranges::all_of(view.SidePlanes(), [&](const ClipPlane& p) { return p.DistanceTo(point) > 0; });
            EXPECT_EQ(inside, device.x < 1 && device.y < 1) << "eye " << eye << " point " << i;
        }
    }
}

TEST_F(View, ProjectsPointsOntoTheScreen) {
    Load();
    SceneDef scene = CameraAt(kEye);
    scene.y = 20;
    scene.height = 400;
    // The scene counts y from the top and the viewport from the bottom: 480 - 20 - 400 = 60.
    EXPECT_EQ(Render(scene).view.viewport, (PixelRect{0, 60, 640, 400}));
    Vec4 eye, clip, screen;
    Vec3 device;
    // 100 ahead and 50 to the left gives x = -0.5 on the device, so (-0.5 + 1) / 2 * 640 = 160 on
    // the screen. The y of 200 is half the viewport's height, without its offset.
    RE_WorldPointToClip(kEye + Vec3{100, 50, 0}, &eye, &clip);
    RE_ClipToScreen(&clip, &device, &screen);
    EXPECT_THAT(eye.Xyz(), IsNear({-50, 0, -100}));
    EXPECT_THAT(screen.Xyz(), IsNear({160, 200, 0.25f}));
}

TEST_F(View, SurfacesAreSortedStablyAndSurviveANewShader) {
    Load();
    const Shader& blended = ShaderNamed("blended", kSortBlend);
    const Shader& decal = ShaderNamed("decal", kSortDecal);
    const PolyVertex vertices[3] = {};
    for (const Shader* shader : {&blended, &decal, &blended, &decal}) RE_AddPolyToScene(shader->index, 3, vertices, 1);
    const QueuedView& queued = Render(CameraAt(kEye));
    // Sorts between the two shaders, so blended changes its place in the sorted table after the
    // keys were made. Those keys must still unpack to the shaders they were made from.
    ShaderNamed("between", kSortBanner);

    // Decals come before blends, and polygons of one shader keep the order of adding.
    const int expected[] = {1, 3, 0, 2};
    for (size_t i = 0; i < 4; ++i) {
        const SortKeyFields fields = R_UnpackSortKey(queued.surfaces[i].key);
        EXPECT_EQ(queued.surfaces[i].surface, &queued.scene.polygons[expected[i]]);
        EXPECT_EQ(fields.shader, i < 2 ? &decal : &blended);
        EXPECT_EQ(fields.entityNumber, kWorldEntityNumber);
    }
}

TEST_F(View, AFullFrameKeepsTheViewsThatItHas) {
    const int floor = map.AddFloor("floor", {500, 0, 0}, 100);
    Load();
    const QueuedView& first = Render(CameraAt(kEye));
    // Uses up the remaining room, so the second view gets no surfaces while the first keeps its
    // floor.
    frameData.drawSurfaces.Add(frameData.drawSurfaces.Room());
    Add(EntityAt(kEye, kRefSprite));
    EXPECT_TRUE(Render(CameraAt(kEye)).surfaces.empty());
    EXPECT_TRUE(first.Find(world->surfaces[floor]));
}

TEST_F(View, AMirrorReflectsTheViewAndClipsAtItsPlane) {
    AddGlass(900);
    const int behindEye = map.AddFloor("floor", {-500, 0, 0}, 100);
    Load();
    Add(EntityAt({880, 0, 100}, kRefPortalMarker));
    // The marker is entity 0, so the sprite for mirrors is entity 1 and the one for the own view
    // is entity 2.
    for (const int flag : {kRenderMirrorsOnly, kRenderOwnViewOnly}) {
        refEntity sprite = EntityAt(kEye, kRefSprite);
        sprite.renderfx = flag;
        Add(sprite);
    }
    RE_AddDynamicLight({-500, 0, 20}, 200, 1, 1, 1);
    const QueuedView& own = Render(CameraAt(kEye));

    ASSERT_EQ(views.size(), 2u);
    const QueuedView& mirror = views.front();
    EXPECT_TRUE(mirror.view.IsMirrored() && mirror.view.IsThroughPortal());
    // The eye is 800 in front of the glass at 900, so its image is 800 behind it, at 1700.
    EXPECT_THAT(mirror.view.origin, IsNear({1700, 0, 100}));
    EXPECT_THAT(mirror.view.axis[kAxisLeft], IsNear({0, 1, 0}));
    // A point on the glass has the nearest depth, -1, so things between the mirrored eye and the
    // glass are cut off.
    EXPECT_NEAR(DeviceCoordinates(mirror.view, {900, 30, 70}).z, -1, 1e-3);
    EXPECT_TRUE(mirror.Find(world->surfaces[behindEye]));
    EXPECT_EQ(CountSurfaces(mirror.view.lights[0], SurfaceUse::kDrawn), 1);
    EXPECT_EQ(CountSurfaces(own.view.lights[0], SurfaceUse::kDrawn), 0);

    const auto shows = [](const QueuedView& view, int entity) {
        return std::ranges::any_of(view.surfaces,
                                   [&](const DrawSurface& s) { return R_SortKeyEntity(s.key) == entity; });
    };
    EXPECT_TRUE(shows(mirror, 1) && !shows(mirror, 2));
    EXPECT_TRUE(shows(own, 2) && !shows(own, 1));
}

TEST_F(View, PortalsNeedAMarkerAFrontAndToBeInRange) {
    AddGlass(300);
    Load();
    // A marker 64 from the glass still belongs to it and one at 65 does not.
    const refEntity mirror = EntityAt({300 - 64, 0, 100}, kRefPortalMarker);
    refEntity portal = mirror;
    // A marker whose two origins differ is a portal; where they are equal it is a mirror.
    portal.oldOrigin = {-500, 0, 100};

    EXPECT_EQ(ViewsWith(portal), 2u);
    EXPECT_EQ(ViewsWith(EntityAt({300 - 65, 0, 100}, kRefPortalMarker)), 1u);
    // From x = 1 the glass is 299 away, past the range of 256. That stops the portal but not the
    // mirror.
    EXPECT_EQ(ViewsWith(portal, CameraAt({1, 0, 100})), 1u);
    EXPECT_EQ(ViewsWith(mirror, CameraAt({1, 0, 100})), 2u);
    // Here the eye stands behind the glass, and in the next line it looks sideways past it.
    EXPECT_EQ(ViewsWith(mirror, CameraAt({305, 0, 100}, {0, 180, 0})), 1u);
    EXPECT_EQ(ViewsWith(mirror, CameraAt(kEye, {0, 90, 0})), 1u);

    SetCvar("r_noportals", "1");
    EXPECT_EQ(ViewsWith(portal), 1u);
    EXPECT_EQ(ViewsWith(mirror), 2u);
    SetCvar("r_portalOnly", "1");
    ASSERT_EQ(ViewsWith(mirror), 1u);
    EXPECT_TRUE(views[0].view.IsMirrored());
}

TEST_F(View, APortalLooksFromItsCameraAndRolls) {
    AddGlass(300);
    Load();
    refEntity portal = EntityAt({290, 0, 100}, kRefPortalMarker);
    portal.oldOrigin = {-500, 0, 100};
    portal.frame = 90;
    portal.oldFrame = 1;
    SceneDef scene = CameraAt(kEye);
    ASSERT_EQ(ViewsWith(portal, scene), 2u);
    // A copy, because the next ViewsWith starts a new frame and fills the views again.
    const ViewSetup level = views[0].view;
    // The eye is 200 in front of the glass, so the portal's view starts 200 behind its camera at
    // -500.
    EXPECT_THAT(level.origin, IsNear({-700, 0, 100}));
    EXPECT_THAT(level.axis[kAxisForward], IsNear({1, 0, 0}));
    EXPECT_THAT(TakePrinted(), HasSubstr("recursive mirror/portal found"));

    // A frame of 90 turns the view by 90 degrees in one second, which puts its up axis at a right
    // angle to the earlier one.
    scene.time = 1000;
    ViewsWith(portal, scene);
    EXPECT_NEAR(Dot(views[0].view.axis[kAxisUp], level.axis[kAxisUp]), 0, 1e-4);
}

TEST_F(View, WithAFastSkyEachMirrorGetsAViewCutToItsSurface) {
    AddGlass(300, 60);
    AddGlass(300, -60);
    Load();
    const refEntity marker = EntityAt({300, 0, 100}, kRefPortalMarker);
    EXPECT_EQ(ViewsWith(marker), 2u);
    SetCvar("r_fastsky", "1");
    ASSERT_EQ(ViewsWith(marker), 3u);
    const PixelRect area = views[0].view.scissor;
    // The glass is 200 away and spans y from 10 to 110. At 320 pixels for a slope of 1 its left
    // edge is at 320 - 176 = 144, and its 100 units give 160 pixels.
    EXPECT_THAT((Vec3{1.0f * area.x, 1.0f * area.width, 1.0f * area.height}), IsNear({144, 160, 160}, 2.5f));
}

TEST_F(View, ACubeMapHasSixSquareFacesEachWithItsOwnLights) {
    map.AddFloor("floor", {-300, 0, 0}, 50);
    Load();
    NextFrame();
    cubeMapCapture.active = true;
    RE_AddDynamicLight({-300, 0, 20}, 200, 1, 1, 1);
    const QueuedView& front = Render(CameraAt(kEye));

    // Rendering captures five faces itself; the front one is returned as the scene's view and
    // stays pending.
    EXPECT_THAT(capturedFaces, ElementsAre(1, 2, 3, 4, 5));
    EXPECT_TRUE(cubeMapCapture.frontFacePending);
    EXPECT_EQ(front.view.viewport, (PixelRect{0, 0, 480, 480}));
    EXPECT_EQ(front.view.fovY, 90);
    EXPECT_THAT(cubeMapCapture.views[4].axis[kAxisForward], IsNear(kVecUp));
    EXPECT_EQ(CountSurfaces(views[0].view.lights[0], SurfaceUse::kDrawn), 1);
}

TEST_F(View, ACubeMapThatCannotFitIsCancelledAndTheSceneIsDrawn) {
    Load();
    NextFrame();
    cubeMapCapture.active = true;
    // Six free places are too few for two sprites on each of six faces, but enough for the plain
    // view's two surfaces.
    frameData.drawSurfaces.Add(frameData.drawSurfaces.Room() - 6);
    Add(EntityAt(kEye, kRefSprite));
    Add(EntityAt(kEye, kRefSprite));
    const QueuedView& view = Render(CameraAt(kEye));
    EXPECT_THAT(TakePrinted(), HasSubstr("cancelled: a face exceeded its safe draw-surface budget"));
    EXPECT_FALSE(cubeMapCapture.active);
    EXPECT_EQ(view.view.viewport.width, 640);
    EXPECT_EQ(view.surfaces.size(), 2u);
}

}  // namespace

#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "abi/renderer/handles.h"
#include "base/math/axis.h"
#include "base/math/color.h"
#include "base/math/vec2.h"

// What the client game and the user interface hand to a renderer each frame.

enum RefEntityType : int32_t {
    kRefModel,
    kRefPolygon,  ///< Accepted into a scene, but a drop error when it is to be drawn.
    kRefSprite,
    kRefBeam,  ///< This and the next three run from `origin` to `oldOrigin`.
    kRefRailCore,
    kRefRailRings,
    kRefLightning,
    kRefPortalMarker,  ///< Never drawn: places the camera of the nearby portal or mirror.
    kRefEntityTypeCount,
};

/// refEntity::renderfx
enum RenderFlag : int32_t {
    kRenderMinimumLight = 0x1,
    kRenderMirrorsOnly = 0x2,  ///< The player's own body: seen only through mirrors and portals.
    kRenderOwnViewOnly = 0x4,  ///< The view weapon: never seen through them.
    kRenderDepthHack = 0x8,    ///< Drawn in the nearest part of the depth range, so that it does not sink into walls.
    kRenderCrosshair = 0x10,   ///< Never fogged; with the depth hack it keeps its stereo separation.
    kRenderNoShadow = 0x40,
    kRenderLightingOrigin = 0x80,  ///< Lit at `lightingOrigin`, so that the parts of a model are lit alike.
    kRenderShadowPlane = 0x100,    ///< `shadowPlane` is given.
    kRenderWrapFrames = 0x200,     ///< Frame numbers are taken modulo the model's frame count.
};

/// One thing to draw.
struct refEntity {
    RefEntityType reType;
    int32_t renderfx;  ///< RenderFlag bits.
    ModelHandle model;
    Vec3 lightingOrigin;
    float shadowPlane;  ///< The height onto which the projected shadow falls.
    Axis axis;
    int32_t axesScaled;  ///< Not 0 when the axes are not of unit length.
    Vec3 origin;
    int32_t frame;       ///< Portal marker: degrees of rotation a second.
    Vec3 oldOrigin;      ///< Portal marker: the camera; equal to `origin` for a mirror.
    int32_t oldFrame;    ///< Portal marker: not 0 when the camera rotates.
    float backLerp;      ///< 0 shows `frame`, 1 shows `oldFrame`.
    int32_t skinNumber;  ///< Picks among a surface's own shaders. Portal marker: degrees of roll.
    SkinHandle customSkin;
    ShaderHandle customShader;  ///< Replaces every shader of the model.
    ByteColor shaderColor;
    Vec2 shaderTexCoord;  ///< The offset of the entityTranslate modifier.
    /// When the entity's shader clock starts, in seconds. An entity added with the integer-time flag holds whole
    /// milliseconds in these four bytes instead.
    float shaderTime;
    float radius;    ///< Of a sprite.
    float rotation;  ///< Of a sprite, in degrees.

    int32_t ShaderTimeMilliseconds() const { return std::bit_cast<int32_t>(shaderTime); }
    void SetShaderTimeMilliseconds(int32_t time) { shaderTime = std::bit_cast<float>(time); }
};
static_assert(sizeof(refEntity) == 140);

struct PolyVertex {
    Vec3 position;
    Vec2 texCoord;
    ByteColor color;
};
static_assert(sizeof(PolyVertex) == 24);

/// An impulse on the surface of a liquid.
struct LiquidRipple {
    Vec3 origin;
    float amplitude;
    float radius;
    int32_t time;   ///< In milliseconds of scene time.
    int32_t extra;  ///< Carried along unchanged.
};
static_assert(sizeof(LiquidRipple) == 28);

struct UnderwaterState {
    int32_t contents;  ///< The lava, slime and water bits of the contents at the eye.
    int32_t time;      ///< When they were sampled, in milliseconds of scene time.
};
static_assert(sizeof(UnderwaterState) == 8);

/// SceneDef::flags
enum SceneFlag : int32_t {
    RDF_NOWORLDMODEL = 0x1,  ///< Models only, as in menus and the HUD.
    kSceneHyperspace = 0x4,  ///< The flash of a teleport.
    kSceneAuxiliary = 0x8,   ///< Not the player's own view: the view weapon is left out.
};

constexpr int kSceneAreaMaskBytes = 32;
constexpr int kSceneTextCount = 8;
constexpr int kSceneTextSize = 32;

/// A camera.
struct SceneDef {
    int32_t x, y, width, height;  ///< In window pixels, from the top left.
    float fovX, fovY;             ///< In degrees.
    Vec3 viewOrigin;
    Axis viewAxis;
    int32_t time;                                       ///< In milliseconds; drives shader effects.
    int32_t flags;                                      ///< SceneFlag bits.
    std::array<uint8_t, kSceneAreaMaskBytes> areaMask;  ///< A set bit hides that area.
    char text[kSceneTextCount][kSceneTextSize];         ///< What the text deformations show.
};
static_assert(sizeof(SceneDef) == 368);

/// A run of points that a decal covers on one triangle of the world.
struct DecalFragment {
    int32_t firstPoint;
    int32_t pointCount;
};
static_assert(sizeof(DecalFragment) == 8);

/// Where a tag of a model lies, in the model's space.
struct TagOrientation {
    Vec3 origin;
    Axis axis;
};
static_assert(sizeof(TagOrientation) == 48);

/// Which eye a frame is drawn for.
enum StereoFrame : int32_t { kStereoCenter, kStereoLeft, kStereoRight };

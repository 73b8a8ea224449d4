#pragma once

#include <optional>

#include "base/math/vec4.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/shadows/shadow_plan.h"

// Where the shadow of a per-pixel light is read: a light's six faces in the cube atlas, or a spot light's tile.

/// The texture unit that a light program reads its shadow atlas from, and so the units that a shadowed light needs.
constexpr int kDlightShadowUnit = 2;
constexpr int kDlightShadowUnits = kDlightShadowUnit + 1;

/// The four vectors that the light programs take.
struct DlightShadowVectors {
    Vec4 atlas;   ///< One over the atlas's width and height, the strength and the receiver's bias.
    Vec4 tile;    ///< Cubes: tile size, first tile, tiles per row, atlas height. Spots: x, y, size, atlas height.
    Vec4 cone;    ///< The depth terms of the projection; for spots also the tangent of half the cone.
    Vec4 filter;  ///< The two tap offsets in texels, and 1 for a spot light.
};

/// What a cube shadow needs of the programs that sample it.
struct CubeShadowParams {
    Vec4 atlas;  ///< Tile size, first tile, tiles per row, atlas height.
    Vec4 depth;
    float strength;
};

/// The record of a light in the view's list, if the plan gave it tiles.
const DlightShadowRecord* R_DlightShadowRecord(const DynamicLight& light);
std::optional<CubeShadowParams> R_DlightCubeShadowParams(const DynamicLight& light, const DlightShadowRecord* record);
/// The atlas's size as the shadow pass published it, or as it is.
std::pair<int, int> R_DlightShadowAtlasSize();
/// The offsets of r_dlightShadowFilter; none under r_shadowCorrectness.
std::pair<float, float> R_DlightShadowFilter();
float R_DlightShadowStrength();
float R_DlightReceiverBias();

const SpotShadowRecord* R_FindSpotShadowPlan(const ShadowPlan& plan, const DynamicLight& light);
bool R_SpotShadowParams(const DynamicLight& light, const SpotShadowRecord& record, DlightShadowVectors& out);
/// Whether the light has a shadow to sample, and where. Kept for the light until the view or the atlas changes.
bool R_DlightShadowParams(const DynamicLight& light, DlightShadowVectors& out);

/// The light's colour as the programs take it, which makes up for a missing gamma ramp.
Vec3 R_DlightProgramColor(const DynamicLight& light);
/// Whether r_intensity must be applied again to a texture that was stored without it.
float R_DlightTextureScale(const Image* image);
/// Which program draws a per-pixel light: the setting's sign means opposite things to the two.
enum class DlightProgramFamily { kAssembly, kGLx };
/// The multiples of the surface colour and of white in the highlight. The assembly programs tint the highlight
/// with the surface for a positive setting; GLx gives a positive setting as a constant highlight and tints it for
/// a negative one.
Vec2 R_DlightSpecularPair(DlightProgramFamily family);

#include <algorithm>
#include <array>
#include <utility>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/liquid_contents.h"
#include "renderer/common/tessellator/model_shadows.h"
#include "renderer/common/tessellator/sky.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"

// The flush of an ordinary batch, its debugging overlays, and the small draws that go around the stages: shadow
// volumes, beams, the axis marker, the sky box and the engine's collision surfaces.

namespace {

constexpr uint32_t kPlainMask = GEOM_POSITION | GEOM_COLOR0;
constexpr uint32_t kTexturedMask = GEOM_POSITION | GEOM_COLOR0 | GEOM_TEXCOORD0;
constexpr uint8_t kOpaque = 255;
constexpr ByteColor kVolumeColor = {50, 50, 50, kOpaque};
/// 0.6 of white.
constexpr ByteColor kShadowTint = {153, 153, 153, kOpaque};
/// Close to the eye in clip space, where neither the near plane nor a portal's cuts it.
constexpr std::array<Vec3, 4> kDarkenQuad = {{{-100, 100, -10}, {100, 100, -10}, {-100, -100, -10}, {100, -100, -10}}};
constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kNormalLength = 2;
/// r_showtris 1 spares the console.
constexpr int kTrianglesBeforeConsole = 1;

/// The overlay's colour by the batch: ordinary, from the static world buffer, or in a light pass.
enum OverlayColor { kOverlayOrdinary = 0, kOverlayStatic = 1, kOverlayLightPass = 2 };

/// Colours for the draws of twice a batch's vertices: shadow volumes, normals and polygon outlines.
std::array<ByteColor, 2 * SHADER_MAX_VERTEXES> doubledColors;
/// The white image's coordinates for as many: it is the same everywhere.
const std::array<Vec2, 2 * SHADER_MAX_VERTEXES> doubledCoords{};
/// A collision polygon's outline takes two vertices a point.
constexpr int kMostDebugPoints = SHADER_MAX_VERTEXES / 2;

void FillColors(int count, ByteColor color) { std::fill_n(tess.stageColors[0].begin(), count, color); }
void FillDoubledColors(int count, ByteColor color) { std::fill_n(doubledColors.begin(), count, color); }

void SetVertices(std::span<const Vec3> points, ByteColor color) {
    tess.Empty();
    for (size_t i = 0; i < points.size(); i++) tess.xyz[i] = Vec4::From(points[i], 1);
    tess.vertexCount = int(points.size());
    FillColors(tess.vertexCount, color);
}

bool ShowsTriangles() {
    const int mode = r_showtris->integer;
    if (mode == 0) return r_debugShaderIndex->integer > 0 && r_debugShaderIndex->integer == tess.shader->index;
    return mode != kTrianglesBeforeConsole || !backEnd.frame.sceneFinished;
}

void DrawTriangleOverlay() {
    if (tess.shader->isSky && r_fastsky->integer) return;
    const OverlayColor color = tess.lightPass         ? kOverlayLightPass
                               : tess.worldBufferMode ? kOverlayStatic
                                                      : kOverlayOrdinary;
    vk_set_pipeline(vk.standard_pipelines.tris_overlay[color][backEnd.view.IsMirrored() ? 1 : 0]);
    vk_upload_tess_geometry(GEOM_POSITION);
    vk_draw_tess(vk_depth_range::kNearest, true);
}

/// Each vertex becomes a line along its normal.
void DrawNormalOverlay() {
    for (int i = tess.vertexCount - 1; i >= 0; i--) {
        const Vec4 position = tess.xyz[size_t(i)];
        tess.xyz[2 * size_t(i)] = position;
        tess.xyz[2 * size_t(i) + 1] = position + tess.normal[size_t(i)] * kNormalLength;
    }
    tess.vertexCount *= 2;
    FillDoubledColors(tess.vertexCount, kByteColorWhite);
    for (int i = 0; i < tess.vertexCount; i++) tess.indexes[size_t(i)] = uint32_t(i);
    tess.indexCount = tess.vertexCount;
    tess.stageTexCoordPtr[0] = doubledCoords.data();
    GL_Bind(builtinImages.white);
    vk_set_pipeline(vk.standard_pipelines.normals);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kTexturedMask, doubledColors.data());
    vk_draw_tess(vk_depth_range::kNearest, false);
}

/// A draw of its own may be the first of the pass, before any stage has pushed a uniform block.
void PushNeutralUniforms() {
    UBO block{};
    block.texFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    vk_push_stage_uniforms(block);
}

bool HasStencilForVolumes() { return display.config.stencilBits >= kLeastShadowStencilBits; }

/// A plain draw of positions and colours; the white image stands in for a texture.
void DrawPlain(vk_pipeline_index pipeline, bool indexed) {
    GL_Bind(builtinImages.white);
    vk_set_pipeline(pipeline);
    if (indexed) vk_upload_tess_indexes();
    vk_upload_tess_geometry(kPlainMask);
    vk_draw_tess(vk_depth_range::kFull, indexed);
}

/// Whether a polygon given in world space turns its front to the viewer.
bool FacesViewer(std::span<const Vec3> points) {
    constexpr float kLeastNormal = 0.00001f;
    const auto in_eye_space = [&](size_t i) { return (backEnd.view.world.modelView * Vec4::From(points[i], 1)).Xyz(); };
    const Vec3 first = in_eye_space(0);
    for (size_t i = 2; i < points.size(); i++) {
        const Vec3 normal = Cross(in_eye_space(1) - first, in_eye_space(i) - first);
        if (Length(normal) > kLeastNormal) return Dot(normal, first) < 0;
    }
    return false;
}

/// The sky's surfaces only say where it shows: the box and the cloud layer are built around the eye in their place.
/// Lights do not reach the sky.
void DrawSky() {
    if (tess.lightPass) return;
    R_VboClearStaticBatch();
    RB_DrawSkyBatch(RB_DrawBatchStages);
}

}  // namespace

void Backend_BatchOpened() {
    // A liquid's passes bend the scene along its normals.
    if (tess.sort >= kSortFog && R_LiquidContentsMatch(tess.contentFlags, r_liquid->integer)) tess.needsNormals = true;
}

void Backend_DrawBatch() {
    if (tess.shader->isSky) {
        DrawSky();
    } else {
        RB_DrawBatchStages();
        RB_DrawCelOutline();
    }
    RB_DrawBatchOverlays();
}

void RB_DrawBatchOverlays() {
    if (tess.indexCount > 0 && ShowsTriangles()) DrawTriangleOverlay();
    if (r_shownormals->integer && !tess.worldBufferMode) DrawNormalOverlay();
}

void RB_EndStencilShadowBatch() {
    if (!HasStencilForVolumes()) return;
    RB_BuildShadowVolume();
    // The walls reach the far copies of the positions, after the batch's own.
    const int vertex_count = tess.vertexCount;
    tess.vertexCount = 2 * vertex_count;
    FillDoubledColors(tess.vertexCount, kVolumeColor);
    GL_Bind(builtinImages.white);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kPlainMask, doubledColors.data());
    const size_t mirror = backEnd.view.IsMirrored() ? 1 : 0;
    for (size_t culling = 0; culling < 2; culling++) {
        vk_set_pipeline(vk.standard_pipelines.shadow_volume[culling][mirror]);
        vk_draw_tess(vk_depth_range::kFull, true);
    }
    tess.vertexCount = vertex_count;
    backEnd.stencilShadowsDrawn = true;
}

void RB_DarkenStencilShadows() {
    if (!std::exchange(backEnd.stencilShadowsDrawn, false) || cg_shadows->integer != kModelShadowsStencil) return;
    SetVertices(kDarkenQuad, kShadowTint);
    vk_push_transform(kIdentity.data());
    DrawPlain(vk.standard_pipelines.shadow_darken, false);
    vk_push_transform(nullptr);
    tess.Empty();
}

void Backend_DrawBeam(std::span<const Vec3> strip) {
    constexpr ByteColor kBeamColor = {kOpaque, 0, 0, kOpaque};
    if (strip.empty()) return;
    SetVertices(strip, kBeamColor);
    DrawPlain(vk.standard_pipelines.beam, false);
    tess.Empty();
}

void Backend_DrawAxisMarker() {
    constexpr float kLength = 16;
    constexpr std::array<Vec3, 6> kEnds = {{{}, {kLength, 0, 0}, {}, {0, kLength, 0}, {}, {0, 0, kLength}}};
    constexpr std::array<ByteColor, 3> kAxisColors = {
        {{kOpaque, 0, 0, kOpaque}, {0, kOpaque, 0, kOpaque}, {0, 0, kOpaque, kOpaque}}};
    SetVertices(kEnds, kByteColorWhite);
    for (size_t i = 0; i < kEnds.size(); i++) tess.stageColors[0][i] = kAxisColors[i / 2];
    // The lines' pipeline samples the white image, the same at every coordinate.
    PushNeutralUniforms();
    tess.stageTexCoordPtr[0] = doubledCoords.data();
    GL_Bind(builtinImages.white);
    vk_set_pipeline(vk.standard_pipelines.axis_lines);
    vk_upload_tess_geometry(kTexturedMask);
    vk_draw_tess(vk_depth_range::kFull, false);
    tess.Empty();
}

void Backend_DrawSkyBoxSide(Image& image) {
    PushNeutralUniforms();
    const uint8_t level = uint8_t(overbright.identityLightByte);
    FillColors(tess.vertexCount, {level, level, level, kOpaque});
    tess.stageTexCoordPtr[0] = tess.texCoords0.data();
    GL_SelectTexture(0);
    GL_Bind(&image);
    vk_set_pipeline(vk.standard_pipelines.skybox);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kTexturedMask);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

void RB_DrawDebugPolygon(int color_bits, int point_count, const float* points) {
    if (point_count < 3 || point_count > kMostDebugPoints) return;
    const std::span corners(reinterpret_cast<const Vec3*>(points), size_t(point_count));
    if (!FacesViewer(corners)) return;
    const auto channel = [color_bits](int bit) { return uint8_t(color_bits >> bit & 1 ? kOpaque : 0); };

    SetVertices(corners, {channel(0), channel(1), channel(2), kOpaque});
    for (int i = 2; i < point_count; i++) {
        const std::array<uint32_t, 3> fan = {0, uint32_t(i - 1), uint32_t(i)};
        std::copy(fan.begin(), fan.end(), tess.indexes.begin() + tess.indexCount);
        tess.indexCount += int(fan.size());
    }
    tess.stageTexCoordPtr[0] = tess.texCoords0.data();
    GL_Bind(builtinImages.white);
    vk_set_pipeline(vk.standard_pipelines.debug_fill);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kTexturedMask);
    vk_draw_tess(vk_depth_range::kFull, true);

    // The outline: each edge as a line.
    const uint8_t light = uint8_t(overbright.identityLightByte);
    for (int i = 0; i < point_count; i++) {
        tess.xyz[2 * size_t(i)] = Vec4::From(corners[size_t(i)], 1);
        tess.xyz[2 * size_t(i) + 1] = Vec4::From(corners[size_t((i + 1) % point_count)], 1);
    }
    tess.vertexCount = 2 * point_count;
    FillDoubledColors(tess.vertexCount, {light, light, light, light});
    vk_set_pipeline(vk.standard_pipelines.debug_lines);
    vk_upload_tess_geometry(kPlainMask, doubledColors.data());
    vk_draw_tess(vk_depth_range::kNearest, false);
    tess.Empty();
}

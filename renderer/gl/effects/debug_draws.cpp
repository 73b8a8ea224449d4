/*
 * Draws debugging aids over the picture, or in place of it, along with the beam strip and the axis
 * marker. Apart from the image grid, the draws stand inside a ScopedPlainDraw, which turns
 * programs and texturing off and makes the colour white again at the end. The batch overlays read
 * the shared `tess` arrays, and the triangles have to come first because the normals overwrite the
 * positions.
 */
#include "renderer/gl/effects/debug_draws.h"

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/effects/plain_draw.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/state/state_cache.h"

namespace {

constexpr Color kRed = {1, 0, 0, 1};
constexpr Color kLightPassColor = {1, 0.33f, 0.2f, 1};
constexpr float kNormalLength = 2;

constexpr int kGridColumns = 20, kGridRows = 15;
constexpr int kShowImagesToScale = 2;
/// In texels: an image of this size fills its cell.
constexpr float kFullCellSize = 512;

/// In front of everything.
struct ScopedNearest : GlScope {
    ScopedNearest() { Backend_SetDepthRange(DepthRange::kNearest); }
    ~ScopedNearest() {
        // The earlier range is not saved but worked out from the current entity, so
        // `backEnd.entity` must be set and stay the same throughout the scope.
        const bool weapon = backEnd.entity->renderfx & kRenderDepthHack;
        Backend_SetDepthRange(weapon ? DepthRange::kViewWeapon : DepthRange::kWhole);
    }
};

bool ShowsTriangles() {
    const int mode = r_showtris->integer;
    // With r_showtris at 0, one shader can still be singled out by its index. Index 0 cannot,
    // since 0 turns the choice off.
    if (mode == 0) return r_debugShaderIndex->integer > 0 && r_debugShaderIndex->integer == tess.shader->index;
    // At 1 the console is spared.
    return mode != 1 || !backEnd.frame.sceneFinished;
}

void DrawTriangleOverlay() {
    const ScopedPlainDraw plain(GLS_DEPTHMASK_TRUE | GLS_POLYMODE_LINE);
    const ScopedNearest nearest;
    tess.lightParamsDirty = true;
    if (tess.lightPass) GL_Color(kLightPassColor);
    RB_PointAtBatchPositions();
    RB_DrawBatchTriangles();
}

void DrawNormalOverlay() {
    // Each vertex becomes a line of two points in the same array, which needs room for twice the
    // vertices. Going backwards, no vertex is overwritten before it is read: of three, vertex 2
    // goes to slots 4 and 5, vertex 1 to 2 and 3, vertex 0 to 0 and 1. Going forwards, the tip of
    // vertex 0 would replace vertex 1.
    for (int i = tess.vertexCount - 1; i >= 0; --i) {
        const Vec4 position = tess.xyz[i];
        tess.xyz[2 * i] = position;
        tess.xyz[2 * i + 1] = position + tess.normal[i] * kNormalLength;
    }
    const ScopedPlainDraw plain(GLS_DEPTHMASK_TRUE);
    const ScopedNearest nearest;
    tess.lightParamsDirty = true;
    RB_PointAtBatchPositions();
    RB_DrawArrays(GL_LINES, 2 * tess.vertexCount);
}

// Takes the normal of the first triangle of the fan that has an area. The eye is the origin of eye
// space, so the first point is also the direction from the eye to the polygon, and a normal
// against it faces the viewer: (0, 0, 1) at (0, 0, -10) gives -10. At least two points are needed,
// and a polygon without area counts as facing away.
bool FacesViewer(std::span<const Vec3> points) {
    constexpr float kLeastNormal = 0.00001f;
    const auto inEyeSpace = [&](size_t i) { return (backEnd.view.world.modelView * Vec4::From(points[i], 1)).Xyz(); };
    const Vec3 first = inEyeSpace(0);
    for (size_t i = 2; i < points.size(); ++i) {
        const Vec3 normal = Cross(inEyeSpace(1) - first, inEyeSpace(i) - first);
        if (Length(normal) > kLeastNormal) return Dot(normal, first) < 0;
    }
    return false;
}

/// The three lowest bits of `color` turn on red, green and blue.
void RB_DrawCollisionDebugPolygon(int color, int pointCount, const float* corners) {
    if (pointCount < 3) return;
    // The corners are read as tightly packed groups of three floats, so there must be 3 *
    // pointCount of them.
    const std::span points(reinterpret_cast<const Vec3*>(corners), static_cast<size_t>(pointCount));
    if (!FacesViewer(points)) return;
    // A colour of 5 has bits 0 and 2 set and gives red and blue.
    const auto channel = [color](int bit) { return static_cast<float>(color >> bit & 1); };
    const ScopedPlainDraw plain(GLS_DEPTHMASK_TRUE | kBlendAdd);
    GL_Color({channel(0), channel(1), channel(2), 1});
    RB_DrawPoints(GL_TRIANGLE_FAN, points);

    // Begins only after the fill, which is thus still hidden by what stands in front of it, while
    // the white edge is not.
    const ScopedNearest nearest;
    GL_Color(kColorWhite);
    RB_DrawPoints(GL_LINE_LOOP, points);
}

void DrawGridCell(Image& image) {
    // Whole-number division keeps the cells at whole pixels: 1366 pixels give columns of 68 and
    // leave 6 over. Image 45 lands in column 5 of row 2, counted from 0.
    Vec2 size = {static_cast<float>(display.config.videoWidth / kGridColumns),
                 static_cast<float>(display.config.videoHeight / kGridRows)};
    const float x = static_cast<float>(image.index % kGridColumns) * size.x;
    const float y = static_cast<float>(image.index / kGridColumns) * size.y;
    // In this mode an image of 256 by 128 takes half the width and a quarter of the height of its
    // cell.
    if (r_showImages->integer == kShowImagesToScale) {
        size.x *= static_cast<float>(image.uploadWidth) / kFullCellSize;
        size.y *= static_cast<float>(image.uploadHeight) / kFullCellSize;
    }
    const Vec3 corners[] = {{x, y, 0}, {x + size.x, y, 0}, {x, y + size.y, 0}, {x + size.x, y + size.y, 0}};
    GL_Bind(&image);
    RB_DrawPoints(GL_TRIANGLE_STRIP, corners);
}

}  // namespace

void RB_DrawBatchOverlays() {
    if (tess.indexCount > 0 && ShowsTriangles()) DrawTriangleOverlay();
    if (r_shownormals->integer) DrawNormalOverlay();
}

void RB_DrawCollisionDebug() {
    // Each polygon is tested for its facing.
    GL_SetCullMode(CullType::kTwoSided);
    services.DrawCollisionDebug(RB_DrawCollisionDebugPolygon);
}

void RB_ShowImageGrid() {
    static constexpr Vec2 kCorners[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    RB_Begin2D();
    RB_DisableARBPrograms();
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // Waits for the earlier work, so that the time below is that of the images alone. The second
    // wait makes the driver complete them before the clock is read.
    gl.Finish();
    GL_SelectTexture(0);
    GL_SetClientArrays(0, kTexCoordArray);
    // Set once for the whole grid: the corners of each cell come in the same order as these.
    GL_TexCoordPointer(2, GL_FLOAT, 0, kCorners);
    GL_Color(kColorWhite);

    const int start = R_NowMilliseconds();
    for (Image* image : R_Images()) DrawGridCell(*image);
    gl.Finish();
    R_Print("%i msec to draw all images\n", R_NowMilliseconds() - start);
}

void Backend_DrawBeam(std::span<const Vec3> strip) {
    const ScopedPlainDraw plain(kBlendAdd);
    GL_Color(kRed);
    // When the stream is off or does not take the strip, it is drawn from memory below.
    if (GLX_StreamDrawBeamsEnabled() &&
        RB_DrawStreamedVertices(strip, GL_TRIANGLE_STRIP, kGLxStageBeam, kFeatureBeam)) {
        return;
    }
    RB_DrawPoints(GL_TRIANGLE_STRIP, strip, GLxOwner::kNone);
}

void Backend_DrawAxisMarker() {
    constexpr float kLength = 16, kLineWidth = 3;
    // GL_LINES takes the points in pairs, so each axis starts again at the origin, and its colour
    // is given twice to match.
    static constexpr Vec3 kEnds[] = {{}, {kLength, 0, 0}, {}, {0, kLength, 0}, {}, {0, 0, kLength}};
    static constexpr Vec3 kColors[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}};
    const ScopedPlainDraw plain(GLS_DEPTHMASK_TRUE, kColorArray);
    GL_ColorPointer(3, GL_FLOAT, 0, kColors);
    gl.LineWidth(kLineWidth);
    RB_DrawPoints(GL_LINES, kEnds);
    // The scope does not restore the line width.
    gl.LineWidth(1);
}

/*
 * Switches the back end between 2D drawing in pixels and the projection of its current view, and
 * answers direct requests for depth ranges, matrices and pixels. The flag backEnd.projection2D
 * ties the two modes together: RB_Begin2D sets it, RB_ReturnToView clears it, and RB_Ensure2D does
 * nothing while it is set.
 */
#include "renderer/gl/frame/view_state.h"

#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

namespace {

constexpr double kViewWeaponDepth = 0.3;

/// The system's software renderer draws nothing into so thin a slice of the range.
double SkyDepth() {
    const GlConfig& config = display.config;
    return B_SameText(config.rendererText, "GDI Generic") || B_SameText(config.versionText, "1.1.0") ? 1 : 0.999;
}

}  // namespace

void RB_Begin2D() {
    const PixelRect screen = {0, 0, display.config.videoWidth, display.config.videoHeight};
    backEnd.projection2D = true;
    RB_UnbindWorldBuffers();
    GL_ViewportAndScissor(screen);
    GL_LoadProjection(R_OrthoMatrix(0, static_cast<float>(screen.width), static_cast<float>(screen.height), 0, 0, 1));
    gl.LoadIdentity();
    GL_State(GLS_DEPTHTEST_DISABLE | kBlendAlpha);
    GL_SetCullMode(CullType::kTwoSided);
    // The clock is read when the mode is entered, so draws that follow through RB_Ensure2D share
    // one time.
    backEnd.scene.time = services.MillisecondClock();
    backEnd.scene.seconds = backEnd.scene.time * 0.001;
}

void RB_Ensure2D() {
    if (!backEnd.projection2D) RB_Begin2D();
}

void RB_SetViewportAndScissor() {
    GL_LoadProjection(backEnd.view.projection);
    GL_Viewport(backEnd.view.viewport);
    GL_Scissor(backEnd.view.scissor);
}

void RB_ReturnToView() {
    backEnd.projection2D = false;
    RB_SetViewportAndScissor();
    GL_LoadModelView(backEnd.view.world.modelView);
    GL_ForgetCullMode();
}

void Backend_SetDepthRange(DepthRange range) {
    switch (range) {
        case DepthRange::kWhole: return gl.DepthRange(0, 1);
        case DepthRange::kNearest: return gl.DepthRange(0, 0);
        // A fragment halfway through the range lands at 0.15, so the weapon stays in front of
        // whatever in the world is deeper than 0.3.
        case DepthRange::kViewWeapon: return gl.DepthRange(0, kViewWeaponDepth);
        case DepthRange::kSky: return gl.DepthRange(SkyDepth(), 1);
    }
}

void Backend_LoadModelView(const Matrix4& matrix) { GL_LoadModelView(matrix); }
void Backend_LoadProjection(const Matrix4& matrix) { GL_LoadProjection(matrix); }

void Backend_ReadPixels(const PixelRect& area, std::span<uint8_t> pixels) {
    // Rows are padded to the pack alignment: with OpenGL's default of 4, a width of 5 takes 16
    // bytes a row, and pixels must have room for that.
    gl.ReadPixels(area.x, area.y, area.width, area.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

bool Backend_FlarePointVisible(int, int x, int y, float depth) {
    float drawn = 0;
    gl.ReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &drawn);
    frameFinished = false;
    // An equal depth counts as hidden. If the read writes nothing, drawn stays 0 and the flare is
    // hidden as well.
    return drawn > depth;
}

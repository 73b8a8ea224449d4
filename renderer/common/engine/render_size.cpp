/*
 * Works out the sizes that a frame is drawn and captured at, and the size of the liquid snapshot.
 * The frame sizes start as the window's and are then changed step by step in the shared display
 * state, so the order of the steps matters.
 */
#include "renderer/common/engine/render_size.h"

#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kMinLiquidSize = 64;
constexpr float kMinLiquidResolution = 0.25f;

}  // namespace

void R_ChooseRenderSize(bool offScreen) {
    GlConfig& config = display.config;
    config.videoWidth = display.captureWidth = display.windowWidth;
    config.videoHeight = display.captureHeight = display.windowHeight;
    services.SetOutputScaling(1.0f, config.videoWidth, config.videoHeight);
    if (!offScreen) return;
    if (r_renderScale->integer) {
        config.videoWidth = display.captureWidth = r_renderWidth->integer;
        config.videoHeight = display.captureHeight = r_renderHeight->integer;
        services.SetOutputScaling(1.0f, config.videoWidth, config.videoHeight);
    }
    // Supersampling comes last because it multiplies whatever size was chosen above. Only the
    // video size grows: a 1280 x 720 render size gives a video size of 2560 x 1440 and a capture
    // size still at 1280 x 720.
    if (r_ext_supersample->integer) {
        config.videoWidth *= kSupersampleFactor;
        config.videoHeight *= kSupersampleFactor;
        services.SetOutputScaling(static_cast<float>(kSupersampleFactor), display.captureWidth, display.captureHeight);
    }
}

PixelSize R_LiquidSnapshotSize(PixelSize render, float resolution) {
    const float share = std::clamp(resolution, kMinLiquidResolution, 1.0f);
    const auto side = [share](int length) {
        // Adding 0.5 rounds to the nearest pixel. At a share of 0.25, a length of 1080 gives 270,
        // while 200 gives 50 and is raised to 64.
        return std::max(static_cast<int>(static_cast<float>(length) * share + 0.5f), kMinLiquidSize);
    };
    return {side(render.width), side(render.height)};
}

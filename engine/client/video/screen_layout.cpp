/*
 * Holds what the client knows of the display in clVideo and derives layouts from it: the centred
 * virtual screen, the scale from render pixels to window pixels, the configuration that modules
 * see, and the crop of a widescreen backdrop. All of them read the window size from
 * clVideo.config, so the layout must be worked out again when that changes. The layout and the
 * scale fall back to 1 where a size is not positive.
 */
#include "engine/client/video/screen_layout.h"

#include "abi/client/client_state.h"
#include "abi/client/module_display.h"
#include "base/text/text.h"
#include "engine/client/screen/drawing.h"

ClientVideo clVideo;

namespace {

constexpr float kBackdropAspect = 16.0f / 9;
// In window pixels, whereas the crop's tolerance is a fraction of the picture.
constexpr float kPixelTolerance = 0.5f;
constexpr float kCropTolerance = 0.001f;

bool Near(float a, float b, float tolerance) { return B_AbsFloat(a - b) <= tolerance; }

float Ratio(int window, int render) { return window > 0 && render > 0 ? static_cast<float>(window) / render : 1; }

bool FillsWindow(const ScreenRect& rect, float width, float height) {
    return Near(rect.x, 0, kPixelTolerance) && Near(rect.y, 0, kPixelTolerance) &&
           Near(rect.width, width, kPixelTolerance) && Near(rect.height, height, kPixelTolerance);
}

// True for a crop of full height that loses the same margin left and right. The margin may be
// negative.
bool CutsSidesBy(const PictureCrop& crop, float margin) {
    return Near(crop.s1, margin, kCropTolerance) && Near(crop.s2, 1 - margin, kCropTolerance) &&
           Near(crop.t1, 0, kCropTolerance) && Near(crop.t2, 1, kCropTolerance);
}

}  // namespace

void CL_LayOutVirtualScreen() {
    const int width = clVideo.config.videoWidth;
    const int height = clVideo.config.videoHeight;
    // Reset first, so that an unknown window size leaves a usable scale, and so that the margin
    // not set below stays zero.
    clVideo.screenScale = 1;
    clVideo.biasX = clVideo.biasY = 0;
    if (width <= 0 || height <= 0) return;

    // Compares the aspects by cross-multiplying in 64 bits, which neither rounds nor overflows. A
    // window no wider in shape than the virtual screen is filled across, with margins above and
    // below; a wider one is filled in height, with margins at the sides.
    if (int64_t{width} * kVirtualScreenHeight <= int64_t{height} * kVirtualScreenWidth) {
        clVideo.screenScale = Ratio(width, kVirtualScreenWidth);
        clVideo.biasY = (height - clVideo.screenScale * kVirtualScreenHeight) / 2;
    } else {
        clVideo.screenScale = Ratio(height, kVirtualScreenHeight);
        clVideo.biasX = (width - clVideo.screenScale * kVirtualScreenWidth) / 2;
    }
}

Vec2 CL_RenderToWindowScale() {
    return {Ratio(clVideo.config.videoWidth, clVideo.renderWidth),
            Ratio(clVideo.config.videoHeight, clVideo.renderHeight)};
}

void CL_BuildModuleGLConfig(ModuleGlConfig* out) {
    if (!out) return;
    // Modules are told the render size as if it were the window's, because they draw in those
    // pixels. The window's size serves only while the render size is unknown.
    const GlConfig& config = clVideo.config;
    *out = {
        .maxTextureSize = config.maxTextureSize,
        .textureUnitCount = config.textureUnitCount,
        .colorBits = config.colorBits,
        .depthBits = config.depthBits,
        .stencilBits = config.stencilBits,
        .driverKind = config.driverKind,
        .hardwareKind = config.hardwareKind,
        .deviceGamma = config.deviceGamma,
        .textureCompression = config.textureCompression,
        .textureEnvAdd = config.textureEnvAdd,
        .multitexture = config.textureUnitCount > 1,
        .videoWidth = clVideo.renderWidth > 0 ? clVideo.renderWidth : config.videoWidth,
        .videoHeight = clVideo.renderHeight > 0 ? clVideo.renderHeight : config.videoHeight,
        .windowAspect = config.windowAspect,
        .displayFrequency = config.displayFrequency,
        .fullscreen = config.fullscreen,
        .stereo = config.stereo,
    };
    // The assignment above clears the members it does not name, so the texts must be copied after
    // it.
    B_strncpyz(out->rendererText, B_FieldText(config.rendererText));
    B_strncpyz(out->vendorText, B_FieldText(config.vendorText));
    B_strncpyz(out->versionText, B_FieldText(config.versionText));
    B_strncpyz(out->extensionText, B_FieldText(config.extensionText));
}

bool CL_FitWidescreenBackdrop(const ScreenRect& rect, PictureCrop& crop) {
    const auto width = static_cast<float>(clVideo.config.videoWidth);
    const auto height = static_cast<float>(clVideo.config.videoHeight);
    if (width <= 0 || height <= 0 || !FillsWindow(rect, width, height)) return false;

    // Modules cut the sides whatever the aspect. In a window wider than the picture that reaches beyond its edges.
    const float aspect = width / height;
    // A 4:3 window gives (1 - 0.75) / 2 = 0.125, so s runs from 0.125 to 0.875. At 2560 x 1080 the
    // margin is about -0.167, which is the overreach that is replaced below.
    const float sideMargin = (1 - aspect / kBackdropAspect) / 2;
    if (!CutsSidesBy(crop, sideMargin)) return false;

    // At 2560 x 1080 this is (1 - 0.75) / 2 = 0.125: the full width stays and an eighth goes from
    // the top and from the bottom.
    const float topMargin = (1 - kBackdropAspect / aspect) / 2;
    crop = aspect > kBackdropAspect ? PictureCrop{0, topMargin, 1, 1 - topMargin}
                                    : PictureCrop{sideMargin, 0, 1 - sideMargin, 1};
    return true;
}

/*
 * Works out where a rendered frame goes in the window and with which filter, and picks the colour
 * format of the scene. The results depend on the arguments alone: no GL call is made and no state
 * is kept.
 */
#include "renderer/gl/post/render_scale.h"

#include <algorithm>
#include <cmath>

namespace {

/// r_renderScale from 1 to 4: blocky or smooth pixels, stretched or letterboxed.
constexpr int kScaleNearestKeepAspect = 2;
constexpr int kScaleLinear = 3;
constexpr int kScaleLinearKeepAspect = 4;

/// r_hdr -1 and r_hdrPrecision -1 ask for the coarse colours that show banding.
constexpr int kHdrDebug = -1;
constexpr int kPrecisionDebug = -1;
constexpr int kPrecision8 = 8;
constexpr int kPrecision16 = 16;

/// The bars at both ends of one direction, for a picture that keeps its shape.
PixelRect Letterbox(PixelSize window, PixelSize render) {
    const double windowAspect = static_cast<double>(window.width) / window.height;
    const double renderAspect = static_cast<double>(render.width) / render.height;
    // A wider window gets its bars left and right. A frame of 640 by 480 in 1920 by 1080 grows to
    // 1440 wide, which gives {240, 0, 1440, 1080}.
    if (windowAspect >= renderAspect) {
        const auto offset =
            static_cast<int>((window.width - static_cast<double>(window.height) / render.height * render.width) * 0.5);
        return {offset, 0, window.width - 2 * offset, window.height};
    }
    const auto offset =
        static_cast<int>((window.height - static_cast<double>(window.width) / render.width * render.height) * 0.5);
    // The offset is cut to a whole pixel and taken off twice, so the bars stay equal: of 5 spare
    // rows each gets 2, and the picture takes the odd one.
    return {0, offset, window.width, window.height - 2 * offset};
}

}  // namespace

RenderScaleBlit R_ComputeRenderScale(PixelSize window, PixelSize render, int renderScale, bool supersample) {
    RenderScaleBlit blit{.destination = {0, 0, window.width, window.height}};
    if (supersample) blit.filter = GL_LINEAR;
    // Keeps zero out of the divisors in Letterbox. The blit returned here is inactive.
    if (window == render || render.width <= 0 || render.height <= 0 || window.height <= 0) return blit;
    blit.active = true;
    if (renderScale <= 0) return blit;
    if (renderScale == kScaleNearestKeepAspect || renderScale == kScaleLinearKeepAspect) {
        blit.destination = Letterbox(window, render);
    }
    // Overrides the supersampling choice. Values above 4 stretch with GL_NEAREST.
    blit.filter = renderScale == kScaleLinear || renderScale == kScaleLinearKeepAspect ? GL_LINEAR : GL_NEAREST;
    return blit;
}

GLenum R_SceneColorFormat(int hdr, int precision) {
    // A positive `hdr` wins over any precision, while -1 counts only when the precision is none of
    // the cases below.
    if (hdr > 0) return GL_RGBA16F;
    switch (precision) {
        case kPrecisionDebug: return GL_RGBA4;
        case kPrecision8: return GL_RGBA8;
        case kPrecision16: return GL_RGBA16;
        default: return hdr == kHdrDebug ? GL_RGBA4 : GL_RGBA8;
    }
}

bool R_IsFloatColorFormat(GLenum internalFormat) {
    constexpr GLenum kFloatFormats[] = {GL_RGBA16F, GL_RGB16F, GL_R11F_G11F_B10F, GL_RG16F};
    return std::find(std::begin(kFloatFormats), std::end(kFloatFormats), internalFormat) != std::end(kFloatFormats);
}

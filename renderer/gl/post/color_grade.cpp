#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/post/grade_params.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/post/post_hooks.h"

namespace {

/// r_colorGrade: the table alone, or after the balance.
constexpr int kGradeLut = 2;
constexpr int kGradeBoth = 3;

constexpr int kLutUnit = 2;
constexpr int kMinLutSize = 2;
constexpr int kMaxLutSize = 64;
constexpr int kIdentityLutSize = 16;
/// 17 steps of 15 cover 0..255.
constexpr int kIdentityLutStep = 255 / (kIdentityLutSize - 1);
/// Linear data, clamped at the edges, without levels.
constexpr uint32_t kLutImageFlags = kImageClampToEdge | kImageUncompressed | kImageKeepSize | kImageClassLinear;
constexpr int kLutUnitsNeeded = 3;

struct LutCache {
    Image* image = nullptr;
    int size = 0;
    int modificationCount = -1;  ///< Of r_colorGradeLUT.
    Image* identity = nullptr;
} lut;

Image* IdentityLut() {
    if (!lut.identity) {
        std::array<ByteColor, kIdentityLutSize * kIdentityLutSize * kIdentityLutSize> pixels;
        for (int green = 0; green < kIdentityLutSize; ++green) {
            for (int blue = 0; blue < kIdentityLutSize; ++blue) {
                for (int red = 0; red < kIdentityLutSize; ++red) {
                    const size_t pixel =
                        static_cast<size_t>((green * kIdentityLutSize + blue) * kIdentityLutSize + red);
                    pixels[pixel] = {static_cast<uint8_t>(red * kIdentityLutStep),
                                     static_cast<uint8_t>(green * kIdentityLutStep),
                                     static_cast<uint8_t>(blue * kIdentityLutStep), 255};
                }
            }
        }
        lut.identity = R_CreateImage("*colorGradeIdentityLUT", nullptr, pixels.data(),
                                     kIdentityLutSize * kIdentityLutSize, kIdentityLutSize, kLutImageFlags);
    }
    return lut.identity;
}

bool IsLutShape(const Image& image) {
    const int size = image.height;
    return size >= kMinLutSize && size <= kMaxLutSize && image.width == size * size;
}

void ReloadLut() {
    lut.image = nullptr;
    lut.size = 0;
    lut.modificationCount = r_colorGradeLUT->modificationCount;
    if (r_colorGradeLUT->text[0]) {
        Image* image = R_FindImageFile(r_colorGradeLUT->text, kLutImageFlags);
        if (image && IsLutShape(*image)) {
            lut.image = image;
            lut.size = image->height;
        } else {
            R_Warn("WARNING: color-grade LUT '%s' must use width N*N and height N; using identity LUT\n",
                   r_colorGradeLUT->text);
        }
    }
    if (!lut.image) {
        lut.image = IdentityLut();
        lut.size = kIdentityLutSize;
    }
}

/// The table in use, and its size.
Image* R_ColorGradeLut(int* size) {
    if (lut.modificationCount != r_colorGradeLUT->modificationCount || !lut.image) ReloadLut();
    if (size) *size = lut.size;
    return lut.image;
}

GradeSettings CurrentSettings(float inverseGamma, float overbrightFactor) {
    const bool active = R_ColorGradeLutActive();
    int size = 0;
    if (active) R_ColorGradeLut(&size);
    return {.sceneLinear = R_SceneLinear(),
            .colorGrade = r_colorGrade->integer,
            .lift = r_colorGradeLift->text,
            .gamma = r_colorGradeGamma->text,
            .gain = r_colorGradeGain->text,
            .whitePoint = r_colorGradeWhitePoint->value,
            .adaptWhitePoint = r_colorGradeAdaptWhitePoint->value,
            .lutScale = r_colorGradeLUTScale->value,
            .lutActive = active,
            .lutSize = size,
            .exposure = R_TonemapExposure(),
            .inverseGamma = inverseGamma,
            .overbright = overbrightFactor};
}

}  // namespace

/// The grading table is in use: a linear scene, a grade that asks for it and the texture units to bind it.
bool R_ColorGradeLutActive() {
    const int grade = r_colorGrade->integer;
    if (!R_SceneLinear() || (grade != kGradeLut && grade != kGradeBoth) || !gl.ActiveTextureARB ||
        display.config.textureUnitCount < kLutUnitsNeeded) {
        return false;
    }
    int size = 0;
    return R_ColorGradeLut(&size) && size > 1;
}

void RB_BindColorGradeLut() {
    if (R_ColorGradeLutActive()) GL_BindUnitTexture(kLutUnit, R_ColorGradeLut(nullptr)->texture);
    GL_SelectTexture(0);
}

void RB_BindColorGradeForGLx() {
    const OutputLocals locals = R_ComputeOutputLocals(CurrentSettings(1, 1));
    if (locals.lutActive) RB_BindColorGradeLut();
    GLX_NoteColorGradeLut(locals.lutActive, locals.lutSize, locals.lutScale);
}

void R_SetOutputProgramParams(float inverseGamma, float overbrightFactor) {
    const OutputLocals locals = R_ComputeOutputLocals(CurrentSettings(inverseGamma, overbrightFactor));
    GLX_NoteColorGradeLut(locals.lutActive, locals.lutSize, locals.lutScale);
    RB_SetFragmentLocal(0, locals.values[0]);
    for (GLuint index = 2; index < kOutputLocalCount; ++index) RB_SetFragmentLocal(index, locals.values[index]);
}

void R_ForgetColorGradeImages() { lut = {}; }

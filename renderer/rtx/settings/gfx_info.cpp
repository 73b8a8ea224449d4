#include "renderer/common/engine/reports.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/settings/reports.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

/// r_texturebits 0 means the usual depth.
constexpr int kUsualTextureBits = 32;
/// r_tonemap's curves.
constexpr int kTonemapReinhard = 1;
constexpr int kTonemapAces = 2;

const char* ToneMapName() {
    switch (r_tonemap->integer) {
        case kTonemapAces: return "ACES";
        case kTonemapReinhard: return "Reinhard";
        default: return "legacy";
    }
}

/// The scene is drawn in linear light only into a half-float target of the off-screen chain.
bool SceneLinear() { return r_fbo->integer && r_hdr->integer > 0 && vk.color_format == VK_FORMAT_R16G16B16A16_SFLOAT; }

void PrintFormats() {
    R_Print(" presentation: %s\n", vk_format_name(vk.present_format.format));
    if (vk.color_format != vk.present_format.format) R_Print(" color: %s\n", vk_format_name(vk.color_format));
    if (vk.capture_format != vk.color_format && vk.capture_format != vk.present_format.format) {
        R_Print(" capture: %s\n", vk_format_name(vk.capture_format));
    }
    R_Print(" depth: %s\n", vk_format_name(vk.depth_format));
}

}  // namespace

void rtx_gfx_info() {
    const GlConfig& config = display.config;
    R_Print("\nVK_VENDOR: %s\n", config.vendorText);
    R_Print("VK_RENDERER: %s\n", config.rendererText);
    R_Print("VK_VERSION: %s\n", config.versionText);
    R_PrintExtensionText("VK_EXTENSIONS: ");
    R_Print("\nVK_MAX_TEXTURE_SIZE: %d\n", config.maxTextureSize);
    R_Print("VK_MAX_TEXTURE_UNITS: %d\n", config.textureUnitCount);
    R_Print("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)\n", config.colorBits, config.depthBits,
            config.stencilBits);
    PrintFormats();
    R_PrintModeLine();
}

void rtx_gamma_info() {
    R_Print("GAMMA: %s w/ %d overbright bits\n", display.config.deviceGamma ? "hardware" : "software", overbright.bits);
    R_Print("texturemode: %s\n", r_textureMode->text);
    R_Print("texture bits: %d\n", r_texturebits->integer ? r_texturebits->integer : kUsualTextureBits);
    R_Print("picmip: %d%s, filter: %d\n", r_picmip->integer, r_nomip->integer ? ", worldspawn only" : "",
            r_picmipFilter->integer);
    R_Print("tone map: %s, exposure %.2f\n", ToneMapName(), r_tonemapExposure->value);
    const float gamma = r_gamma ? r_gamma->value : 1.0f;
    R_Print("post gamma: domain %s, shader %s, r_gamma %.2f, exponent %.3f, overbright scale %.2f\n",
            SceneLinear() ? "scene-linear" : "display-referred-sdr", vk.fbo ? "enabled" : "inactive", gamma,
            gamma != 0 ? 1.0f / gamma : 1.0f, float(1 << overbright.bits));
    R_Print("bloom: threshold %.2f, soft knee %.2f, intensity %.2f\n", r_bloom_threshold->value,
            r_bloom_soft_knee->value, r_bloom_intensity->value);
    if (r_vertexLight->integer) R_Print("HACK: using vertex lightmap approximation\n");
    if (r_finish->integer) R_Print("Forcing glFinish\n");
}

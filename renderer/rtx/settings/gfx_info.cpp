#include "renderer/common/engine/reports.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/settings/reports.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

/// The scene is drawn in linear light only into a half-float target of the off-screen chain.
bool SceneLinear() { return r_fbo->integer && r_hdr->integer > 0 && vk.color_format == VK_FORMAT_R16G16B16A16_SFLOAT; }

}  // namespace

void rtx_gfx_info() {
    vk_print_driver_identity(false);
    // Only the format: this module reports no display details.
    R_Print(" presentation: %s\n", vk_format_name(vk.present_format.format));
    vk_print_attachment_formats();
    R_PrintModeLine();
}

void rtx_gamma_info() {
    R_PrintGammaAndTextureLines();
    vk_print_tone_map_and_post(SceneLinear());
    if (r_vertexLight->integer) R_Print("HACK: using vertex lightmap approximation\n");
    if (r_finish->integer) R_Print("Forcing glFinish\n");
}

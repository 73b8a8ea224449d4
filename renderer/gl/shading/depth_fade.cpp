/*
 * Binds the fragment programs that deal with depth, each with the passthrough vertex program, and
 * loads the fade's settings. When what they need is not ready, both binding functions return
 * without touching the bound programs.
 */
#include "renderer/gl/shading/depth_fade.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"

namespace {

/// Per mode, which channels a fragment keeps as it meets the geometry behind it (low four bits, r g b a), and which
/// become 1 (high four bits).
constexpr uint8_t kFadeMasks[] = {0x00, 0x07, 0x08, 0x78, 0x00};

// Bit i becomes component i, so 0x7 gives (1, 1, 1, 0).
Vec4 MaskVector(uint8_t bits) {
    const auto bit = [bits](int i) { return bits & (1u << i) ? 1.0f : 0.0f; };
    return {bit(0), bit(1), bit(2), bit(3)};
}

}  // namespace

bool RB_DepthFadeReady() { return RB_ARBStatus().arbProgramsReady && RB_DepthFadeAvailable() && RB_SceneDepthValid(); }

void RB_SetDepthFadeParams(const Shader& shader) {
    // The mode is used as an index, so a new mode needs its own entry in kFadeMasks. An entry of
    // 0x78 splits into keep (0, 0, 0, 1) and replacement (1, 1, 1, 0).
    const uint8_t masks = kFadeMasks[static_cast<size_t>(shader.depthFade.mode)];
    const Vec4 keep = MaskVector(masks & 0xF);
    const Vec4 replacement = MaskVector(masks >> 4);
    if (!RB_DepthFadeReady()) return;
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_DEPTH_FADE_FP));
    const float farDistance = backEnd.view.farDistance;
    // Program locals belong to the bound program, so this has to follow the bind. Local 0 scales
    // pixel positions to 0..1.
    RB_SetFragmentLocals(0, {{1 / static_cast<float>(display.config.videoWidth),
                              1 / static_cast<float>(display.config.videoHeight), 0, 0},
                             {farDistance / r_znear->value, farDistance, shader.depthFade.scale, shader.depthFade.bias},
                             keep,
                             replacement});
}

void RB_BindAlphaDepthProgram() {
    if (!RB_ARBStatus().arbProgramsReady) return;
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_ALPHA_DEPTH_FP));
}

/*
 * Loads the assembly programs' constants for one liquid pass. RB_SetLiquidParams binds the pair
 * for refraction or reflection, writes six locals that both share, then fills the slots from 6 on
 * in a layout of each program's own. The order of the values is a contract with the program text.
 */
#include "renderer/gl/liquid/liquid_params.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/programs/arb_programs.h"

namespace {

/// The refraction weakens with distance, down to a share.
constexpr float kRefractionDistance = 320;
// BuildProjectiveVertex uses the same 320 and 0.3; change them together or the paths will look
// different.
constexpr float kLeastRefraction = 0.3f;
// Matches the bend of the normal in SheenColor.
constexpr float kReflectionWarp = 0.12f;
constexpr float kReachPerDistance = 0.75f;
constexpr float kLeastReach = 384;

// The phase's time part is computed here once, leaving a dot product and a sum per fragment.
Vec4 WaveLocal(const LiquidWave& wave, float time) { return Vec4::From(wave.vector, wave.speed * time); }

Vec2 Slope(const LiquidWave& wave) { return wave.direction * wave.amplitude; }

// An empty viewport yields 1 instead of a division by zero.
float Reciprocal(int size) { return size > 0 ? 1 / static_cast<float>(size) : 1; }

}  // namespace

bool RB_LiquidProgramAvailable() {
    const ArbProgramStatus& status = RB_ARBStatus();
    return RE_FramebufferChainActive() && status.liquidProgramsReady && status.arbProgramsReady;
}

void RB_SetLiquidParams(const LiquidStageRecord* record, bool refraction) {
    // Nothing is bound on this early return, so callers check availability first, as
    // DrawWithPrograms does.
    if (!record || !RB_LiquidProgramAvailable()) return;
    RB_BindARBPrograms(RB_ARBProgram(ARBP_LIQUID_VP),
                       RB_ARBProgram(refraction ? ARBP_LIQUID_REFRACT_FP : ARBP_LIQUID_REFLECT_FP));
    const PixelRect& viewport = backEnd.view.viewport;
    const Vec2 first = Slope(kLiquidWaves[0]), second = Slope(kLiquidWaves[1]), third = Slope(kLiquidWaves[2]);
    RB_SetFragmentLocals(0, {{Reciprocal(viewport.width), Reciprocal(viewport.height), static_cast<float>(viewport.x),
                              static_cast<float>(viewport.y)},
                             WaveLocal(kLiquidWaves[0], record->time),
                             WaveLocal(kLiquidWaves[1], record->time),
                             WaveLocal(kLiquidWaves[2], record->time),
                             {first.x, first.y, second.x, second.y},
                             {third.x, third.y, 0, 0}});
    if (refraction) {
        RB_SetFragmentLocals(6, {{record->warpPixels, record->alpha, kRefractionDistance, kLeastRefraction},
                                 Vec4::From(record->eye, record->depthGuard ? 1.0f : 0.0f)});
        return;
    }
    const Matrix4& matrix = record->modelViewProjection;
    // These slots mean something else than in refraction, so the matching program must be bound.
    RB_SetFragmentLocals(6, {{kReflectionWarp, record->alpha, record->reflectionStrength, 0},
                             Vec4::From(record->eye, kReachPerDistance),
                             R_MatrixRow(matrix, 0),
                             R_MatrixRow(matrix, 1),
                             R_MatrixRow(matrix, 3),
                             Vec4::From(record->sheen, kLeastReach)});
}

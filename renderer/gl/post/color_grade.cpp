/*
 * Brings the colour grade to the last pass. The grade cvars, the exposure and the table's state
 * are gathered into one settings record, which R_ComputeOutputLocals turns into fragment program
 * parameters and table facts for GLx. R_ColorGradeLutActive decides both what the settings report
 * and whether the table is bound, so the two agree.
 */
#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_grade_lut.h"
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
// Units count from 0, so binding unit 2 takes at least three of them.
constexpr int kLutUnitsNeeded = 3;

GradeSettings CurrentSettings(float inverseGamma, float overbrightFactor) {
    const bool active = R_ColorGradeLutActive();
    // Stays 0 while the table is not in use.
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
    // A missing table and a size of 0 or 1 all count as inactive; RB_BindColorGradeLut relies on
    // this when it dereferences the image unchecked.
    return R_ColorGradeLut(&size) && size > 1;
}

void RB_BindColorGradeLut() {
    if (R_ColorGradeLutActive()) GL_BindUnitTexture(kLutUnit, R_ColorGradeLut(nullptr)->texture);
    // Unit 0 is selected even when no table was bound.
    GL_SelectTexture(0);
}

void RB_BindColorGradeForGLx() {
    // Only the table's fields are read from this result, so gamma and overbright are passed as a
    // neutral 1.
    const OutputLocals locals = R_ComputeOutputLocals(CurrentSettings(1, 1));
    if (locals.lutActive) RB_BindColorGradeLut();
    GLX_NoteColorGradeLut(locals.lutActive, locals.lutSize, locals.lutScale);
}

// ARB local parameters belong to the bound fragment program, so the output program must be bound
// first. The table itself is not bound here.
void R_SetOutputProgramParams(float inverseGamma, float overbrightFactor) {
    const OutputLocals locals = R_ComputeOutputLocals(CurrentSettings(inverseGamma, overbrightFactor));
    GLX_NoteColorGradeLut(locals.lutActive, locals.lutSize, locals.lutScale);
    RB_SetFragmentLocal(0, locals.values[0]);
    // Local 1 is skipped and keeps whatever it held.
    for (GLuint index = 2; index < kOutputLocalCount; ++index) RB_SetFragmentLocal(index, locals.values[index]);
}

void R_ForgetColorGradeImages() { R_ForgetColorGradeLut(); }

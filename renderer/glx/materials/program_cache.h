#pragma once

#include "renderer/glx/materials/component.h"
#include "renderer/glx/materials/stage_language.h"

// The material programs as the hooks and the light programs use them.

/// False when the stage falls back to the fixed-function path; the reason is recorded.
bool GLX_MaterialBindStage(const GLxMaterialPlan& plan);
/// Leaves the material program, when one is in use.
void GLX_MaterialUnbind();
/// The last plan and its hash are forgotten.
void GLX_MaterialForgetParameters();

/// Whether a stage has a language on a tier; a tier past the newest has no feature set for any.
GLxMaterialVerdict GLX_MaterialJudgePlan(const GLxMaterialPlan& plan, GLxTier tier, GLxMaterialKey& key);

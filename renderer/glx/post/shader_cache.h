#pragma once

#include "renderer/glx/post/plans.h"

// The generated post/output programs, cached by plan and dialect.

void GLX_PostShaderRegisterCvars();
void GLX_PostShaderInit();
void GLX_PostShaderShutdown(bool deleteObjects);
bool GLX_PostShaderEnsure(const GLxPostPlan& plan);
void GLX_PostShaderNotePlan(const GLxPostPlan& plan);
bool GLX_PostShaderCacheActive();
bool GLX_PostShaderExecuteEnabled();
/// Binds the program with all its uniforms set, for the caller to draw with.
bool GLX_PostShaderExecuteFinal(const GLxPostPlan& plan, const GLxOutputDescription& description, bool bloom,
                                bool outputTransform, float bloomIntensity);
void GLX_PostShaderUnbind();
/// Counts a direct-final candidate of the frame's graph.
void GLX_PostShaderCountCandidate();
bool GLX_PostShaderReady();

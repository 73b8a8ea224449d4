#pragma once

#include "renderer/common/shaders/shader_pass.h"
#include "renderer/gl/api/opengl.h"

/// The stage iterator of every shader but the skies.
void RB_DrawBatchGeneric();

/// Starts fetching the records of the images that the batch's stages bind, which are read only as each stage is
/// drawn: they come in while the batch is counted and its first stage's arrays are filled.
void RB_PrefetchStageImages();
/// Binds the texture's current frame on the selected unit.
void RB_BindStageImage(const PassTexture& texture);
/// The same for a stage's first texture, which r_lightmap may replace by white.
void RB_BindBaseImage(const ShaderPass& stage);
/// How the second unit joins the first; GL_NONE with one texture. It does not heed r_lightmap.
GLint RB_StageEnvironment(const ShaderPass& stage);
/// Whether r_lightmap ends the shader with this stage.
bool RB_StageEndsLightmapView(const ShaderPass& stage);
/// The state bits of the pass that lays fog over the batch.
uint32_t RB_FogPassState();

#pragma once

#include <cstdint>

#include "renderer/vulkan/pipelines/pipeline_def.h"

// The passes that a batch may get beside its stages: per-pixel lights, liquids, outlines, stencil shadows and the
// debugging overlays. The batch is the tessellator's.

/// The batch's light stage, for the light the tessellator is drawing.
void RB_DrawLightStage();
/// Which of a view's surfaces a drawing takes: all, those the ray tracer shades, or the others.
enum class vk_surface_subset { kAll, kTraced, kUntraced };

/// The view has lights with surfaces to light, which no light pass has spent yet.
bool RB_ViewHasLitSurfaces();
/// Every light of the view, over the surfaces of the subset that it lights. Spent lights light nothing more in
/// this view.
void RB_DynamicLightPass(vk_surface_subset subset = vk_surface_subset::kAll, bool spend = true);

struct Shader;

/// Whether a view's surfaces of this shader get the liquid passes, so that the scene is copied for them.
bool R_ShaderUsesLiquidEffect(const Shader& shader);
/// Whether the batch gets the liquid passes.
bool RB_LiquidEligible();
/// The refraction before the stages, or the reflective overlay after them.
void RB_DrawLiquidSurface(bool before);
/// Copies the scene colour for the liquids, once a frame; true when the copy exists.
bool RB_CaptureLiquidSnapshot();

/// Finds or registers the pipeline of a plain definition: these words, the view's mirror, zeros elsewhere.
vk_pipeline_index alloc_pipeline_from_state(uint32_t state_bits, vk_face_culling culling, vk_shadow_phase phase,
                                            vk_shader_type type);
/// The cel-shading outline of a model's batch.
void RB_DrawCelOutline();
/// Darkens where the stencil shadows fell, once a view.
void RB_DarkenStencilShadows();
/// The triangle and normal overlays of r_showtris and r_shownormals.
void RB_DrawBatchOverlays();
/// The engine's collision surfaces, one polygon at a time: 3 colour bits, then the points' coordinates.
void RB_DrawDebugPolygon(int color_bits, int point_count, const float* points);

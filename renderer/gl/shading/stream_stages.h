#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec2.h"
#include "base/math/vec4.h"
#include "renderer/common/shaders/shader_pass.h"
#include "renderer/glx/hooks.h"

// Draws of the batch from GLx's dynamic stream. When one gives false, the caller draws from the client arrays.

/// Describes a stage draw to GLx's statistics.
void RB_RecordStageDraw(const ShaderPass& stage, GLxStageKind kind, int vertexCount, int indexCount);

/// Takes `stageColors[0]` and `stageTexCoordPtr`. It includes the second draw of a depth-fragment stage.
bool RB_StreamDrawStage(const ShaderPass& stage);
/// Takes `stageColors[0]` and `stageTexCoords[0]`.
bool RB_StreamDrawFogPass();
/// Positions and normals alone, for the liquid program of GLx.
bool RB_StreamDrawLiquidNormals();
bool RB_StreamDrawDlightPass(std::span<const uint32_t> indexes, const Vec2* texCoords, const Vec4* colors,
                             uint32_t lightBit);

#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec2.h"
#include "base/math/vec4.h"
#include "renderer/common/shaders/shader_pass.h"
#include "renderer/glx/hooks.h"

// Draws of the batch from GLx's dynamic stream. When one gives false, the caller draws from the client arrays.

/// The stage flags that GLx sees for a light added to a batch, and for a liquid's passes.
constexpr uint32_t kDlightStageFlags = kGLxStageDlight | kGLxStageCoords0;
constexpr uint32_t kLiquidStageFlags = kGLxStageScreenMap | kGLxStageBlended;

/// The kind of draw that GLx's statistics file the current batch under, given its stage flags.
uint32_t RB_DrawClassBits(uint32_t stageFlags);

/// A light's pass over the batch's vertices with these indexes, from a stream block of `blockBytes`.
GLxStreamDraw RB_DlightStreamDraw(int blockBytes, std::span<const uint32_t> indexes);

/// What a stage's textures and colours make of its description: all but what its state bits, fog adjustment and
/// texture environment give.
GLxStageDescription RB_SettledStageDescription(const ShaderPass& stage);
/// The stage as it is drawn now: from its record, where the shader table made one, and its present state bits.
GLxStageDescription RB_DescribeStage(const ShaderPass& stage);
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

/// Non-indexed draws of arrays in memory, for the passes outside the batch. A stride of 0 means packed.
bool RB_StreamDrawTexturedArrays(int count, const float* positions, int positionStride, const float* texCoords,
                                 int texCoordStride, GLenum mode, uint32_t stageFlags, uint32_t drawClass);
/// `colorType` is GL_UNSIGNED_BYTE or GL_FLOAT.
bool RB_StreamDrawColoredArrays(int count, const float* positions, int positionStride, const float* texCoords,
                                int texCoordStride, const void* colors, int colorComponents, GLenum colorType,
                                int colorStride, GLenum mode, uint32_t stageFlags, uint32_t drawClass);

#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct Shader;

/// Draws the batch for `tess.currentLight`.
void RB_DrawLightBatchARB();
/// Whether GLx has the programs that light the shader's world-buffer items with the current light.
bool R_DlightProgramAvailable(const Shader& shader, bool fogged);

struct ShaderPass;
struct Vec3;
struct Vec4;
struct DynamicLight;

/// Binds GLx's program for the batch's light and this stage. False when GLx has none.
bool RB_BindDlightProgram(const ShaderPass& stage);
void RB_DlightUnbindProgram();
/// The segment of a linear light in the current space, with one over its squared length; zeros for a point. None
/// when the ends meet.
std::optional<Vec4> R_DlightSegment(const DynamicLight& light);
/// Draws the batch for its light through GLx's stream. False when the caller must draw it.
bool RB_StreamDrawDlightBatch(std::span<const uint32_t> indexes);

/// Binds the program that moves casters off their surfaces, away from a light at this point of the world. False when
/// there is none.
bool RB_BindCasterOffsetProgram(const Vec3& lightOrigin);

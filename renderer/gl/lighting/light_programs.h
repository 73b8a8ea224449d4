#pragma once

struct Shader;

/// Draws the batch for `tess.currentLight`.
void RB_DrawLightBatchARB();
/// Whether GLx has the programs that light the shader's world-buffer items with the current light.
bool R_DlightProgramAvailable(const Shader& shader, bool fogged);

struct Vec3;
/// Binds the program that moves casters off their surfaces, away from a light at this point of the world. False when
/// there is none.
bool RB_BindCasterOffsetProgram(const Vec3& lightOrigin);

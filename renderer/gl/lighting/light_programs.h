#pragma once

struct Shader;

/// Draws the batch for `tess.currentLight`.
void RB_DrawLightBatchARB();
/// Whether GLx has the programs that light the shader's world-buffer items with the current light.
bool R_DlightProgramAvailable(const Shader& shader, bool fogged);

#pragma once

struct Shader;

/// Whether the shader can be drawn from the world buffers. If so it is marked `inWorldBuffers`, and its stages get
/// their `environmentMapped` flags and their programs.
bool R_PrepareShaderWorldPrograms(Shader& shader);
void R_DeleteWorldPrograms();

/// The stage iterator of a batch of world-buffer items. It sets the culling and the polygon offset itself.
void RB_DrawWorldBufferBatch();
/// Draws such a batch for the current light.
bool RB_DrawWorldBufferDlight();

#pragma once

struct Shader;

// Which world surfaces the ray tracer shades itself: those whose shader is one plain opaque texture, alone or lit by
// its lightmap. Every other surface is rasterised, and kept in the traced world only as an occluder.

/// Whether the ray tracer shades the shader's surfaces in place of the raster stages.
bool RB_ShaderIsSimpleOpaque(const Shader* shader);

#pragma once

#include "renderer/common/shaders/shader.h"

// From names and handles to shaders. None of these gives null: what cannot be found is a default shader.

struct BuiltinShaders {
    Shader* missing;  ///< "<default>"
    Shader* white;
    Shader* cinematic;
    Shader* stencilShadow;
    Shader* projectionShadow;
    Shader* enemyRim;
    Shader* enemyOutline;
    Shader* flare;
    Shader* lensFlare;
    Shader* sun;
};
extern BuiltinShaders builtinShaders;

void R_InitShaderSystem();

/// `lightmap` is a lightmap's number or one of the kLightmap kinds.
Shader* R_FindOrLoadShader(const char* name, int lightmap, bool mipmaps);
/// A shader that gets the default look because its name has neither a script nor an image is reported at the
/// developer level as well; off unless the module turns it on.
void R_ReportMissingShaderImages(bool report);
/// The handle of the shader of that name, which is built around the image when there is none yet.
ShaderHandle R_ShaderFromImage(const char* name, int lightmap, Image* image);
Shader* R_GetShaderByHandle(ShaderHandle handle);

/// In the order of their handles.
std::span<Shader* const> R_Shaders();
/// In drawing order, by Shader::sortedIndex.
std::span<Shader* const> R_SortedShaders();

/// Whether every stage draws with the ordinary depth test and without an alpha test or a depth fade.
bool R_ShaderIsPlainOpaque(const Shader& shader);
/// Whether some shader samples the copy of the screen.
bool R_AnyShaderSamplesScreen();

ShaderHandle RE_GetShaderHandle(const char* name);
ShaderHandle RE_GetShaderHandleNoMips(const char* name);
void RE_RemapShader(const char* oldName, const char* newName, const char* timeOffset);
/// Points the shaders named `oldName` at `newName`; false, after a warning, when either is missing.
bool R_RemapShader(const char* oldName, const char* newName, const char* timeOffset);

/// The command "shaderlist".
void R_PrintShaderList();

#pragma once

#include <string_view>

#include "renderer/gl/api/opengl.h"

/// What the driver offers and the cvars allow, beyond what `display.config` says.
struct GlCapabilities {
    int version = 0;  ///< 21 for 2.1.
    bool multitexture = false;
    bool lockedArrays = false;
    bool programs = false;  ///< ARB vertex and fragment programs.
    bool buffers = false;
    bool occlusionQueries = false;
    bool framebuffers = false;
    bool srgbTextures = false;
    bool srgbFramebufferControl = false;
    bool borderClamp = false;
    GLint clampMode = GL_CLAMP;  ///< To the edge where that is possible.
    int anisotropy = 0;          ///< 0 when it is not in use.
};
inline GlCapabilities glCaps;

/// A fatal error when one is missing.
void R_ResolveCoreFunctions();
void R_ClearGLFunctions();
/// Fills `glCaps`, the renderer's part of `display.config` and the optional groups of `gl`.
void R_InitExtensions();

/// All of the driver's list, of which GlConfig holds only the start.
const char* GL_ExtensionText();
/// Whether a list of blank-separated names holds this one, in any case.
bool GL_ListHasExtension(std::string_view list, std::string_view name);

#pragma once

#include "abi/renderer/display.h"

/// What every part of the renderer may ask about the renderer as a whole.
struct RendererGlobals {
    /// Set by RE_StartRegistration. Until then scenes and render commands are ignored.
    bool registered;
    /// Counts RE_BeginFrame.
    int frameCount;
    /// Scenes and cube faces so far in this frame; the first has the number 1.
    int frameSceneCount;
    /// Spent on scenes since the last RE_FinishFrame.
    int frontEndMilliseconds;
    /// The engine is showing the game, and not only its menus.
    bool gameViewActive;
};

/// Starts from zero at every R_Init.
extern RendererGlobals renderer;

/// The display. Unlike the rest it outlives a level, and is cleared only together with the graphics context.
struct DisplayState {
    GlConfig config;
    int windowWidth, windowHeight;
    /// The size that screenshots read: the render size before supersampling.
    int captureWidth, captureHeight;
};
extern DisplayState display;

/// Forgets the level and all that was counted or queued in it. R_Init calls this first.
void R_ResetFrontEnd();

/// Whether surfaces are lit by their vertex colours in place of lightmaps.
bool R_UsesVertexLighting();

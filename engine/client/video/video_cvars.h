#pragma once

#include "abi/common/cvar.h"

/// The cvars of the window and the display. They exist from the first load of a renderer on.
struct VideoCvars {
    CvarRecord* renderer;  ///< cl_renderer
    CvarRecord* noFastRestart;

    CvarRecord* mode;
    CvarRecord* modeFullscreen;
    CvarRecord* fullscreen;
    CvarRecord* customWidth;
    CvarRecord* customHeight;
    CvarRecord* customPixelAspect;
    CvarRecord* displayRefresh;
    CvarRecord* xPos;  ///< vid_xpos
    CvarRecord* yPos;
    CvarRecord* noBorder;

    CvarRecord* glDriver;
    CvarRecord* allowSoftwareGL;
    CvarRecord* swapInterval;
    CvarRecord* drawBuffer;
    CvarRecord* colorBits;
    CvarRecord* depthBits;
    CvarRecord* stencilBits;

    // The retail game's settings. They follow those above until one of them is set, and lead from then on.
    CvarRecord* windowedMode;
    CvarRecord* windowedWidth;
    CvarRecord* windowedHeight;
    CvarRecord* stereo;
    CvarRecord* gammaControl;
    CvarRecord* retailVideoBridge;
};

extern VideoCvars clVideoCvars;

/// Before each load of a renderer.
void CL_RegisterVideoCvars();
/// Publishes what the renderer that has just started found.
void CL_PublishVideoCvars();
/// Once a frame: notices a change to one of the retail settings.
void CL_WatchRetailVideoCvars();
/// Makes a size the one for windowed mode.
void CL_StoreWindowedSize(int width, int height);

bool CL_IsRendererName(const char* name);

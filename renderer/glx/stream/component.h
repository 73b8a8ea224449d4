#pragma once

#include <cstdint>

#include "renderer/gl/api/opengl.h"
#include "renderer/glx/hooks.h"

// The dynamic stream ring as the rest of GLx drives it. All but the first find `glxCaps` and `glx` filled.

void GLX_StreamRegisterCvars();
void GLX_StreamInit();
/// Between two frames: what was reserved before belongs to a finished frame.
void GLX_StreamMarkFrame();
/// The last step of a frame's end.
void GLX_StreamEndFrame();
void GLX_StreamShutdown();
/// The ring's buffer, or 0.
GLuint GLX_StreamRingBuffer();
const char* GLX_StreamStrategyName();
const char* GLX_StreamStrategyName(GLxStreamStrategy strategy);

/// What the frame report shows of the stream.
struct GLxStreamFigures {
    const char* strategy;
    const char* state;
    uint64_t bytes;
    uint32_t wraps, rejects, shadowUploads;
};
GLxStreamFigures GLX_StreamFigures();

/// The command "glxstreamtest".
void GLX_StreamTestCommand();
/// The stream's full status in glxinfo, each line beginning "  dynamic stream ".
void GLX_StreamPrintStatus();
/// The shorter account of the bootstrap report: the ring, its uploads, the draw switches and what was drawn.
void GLX_StreamPrintSummary();
/// The frame report's line "glx: stream draws".
void GLX_StreamPrintFrameDraws();
/// The frame report's lines from "glx: stream categories" on.
void GLX_StreamPrintFrameLines();

#pragma once

#include <cstdint>

#include "renderer/gl/api/opengl.h"
#include "renderer/glx/core/indirect_command.h"

// Projected-light draws gathered into one indirect multi-draw.

constexpr int kGLxIndirectRingSlots = 256;

/// Commands already in a buffer of the driver's.
struct GLxDlightMdiBatch {
    GLenum mode = 0;
    GLenum indexType = 0;
    GLuint buffer = 0;
    intptr_t offset = 0;
    int drawCount = 0;
    int stride = 0;
    int indexCount = 0;

    bool Complete() const { return mode && indexType && buffer && offset >= 0 && drawCount > 0 && indexCount > 0; }
};

/// Why a run of ring commands that one multi-draw could take stopped growing; 1 marks the first command of a run.
enum class GLxMdiBreak { kNone, kStarted, kBuffer, kProgram, kLights, kLayout, kOffsets, kRingFull, kUnstaged };

/// A lit draw of GLx's own that one indirect command can stand for.
struct GLxDlightCandidate {
    GLxIndirectCommand command;
    GLenum mode = 0;
    GLenum indexType = 0;
    GLuint elementBuffer = 0;  ///< The buffer that the command's first index counts into.
    int firstLight = 0;
    int lightCount = 0;
};

/// The run of consecutive ring commands that share everything an indirect multi-draw needs alike.
struct GLxDlightMergeFigures {
    int runLength = 0;
    GLxMdiBreak lastBreak = GLxMdiBreak::kNone;
    uint32_t breaks = 0;
};

/// The slot that it took; a full ring starts again at slot 0.
int GLX_DlightRingCommand(const GLxIndirectCommand& command);
/// True when the batch was drawn without a GL error.
bool GLX_DlightSubmitMultiDraw(const GLxDlightMdiBatch& batch);
/// Rings the candidate's command and, when r_glxDlightProjectedMdi asks for it on a context that can, stages it in
/// the stream and draws it indirectly with the program and arrays bound now. True when it was drawn.
bool GLX_DlightSubmitCandidate(const GLxDlightCandidate& candidate);
const GLxDlightMergeFigures& GLX_DlightMergeFigures();

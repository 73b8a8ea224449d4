#pragma once

#include <cstdint>

#include "renderer/gl/api/opengl.h"

// Projected-light draws gathered into one indirect multi-draw.

/// One indirect draw of indexes, as the driver reads it: 20 bytes.
struct GLxIndirectCommand {
    uint32_t count = 0;
    uint32_t instances = 1;
    uint32_t firstIndex = 0;
    int32_t baseVertex = 0;
    uint32_t baseInstance = 0;
};
static_assert(sizeof(GLxIndirectCommand) == 20);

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

/// The slot that it took; a full ring starts again at slot 0.
int GLX_DlightRingCommand(const GLxIndirectCommand& command);
/// True when the batch was drawn without a GL error.
bool GLX_DlightSubmitMultiDraw(const GLxDlightMdiBatch& batch);

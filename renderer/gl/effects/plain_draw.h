#pragma once

#include <cstdint>

#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

/// Drawing from memory with neither programs nor textures. The colour is white before and after.
class ScopedPlainDraw : GlScope {
public:
    explicit ScopedPlainDraw(uint32_t stateBits, uint32_t arrays = kNoArrays) {
        RB_DisableARBPrograms();
        RB_UnbindWorldBuffers();
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, arrays);
        GL_SelectTexture(0);
        GL_State(stateBits);
        GL_Color(kColorWhite);
        gl.Disable(GL_TEXTURE_2D);
    }

    ~ScopedPlainDraw() {
        gl.Enable(GL_TEXTURE_2D);
        GL_Color(kColorWhite);
    }
};

/// Drawing that changes no colour.
class ScopedInvisible : GlScope {
public:
    ScopedInvisible() { GL_SetColorMask(kNoChannels); }
    ~ScopedInvisible() { GL_SetColorMask(earlier_); }

private:
    ColorMask earlier_ = GL_GetColorMask();
};

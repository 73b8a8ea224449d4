#pragma once

#include <utility>

#include "renderer/gl/api/opengl.h"
#include "renderer/gl/state/state_cache.h"

/// Owns the name of an OpenGL object. One that outlives its context is left to the driver, which has dropped it.
template <auto Generate, auto Delete>
class GlObject {
public:
    GlObject() = default;
    GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept {
        std::swap(name_, other.name_);
        return *this;
    }
    ~GlObject() { Reset(); }

    /// Replaces the object by a new one.
    GLuint Create() {
        Reset();
        (gl.*Generate)(1, &name_);
        return name_;
    }

    void Reset() {
        if (name_ && gl.*Delete) {
            if constexpr (Delete == &GlFunctions::DeleteTextures) GL_ForgetTextureName(name_);
            (gl.*Delete)(1, &name_);
        }
        name_ = 0;
    }

    /// 0 when there is none.
    operator GLuint() const { return name_; }

private:
    GLuint name_ = 0;
};

using GlTexture = GlObject<&GlFunctions::GenTextures, &GlFunctions::DeleteTextures>;
using GlBuffer = GlObject<&GlFunctions::GenBuffersARB, &GlFunctions::DeleteBuffersARB>;
using GlProgram = GlObject<&GlFunctions::GenProgramsARB, &GlFunctions::DeleteProgramsARB>;
using GlFramebuffer = GlObject<&GlFunctions::GenFramebuffers, &GlFunctions::DeleteFramebuffers>;
using GlRenderbuffer = GlObject<&GlFunctions::GenRenderbuffers, &GlFunctions::DeleteRenderbuffers>;

#pragma once

#include "base/math/color.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/math/rectangle.h"
#include "renderer/gl/api/opengl.h"

// Uncached state in the renderer's own types, and changes of it that end with a scope.

inline void GL_Color(const Color& color) { gl.Color4f(color.r, color.g, color.b, color.a); }
inline void GL_Viewport(const PixelRect& area) { gl.Viewport(area.x, area.y, area.width, area.height); }
inline void GL_Scissor(const PixelRect& area) { gl.Scissor(area.x, area.y, area.width, area.height); }

inline void GL_ViewportAndScissor(const PixelRect& area) {
    GL_Viewport(area);
    GL_Scissor(area);
}

/// The matrix mode is that of the model-view matrix everywhere but inside these.
inline void GL_LoadModelView(const Matrix4& matrix) { gl.LoadMatrixf(matrix.data()); }

inline void GL_LoadProjection(const Matrix4& matrix) {
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadMatrixf(matrix.data());
    gl.MatrixMode(GL_MODELVIEW);
}

struct [[nodiscard]] GlScope {
    GlScope() = default;
    GlScope(const GlScope&) = delete;
    GlScope& operator=(const GlScope&) = delete;
};

/// Brings both matrices back.
struct ScopedMatrices : GlScope {
    ScopedMatrices() { OnBoth(gl.PushMatrix); }
    ~ScopedMatrices() { OnBoth(gl.PopMatrix); }

private:
    static void OnBoth(decltype(gl.PushMatrix) operation) {
        gl.MatrixMode(GL_PROJECTION);
        operation();
        gl.MatrixMode(GL_MODELVIEW);
        operation();
    }
};

/// Turns texturing off on the selected unit.
struct ScopedUntextured : GlScope {
    ScopedUntextured() { gl.Disable(GL_TEXTURE_2D); }
    ~ScopedUntextured() { gl.Enable(GL_TEXTURE_2D); }
};

/// Turns on something that is otherwise off.
class ScopedEnable : GlScope {
public:
    explicit ScopedEnable(GLenum capability, bool wanted = true) : capability_(wanted ? capability : GL_NONE) {
        if (capability_) gl.Enable(capability_);
    }
    ~ScopedEnable() {
        if (capability_) gl.Disable(capability_);
    }

private:
    GLenum capability_;
};

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/compiler.h"
#include "base/math/vec4.h"
#include "renderer/glx/core/driver.h"

// Writing, building and using GLSL programs.

/// A shader's source, put together in a buffer of the caller's. What does not fit is cut, and that is remembered.
class GlslText {
public:
    explicit GlslText(std::span<char> buffer) : buffer_(buffer) { buffer_[0] = '\0'; }

    void Append(std::string_view text);
    void AppendFormat(const char* format, ...) ZARN_PRINTF(2, 3);
    /// "#define <prefix><name> <value>"
    void Define(const char* prefix, const char* name, unsigned value);
    void Define(const char* name, unsigned value) { Define("", name, value); }

    bool Fits() const { return fits_; }
    const char* Text() const { return buffer_.data(); }
    std::string_view View() const { return {buffer_.data(), length_}; }

private:
    std::span<char> buffer_;
    size_t length_ = 0;
    bool fits_ = true;
};

enum class GlslFailure { kNone, kNoShaderObject, kVertexCompile, kFragmentCompile, kNoProgramObject, kLink };

/// A linked program, or why there is none. Nothing is left to delete after a failure.
struct GlslBuild {
    GLuint program = 0;
    GlslFailure failure = GlslFailure::kNone;
    std::string log;               ///< The driver's words on a failure.
    const char* source = nullptr;  ///< The text that did not compile.

    bool CompileFailed() const { return source != nullptr; }
    const char* StageName() const { return failure == GlslFailure::kVertexCompile ? "vertex" : "fragment"; }
};

/// Needs `glx.HasGlsl()`. The shader objects go with the program.
GlslBuild GLX_BuildProgram(const char* vertexSource, const char* fragmentSource);
/// As warnings: the log if there is one, and on request the text that did not compile.
void GLX_PrintShaderLog(const GlslBuild& build, bool withSource);
/// Leaves it first if it is in use. Accepts 0.
void GLX_DeleteProgram(GLuint& program);

/// Every glUseProgram goes through here. False when that program was in use already.
bool GLX_UseProgram(GLuint program);
GLuint GLX_CurrentProgram();

/// Gives the samplers units 0, 1 and so on, for good. Those that the program lacks are passed over.
void GLX_AssignSamplers(GLuint program, std::initializer_list<const char*> names);
/// For an array, pass the bare name. -1 when the program lacks it.
GLint GLX_UniformLocation(GLuint program, const char* name);
/// Of the program in use. False for location -1.
bool GLX_SetUniform(GLint location, std::span<const Vec4> values);
inline bool GLX_SetUniform(GLint location, const Vec4& value) { return GLX_SetUniform(location, {&value, 1}); }

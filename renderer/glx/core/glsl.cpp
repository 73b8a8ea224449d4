/*
 * Builds GLSL programs and tracks which one is in use. A build compiles the vertex stage, then the
 * fragment stage, then links; the first failure stops it and is recorded in the GlslBuild, with
 * the objects made so far deleted. Program changes pass through one cached name, which lets
 * repeated requests skip the driver and which deletion must keep right.
 */
#include "renderer/glx/core/glsl.h"

#include <algorithm>

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"

namespace {

// Mirrors the driver's state, so a direct glUseProgram elsewhere would make GLX_UseProgram skip a
// change that is needed.
GLuint currentProgram = 0;

std::string ReadLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    GLint size = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &size);
    // The reported length counts the terminator, so 1 means an empty log.
    if (size < 2) return {};
    std::string log(size, '\0');
    getLog(object, size, nullptr, log.data());
    log.resize(B_FieldText(log).size());
    return log;
}

/// 0 after a failure, which is noted in `build`.
GLuint Compile(GLenum type, const char* source, GlslBuild& build) {
    const GLuint shader = glx.CreateShader(type);
    if (!shader) {
        build.failure = GlslFailure::kNoShaderObject;
        return 0;
    }
    glx.ShaderSource(shader, 1, &source, nullptr);
    glx.CompileShader(shader);
    GLint compiled = GL_FALSE;
    glx.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;

    build.failure = type == GL_VERTEX_SHADER ? GlslFailure::kVertexCompile : GlslFailure::kFragmentCompile;
    build.log = ReadLog(shader, glx.GetShaderiv, glx.GetShaderInfoLog);
    // Only the pointer is kept, so the caller's text must live as long as the build is read.
    // CompileFailed() relies on this being set for compile failures alone.
    build.source = source;
    glx.DeleteShader(shader);
    return 0;
}

void Link(GLuint vertexShader, GLuint fragmentShader, GlslBuild& build) {
    build.program = glx.CreateProgram();
    if (!build.program) {
        build.failure = GlslFailure::kNoProgramObject;
        return;
    }
    glx.AttachShader(build.program, vertexShader);
    glx.AttachShader(build.program, fragmentShader);
    glx.LinkProgram(build.program);
    GLint linked = GL_FALSE;
    glx.GetProgramiv(build.program, GL_LINK_STATUS, &linked);
    if (linked) return;

    build.failure = GlslFailure::kLink;
    build.log = ReadLog(build.program, glx.GetProgramiv, glx.GetProgramInfoLog);
    // The log has to be read first, as this deletes the program and sets `build.program` to 0.
    GLX_DeleteProgram(build.program);
}

/// Line by line: the console would cut a long text.
void WarnAtLength(std::string_view text) {
    while (!text.empty()) {
        const std::string_view line = B_TakeUntil(text, '\n');
        R_Warn("%.*s\n", ZARN_VIEW_ARGS(line));
    }
}

}  // namespace

void GlslText::Append(std::string_view text) {
    // One byte is held back for the terminator: with 8 bytes and 6 used, appending "xyz" takes
    // only "x" and clears `fits_`.
    const size_t taken = text.copy(&buffer_[length_], buffer_.size() - length_ - 1);
    length_ += taken;
    buffer_[length_] = '\0';
    if (taken < text.size()) fits_ = false;
}

void GlslText::AppendFormat(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    length_ += B_FormatArgs(buffer_.subspan(length_), format, arguments);
    va_end(arguments);
    if (length_ < buffer_.size()) return;
    // After a cut, the length goes back to the last byte, which holds the terminator.
    length_ = buffer_.size() - 1;
    fits_ = false;
}

void GlslText::Define(const char* prefix, const char* name, unsigned value) {
    AppendFormat("#define %s%s %u\n", prefix, name, value);
}

GlslBuild GLX_BuildProgram(const char* vertexSource, const char* fragmentSource) {
    GlslBuild build;
    const GLuint vertexShader = Compile(GL_VERTEX_SHADER, vertexSource, build);
    if (!vertexShader) return build;
    if (const GLuint fragmentShader = Compile(GL_FRAGMENT_SHADER, fragmentSource, build)) {
        Link(vertexShader, fragmentShader, build);
        glx.DeleteShader(fragmentShader);
    }
    // Runs after a fragment failure too. A shader attached to a program is only marked here and
    // lives until the program goes.
    glx.DeleteShader(vertexShader);
    return build;
}

void GLX_PrintShaderLog(const GlslBuild& build, bool withSource) {
    WarnAtLength(build.log);
    if (withSource) WarnAtLength(B_TextOrEmpty(build.source));
}

void GLX_DeleteProgram(GLuint& program) {
    if (!program) return;
    // Otherwise the cache would keep a dead name, and a new program given the same number would
    // never be bound.
    if (program == currentProgram) GLX_UseProgram(0);
    glx.DeleteProgram(program);
    program = 0;
}

bool GLX_UseProgram(GLuint program) {
    if (program == currentProgram) return false;
    glx.UseProgram(program);
    currentProgram = program;
    return true;
}

GLuint GLX_CurrentProgram() { return currentProgram; }

void GLX_AssignSamplers(GLuint program, std::initializer_list<const char*> names) {
    const ScopeExit restore([earlier = currentProgram] { GLX_UseProgram(earlier); });
    // glUniform1i acts on the program in use, so this one is bound for the loop and the earlier
    // one restored on leaving.
    GLX_UseProgram(program);
    GLint unit = 0;
    for (const char* name : names) {
        if (const GLint location = glx.GetUniformLocation(program, name); location >= 0) glx.Uniform1i(location, unit);
        // Counts missing samplers too, so units follow the list: if the second of three is absent,
        // the third still gets unit 2.
        ++unit;
    }
}

GLint GLX_UniformLocation(GLuint program, const char* name) {
    const GLint location = glx.GetUniformLocation(program, name);
    // Some drivers list an array only under its first element.
    return location >= 0 ? location : glx.GetUniformLocation(program, B_FormatTemp("%s[0]", name));
}

bool GLX_SetUniform(GLint location, std::span<const Vec4> values) {
    if (location < 0) return false;
    // `values` must hold at least one element, since front() is taken.
    glx.Uniform4fv(location, static_cast<GLsizei>(values.size()), values.front().data());
    return true;
}

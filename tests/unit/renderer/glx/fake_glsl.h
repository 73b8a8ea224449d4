/*
 * Provides shader and program entry points that succeed without doing anything, apart from
 * counting a few calls. Building a FakeGlsl installs them into glx and destroying it empties the
 * table, so the object must live as long as the code under test uses programs. The state is static
 * because GL takes plain function pointers.
 */
#pragma once

#include "renderer/glx/core/driver.h"

// A driver that compiles and links every program, for tests of what GLx does around its programs.
struct FakeGlsl {
    // Shared by shaders and programs and not reset between instances, so names are never 0 and do
    // not repeat from one test to the next.
    static inline GLuint nextName = 0;
    static inline int useCalls = 0;
    static inline int deletedPrograms = 0;
    static inline bool linkFails = false;
    static inline int vectorUploads = 0;
    static inline int scalarUploads = 0;

    static GLuint APIENTRY CreateShader(GLenum) { return ++nextName; }
    static GLuint APIENTRY CreateProgram() { return ++nextName; }
    static void APIENTRY ShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) {}
    static void APIENTRY Ignore(GLuint) {}
    static void APIENTRY Attach(GLuint, GLuint) {}
    static void APIENTRY ShaderStatus(GLuint, GLenum name, GLint* value) {
        *value = name == GL_INFO_LOG_LENGTH ? 0 : 1;
    }
    // Reports an empty log and, for anything else, success unless linkFails is set.
    static void APIENTRY ProgramStatus(GLuint, GLenum name, GLint* value) {
        *value = name == GL_INFO_LOG_LENGTH ? 0 : !linkFails;
    }
    static void APIENTRY Log(GLuint, GLsizei, GLsizei*, GLchar*) {}
    static void APIENTRY Use(GLuint) { ++useCalls; }
    // 0 is a valid location; -1 would mean that the uniform does not exist.
    static GLint APIENTRY Location(GLuint, const GLchar*) { return 0; }
    static void APIENTRY Uniform1i(GLint, GLint) {}
    static void APIENTRY Uniform1f(GLint, GLfloat) { ++scalarUploads; }
    // Counts vectors, not calls: one upload of 4 vectors adds 4.
    static void APIENTRY Uniform4fv(GLint, GLsizei count, const GLfloat*) { vectorUploads += count; }
    static void APIENTRY BindRange(GLenum, GLuint, GLuint, GLintptr, GLsizeiptr) {}
    static void APIENTRY DeleteProgram(GLuint) { ++deletedPrograms; }

    FakeGlsl() {
        useCalls = deletedPrograms = vectorUploads = scalarUploads = 0;
        // A test that wants failing links has to set this after construction.
        linkFails = false;
        // Clears the whole table, so buffer fakes have to be installed after this object, and
        // without clearing again.
        glx = {};
        glx.CreateShader = CreateShader;
        glx.ShaderSource = ShaderSource;
        glx.CompileShader = Ignore;
        glx.GetShaderiv = ShaderStatus;
        glx.GetShaderInfoLog = Log;
        glx.CreateProgram = CreateProgram;
        glx.AttachShader = Attach;
        glx.LinkProgram = Ignore;
        glx.GetProgramiv = ProgramStatus;
        glx.GetProgramInfoLog = Log;
        glx.UseProgram = Use;
        glx.GetUniformLocation = Location;
        glx.Uniform1i = Uniform1i;
        glx.Uniform1f = Uniform1f;
        glx.Uniform4fv = Uniform4fv;
        glx.BindBufferRange = BindRange;
        glx.DeleteProgram = DeleteProgram;
        glx.DeleteShader = Ignore;
    }
    // A copy would empty glx when destroyed, while the first object is still in use.
    FakeGlsl(const FakeGlsl&) = delete;
    FakeGlsl& operator=(const FakeGlsl&) = delete;
    ~FakeGlsl() { glx = {}; }
};

/*
 * Names OpenGL numbers for messages, picks the format and type to pair with an internal format
 * when a texture is made without data, and reports or empties the driver's error queue. The choice
 * goes from a few fixed answers to a question put to the driver, with a plain RGBA pair to fall
 * back on. The driver's answers are judged by its error state, which the error functions share.
 */
#include "renderer/gl/api/enums.h"

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"

namespace {

struct NamedEnum {
    GLenum value;
    const char* name;
};

// clang-format off
#define NAMED(value) {value, #value}
constexpr NamedEnum kNames[] = {
    NAMED(GL_NO_ERROR), NAMED(GL_INVALID_ENUM), NAMED(GL_INVALID_VALUE), NAMED(GL_INVALID_OPERATION),
    NAMED(GL_STACK_OVERFLOW), NAMED(GL_STACK_UNDERFLOW), NAMED(GL_OUT_OF_MEMORY),

    NAMED(GL_BYTE), NAMED(GL_UNSIGNED_BYTE), NAMED(GL_SHORT), NAMED(GL_UNSIGNED_SHORT), NAMED(GL_INT),
    NAMED(GL_UNSIGNED_INT), NAMED(GL_FLOAT), NAMED(GL_DOUBLE), NAMED(GL_HALF_FLOAT), NAMED(GL_UNSIGNED_NORMALIZED),
    NAMED(GL_UNSIGNED_SHORT_4_4_4_4), NAMED(GL_UNSIGNED_INT_8_8_8_8), NAMED(GL_UNSIGNED_INT_10_10_10_2),
    NAMED(GL_UNSIGNED_SHORT_4_4_4_4_REV), NAMED(GL_UNSIGNED_INT_8_8_8_8_REV), NAMED(GL_UNSIGNED_INT_2_10_10_10_REV),

    NAMED(GL_RGB), NAMED(GL_RGBA), NAMED(GL_BGR), NAMED(GL_BGRA), NAMED(GL_RG), NAMED(GL_RGBA4), NAMED(GL_RGBA8),
    NAMED(GL_RGB10_A2), NAMED(GL_RGBA12), NAMED(GL_RGBA16), NAMED(GL_RG16F), NAMED(GL_RGBA16F), NAMED(GL_RGB16F),
    NAMED(GL_R11F_G11F_B10F), NAMED(GL_SRGB), NAMED(GL_SRGB8), NAMED(GL_SRGB_ALPHA), NAMED(GL_SRGB8_ALPHA8),

    NAMED(GL_FRAMEBUFFER_COMPLETE), NAMED(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT), NAMED(GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER),
    NAMED(GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER), NAMED(GL_FRAMEBUFFER_UNSUPPORTED),
};
#undef NAMED
// clang-format on

constexpr size_t kNumberTexts = 8;
// In the form of `glCaps.version`, so this is OpenGL 4.3, where the image format and type became
// part of the query.
constexpr int kFormatQueryVersion = 43;
/// A lost context reports its error for ever.
constexpr int kMaxPendingErrors = 16;

/// 0 when the driver cannot say.
GLenum AskAboutFormat(GLenum internalFormat, GLenum question) {
    GLint answer = 0;
    gl.GetInternalformativ(GL_TEXTURE_2D, internalFormat, question, 1, &answer);
    // Reading the error also takes it off the queue. An error that was pending before the question
    // turns the answer into 0 too.
    return gl.GetError() == GL_NO_ERROR ? static_cast<GLenum>(answer) : 0;
}

}  // namespace

const char* GL_EnumName(GLenum value) {
    for (const NamedEnum& entry : kNames) {
        if (entry.value == value) return entry.name;
    }
    static char texts[kNumberTexts][32];
    static size_t next;
    // The remainder picks one of eight buffers in turn, so the ninth unnamed value overwrites the
    // text of the first. The value 5 reads "0x0005".
    auto& text = texts[next++ % kNumberTexts];
    B_Format(text, "0x%04x", value);
    return text;
}

PixelFormat GL_PixelFormatForInternalFormat(GLenum internalFormat) {
    switch (internalFormat) {
        case GL_RG16F: return {GL_RG, GL_HALF_FLOAT};
        case GL_RGBA16F: return {GL_RGBA, GL_HALF_FLOAT};
        case GL_RGB16F:
        case GL_R11F_G11F_B10F: return {GL_RGB, GL_HALF_FLOAT};
    }
    const bool deep = internalFormat == GL_RGBA12 || internalFormat == GL_RGBA16;
    const PixelFormat usual = {GL_RGBA, static_cast<GLenum>(deep ? GL_UNSIGNED_SHORT : GL_UNSIGNED_BYTE)};
    // The pointer is tested by itself because it may be null even where the framebuffer functions
    // are present.
    if (!gl.GetInternalformativ || glCaps.version < kFormatQueryVersion) return usual;

    const GLenum format = AskAboutFormat(internalFormat, GL_TEXTURE_IMAGE_FORMAT);
    const GLenum type = AskAboutFormat(internalFormat, GL_TEXTURE_IMAGE_TYPE);
    if (!format || !type) return usual;
    // GL_UNSIGNED_NORMALIZED tells how components are read and is no type for pixel data. The
    // usual type stands in: unsigned short for GL_RGBA16, unsigned byte for GL_RGBA8.
    return {format, type == GL_UNSIGNED_NORMALIZED ? usual.type : type};
}

void GL_CheckErrors() {
    const GLenum error = gl.GetError();
    // The error has been taken off the queue by now, even when the cvar has it ignored.
    if (error == GL_NO_ERROR || r_ignoreGLErrors->integer) return;
    // The codes of this range follow one another and are in the table. One outside it is printed
    // in decimal: 0x0506 comes out as 1286.
    const bool named = error >= GL_INVALID_ENUM && error <= GL_OUT_OF_MEMORY;
    R_Fatal("GL_CheckErrors: %s", named ? GL_EnumName(error) : B_FormatTemp("%i", static_cast<int>(error)));
}

void GL_DrainErrors() {
    for (int i = 0; i < kMaxPendingErrors && gl.GetError() != GL_NO_ERROR; ++i) continue;
}

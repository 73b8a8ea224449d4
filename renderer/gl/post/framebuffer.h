#pragma once

#include <span>

#include "renderer/common/math/rectangle.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/api/objects.h"

/// A framebuffer with the storage that it owns. Textures can be sampled; renderbuffers are multisampled.
struct FramebufferRecord {
    GlFramebuffer framebuffer;
    GlTexture color;
    GlRenderbuffer colorSamples;
    GlRenderbuffer depthSamples;
    int width = 0, height = 0;  ///< 0 until it is complete.
    GLenum internalFormat = GL_NONE;

    explicit operator bool() const { return framebuffer != 0; }
    PixelRect Area() const { return {0, 0, width, height}; }
};

/// Every glBindFramebuffer goes through here. `target` is GL_FRAMEBUFFER or one of its two halves; 0 is the window.
void FBO_BindTarget(GLenum target, GLuint framebuffer);
/// Whether the driver converts what is drawn to sRGB now: asked of the driver, false where it cannot be switched.
bool FBO_SrgbConversionOn();

/// `depthTexture` is borrowed, and may be 0. Both creations leave the window bound, and the record empty on failure.
bool FBO_CreateRecord(FramebufferRecord& record, int width, int height, GLuint depthTexture, GLenum internalFormat);
/// Takes the first format that works.
bool FBO_CreateWithFormats(FramebufferRecord& record, int width, int height, GLuint depthTexture,
                           std::span<const GLenum> internalFormats);
/// With as many of the samples that r_ext_multisample asks for as the driver gives.
bool R_CreateMultisampleFramebuffer(FramebufferRecord& record, int width, int height, GLenum internalFormat);
/// Leaves the window bound, unless the record was empty.
void FBO_Delete(FramebufferRecord& record);

/// With a stencil if the window has one.
GlTexture R_CreateDepthTexture(int width, int height);

/// These two ignore the scissor. The first leaves both framebuffers bound.
void FBO_Blit(GLuint from, const PixelRect& fromArea, GLuint to, const PixelRect& toArea, GLenum filter,
              GLbitfield buffers = GL_COLOR_BUFFER_BIT);
void FBO_ClearToBlack(bool withDepth);

inline void FBO_Blit(const FramebufferRecord& from, const FramebufferRecord& to, GLenum filter,
                     GLbitfield buffers = GL_COLOR_BUFFER_BIT) {
    FBO_Blit(from.framebuffer, from.Area(), to.framebuffer, to.Area(), filter, buffers);
}

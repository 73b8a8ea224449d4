/*
 * Creates, clears, copies and deletes framebuffers together with their storage, behind a cache of
 * the current bindings. Creation follows one path: delete the old record, make and attach the
 * storage, check completeness, fill in the size, clear, then bind the window again. A failure
 * empties the record. The multisampled form repeats that path with fewer samples until the driver
 * accepts. Binds go through FBO_BindTarget, because one made past it would leave the cache wrong
 * and a later bind could be skipped.
 */
#include "renderer/gl/post/framebuffer.h"

#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/timing/post_counters.h"

namespace {

/// A binding that is not known.
constexpr GLint kUnknownBinding = -1;
/// Reads of glGetError before a storage call that may fail, so that its own error can be told apart.
constexpr int kMaxDrainedErrors = 16;
constexpr int kMinSamples = 2;
constexpr int kMaxSamples = 64;
/// From here up the next attempt halves the samples, to a power of two.
constexpr int kLastStepOfTwo = 8;
constexpr int kLastStepToEight = 16;
constexpr int kDepthUnit = 1;

// The names start as unknown and not as 0, because 0 is the window: its first bind would be taken
// as done already and skipped.
struct Bindings {
    GLint draw = kUnknownBinding;
    GLint read = kUnknownBinding;
    bool srgbKnownOff = false;
} bindings;

bool HasStencil() { return display.config.stencilBits > 0; }

struct DepthFormat {
    GLenum internalFormat, format, type, attachment;
};

// The attachment point has to suit the internal format, so the four values are picked together.
// Depth textures and the framebuffers that attach them both ask with HasStencil(), which keeps the
// two in agreement.
DepthFormat DepthFormatFor(bool stencil) {
    if (stencil) return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_DEPTH_STENCIL_ATTACHMENT};
    return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_ATTACHMENT};
}

/// A framebuffer must not convert what is drawn into it: the last pass does that itself.
void KeepSrgbConversionOff() {
    // Once the conversion is off, the flag spares the driver call on later binds.
    if (!glCaps.srgbFramebufferControl || bindings.srgbKnownOff) return;
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    bindings.srgbKnownOff = true;
}

void DrainErrors() {
    // The loop is bounded because glGetError may go on reporting errors when there is no usable
    // context.
    for (int read = 0; read < kMaxDrainedErrors && gl.GetError() != GL_NO_ERROR; ++read) {
    }
}

void SetSampling(GLint filter, GLint wrap) {
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Clears and blits obey the scissor, so it is off while they run. The destructor enables the test
// instead of restoring what it found: the code here counts on it being on at other times.
class ScopedNoScissor {
public:
    ScopedNoScissor() { gl.Disable(GL_SCISSOR_TEST); }
    ~ScopedNoScissor() { gl.Enable(GL_SCISSOR_TEST); }
    ScopedNoScissor(const ScopedNoScissor&) = delete;
    ScopedNoScissor& operator=(const ScopedNoScissor&) = delete;
};

/// The next sample count to try after `samples` failed; below 2 when there is none.
int FewerSamples(int samples) {
    // From 64 the steps are 32, 16, 8, 6, 4, 2 and then 0, which ends the caller's loop.
    if (samples < kMinSamples + 1) return 0;
    if (samples <= kLastStepOfTwo) return samples - 2;
    if (samples <= kLastStepToEight) return kLastStepOfTwo;
    // Finds the largest power of two below `samples`: 48 gives 32, and 32 gives 16 because the
    // comparison is strict.
    int fewer = kLastStepToEight;
    while (fewer * 2 < samples) fewer *= 2;
    return fewer;
}

bool CreateSamples(FramebufferRecord& record, int width, int height, int samples, GLenum internalFormat) {
    // Deleting comes first, since it resets the whole record, the format included.
    FBO_Delete(record);
    record.internalFormat = internalFormat;
    FBO_BindTarget(GL_FRAMEBUFFER, record.framebuffer.Create());

    const DepthFormat depth = DepthFormatFor(HasStencil());
    const struct {
        GlRenderbuffer& buffer;
        GLenum format, attachment;
    } storages[] = {{record.colorSamples, internalFormat, GL_COLOR_ATTACHMENT0},
                    {record.depthSamples, depth.internalFormat, depth.attachment}};
    // Colour and depth get the same size and sample count, or the framebuffer would not be
    // complete.
    for (const auto& storage : storages) {
        gl.BindRenderbuffer(GL_RENDERBUFFER, storage.buffer.Create());
        DrainErrors();
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, storage.format, width, height);
        if (gl.GetError() != GL_NO_ERROR) {
            gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
            // The renderbuffer that failed is already in the record, so it is released along with
            // the rest.
            FBO_Delete(record);
            return false;
        }
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, storage.attachment, GL_RENDERBUFFER, storage.buffer);
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);

    if (const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        R_Warn("Failed to create MS FBO (status %s, error %s)\n", GL_EnumName(status), GL_EnumName(gl.GetError()));
        FBO_Delete(record);
        return false;
    }
    record.width = width;
    record.height = height;
    // New storage has undefined contents, so it is cleared while it is still bound.
    FBO_ClearToBlack(true);
    FBO_BindTarget(GL_FRAMEBUFFER, 0);
    return true;
}

/// What r_ext_multisample asks for, as far as the driver goes; 0 for none.
int RequestedSamples() {
    const int asked = r_ext_multisample->integer;
    if (asked <= 0) return 0;
    // Rounds down to an even count within the range: 5 gives 4, 1 is raised to 2 and 100 is cut to
    // 64.
    int samples = std::clamp(asked, kMinSamples, kMaxSamples) & ~1;
    DrainErrors();
    GLint limit = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &limit);
    // A limit that cannot be read, or is below 2, is ignored, and the attempts at creation find
    // out what works. A limit of 7 gives 6.
    if (gl.GetError() == GL_NO_ERROR && limit > 1 && limit < samples) samples = limit & ~1;
    return samples;
}

}  // namespace

void FBO_BindTarget(GLenum target, GLuint framebuffer) {
    const auto name = static_cast<GLint>(framebuffer);
    const bool draw = target != GL_READ_FRAMEBUFFER;
    const bool read = target != GL_DRAW_FRAMEBUFFER;
    // GL_FRAMEBUFFER stands for both halves, so that bind is skipped only if both match already.
    if ((!draw || bindings.draw == name) && (!read || bindings.read == name)) return;
    gl.BindFramebuffer(target, framebuffer);
    if (draw) bindings.draw = name;
    if (read) bindings.read = name;
    GLX_CountPostBind();
    KeepSrgbConversionOff();
}

bool FBO_SrgbConversionOn() {
    if (!glCaps.srgbFramebufferControl) return false;
    GLboolean on = GL_FALSE;
    // The driver is asked because the cached flag knows only of the disable made in this file.
    gl.GetBooleanv(GL_FRAMEBUFFER_SRGB, &on);
    return on == GL_TRUE;
}

bool FBO_CreateRecord(FramebufferRecord& record, int width, int height, GLuint depthTexture, GLenum internalFormat) {
    FBO_Delete(record);
    record.internalFormat = internalFormat;
    const PixelFormat pixels = GL_PixelFormatForInternalFormat(internalFormat);
    GL_BindTextureName(record.color.Create());
    SetSampling(GL_LINEAR, glCaps.clampMode);
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, pixels.format, pixels.type,
                  nullptr);

    FBO_BindTarget(GL_FRAMEBUFFER, record.framebuffer.Create());
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record.color, 0);
    if (depthTexture) {
        // The texture must have been made with the same stencil choice, or its format would not
        // suit this attachment.
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, DepthFormatFor(HasStencil()).attachment, GL_TEXTURE_2D, depthTexture,
                                0);
    }
    GL_BindTextureName(0);

    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        R_Print("Failed to create %s (%s:%s) FBO (status %s, error %s)\n", GL_EnumName(internalFormat),
                GL_EnumName(pixels.format), GL_EnumName(pixels.type), GL_EnumName(status), GL_EnumName(gl.GetError()));
        FBO_Delete(record);
        return false;
    }
    record.width = width;
    record.height = height;
    // This also wipes what a borrowed depth texture held.
    FBO_ClearToBlack(depthTexture != 0);
    FBO_BindTarget(GL_FRAMEBUFFER, 0);
    return true;
}

bool FBO_CreateWithFormats(FramebufferRecord& record, int width, int height, GLuint depthTexture,
                           std::span<const GLenum> internalFormats) {
    // A failed attempt empties the record, so the next format starts afresh. An empty list gives
    // false.
    for (const GLenum format : internalFormats) {
        if (FBO_CreateRecord(record, width, height, depthTexture, format)) return true;
    }
    return false;
}

bool R_CreateMultisampleFramebuffer(FramebufferRecord& record, int width, int height, GLenum internalFormat) {
    const int requested = RequestedSamples();
    if (requested < kMinSamples || !gl.RenderbufferStorageMultisample) return false;
    // A request for 16 tries 16, 8, 6, 4 and 2 in turn, and the first that works is kept.
    for (int samples = requested; samples >= kMinSamples; samples = FewerSamples(samples)) {
        if (CreateSamples(record, width, height, samples, internalFormat)) {
            if (samples == requested) {
                R_Print("...using %ix MSAA\n", samples);
            } else {
                R_Print("...using %ix MSAA (requested %ix)\n", samples, requested);
            }
            return true;
        }
        R_Print("...%ix MSAA is not available\n", samples);
    }
    return false;
}

// An empty record passes through without a bind, so the creation functions can call this
// unconditionally.
void FBO_Delete(FramebufferRecord& record) {
    // Names that are deleted while bound would leave the cached bindings wrong.
    if (record.framebuffer && gl.BindFramebuffer) FBO_BindTarget(GL_FRAMEBUFFER, 0);
    // A depth texture belongs to the chain, and stays.
    record = {};
}

GlTexture R_CreateDepthTexture(int width, int height) {
    const DepthFormat depth = DepthFormatFor(HasStencil());
    GlTexture texture;
    // The depth unit stays selected, with the new texture bound to it. A caller that goes on with
    // another unit has to select it.
    GL_SelectTexture(kDepthUnit);
    GL_BindTextureName(texture.Create());
    SetSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(depth.internalFormat), width, height, 0, depth.format,
                  depth.type, nullptr);
    return texture;
}

void FBO_Blit(GLuint from, const PixelRect& fromArea, GLuint to, const PixelRect& toArea, GLenum filter,
              GLbitfield buffers) {
    const ScopedNoScissor noScissor;
    FBO_BindTarget(GL_READ_FRAMEBUFFER, from);
    FBO_BindTarget(GL_DRAW_FRAMEBUFFER, to);
    // The call takes opposite corners and not sizes: an area at 10, 20 of 100 by 50 becomes 10,
    // 20, 110, 70. Depth or stencil in `buffers` demands GL_NEAREST.
    gl.BlitFramebuffer(fromArea.x, fromArea.y, fromArea.x + fromArea.width, fromArea.y + fromArea.height, toArea.x,
                       toArea.y, toArea.x + toArea.width, toArea.y + toArea.height, buffers, filter);
}

void FBO_ClearToBlack(bool withDepth) {
    const ScopedNoScissor noScissor;
    // glClear leaves depth untouched while the depth mask is off, so the mask is added to the
    // cached state. It stays on afterwards.
    if (withDepth) GL_State(GL_CachedState().stateBits | GLS_DEPTHMASK_TRUE);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | (withDepth ? GL_DEPTH_BUFFER_BIT : 0));
    GLX_CountPostClear();
}

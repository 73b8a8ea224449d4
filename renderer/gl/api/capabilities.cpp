#include "renderer/gl/api/capabilities.h"

#include <algorithm>
#include <string_view>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/state/state_cache.h"

namespace {

constexpr int kLargestTexture = 2048;
constexpr int kSrgbTextureVersion = 21;
constexpr int kSrgbFramebufferVersion = 30;
/// What Mesa's software rasteriser calls itself. Its anisotropic filter takes an unbounded number of samples where a
/// surface's plane passes within about a unit of the eye (a swimmer's eye at the paving, a view pressed to a wall):
/// one batch of six indexes took over 20 s to draw at anisotropy 8 and 6 ms without it. The light passes draw such a
/// batch again for every light, so the client froze for minutes. That filter counts as not working.
constexpr std::string_view kStallingAnisotropyRenderer = "llvmpipe";

char extensionText[32768];

/// Resolves the functions of one group, and remembers the first that is missing.
struct Resolver {
    template <typename Function>
    void operator()(Function& place, const char* name) {
        place = reinterpret_cast<Function>(services.LookupGLFunction(name));
        if (!place && !missing) missing = name;
    }

    const char* missing = nullptr;
};

#define RESOLVE(name) resolve(gl.name, "gl" #name);
/// The name of the group's first missing function, in which case none of them is kept; else null.
#define RESOLVE_GROUP(group)              \
    [] {                                  \
        const GlFunctions before = gl;    \
        Resolver resolve;                 \
        group(RESOLVE);                   \
        if (resolve.missing) gl = before; \
        return resolve.missing;           \
    }()

bool Has(const char* name) { return GL_ListHasExtension(extensionText, name); }

int Ask(GLenum question) {
    GLint answer = 0;
    gl.GetIntegerv(question, &answer);
    return answer;
}

const char* DriverText(GLenum which) { return reinterpret_cast<const char*>(gl.GetString(which)); }

/// Says whether the extension is used, and if not why.
bool Adopt(const char* name, bool present, bool allowed = true) {
    R_Print(!present ? "...%s not found\n" : allowed ? "...using %s\n" : "...ignoring %s\n", name);
    return present && allowed;
}

/// The same for an extension whose use is announced in other words.
bool Available(const char* name, bool present, bool allowed = true) {
    return (present && allowed) || Adopt(name, present, allowed);
}

bool Resolved(const char* missing, const char* group) {
    if (missing) R_Warn("Error resolving %s function '%s'\n", group, missing);
    return !missing;
}

void ReadDriverTexts(GlConfig& config) {
    const char* extensions = DriverText(GL_EXTENSIONS);
    if (!extensions) R_Fatal("OpenGL installation is broken. Please fix video drivers and/or restart your system");
    std::string_view name = B_TextOrEmpty(DriverText(GL_RENDERER));
    if (name.ends_with('\n')) name.remove_suffix(1);
    B_strncpyz(config.rendererText, name);
    B_strncpyz(config.vendorText, B_TextOrEmpty(DriverText(GL_VENDOR)));
    B_strncpyz(config.versionText, B_TextOrEmpty(DriverText(GL_VERSION)));
    B_strncpyz(config.extensionText, extensions);
    B_strncpyz(extensionText, extensions);
}

void DetectSrgb() {
    const bool textures = glCaps.version >= kSrgbTextureVersion || Has("GL_EXT_texture_sRGB");
    glCaps.srgbTextures = Available("GL_EXT_texture_sRGB", textures);
    if (textures) R_Print("...using sRGB texture formats\n");

    const bool control =
        glCaps.version >= kSrgbFramebufferVersion || Has("GL_ARB_framebuffer_sRGB") || Has("GL_EXT_framebuffer_sRGB");
    glCaps.srgbFramebufferControl = Available("GL_ARB_framebuffer_sRGB", control);
    if (control) R_Print("...using framebuffer sRGB state control\n");
}

void DetectTextureFeatures(GlConfig& config) {
    if (Adopt("GL_EXT_texture_edge_clamp", Has("GL_EXT_texture_edge_clamp") || Has("GL_SGIS_texture_edge_clamp"))) {
        glCaps.clampMode = GL_CLAMP_TO_EDGE;
    } else {
        R_Print("^3...Degraded texture support likely!\n");
    }

    constexpr const char* kDxt = "GL_EXT_texture_compression_s3tc";
    const bool compress = r_ext_compressed_textures->integer;
    if (Adopt(kDxt, Has("GL_ARB_texture_compression") && Has(kDxt), compress)) {
        config.textureCompression = kCompressionDxt;
    } else if (compress && Adopt("GL_S3_s3tc", Has("GL_S3_s3tc"))) {
        config.textureCompression = kCompressionS3;
    }

    config.textureEnvAdd =
        Adopt("GL_EXT_texture_env_add", Has("GL_EXT_texture_env_add"), r_ext_texture_env_add->integer);
    glCaps.borderClamp = Adopt("GL_ARB_texture_border_clamp", Has("GL_ARB_texture_border_clamp"));
}

void DetectMultitexture(GlConfig& config) {
    constexpr const char* kName = "GL_ARB_multitexture";
    if (!Available(kName, Has(kName), r_ext_multitexture->integer)) return;
    const int fixedUnits = Ask(GL_MAX_TEXTURE_UNITS_ARB);
    if (fixedUnits < 2) return R_Print("...not using %s, < 2 texture units\n", kName);
    if (RESOLVE_GROUP(ZARN_GL_MULTITEXTURE)) return;

    const int programUnits =
        std::min({Ask(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), Ask(GL_MAX_TEXTURE_IMAGE_UNITS_ARB), kMaxTextureUnits});
    // An old driver knows neither question.
    GL_DrainErrors();
    config.textureUnitCount = std::max(fixedUnits, programUnits);
    glCaps.multitexture = Adopt(kName, true);
}

void DetectLockedArrays() {
    constexpr const char* kName = "GL_EXT_compiled_vertex_array";
    glCaps.lockedArrays = Adopt(kName, Has(kName), r_ext_compiled_vertex_array->integer);
    if (glCaps.lockedArrays && RESOLVE_GROUP(ZARN_GL_LOCKED_ARRAYS)) R_Fatal("bad getprocaddress");
}

/// The driver's most anisotropy, or 0 where its filter is known to stall.
int TrustedAnisotropyLimit(std::string_view renderer) {
    if (renderer.find(kStallingAnisotropyRenderer) != std::string_view::npos) return 0;
    return Ask(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
}

void DetectAnisotropy(const GlConfig& config) {
    constexpr const char* kName = "GL_EXT_texture_filter_anisotropic";
    if (!Available(kName, Has(kName), r_ext_texture_filter_anisotropic->integer)) return;
    const int limit = TrustedAnisotropyLimit(config.rendererText);
    if (limit <= 0) return R_Print("...%s not properly supported!\n", kName);
    R_Print("...using %s (max: %i)\n", kName, limit);
    glCaps.anisotropy = std::clamp(r_ext_max_anisotropy->integer, 1, limit);
}

void DetectObjects() {
    glCaps.programs = Has("GL_ARB_vertex_program") && Has("GL_ARB_fragment_program") &&
                      Resolved(RESOLVE_GROUP(ZARN_GL_PROGRAMS), "ARB program");
    if (glCaps.programs) R_Print("...using ARB vertex/fragment programs\n");

    glCaps.buffers =
        Has("GL_ARB_vertex_buffer_object") && glCaps.multitexture && Resolved(RESOLVE_GROUP(ZARN_GL_BUFFERS), "VBO");
    if (glCaps.buffers) R_Print("...using ARB vertex buffer objects\n");

    glCaps.occlusionQueries = Available("GL_ARB_occlusion_query", Has("GL_ARB_occlusion_query")) &&
                              Resolved(RESOLVE_GROUP(ZARN_GL_QUERIES), "occlusion query");
    if (glCaps.occlusionQueries) R_Print("...using ARB occlusion queries\n");

    glCaps.framebuffers = Has("GL_EXT_framebuffer_object") && Has("GL_EXT_framebuffer_blit") &&
                          Resolved(RESOLVE_GROUP(ZARN_GL_FRAMEBUFFERS), "FBO");
    if (glCaps.framebuffers) {
        Resolver resolve;
        ZARN_GL_FRAMEBUFFER_EXTRAS(RESOLVE)
    }
}

}  // namespace

const char* GL_ExtensionText() { return extensionText; }

bool GL_ListHasExtension(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        if (B_SameTextNoCase(B_TakeUntil(list, ' '), name)) return true;
    }
    return false;
}

void R_ClearGLFunctions() {
    gl = {};
    glCaps = {};
}

void R_ResolveCoreFunctions() {
    R_ClearGLFunctions();
    if (const char* missing = RESOLVE_GROUP(ZARN_GL_CORE))
        R_Fatal("Error resolving core OpenGL function '%s'", missing);
}

void R_InitExtensions() {
    // A little over ten, so that 2.1 does not come out as 20.
    constexpr float kVersionScale = 10.001f;
    GlConfig& config = display.config;
    ReadDriverTexts(config);
    glCaps = {.version = B_FloatToInt(B_TextToFloat(config.versionText) * kVersionScale)};
    config.textureCompression = kCompressionNone;
    config.textureEnvAdd = false;
    config.textureUnitCount = 1;
    config.maxTextureSize = std::clamp(Ask(GL_MAX_TEXTURE_SIZE), 0, kLargestTexture);
    if (!r_allowExtensions->integer) return R_Print("*** IGNORING OPENGL EXTENSIONS ***\n");

    R_Print("Initializing OpenGL extensions\n");
    DetectSrgb();
    DetectTextureFeatures(config);
    DetectMultitexture(config);
    DetectLockedArrays();
    DetectAnisotropy(config);
    DetectObjects();
    if (r_dlightMode->integer && !glCaps.programs) {
        R_Print("...Per-pixel dynamic lights disabled. Missing ARB shader support\n");
    }
}

#include "renderer/gl/module/report.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"

namespace {

constexpr size_t kLongestPrint = 1023;
constexpr int kUsualTextureBits = 32;
constexpr const char* kOutputNames[kOutputKindCount] = {"sdr-srgb", "windows-scrgb", "hdr10-pq", "macos-edr",
                                                        "linux-experimental-hdr"};

const char* Enabled(bool on) { return on ? "enabled" : "disabled"; }

std::string_view NameOrUnknown(std::span<const char> field) { return field[0] ? B_FieldText(field) : "unknown"; }

void PrintExtensions() {
    R_DeveloperPrint("GL_EXTENSIONS: ");
    const std::string_view text = display.config.extensionText;
    for (size_t start = 0; start < text.size(); start += kLongestPrint) {
        R_DeveloperPrint("%.*s", ZARN_VIEW_ARGS(text.substr(start, kLongestPrint)));
    }
    R_Print("\n");
}

int ModeNumber() {
    if (!display.config.fullscreen) return services.GetCvarInteger("r_windowedMode");
    const char* text = services.GetCvarString("r_modeFullscreen");
    return *text ? B_TextToInt(text) : services.GetCvarInteger("r_mode");
}

void PrintMode() {
    const GlConfig& config = display.config;
    if (config.videoWidth != display.windowWidth || config.videoHeight != display.windowHeight) {
        R_Print("RENDER: %d x %d, ", config.videoWidth, config.videoHeight);
    }
    R_Print("MODE: %d, %d x %d %s hz:", ModeNumber(), display.windowWidth, display.windowHeight,
            config.fullscreen ? "fullscreen" : "windowed");
    config.displayFrequency ? R_Print("%d\n", config.displayFrequency) : R_Print("N/A\n");
}

void PrintDisplayOutput() {
    DisplayOutputInfo info{};
    if (services.QueryDisplayOutput) services.QueryDisplayOutput(&info);
    if (!info.valid) return;
    R_Print(
        "display output: native %s, HDR %s, headroom %.2f, SDR white %.0f nits, ICC %s/%i, driver %.*s, display %.*s\n",
        B_InRange(info.nativeKind, kOutputKindCount) ? kOutputNames[info.nativeKind] : "unknown",
        Enabled(info.hdrEnabled), info.headroom > 0 ? info.headroom : 1,
        info.sdrWhiteNits > 0 ? info.sdrWhiteNits : kDefaultSdrWhiteNits, Enabled(info.iccPresent), info.iccValue,
        ZARN_VIEW_ARGS(NameOrUnknown(info.driverName)), ZARN_VIEW_ARGS(NameOrUnknown(info.displayName)));
}

}  // namespace

void R_PrintGLInfo() {
    const GlConfig& config = display.config;
    R_Print("\nGL_VENDOR: %s\n", config.vendorText);
    R_Print("GL_RENDERER: %s\n", config.rendererText);
    R_Print("GL_VERSION: %s\n", config.versionText);
    PrintExtensions();
    R_Print("GL_MAX_TEXTURE_SIZE: %d\n", config.maxTextureSize);
    R_Print("GL_MAX_TEXTURE_UNITS_ARB: %d\n", config.textureUnitCount);
    R_Print("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)\n", config.colorBits, config.depthBits,
            config.stencilBits);
    PrintMode();
    PrintDisplayOutput();
    R_Print("multitexture: %s\n", Enabled(glCaps.multitexture));
    R_Print("compiled vertex arrays: %s\n", Enabled(glCaps.lockedArrays));
    R_Print("texenv add: %s\n", Enabled(config.textureEnvAdd));
    R_Print("compressed textures: %s\n", Enabled(config.textureCompression != kCompressionNone));
}

void R_PrintGammaInfo() {
    const GlConfig& config = display.config;
    R_Print("GAMMA: %s w/ %d overbright bits\n", config.deviceGamma ? "hardware" : "software", overbright.bits);
    R_Print("texturemode: %s\n", r_textureMode->text);
    R_Print("texture bits: %d\n", r_texturebits->integer ? r_texturebits->integer : kUsualTextureBits);
    R_Print("picmip: %d%s, filter: %d\n", r_picmip->integer, r_nomip->integer ? ", worldspawn only" : "",
            r_picmipFilter->integer);
    if (r_vertexLight->integer || config.hardwareKind == kHardwareVertexLightOnly) {
        R_Print("HACK: using vertex lightmap approximation\n");
    } else if (config.hardwareKind == kHardwareSmallTextures) {
        R_Print("HACK: ragePro approximations\n");
    } else if (config.hardwareKind == kHardwareNoDynamicLights) {
        R_Print("HACK: riva128 approximations\n");
    }
    if (r_finish->integer) R_Print("Forcing glFinish\n");
}

void R_GfxInfoCommand() {
    R_PrintGLInfo();
    R_PrintGammaInfo();
}

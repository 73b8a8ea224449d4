/*
 * Prints the renderer's state as console text, from the shared display configuration and the
 * current settings. Lines are often put together from several print calls, so a newline appears
 * only where a line is finished. R_PrintGammaInfo builds on R_PrintGammaAndTextureLines, which can
 * also be called alone.
 */
#include "renderer/common/engine/reports.h"

#include <string_view>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr size_t kLongestPrint = 1023;
constexpr int kUsualTextureBits = 32;
// Indexed by output kind, so the order here must follow the values of the kinds.
constexpr const char* kOutputNames[kOutputKindCount] = {"sdr-srgb", "windows-scrgb", "hdr10-pq", "macos-edr",
                                                        "linux-experimental-hdr"};

// Fullscreen and windowed modes come from different settings. In fullscreen, r_modeFullscreen wins
// when it has text, even the text "0"; only when it is empty does r_mode count.
int ModeNumber() {
    if (!display.config.fullscreen) return services.GetCvarInteger("r_windowedMode");
    const char* text = services.GetCvarString("r_modeFullscreen");
    return *text ? B_TextToInt(text) : services.GetCvarInteger("r_mode");
}

}  // namespace

const char* R_OutputKindName(int kind) { return kind >= 0 && kind < kOutputKindCount ? kOutputNames[kind] : "unknown"; }

void R_PrintExtensionText(const char* label) {
    R_DeveloperPrint("%s", label);
    const std::string_view text = display.config.extensionText;
    // The text is cut by length alone, so a name may be split between two prints. 2500 characters
    // go out as 1023, 1023 and 454; an empty text prints just the label.
    for (size_t start = 0; start < text.size(); start += kLongestPrint) {
        R_DeveloperPrint("%.*s", ZARN_VIEW_ARGS(text.substr(start, kLongestPrint)));
    }
}

void R_PrintModeLine() {
    const GlConfig& config = display.config;
    // The render size is worth a mention only when it differs from the window's. It ends without a
    // newline, so that the mode follows on the same line.
    if (config.videoWidth != display.windowWidth || config.videoHeight != display.windowHeight) {
        R_Print("RENDER: %d x %d, ", config.videoWidth, config.videoHeight);
    }
    R_Print("MODE: %d, %d x %d %s hz:", ModeNumber(), display.windowWidth, display.windowHeight,
            config.fullscreen ? "fullscreen" : "windowed");
    // A frequency of 0 means that none is known.
    config.displayFrequency ? R_Print("%d\n", config.displayFrequency) : R_Print("N/A\n");
}

void R_PrintGammaAndTextureLines() {
    R_Print("GAMMA: %s w/ %d overbright bits\n", display.config.deviceGamma ? "hardware" : "software", overbright.bits);
    R_Print("texturemode: %s\n", r_textureMode->text);
    // A setting of 0 leaves the choice open and is reported as 32.
    R_Print("texture bits: %d\n", r_texturebits->integer ? r_texturebits->integer : kUsualTextureBits);
    R_Print("picmip: %d%s, filter: %d\n", r_picmip->integer, r_nomip->integer ? ", worldspawn only" : "",
            r_picmipFilter->integer);
}

void R_PrintGammaInfo() {
    const GlConfig& config = display.config;
    R_PrintGammaAndTextureLines();
    // At most one approximation is reported, and the vertex light setting hides those of the
    // hardware.
    if (r_vertexLight->integer || config.hardwareKind == kHardwareVertexLightOnly) {
        R_Print("HACK: using vertex lightmap approximation\n");
    } else if (config.hardwareKind == kHardwareSmallTextures) {
        R_Print("HACK: ragePro approximations\n");
    } else if (config.hardwareKind == kHardwareNoDynamicLights) {
        R_Print("HACK: riva128 approximations\n");
    }
    if (r_finish->integer) R_Print("Forcing glFinish\n");
}

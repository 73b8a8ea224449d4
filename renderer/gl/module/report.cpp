/*
 * Prints what the driver, the context and the display offer, read from display.config, glCaps and
 * a query to the platform. A fresh context prints R_PrintGLInfo alone, while R_Init prints the
 * gamma half later, once the image system is up; R_GfxInfoCommand prints both together.
 */
#include "renderer/gl/module/report.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/reports.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"

namespace {

const char* Enabled(bool on) { return on ? "enabled" : "disabled"; }

// The field must have at least one element. The view can point into it, so the field has to live
// until the text is printed.
std::string_view NameOrUnknown(std::span<const char> field) { return field[0] ? B_FieldText(field) : "unknown"; }

void PrintExtensions() {
    R_PrintExtensionText("GL_EXTENSIONS: ");
    R_Print("\n");
}

void PrintDisplayOutput() {
    // Zeroed first, so that a platform without the query leaves valid false and the line is
    // skipped.
    DisplayOutputInfo info{};
    if (services.QueryDisplayOutput) services.QueryDisplayOutput(&info);
    if (!info.valid) return;
    // Values of 0 or less count as not known: a headroom of 0 prints as 1.00. The two names are
    // views, so they are passed with their lengths.
    R_Print(
        "display output: native %s, HDR %s, headroom %.2f, SDR white %.0f nits, ICC %s/%i, driver %.*s, display %.*s\n",
        R_OutputKindName(info.nativeKind), Enabled(info.hdrEnabled), info.headroom > 0 ? info.headroom : 1,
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
    R_PrintModeLine();
    PrintDisplayOutput();
    R_Print("multitexture: %s\n", Enabled(glCaps.multitexture));
    R_Print("compiled vertex arrays: %s\n", Enabled(glCaps.lockedArrays));
    R_Print("texenv add: %s\n", Enabled(config.textureEnvAdd));
    R_Print("compressed textures: %s\n", Enabled(config.textureCompression != kCompressionNone));
}

void R_GfxInfoCommand() {
    R_PrintGLInfo();
    R_PrintGammaInfo();
}

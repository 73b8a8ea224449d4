/*
 * Runs the GLx module from registration to shutdown by calling its components in a fixed order.
 * Registration adds the console commands and cvars; the bootstrap then probes the context,
 * resolves the entry points and starts the components, which the end-of-frame and shutdown
 * functions later visit. The order matters most around `glxCaps`: it is filled first and cleared
 * last, because the steps between read it.
 */
#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/diagnostics/reports.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/post/component.h"
#include "renderer/glx/profiles/profiles.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/timing/gpu_timing.h"
#include "renderer/glx/world/component.h"

namespace {

struct ConsoleCommand {
    const char* name;
    void (*handler)();
};

// A command added here needs its name in kRemovalOrder as well, or it stays registered after the
// others leave.
constexpr ConsoleCommand kCommands[] = {
    {"glxinfo", GLX_InfoCommand},
    {"glxcaps", GLX_CapsCommand},
    {"glxprofile", GLX_ProfileCommand},
    {"glxmaterial", GLX_MaterialPrintStatus},
    {"glxpostprocess", GLX_PostPrintStatus},
    {"glxstaticworld", GLX_StaticWorldCommand},
    {"glxstreamtest", GLX_StreamTestCommand},
};

/// The order in which the commands leave.
constexpr const char* kRemovalOrder[] = {"glxcaps",        "glxinfo",        "glxprofile",   "glxmaterial",
                                         "glxpostprocess", "glxstaticworld", "glxstreamtest"};

constexpr const char* kDebugRingLabel = "GLx dynamic stream ring";

void InstallSchedule() {
    std::array<GLxPassScheduleEntry, kGLxSchedulePasses> entries;
    const bool built = GLX_IrBuildStandardSchedule(entries);
    // A schedule that was not built is never offered for installation; either failure ends in
    // R_Drop.
    if (!built || !GLX_IrInstallSchedule(entries)) R_Drop("GLx front-end pass schedule is invalid");
}

void PrintBootstrapLine() {
    R_Print("GLx renderer bootstrap: product tier %s, hint %s, executor %s/%s, GL %i.%i, material %s, dlight %s, "
            "post-shader %s, stream %s, timer query %s, debug output %s\n",
            GLX_TierShortName(glxCaps.productTier), GLX_CapabilityHintName(glxCaps.capabilityHint), GLX_IrTierName(),
            GLX_IrProductName(), glxCaps.version.major, glxCaps.version.minor, GLX_YesNo(GLX_MaterialReady()),
            GLX_YesNo(GLX_DlightProgramWanted() && GLX_DlightProgramsReady()), GLX_YesNo(GLX_PostShaderReady()),
            GLX_StreamStrategyName(), GLX_YesNo(GLX_GpuTimingAvailable()), GLX_YesNo(GLX_DebugCallbackInstalled()));
    GLX_IrPrintScheduleLine("GLx pass schedule:");
}

}  // namespace

void GLX_Register() {
    for (const auto& [name, handler] : kCommands) services.Cmd_AddCommand(name, handler);
    GLX_ProfileRegisterCvars();
    GLX_DrawRegisterOwnershipCvar();
    GLX_DebugRegisterCvars();
    GLX_MaterialRegisterCvars();
    GLX_DrawRegisterDlightCvars();
    GLX_PostRegisterCvars();
    GLX_GpuTimingRegisterCvars();
    GLX_StaticWorldRegisterCvars();
    GLX_StreamRegisterCvars();
    // Comes after the cvars of all components are registered, so that a profile finds them in
    // place.
    GLX_ApplyStartupProfile();
}

void GLX_RemoveCommands() {
    for (const char* name : kRemovalOrder) services.RemoveCommand(name);
}

void GLX_Bootstrap(const GlConfig& config, const char* extensionText) {
    glxCaps = GLX_ProbeCapabilities(config, extensionText);
    // Reads `glxCaps.khrDebug` to decide whether to keep the group and label functions, so the
    // probe must come before it.
    GLX_ResolveFunctions();
    GLX_IrReset(glxCaps.productTier);
    InstallSchedule();
    // Goes ahead of the components, so that the driver's messages about their setup can already be
    // printed.
    GLX_DebugInit();
    GLX_MaterialInit();
    GLX_DlightProgramsInit();
    GLX_PostInit();
    GLX_StreamInit();
    GLX_StaticWorldInit(glxCaps.drawIndirect, glxCaps.multiDrawIndirect);
    // The ring buffer belongs to the stream component, so this must follow GLX_StreamInit. Buffer
    // name 0 is passed over without a label.
    GLX_DebugLabelObject(GL_BUFFER, GLX_StreamRingBuffer(), kDebugRingLabel);
    GLX_GpuTimingInit();
    PrintBootstrapLine();
}

void GLX_EndFrame() {
    GLX_GpuTimingEndFrame();
    GLX_MaterialEndFrame();
    GLX_PostShaderCountFrame();
    GLX_StreamMarkFrame();
    GLX_ResetProjectedFrame();
    // Changes to the debug cvars take effect here, between frames.
    GLX_DebugFrame();
    GLX_StreamEndFrame();
}

void GLX_Shutdown(RendererShutdown depth) {
    GLX_DlightProgramsShutdown();
    GLX_MaterialShutdown();
    // The argument is false only for kShutdownKeepContext.
    GLX_PostShutdown(depth != kShutdownKeepContext);
    GLX_GpuTimingShutdown();
    // Needs both `glx` and the capability flags to switch the driver's output off, so it must
    // precede GLX_ClearCapabilities.
    GLX_DebugShutdown();
    GLX_IrClear();
    GLX_StreamShutdown();
    GLX_StaticWorldShutdown();
    // Sets `glConfig` back to null, which makes GLX_DebugFrame do nothing until the next
    // bootstrap.
    GLX_ClearCapabilities();
}

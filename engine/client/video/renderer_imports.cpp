/*
 * Builds the table of engine functions that a renderer calls back into, for printing, timing,
 * cinematics, JPEG, adverts and the window. The table is a compile-time constant, and
 * CL_LoadRenderer passes its address to the library.
 */
#include "engine/client/video/renderer_imports.h"

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/console/console_cvars.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/jpeg.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/module/renderer_core_imports.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/window/clipboard.h"
#include "engine/platform/window/window.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/webui.h"

namespace {

// Formats the renderer's message once and adds a colour code for warnings and errors. The finished
// text then goes through "%s", so a percent sign in it is not taken as another format.
ZARN_PRINTF(2, 3) void CL_RefPrintf(PrintLevel level, const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    switch (level) {
        case kPrintDeveloper: Com_DeveloperPrintf("%s", text); break;
        case kPrintWarning: Com_ConsolePrintf("^3%s", text); break;
        case kPrintError: Com_ConsolePrintf("^1%s", text); break;
        // Levels without a case of their own are printed as they are, without a colour.
        default: Com_ConsolePrint(text); break;
    }
}

void CL_RefSetRenderResolution(float scale, int width, int height) {
    // The console's characters are sized by the scale, so it lays itself out again.
    if (scale != clVideo.renderScale && conCvars.scale) conCvars.scale->modified = true;
    // Stored after the comparison above, which needs the old scale to see a change.
    clVideo.renderScale = scale;
    clVideo.renderWidth = width;
    clVideo.renderHeight = height;
}

// Designated initialisers must follow the order in which RefImport declares its members. A member
// left out here starts as null unless the type gives it a default.
constexpr RefImport BuildImports() {
    RefImport imports = {
        .Print = CL_RefPrintf,
        .MillisecondClock = CL_RefMilliseconds,

        .UploadCinematicFrame = CIN_UploadCurrentFrame,
        .CIN_PlayCinematic = CIN_PlayCinematic,
        .AdvanceCinematic = CIN_AdvanceCinematic,
        .WriteVideoFrame = CL_CaptureVideoFrame,
        .EncodeJpegToBuffer = CL_RefCompressJPG,
        .SaveJpegFile = CL_RefSaveJPG,
        .LoadJPG = LoadJPG,

        .WindowIsMinimized = WIN_IsMinimized,
        .SetOutputScaling = CL_RefSetRenderResolution,
        .SetClipboardImage = WIN_SetClipboardImage,
        .MemoryIsScarce = Sys_MemoryIsScarce,

        .PostScreenshotEvent = CL_WebHost_PostScreenshotEvent,
        .AdsFrameUpdate = CL_AdvertBridge_FrameUpdate,
        .AdCellState = CL_AdvertBridge_CellState,
        .AdCellStateText = CL_AdvertBridge_CellStateText,
        .AdStatusLineCount = CL_AdvertBridge_StatusLineCount,
        .AdOverlayStatusLine = CL_AdvertBridge_OverlayStatusLine,
        .AdBridgeStatusLineCount = CL_AdvertBridge_StatusLineCount,
        .AdBridgeStatusLine = CL_AdvertBridge_BridgeStatusLine,

        .InitDeviceGamma = GLW_ProbeDeviceGamma,
        .SetDeviceGamma = GLW_ApplyGammaRamp,
        .QueryDisplayOutput = GLW_QueryDisplayOutput,
        .GLW_StartOpenGL = GLW_StartOpenGL,
        .ShutdownOpenGL = GLW_ShutdownOpenGL,
        .GLimp_EndFrame = GLimp_EndFrame,
        .LookupGLFunction = GLW_LookupGLFunction,
        .GLW_StartVulkan = GLW_StartVulkan,
        .ShutdownVulkan = GLW_ShutdownVulkan,
        .LookupVulkanFunction = GLW_LookupVulkanFunction,
        .CreateVulkanSurface = GLW_CreateVulkanSurface,
    };
    // Adds the imports kept in the common module. It runs during constant evaluation, so it has to
    // remain constexpr.
    Com_BindRendererCoreImports(imports);
    return imports;
}

// Being constexpr, it is complete before any start-up code runs.
constexpr RefImport kImports = BuildImports();

}  // namespace

// The reference stays valid for the whole run, so the renderer may keep the address.
const RefImport& CL_RendererImports() { return kImports; }

// A realTime of 0 means the client's clock has not started. At 0 the system's clock answers; from
// 16, say, the result is 16.
int CL_RefMilliseconds() { return clStatic.realTime != 0 ? clStatic.realTime : Sys_ElapsedMilliseconds(); }

/*
 * Loads the chosen renderer library, trades function tables with it, and starts or stops it for
 * the client. CL_StartRenderer loads only when no library is held, but registers with the renderer
 * each time. CL_UnloadRenderer undoes all of it whatever the depth, so the next start loads a
 * library again.
 */
#include "engine/client/video/renderer.h"

#include <utility>

#include "abi/common/limits.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/client/console/console.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer_imports.h"
#include "engine/client/video/screen_layout.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/window/window.h"
#include "engine/sound/sound.h"
#include "engine/webui/advert_bridge.h"
#include "engine/webui/webui.h"

RefExport clRenderer;

namespace {

// Null while none is loaded; CL_StartRenderer decides by this whether to load.
void* library;

// Built from the cvar's present text on each call, so it names the default renderer once the cvar
// has been forced back.
const char* LibraryName() { return B_FormatTemp("zarn_%s_x86%s", clVideoCvars.renderer->text, kSystem.librarySuffix); }

bool LoadChosenLibrary() {
    library = Sys_LoadLibrary(B_FormatTemp("%s%c%s", Sys_ExecutableDirectory(), kSystem.pathSeparator, LibraryName()));
    if (!library) Com_ConsolePrintf("%s\n", Sys_LibraryError());
    return library != nullptr;
}

// Falls back to the default once. When the default is itself the choice that failed, there is
// nothing left to try and the error is fatal.
void LoadLibraryOrDefault() {
    if (LoadChosenLibrary()) return;
    const CvarRecord& choice = *clVideoCvars.renderer;
    if (B_SameTextNoCase(choice.text, choice.defaultText)) {
        Com_RaiseError(kErrorFatal, "Failed to load requested GLx renderer %s; GLx load is fail-closed", LibraryName());
    }

    Com_ConsolePrintf("^3WARNING: failed to load renderer %s; trying default renderer\n", LibraryName());
    // Must come before the second attempt, which takes its file name from this cvar.
    Cvar_ForceDefault(choice.name);
    if (!LoadChosenLibrary()) Com_RaiseError(kErrorFatal, "Failed to load renderer %s", LibraryName());
}

void CL_LoadRenderer() {
    CL_RegisterVideoCvars();
    Com_ConsolePrintf("----- Initializing Renderer ----\n");
    LoadLibraryOrDefault();

    GetRefAPIFunction getRefApi = nullptr;
    if (!Sys_BindSymbol(library, kRendererEntryName, getRefApi))
        Com_RaiseError(kErrorFatal, "Can't load symbol GetRefAPI");
    // The present choice is now loaded. Left set, the flag would make AnotherRendererIsChosen
    // report a change at the next unload.
    clVideoCvars.renderer->modified = false;

    const RefExport* exports = getRefApi(REF_API_VERSION, &CL_RendererImports());
    Com_ConsolePrintf("-------------------------------\n");
    if (!exports) Com_RaiseError(kErrorFatal, "Couldn't initialize refresh");
    // A copy, so later calls go through clRenderer and not through the library's own table.
    clRenderer = *exports;
    Cvar_Store("cl_paused", "0");
}

void BeginRegistration() {
    CL_SetRendererInitializing(true);
    // Clears the mark even if registration is left through an exception.
    const ScopeExit done([] { CL_SetRendererInitializing(false); });
    clRenderer.RE_StartRegistration(&clVideo.config);
}

// Runs after each registration, because handles from an earlier one are not carried over.
ClientShaders RegisterClientShaders() {
    return {
        .characterSet = clRenderer.RE_GetShaderHandle("gfx/2d/bigchars"),
        .white = clRenderer.RE_GetShaderHandle("white"),
        .consoleBackground = clRenderer.RE_GetShaderHandle("zarn/console"),
        .recordingIcon = clRenderer.RE_GetShaderHandleNoMips("icons/record"),
        .menuCursor = clRenderer.RE_GetShaderHandleNoMips("menu/art/3_cursor2"),
    };
}

/// A choice made at the console waits in the latch until the next load registers the cvar.
bool AnotherRendererIsChosen() {
    // The record is null until the video cvars have been registered, which counts as no other
    // choice.
    const CvarRecord* choice = clVideoCvars.renderer;
    return choice && (choice->modified || choice->latchedText);
}

}  // namespace

void CL_StartRenderer() {
    if (!library) CL_LoadRenderer();
    BeginRegistration();
    // The renderer has loaded its driver by now.
    Sys_KeepForeignLibrariesForLeakCheck();
    // Follows BeginRegistration, which hands clVideo.config to the renderer.
    CL_PublishVideoCvars();
    clVideo.shaders = RegisterClientShaders();
    CL_LayOutVirtualScreen();

    Con_CheckResize();
    CL_AdvertBridge_Refresh();
    CL_WebHost_SyncSurfaceSize();
    SCR_Init();
}

void CL_UnloadRenderer(RendererShutdown depth) {
    // A new choice needs a new driver, so the depth asked for is raised to a full unload.
    if (AnotherRendererIsChosen()) depth = kShutdownUnloadDriver;
    // The sound device may belong to the window.
    if (depth >= kShutdownDestroyWindow) Snd_Teardown();

    SCR_MarkUninitialized();
    // Null when no renderer was loaded, or when loading failed before the table was copied.
    if (clRenderer.RE_Shutdown) clRenderer.RE_Shutdown(depth);
    CL_WebHost_ResetAvatarShaders();

    GLW_ForgetRendererConfig();
    // These pointers lead into the library, so they are cleared before it is freed.
    clRenderer = {};
    // Resets the handle in the same step, so the next start loads afresh.
    if (library) Sys_FreeLibrary(std::exchange(library, nullptr));
    // A renderer and its driver take a few hundred MB of blocks and free them again. The allocator would keep the
    // pages, and as the next renderer's blocks do not fill the same holes, the resident size would grow each restart.
    Sys_ReturnFreedMemory();
    clStatic.rendererStarted = false;
}

void CL_ResetDrawColor() { clRenderer.RE_SetDrawColor(nullptr); }

/*
 * Loads, starts and unloads the module that draws the menus, and keeps the loaded instance in one
 * pointer that CL_UIModule hands out and CL_CallUI calls through. CL_InitUI creates the module,
 * asks for its version and sends kInit only if that version is accepted. CL_UnloadUI gives up the
 * keyboard first, then lets the module shut down before it is freed.
 */
#include "engine/client/modules/ui.h"

#include <algorithm>
#include <utility>

#include "base/scope_exit.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/creation.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/ui_imports.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"

namespace {

constexpr int kNewestLegacyApiVersion = 7;
constexpr int kAcceptedApiVersions[] = {4, 6, kNewestLegacyApiVersion, kUIApiVersion};

vm_instance_t* instance;

vm_instance_t* Create() {
    return VM_Create(kModuleUi, CL_UISystemCall, CL_ModuleCreation(kModuleUi, "vm_ui"), &CL_UIImports(), kUIApiVersion);
}

vm_instance_t* CreateOrRaise() {
    if (vm_instance_t* created = Create()) return created;

    // Only without a pure server's restrictions is it the installation that is broken.
    const bool pure = clConnection.pureServer;
    if (pure && CL_RendererKeepsRunning()) {
        FS_SetPureList("", "");
        if (vm_instance_t* created = Create()) return created;
    }
    Com_RaiseError(pure ? kErrorDrop : kErrorFatal,
                   "VM_Create on UI failed; retail Brask Live on Windows requires the Win32 Zarn build");
}

void FreeInstance() {
    // The pointer is null before VM_Free starts, so a CL_CallUI made meanwhile answers 0 instead
    // of entering a module that is going away.
    VM_Free(std::exchange(instance, nullptr));
    FS_CloseOwnerHandles(kOwnerUi);
}

}  // namespace

vm_instance_t* CL_UIModule() { return instance; }

void CL_InitUI() {
    clRenderer.RE_SetGameViewActive(false);
    CL_ResetModuleDrawColour();
    instance = CreateOrRaise();

    const int version = CL_CallUI(UIEntry::kApiVersion);
    if (std::ranges::find(kAcceptedApiVersions, version) == std::end(kAcceptedApiVersions)) {
        // Freed first, so that the error is raised with no module left to call.
        FreeInstance();
        Com_RaiseError(kErrorDrop, "User Interface is version %d, expected %d or %d", version, kNewestLegacyApiVersion,
                       kUIApiVersion);
    }
    // The argument is true strictly between CONN_DISCONNECTED and CONN_ACTIVE, so neither when
    // disconnected nor once active.
    CL_CallUI(UIEntry::kInit, clStatic.state > CONN_DISCONNECTED && clStatic.state < CONN_ACTIVE);
}

void CL_UnloadUI() {
    CL_SetKeyCatcher(CL_GetKeyCatcher() & ~kKeyCatchUi);
    clStatic.uiStarted = false;
    if (!instance) return;

    // Freeing waits for the end of the scope, since kShutdown is called through `instance`, which
    // FreeInstance clears.
    const ScopeExit free(FreeInstance);
    CL_CallUI(UIEntry::kShutdown);
}

bool CL_ForwardCommandToUI() { return CL_CallUI(UIEntry::kConsoleCommand, clStatic.realTime); }

bool CL_UIAnyMenuOpen() { return CL_CallUI(UIEntry::kAnyMenuOpen); }

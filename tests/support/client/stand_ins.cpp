#include "engine/client/capture/video_capture.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/input/buttons.h"
#include "engine/client/input/keys.h"
#include "engine/client/lifecycle/commands.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/modules/ui.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/common/common_cvars.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"

// What the client's network side calls of the parts that need a window, a renderer or a module.

RefExport clRenderer;

/// There is no system clipboard here.
void CL_ClipboardLine(char* dst, size_t size) {
    if (dst && size) dst[0] = '\0';
}
void CL_SetClipboardText(const char*) {}

bool CL_IsRunning() { return comCvars.clientRunning->integer; }
bool CL_IsPaused() { return comCvars.clientPaused->integer; }
void CL_RestartClientSubsystems() {}
void CL_AddCallVoteCommand() {}

void CL_InitCGame() { clStatic.state = CONN_PRIMED; }
void CL_UnloadCGame() {}
vm_instance_t* CL_CGameModule() { return nullptr; }
vm_instance_t* CL_UIModule() { return nullptr; }
int CL_CGamePlayerQuery(int, bool) { return 0; }
int CL_CGameLocalPlayerQuery(bool) { return 0; }

/// Button commands here are typed, never bound to a key.
int CL_KeyForCurrentButtonCommand() { return kUntaggedCommand; }

int CL_GetKeyCatcher() { return 0; }
void CL_SetKeyCatcher(int) {}
void CL_ReleaseAllKeys() {}
void Con_Close() {}
void SCR_UpdateScreen() {}
void SCR_StopCinematic() {}
bool CL_VideoCaptureActive() { return false; }
void CL_CloseAVI() {}

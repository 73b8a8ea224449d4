/*
 * Keeps one record of the advertisement cells, which the modules write and the renderer reads, and
 * mirrors the web back end's name and policy into read-only cvars. Starting or ending a client
 * game resets the cells; the setters store a value, and most of them publish the cvars again. A
 * refresh normally goes out to the renderer and returns through the frame update, which does
 * nothing unless a client game runs. The queries turn the stored numbers into states and lines of
 * text.
 */
#include "engine/webui/advert_bridge.h"

#include <algorithm>

#include "abi/renderer/renderer_api.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/print.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/webui.h"

namespace {

// Sizes both line tables below and bounds the index into them, so the reported count and the
// tables can't drift apart.
constexpr int kStatusLines = 2;

struct AdvertBridgeState {
    bool active;  ///< While a client game runs.
    // Zero or less means not stamped yet; the next refresh then fills in the client's time.
    int frame;
    int viewWidth, viewHeight;
    // The two are set independently: a cell can be activated without being the active one.
    int activeCell, activatedCell;
    /// Client time until which an advertisement holds the pointer back; 0 for none. Only a provider could set it.
    int holdUntil;
    char label[64];
};

AdvertBridgeState bridge;

/// The labels that tell the page about the advertisement bridge.
struct AdvertLabels {
    CvarLookup provider{"ui_advertisementBridgeProvider"};
    CvarLookup policy{"ui_advertisementBridgePolicy"};
    CvarLookup parityScope{"ui_advertisementBridgeParityScope"};
    CvarLookup parityReason{"ui_advertisementBridgeParityReason"};
};

AdvertLabels labels;

// Creates the cvar on first use, so publishing works in any order of startup. Later calls store
// only a changed text, which keeps the refresh of each frame cheap.
void Publish(CvarLookup& label, const char* text) {
    if (!label.Find()) Cvar_Get(label.Name(), text, kCvarReadOnly);
    label.StoreIfChanged(text);
}

// `cell` is what the caller passed, before clamping, so the log can show cell=-1 beside active=0.
void PublishAndLog(const char* event, int cell) {
    CL_AdvertBridge_PublishStatus();
    Com_DeveloperPrintf("Advert bridge %s: cell=%d active=%d activated=%d via %s [%s]\n", event, cell,
                        bridge.activeCell, bridge.activatedCell, CL_WebHost_BackendDisplayName(),
                        CL_WebHost_BackendPolicyLabel());
}

// Each dimension keeps its last good value while the renderer reports none.
void TakeViewSize() {
    const GlConfig& video = CL_VideoConfig();
    if (video.videoWidth > 0) bridge.viewWidth = video.videoWidth;
    if (video.videoHeight > 0) bridge.viewHeight = video.videoHeight;
}

// The view size and the label survive. Zeroing the frame makes the next refresh stamp it again.
void StartAfresh(bool active, const char* event) {
    bridge.active = active;
    bridge.frame = bridge.activeCell = bridge.activatedCell = bridge.holdUntil = 0;
    PublishAndLog(event, 0);
}

}  // namespace

void CL_AdvertBridge_PublishStatus() {
    Publish(labels.provider, CL_WebHost_BackendDisplayName());
    Publish(labels.policy, CL_WebHost_BackendPolicyLabel());
    Publish(labels.parityScope, "retail WebUI advertisement bridge");
    Publish(labels.parityReason, "backend scaffold only; no live advertisement provider is bundled");
}

void CL_AdvertBridge_InitCGame() {
    TakeViewSize();
    StartAfresh(true, "init-cgame");
}

void CL_AdvertBridge_ShutdownCGame() { StartAfresh(false, "shutdown-cgame"); }

// Resets nothing, so a UI that loads during a game leaves the cells as they are.
void CL_AdvertBridge_InitUiNotice() { PublishAndLog("init-ui", 0); }

void CL_AdvertBridge_Refresh() {
    TakeViewSize();
    if (bridge.frame <= 0) bridge.frame = CL_RealTime();
    CL_AdvertBridge_PublishStatus();
}

void CL_AdvertBridge_FrameUpdate() {
    if (bridge.active) CL_AdvertBridge_Refresh();
}

void CL_AdvertBridge_CGameRefresh() {
    // The renderer calls back into CL_AdvertBridge_FrameUpdate.
    if (!CL_RendererRefreshAdCells()) CL_AdvertBridge_FrameUpdate();
}

void CL_AdvertBridge_SetFrame(int frame) {
    bridge.frame = frame;
    CL_AdvertBridge_PublishStatus();
}

// Clearing the active cell also clears the activated one, but moving it does not. With 3 active
// and activated, a call with 5 leaves 3 activated, and a call with -1 sets both to 0.
void CL_AdvertBridge_SetActiveCell(int cell) {
    bridge.activeCell = std::max(cell, 0);
    if (bridge.activeCell == 0) bridge.activatedCell = 0;
    PublishAndLog("set-active", cell);
}

void CL_AdvertBridge_ActivateCell(int cell) {
    bridge.activatedCell = std::max(cell, 0);
    PublishAndLog("activate", cell);
}

// Publishes and logs nothing, unlike the call that sets the cell.
void CL_AdvertBridge_ClearActivated() { bridge.activatedCell = 0; }

void CL_AdvertBridge_SetLabel(const char* text) {
    B_strncpyz(bridge.label, B_TextOrEmpty(text));
    CL_AdvertBridge_PublishStatus();
}

ShaderHandle CL_AdvertBridge_ResolveCell(const char* name) {
    CL_AdvertBridge_PublishStatus();
    return name && name[0] ? CL_RendererUnmippedShader(name) : 0;
}

void CL_AdvertBridge_ClearHold() { bridge.holdUntil = 0; }

// The hold ends at the very millisecond it names, and 0 never holds.
bool CL_AdvertBridge_InputAllowed() { return bridge.holdUntil <= 0 || CL_RealTime() >= bridge.holdUntil; }

// Numbers below 1 are turned away first, since 0 would match an empty activatedCell. A cell that
// is both active and activated counts as activated.
int CL_AdvertBridge_CellState(int cell) {
    if (cell <= 0) return kAdCellIdle;
    if (cell == bridge.activatedCell) return kAdCellActivated;
    return cell == bridge.activeCell ? kAdCellActive : kAdCellIdle;
}

void CL_AdvertBridge_CellStateText(int cell, char* buffer, int size) {
    // Indexed by the AdCellDisplay value, so the order of the words must follow that enumeration.
    constexpr const char* kStateWords[] = {"available", "active", "activated"};
    B_strncpyz(ModuleBuffer(buffer, size),
               cell > 0 ? B_FormatTemp("cell %d %s", cell, kStateWords[CL_AdvertBridge_CellState(cell)]) : "");
}

int CL_AdvertBridge_StatusLineCount() { return kStatusLines; }

void CL_AdvertBridge_OverlayStatusLine(int line, char* buffer, int size) {
    // Both lines are formatted before one is picked, so the temporary storage of B_FormatTemp has
    // to hold two results at once. A line out of range gives an empty text.
    const char* lines[kStatusLines] = {
        B_FormatTemp("bridge: %s [%s]", CL_WebHost_BackendDisplayName(), CL_WebHost_BackendPolicyLabel()),
        B_FormatTemp("overlay: compiled=0 available=0 browser=%d", Cvar_IntOf("web_browserActive") != 0),
    };
    B_strncpyz(ModuleBuffer(buffer, size), B_InRange(line, kStatusLines) ? lines[line] : "");
}

void CL_AdvertBridge_BridgeStatusLine(int line, char* buffer, int size) {
    const char* lines[kStatusLines] = {
        B_FormatTemp("state: %s frame=%d view=%dx%d", bridge.active ? "active" : "idle", bridge.frame, bridge.viewWidth,
                     bridge.viewHeight),
        B_FormatTemp("active=%d activated=%d", bridge.activeCell, bridge.activatedCell),
    };
    B_strncpyz(ModuleBuffer(buffer, size), B_InRange(line, kStatusLines) ? lines[line] : "");
}

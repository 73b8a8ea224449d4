#pragma once

#include <cstdint>
#include <memory>

#include "engine/common/memory/zone.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/page_bridge_state.h"
#include "engine/webui/browser/server_browser_state.h"

// The state of the WebUI host: one record, put together from pieces that each belong to one folder. Only the folder
// named beside a piece writes it; the others read it, or ask the owner through its header. The host's
// initialisation clears the whole record.

inline constexpr int kWebRouteBytes = 1024;
inline constexpr int kWebTooltipBytes = 64;

/// host/: the host's frame.
struct HostFrameState {
    bool initialized = false;
    bool windowFocused = false;
    int32_t frameCounter = 0;  ///< +1 at every pump; the clock of every retry of the bridge.
    /// The surface size last asked of the back end.
    int32_t lastRequestedWidth = 0;
    int32_t lastRequestedHeight = 0;
    bool menuMusicStarted = false;
    bool unavailableNoticePrinted = false;
};

/// host/: the compositor's copy of the browser's surface, in zone memory.
struct CompositorCopy {
    std::unique_ptr<uint8_t, ZoneDeleter> pixels;
    uint32_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool copiedOnce = false;
};

/// host/: whether the page is shown, and where.
struct BrowserView {
    bool visible = false;
    bool active = false;              ///< Takes input.
    char route[kWebRouteBytes] = {};  ///< The menu's route, without its "#".
    char startUrl[kWebRouteBytes] = {};
    char tooltipText[kWebTooltipBytes] = {};
};

/// host/: the pointer as the page should see it, in surface pixels.
struct PageCursor {
    bool known = false;
    int32_t x = 0;
    int32_t y = 0;
};

/// The page side of the host.
struct PageBridgeState {
    BrowserView view;            ///< host/
    PageCursor cursor;           ///< host/
    SettingsInjection settings;  ///< bridge/
    BridgeDelivery delivery;     ///< bridge/
    RequestDrainState drain;     ///< bridge/
    KeyCaptureState keyCapture;  ///< bridge/
};

/// steam/: the Steam lobby that the page works with; 0 for none.
struct SteamSocialState {
    uint64_t currentLobby = 0;
};

struct WebHostState {
    HostFrameState frame;       ///< host/
    CompositorCopy compositor;  ///< host/
    PageBridgeState page;
    PageEventRing events;        ///< bridge/
    ServerRefreshState refresh;  ///< browser/
    ServerDetailsQuery details;  ///< browser/
    SteamSocialState social;     ///< steam/
    /// backend/: the outcome of the last back-end call that the host reported.
    zarn::webui::LastWebError lastBackendError;
};

WebHostState& CL_WebHost_State();
/// Clears the whole record, and frees the compositor's copy.
void CL_WebHost_ResetState();

#pragma once

#include <cstdint>
#include <string_view>

#include "engine/webui/backend/backend.h"

// The host's frame, its status cvars and its compositor, and the showing and hiding of the browser. What the client
// calls is in webui.h.

/// What the back end starts with, gathered by CL_WebHost_StartBackend.
struct WebStartInputs {
    std::string_view playerName;
    uint64_t steamId = 0;
    std::string_view settingsJson;
    std::string_view mapsJson;
    std::string_view factoriesJson;
};

/// Builds the start configuration and its preload script, and starts the back end. 1 on success, else 0.
int CL_WebHost_StartWithPreload(const WebStartInputs& inputs);
/// Refreshes the host's status cvars.
void CL_WebHost_PublishStatus();

/// Shows the page at an address of the web pack or at a route of the menu, starting the back end when needed.
bool CL_WebHost_Navigate(const char* target, const char* originLabel);
void CL_WebHost_BuildStartUrl(const char* route, char* dst, size_t size);
void CL_WebHost_PauseBrowser();
void CL_WebHost_HideBrowser();
bool CL_WebHost_SyncBrowserActive();
/// Says, once, that there is no runtime, and for whom the request was ignored.
void CL_WebHost_ReportUnavailable(const char* originLabel);

struct WebSurfaceExtent {
    int32_t width, height;
};
/// The browser's surface for a video mode: 1080 rows, the mode's aspect, within the renderer's largest texture.
WebSurfaceExtent CL_WebHost_SurfaceSizeForVideo(int width, int height);
bool CL_WebHost_SameSize(WebSurfaceExtent a, WebSurfaceExtent b);
void CL_WebHost_ClearCompositeCopy();
void CL_WebHost_WindowFocusChanged(bool focused);

/// The Windows virtual key of an engine key, or 0 for a key that the page does not get.
int CL_WebHost_VirtualKeyFor(int key);

/*
 * Declares the back end that WebBackendRegistry holds by value and points to until another is
 * installed, so the registry has a valid object to call from the start. Its answers come from
 * constants alone, and calls need no earlier start().
 */
#pragma once

#include "engine/webui/backend/backend.h"

namespace zarn::webui {

/// The back end of a build without a runtime: it can do nothing, and says so.
class NullBackend final : public Backend {
public:
    WebBackendInfo name() override;
    WebBackendResult start(const WebBackendStartConfig& config) override;
    // Does nothing because start() acquires nothing, so it may be called at any time and more than
    // once.
    void stop() override {}
    // The default status reports no live view, so a check such as ViewIsLive fails on it.
    WebBackendStatus status() override { return {}; }
    WebBackendResult navigate(std::string_view url) override;
    WebBackendResult pump() override;
    WebBackendResult resize(int32_t width, int32_t height) override;
    WebBackendResult executeScript(const WebScriptRequest& request) override;
    WebIntegerResult evaluateInteger(const WebScriptRequest& request) override;
    WebStringResult evaluateString(const WebScriptRequest& request, std::span<char> buffer) override;
    WebBackendResult copySurface(const WebSurfaceTarget& target) override;
    WebBackendResult setZoom(int32_t percent) override;
    WebBackendResult setRenderingPaused(bool paused) override;
    WebBackendResult setFocused(bool focused) override;
    WebBackendResult takeNativeRequestSignal() override;
    // There is no pending response to keep alive, and the interface returns no result here through
    // which to refuse.
    void touchBridgeResponse(std::string_view) override {}
    WebBackendResult mouseMove(WebMousePosition position) override;
    WebBackendResult mouseButton(WebMouseButtonEvent event) override;
    WebBackendResult mouseWheel(WebMouseWheelEvent event) override;
    WebBackendResult keyEvent(WebKeyEvent event) override;
    WebBackendResult stopNavigation() override;
    WebBackendResult clearCache() override;
    WebBackendResult reload(bool ignoreCache) override;
};

/// The display name of a back end that has none to give.
inline constexpr char kUnavailableBackendName[] = "Unavailable";

}  // namespace zarn::webui

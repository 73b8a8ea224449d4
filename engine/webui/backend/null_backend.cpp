/*
 * Stands in for a browser runtime by refusing every operation that returns a result. The refusals
 * differ only in text, so a caller can report which request failed, while start() alone answers
 * with kUnavailable. No call keeps state, so the order of calls does not matter.
 */
#include "engine/webui/backend/null_backend.h"

namespace zarn::webui {

namespace {

// The callers pass string literals, whose storage lasts for the whole program, so the text remains
// readable after the call returns.
constexpr WebBackendResult Unsupported(std::string_view message) { return {WebBackendCode::kUnsupported, message}; }

}  // namespace

// The interface version matches the host's, so CL_WebHost_InstallCandidate would pass this back
// end's version check and turn it away at the availability check instead. The zero means that it
// offers no optional features.
WebBackendInfo NullBackend::name() { return {kWebBackendInterfaceVersion, kUnavailableBackendName, 0, false}; }

WebBackendResult NullBackend::start(const WebBackendStartConfig&) {
    return {WebBackendCode::kUnavailable, "Awesomium runtime backend is unavailable in this build."};
}

WebBackendResult NullBackend::navigate(std::string_view) { return Unsupported("URL navigation is unsupported"); }
WebBackendResult NullBackend::pump() { return Unsupported("runtime pumping is unsupported"); }
WebBackendResult NullBackend::resize(int32_t, int32_t) { return Unsupported("surface resize is unsupported"); }

WebBackendResult NullBackend::executeScript(const WebScriptRequest&) {
    return Unsupported("script execution is unsupported");
}

WebIntegerResult NullBackend::evaluateInteger(const WebScriptRequest&) {
    return {Unsupported("integer script results are unsupported"), 0};
}

WebStringResult NullBackend::evaluateString(const WebScriptRequest&, std::span<char> buffer) {
    // Terminates the caller's buffer, so that reading it as a C string after the refusal yields
    // empty text rather than old contents. An empty span has no first element to write.
    if (!buffer.empty()) buffer[0] = '\0';
    return {Unsupported("string script results are unsupported"), 0};
}

WebBackendResult NullBackend::copySurface(const WebSurfaceTarget&) {
    return Unsupported("software surface copies are unsupported");
}

WebBackendResult NullBackend::setZoom(int32_t) { return Unsupported("zoom is unsupported"); }
WebBackendResult NullBackend::setRenderingPaused(bool) { return Unsupported("rendering pause is unsupported"); }
WebBackendResult NullBackend::setFocused(bool) { return Unsupported("focus changes are unsupported"); }

WebBackendResult NullBackend::takeNativeRequestSignal() {
    return Unsupported("native request notifications are unsupported");
}

WebBackendResult NullBackend::mouseMove(WebMousePosition) { return Unsupported("mouse movement is unsupported"); }
WebBackendResult NullBackend::mouseButton(WebMouseButtonEvent) { return Unsupported("mouse buttons are unsupported"); }
WebBackendResult NullBackend::mouseWheel(WebMouseWheelEvent) { return Unsupported("mouse wheel input is unsupported"); }
WebBackendResult NullBackend::keyEvent(WebKeyEvent) { return Unsupported("keyboard input is unsupported"); }
WebBackendResult NullBackend::stopNavigation() { return Unsupported("stopping navigation is unsupported"); }
WebBackendResult NullBackend::clearCache() { return Unsupported("cache clearing is unsupported"); }
WebBackendResult NullBackend::reload(bool) { return Unsupported("reload is unsupported"); }

}  // namespace zarn::webui

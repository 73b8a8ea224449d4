#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The off-screen browser behind the HTML menus, as the host sees it. The host reaches it only through the guarded
// calls of registry.h, which check the lifecycle and the view first and keep every outcome. Main thread only; no
// operation throws.

namespace zarn::webui {

/// The kinds of failure of a back-end operation.
enum class WebBackendCode : uint32_t {
    kSuccess = 0,
    kUnavailable = 1,        ///< No runtime to run.
    kResourceFailed = 2,     ///< An object of the runtime could not be made or found.
    kInvalidRequest = 3,     ///< The caller asked for something that cannot be.
    kWrongState = 4,         ///< Not now: the back end is not in the state that the operation needs.
    kViewLost = 5,           ///< The view is gone, or the runtime failed inside a call.
    kSurfaceMismatch = 6,    ///< A copy's destination does not match the surface.
    kInterfaceMismatch = 7,  ///< The runtime is not the one this back end speaks to.
    kCrashed = 8,            ///< The runtime's child process died.
    kUnsupported = 9,        ///< This back end has no such operation.
};

/// The outcome of an operation. The message belongs to whoever made it, and lives until its maker's next failure;
/// it need not be terminated.
struct WebBackendResult {
    WebBackendCode code = WebBackendCode::kSuccess;
    std::string_view message;  ///< Empty, with no data, on success.

    bool Succeeded() const { return code == WebBackendCode::kSuccess; }
};

struct WebIntegerResult {
    WebBackendResult result;
    int32_t value = 0;  ///< 0 on failure.
};

struct WebStringResult {
    WebBackendResult result;
    uint32_t length = 0;  ///< Bytes written before the terminator; 0 on failure.
};

/// What a back end can do besides the operations that every back end has.
enum WebBackendFeature : uint32_t {
    kWebFeatureSoftwareSurface = 0x1,     ///< `copySurface`
    kWebFeatureIntegerResults = 0x2,      ///< `evaluateInteger`
    kWebFeatureTransparentSurface = 0x4,  ///< The surface keeps the page's alpha.
    kWebFeatureChildProcess = 0x8,        ///< The page renders in a process of its own.
    kWebFeatureStringResults = 0x10,      ///< `evaluateString`
    kWebFeatureRequestSignals = 0x20,     ///< `takeNativeRequestSignal` and the signal flags of the status
};

/// The interface version that the host speaks.
constexpr uint32_t kWebBackendInterfaceVersion = 3;

struct WebBackendInfo {
    uint32_t interfaceVersion = kWebBackendInterfaceVersion;
    std::string_view name;  ///< For display.
    uint32_t features = 0;  ///< WebBackendFeature bits.
    bool available = false;

    /// Whether the host may use the back end at all.
    bool Usable() const { return interfaceVersion == kWebBackendInterfaceVersion && available; }
};

/// The one pixel format: four bytes a pixel, in the order red, green, blue, alpha.
constexpr uint8_t kWebPixelsRgba = 0;

struct WebBackendStatus {
    bool viewAlive = false;    ///< The view exists and has not crashed.
    bool viewStarted = false;  ///< The last successful start made the view: scripts may be sent.
    bool loading = false;
    bool crashed = false;       ///< The runtime's child process died.
    bool surfaceDirty = false;  ///< The surface changed since the last copy.
    bool renderingPaused = false;
    bool focused = false;
    bool nativeRequestPending = false;     ///< The page says that requests wait in its queue.
    bool nativeRequestSignalling = false;  ///< The page has said so at least once since it was loaded.
    int32_t surfaceWidth = 0;              ///< 0 while there is no surface.
    int32_t surfaceHeight = 0;
    uint8_t pixelFormat = kWebPixelsRgba;
    int32_t nativeError = 0;  ///< The runtime's last error for the view.
};

/// An avatar picture that the host lends a back end.
struct WebAvatarPayload {
    const void* data = nullptr;
    uint32_t size = 0;      ///< Bytes.
    void* owner = nullptr;  ///< What the release callback frees.
};

/// Where a back end gets avatar pictures for its page. The two callbacks are both present or both absent.
struct WebAvatarProvider {
    void* user = nullptr;
    /// True when it filled the payload for the avatar's address.
    bool (*fetch)(void* user, const char* url, uint32_t length, WebAvatarPayload* payload) = nullptr;
    void (*release)(void* user, const WebAvatarPayload* payload) = nullptr;

    bool Present() const { return fetch && release; }
};

/// What a back end starts with. Missing texts are empty.
struct WebBackendStartConfig {
    std::string_view profileDirectory;  ///< Where the runtime keeps its profile and its log.
    std::string_view baseDirectory;     ///< Further places to look for the runtime and the web pack.
    std::string_view steamDirectory;
    std::string_view playerName;
    uint32_t applicationId = 0;  ///< The retail game's Steam application.
    uint64_t steamId = 0;        ///< The player's.
    int32_t width = 0;           ///< Of the first surface.
    int32_t height = 0;
    WebAvatarProvider avatars;
    /// Data for the page before its bridge is injected. The retail back end does not read them.
    std::string_view settingsJson;
    std::string_view factoriesJson;
    std::string_view mapsJson;
    /// Runs in every page before the page's own scripts.
    std::string_view preloadScript;
};

struct WebScriptRequest {
    std::string_view script;
    std::string_view framePath;  ///< Empty for the main frame.
};

struct WebSurfaceTarget {
    uint8_t* pixels = nullptr;
    uint32_t capacity = 0;  ///< Bytes.
    uint32_t stride = 0;    ///< Bytes from one row to the next.
    int32_t width = 0;
    int32_t height = 0;
    uint8_t pixelFormat = kWebPixelsRgba;
};

struct WebMousePosition {
    int32_t x, y;  ///< Surface pixels.
};

enum class WebMouseButton : uint8_t { kLeft = 0, kMiddle = 1, kRight = 2 };

struct WebMouseButtonEvent {
    WebMouseButton button;
    bool released;
};

struct WebMouseWheelEvent {
    int32_t horizontalSteps, verticalSteps;
};

enum class WebKeyEventType : uint8_t { kKeyDown = 0, kKeyUp = 1, kCharacter = 2 };

struct WebKeyEvent {
    WebKeyEventType type;
    uint32_t code;     ///< A Windows virtual key for key events, a UTF-16 unit for characters.
    uint32_t keyData;  ///< The Windows key-message data word; 0 lets the back end make one.
};

/// An off-screen browser. The operations are in the order that the host's table of them has always had.
class Backend {
public:
    virtual ~Backend() = default;

    virtual WebBackendInfo name() = 0;
    /// Makes the view. A back end that was running is torn down first.
    virtual WebBackendResult start(const WebBackendStartConfig& config) = 0;
    virtual void stop() = 0;
    virtual WebBackendStatus status() = 0;
    virtual WebBackendResult navigate(std::string_view url) = 0;
    /// Lets the runtime deliver what it has done; once a frame.
    virtual WebBackendResult pump() = 0;
    virtual WebBackendResult resize(int32_t width, int32_t height) = 0;
    virtual WebBackendResult executeScript(const WebScriptRequest& request) = 0;
    virtual WebIntegerResult evaluateInteger(const WebScriptRequest& request) = 0;
    /// Writes the script's text, terminated, into `buffer`.
    virtual WebStringResult evaluateString(const WebScriptRequest& request, std::span<char> buffer) = 0;
    virtual WebBackendResult copySurface(const WebSurfaceTarget& target) = 0;
    virtual WebBackendResult setZoom(int32_t percent) = 0;
    virtual WebBackendResult setRenderingPaused(bool paused) = 0;
    virtual WebBackendResult setFocused(bool focused) = 0;
    /// Clears the status's nativeRequestPending.
    virtual WebBackendResult takeNativeRequestSignal() = 0;
    /// Makes the page's waiting requests for this resource due at once; an empty address means all of them.
    virtual void touchBridgeResponse(std::string_view url) = 0;
    virtual WebBackendResult mouseMove(WebMousePosition position) = 0;
    virtual WebBackendResult mouseButton(WebMouseButtonEvent event) = 0;
    virtual WebBackendResult mouseWheel(WebMouseWheelEvent event) = 0;
    virtual WebBackendResult keyEvent(WebKeyEvent event) = 0;
    virtual WebBackendResult stopNavigation() = 0;
    virtual WebBackendResult clearCache() = 0;
    virtual WebBackendResult reload(bool ignoreCache) = 0;
};

}  // namespace zarn::webui

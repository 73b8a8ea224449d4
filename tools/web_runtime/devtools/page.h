#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/web_runtime/devtools/browser.h"
#include "tools/web_runtime/devtools/desktop.h"
#include "tools/web_runtime/devtools/keyboard.h"
#include "tools/web_runtime/frames/frame_decoder.h"
#include "tools/web_runtime/frames/surface.h"

// One page of the browser, off screen: its target and debugging session, the interception of its requests, its
// frames, input, scripts and state. Commands are sent without waiting; those given before the session is attached
// wait in order and go out once it is.
namespace zarn::webrt::devtools {

struct PageAnchor;

struct PageOptions {
    int32_t width = 0, height = 0;
    std::string userAgent;
    /// Run in every document before its own scripts, spelled for the browser.
    std::vector<std::string> documentScripts;
    /// The clipboard and keyboard that the page shares; none leaves the page with the browser's own clipboard.
    std::shared_ptr<Desktop> desktop;
};

/// A request of the page that waits for its answer.
struct PausedRequest {
    std::string interceptId;
    /// The debugging session of the frame or worker that asked.
    std::string sessionId;
    std::string url;
    /// The document of the page itself, as opposed to its frames' and its resources.
    bool topDocument = false;
};

/// What the page reports in its last error.
enum PageError : int32_t {
    kPageErrorNone = 0,
    kPageErrorLoadFailed = 1,
    kPageErrorRendererCrashed = 2,
    kPageErrorBrowserGone = 3,
    kPageErrorSetupFailed = 4,
};

class Page final : public SessionListener {
public:
    /// Called on the connection's reading thread with the page that asked: it must answer without waiting for the
    /// browser. The page stays alive until the handler returns.
    using RequestHandler = std::function<void(Page& page, PausedRequest request)>;

    /// The page keeps the browser alive: a browser replaced by a new one ends when its last page goes.
    Page(std::shared_ptr<Browser> browser, PageOptions options, RequestHandler onRequest);
    ~Page() override;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    void Navigate(std::string_view url);
    void Reload(bool ignoreCache);
    void StopLoading();
    void Resize(int32_t width, int32_t height);
    void SetZoom(int32_t percent);
    void SetTransparent(bool transparent);
    void SetRendering(bool rendering);
    /// A view without focus takes no keyboard input. The browser's own window always has focus: the emulation of
    /// focus that it offers changes nothing that a page can see, and made its renderer crash as a first document
    /// finished loading.
    void SetFocused(bool focused) { focused_ = focused; }
    void ClearCache();

    void MouseMove(int32_t x, int32_t y);
    /// Buttons 0 left, 1 middle, 2 right.
    void MouseButton(int32_t button, bool down);
    /// In pixels, positive to scroll up and to the right.
    void MouseWheel(int32_t upPixels, int32_t rightPixels);
    void Key(uint32_t message, uint32_t code, uint32_t keyData);

    /// Runs a script in the frame that the XPath names (the main frame when empty), without waiting.
    void Execute(std::string_view script, std::string_view framePath);
    /// Runs a script and waits for its value, as the browser describes it ("type", "value"). Nothing when no
    /// value came in time; a script that throws has the value undefined.
    std::optional<json::Value> Evaluate(std::string_view script, std::string_view framePath,
                                        std::chrono::milliseconds timeout);

    /// Answers a request with an HTTP status and a body; cross-origin reads of it are allowed when `shared`.
    void Fulfill(const PausedRequest& request, int status, std::string_view mimeType, std::span<const uint8_t> body,
                 bool shared);
    void Refuse(const PausedRequest& request);

    bool Loading() const { return navigationPending_ || frameLoading_; }
    bool Crashed() const { return crashed_; }
    int32_t LastError() const { return lastError_; }
    frames::Surface& Pixels() { return surface_; }
    /// Given on the engine's thread: starts the stream of frames again when it has sent none since it started, as
    /// the browser was seen to do under a heavy load. True when it did.
    bool KeepFramesComing();
    frames::DecodeFigures DecodeFigures() const { return decoder_.Figures(); }

    void OnSessionEvent(std::string_view method, const json::Value& params, std::string_view sessionId) override;
    void OnBrowserGone() override;

private:
    void Command(std::string_view method, std::string params, Connection::ReplyHandler onReply = {});
    void OnNavigateReply(const json::Value& reply);
    void OnMainFrameEvent(std::string_view method, const json::Value& params);
    void Attached(std::string sessionId);
    void PrepareSession(const std::string& sessionId);
    std::string ScreencastParams() const;
    std::string MetricsParams() const;
    void OnFrame(const json::Value& params, std::string_view sessionId);
    void OnAttachedChild(const json::Value& params);
    void ApplyZoom();
    void SendMouse(std::string_view type, int32_t button, int32_t clickCount);
    /// How a script is run: as the page's own, or as a gesture of the user whose promise is waited for.
    enum class ScriptRun { Plain, AwaitedGesture };
    std::optional<json::Value> Evaluate(std::string_view script, std::string_view framePath,
                                        std::chrono::milliseconds timeout, ScriptRun run);

    void SendKey(std::string event);
    /// Waits, for a bounded time, until the browser has answered every key sent.
    void WaitForKeys();
    /// Places the page's selection on the desktop's clipboard.
    void CopySelection(Desktop& desktop);
    /// Makes a paste take the desktop's text. False when it was inserted already, and the key must not be sent.
    bool PrepareDesktopPaste(Desktop& desktop);
    void Lost(PageError error);
    void NoteStreamStart();
    void RestartStream();

    std::shared_ptr<Browser> browser_;
    PageOptions options_;
    RequestHandler onRequest_;
    frames::Surface surface_;
    frames::FrameDecoder decoder_;
    KeyboardTranslator keyboard_;
    std::shared_ptr<PageAnchor> anchor_;

    mutable std::mutex lock_;
    std::condition_variable attached_;
    std::string targetId_;
    std::string sessionId_;
    struct WaitingCommand {
        std::string method, params;
        Connection::ReplyHandler onReply;
    };
    std::vector<WaitingCommand> waiting_;

    /// From a navigation until its reply: the document before it may still report its own loads meanwhile.
    std::atomic<bool> navigationPending_{false};
    std::atomic<bool> frameLoading_{false};
    std::atomic<bool> crashed_{false};
    std::atomic<int32_t> lastError_{kPageErrorNone};
    std::atomic<bool> rendering_{false};
    std::atomic<int32_t> zoomPercent_{100};
    std::atomic<int32_t> width_, height_;
    std::atomic<bool> frameSinceStreamStart_{false};
    /// When the stream last started, in ticks of the steady clock.
    std::atomic<std::chrono::steady_clock::rep> streamStarted_{0};
    /// Engine's thread only.
    std::chrono::steady_clock::duration framePatience_;

    /// Key events sent whose answer has not come yet.
    std::mutex keysLock_;
    std::condition_variable keysSettled_;
    int32_t keysInFlight_ = 0;

    // Input is given on the engine's thread only.
    bool focused_ = false;
    int32_t mouseX_ = 0, mouseY_ = 0;
    int32_t buttonsHeld_ = 0;
    int32_t clickCount_ = 0;
    int32_t lastClickButton_ = -1;
    std::chrono::steady_clock::time_point lastClickTime_;
};

}  // namespace zarn::webrt::devtools

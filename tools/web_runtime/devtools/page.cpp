#include "tools/web_runtime/devtools/page.h"

#include "tools/web_runtime/text/base64.h"

namespace zarn::webrt::devtools {
namespace {

/// Every request of the page and of its frames and workers waits for our answer before anything is fetched.
constexpr std::string_view kInterceptEverything = R"({"patterns":[{"urlPattern":"*","requestStage":"Request"}]})";
/// Frames and workers that the page starts are held until their requests are intercepted too.
constexpr std::string_view kAttachChildren = R"({"autoAttach":true,"waitForDebuggerOnStart":true,"flatten":true})";
constexpr std::string_view kTransparentBackground = R"({"color":{"r":0,"g":0,"b":0,"a":0}})";
constexpr std::string_view kRefusal = "BlockedByClient";

/// A second press of the same button this soon after the first is a double click.
constexpr auto kDoubleClickInterval = std::chrono::milliseconds(500);
/// The browser's bits for the buttons held, indexed by our button numbers (left, middle, right).
constexpr int32_t kButtonBits[] = {1, 4, 2};
constexpr std::string_view kButtonNames[] = {"left", "middle", "right"};
constexpr int32_t kButtonCount = 3;
constexpr int32_t kNormalZoomPercent = 100;
/// How long a copy, a cut or a paste waits for the keys before it to reach the page, then for the page to tell what
/// is selected or for the browser to take the desktop's text. The browser answers each within milliseconds; these
/// bound a page that has stopped.
constexpr auto kKeysSettleTime = std::chrono::milliseconds(250);
constexpr auto kSelectionTime = std::chrono::milliseconds(250);
constexpr auto kClipboardWriteTime = std::chrono::milliseconds(250);
/// The text that a copy takes: the selection of the focused field, or else of the document. A password field
/// gives none, as the browser's own copy gives none.
constexpr std::string_view kSelectedTextScript =
    "(function(){var e=document.activeElement;"
    "if(e&&(e.tagName==='INPUT'||e.tagName==='TEXTAREA')){if(e.type==='password')return '';"
    "try{return e.value.substring(e.selectionStart,e.selectionEnd);}catch(x){return '';}}"
    "return String(window.getSelection());})()";
/// A stream that has sent no frame this long after it started is started again, each time waiting twice as long,
/// up to the longest wait. The browser sends the page as it stands at each start.
constexpr auto kFirstFramePatience = std::chrono::seconds(1);
constexpr auto kLongestFramePatience = std::chrono::seconds(8);

std::string Quoted(std::string_view text) {
    std::string out;
    json::AppendQuoted(out, text);
    return out;
}

/// A script that places the text on the browser's own clipboard and gives true once it is there. The browser lets a
/// script write its clipboard only as a gesture of the user.
std::string BrowserClipboardScript(std::string_view text) {
    return "navigator.clipboard.writeText(" + Quoted(text) +
           ").then(function(){return true;},function(){return false;})";
}

/// The script, run in the frame that the XPath finds; the script itself for the main frame.
std::string InFrame(std::string_view script, std::string_view framePath) {
    if (framePath.empty()) return std::string(script);
    return "(function(){var f=document.evaluate(" + Quoted(framePath) +
           ",document,null,XPathResult.FIRST_ORDERED_NODE_TYPE,null).singleNodeValue;"
           "if(!f||!f.contentWindow)return undefined;return f.contentWindow.eval(" +
           Quoted(script) + ");})()";
}

}  // namespace

/// Reply handlers may outlive the page; they reach it through this, which the page clears when it goes.
struct PageAnchor {
    explicit PageAnchor(Page* alive) : page(alive) {}
    std::mutex lock;
    Page* page;
};

namespace {

/// A reply handler that runs `action` on the page while it exists.
template <typename Action>
Connection::ReplyHandler WhilePageLives(const std::shared_ptr<PageAnchor>& anchor, Action action) {
    return [anchor, action](const json::Value& reply) {
        std::lock_guard hold(anchor->lock);
        if (anchor->page) action(*anchor->page, reply);
    };
}

}  // namespace

Page::Page(std::shared_ptr<Browser> browser, PageOptions options, RequestHandler onRequest)
    : browser_(std::move(browser)),
      options_(std::move(options)),
      onRequest_(std::move(onRequest)),
      decoder_(surface_),
      keyboard_(options_.desktop.get()),
      anchor_(std::make_shared<PageAnchor>(this)),
      width_(options_.width),
      height_(options_.height),
      framePatience_(kFirstFramePatience) {
    surface_.SetSize(options_.width, options_.height);
    rendering_ = true;
    const std::string params = json::ObjectWriter()
                                   .Text("url", "about:blank")
                                   .Integer("width", options_.width)
                                   .Integer("height", options_.height)
                                   .Bool("newWindow", true)
                                   .Finish();
    const bool sent = browser_->Wire().Send(
        "Target.createTarget", params, "", WhilePageLives(anchor_, [](Page& page, const json::Value& reply) {
            if (reply.IsNull()) return page.Lost(kPageErrorBrowserGone);
            const std::string_view targetId = reply["result"]["targetId"].AsText();
            if (targetId.empty()) return page.Lost(kPageErrorSetupFailed);
            {
                std::lock_guard hold(page.lock_);
                page.targetId_ = targetId;
            }
            const std::string attach = json::ObjectWriter().Text("targetId", targetId).Bool("flatten", true).Finish();
            page.browser_->Wire().Send("Target.attachToTarget", attach, "",
                                       WhilePageLives(page.anchor_, [](Page& attached, const json::Value& answer) {
                                           if (answer.IsNull()) return attached.Lost(kPageErrorBrowserGone);
                                           const std::string_view sessionId = answer["result"]["sessionId"].AsText();
                                           if (sessionId.empty()) return attached.Lost(kPageErrorSetupFailed);
                                           attached.Attached(std::string(sessionId));
                                       }));
        }));
    if (!sent) Lost(kPageErrorBrowserGone);
}

Page::~Page() {
    {
        std::lock_guard hold(anchor_->lock);
        anchor_->page = nullptr;
    }
    browser_->Unroute(*this);
    std::lock_guard hold(lock_);
    if (!targetId_.empty()) {
        browser_->Wire().Send("Target.closeTarget", json::ObjectWriter().Text("targetId", targetId_).Finish(), "");
    }
}

void Page::Lost(PageError error) {
    lastError_ = error;
    crashed_ = true;
    navigationPending_ = false;
    frameLoading_ = false;
    attached_.notify_all();
}

void Page::PrepareSession(const std::string& sessionId) {
    Connection& wire = browser_->Wire();
    wire.Send("Page.enable", "{}", sessionId);
    wire.Send("Runtime.enable", "{}", sessionId);
    wire.Send("Inspector.enable", "{}", sessionId);
    wire.Send("Fetch.enable", kInterceptEverything, sessionId);
    wire.Send("Target.setAutoAttach", kAttachChildren, sessionId);
    // A file input opens no chooser: nobody could answer it, and no file of the system is the page's to read.
    wire.Send("Page.setInterceptFileChooserDialog", R"({"enabled":true})", sessionId);
}

void Page::Attached(std::string sessionId) {
    browser_->Route(sessionId, *this);
    PrepareSession(sessionId);
    Connection& wire = browser_->Wire();
    for (const std::string& script : options_.documentScripts) {
        wire.Send("Page.addScriptToEvaluateOnNewDocument", json::ObjectWriter().Text("source", script).Finish(),
                  sessionId);
    }
    if (!options_.userAgent.empty()) {
        wire.Send("Emulation.setUserAgentOverride", json::ObjectWriter().Text("userAgent", options_.userAgent).Finish(),
                  sessionId);
    }
    // The lock is held until the waiting commands are out, so that none given meanwhile overtakes them.
    std::lock_guard hold(lock_);
    sessionId_ = std::move(sessionId);
    wire.Send("Emulation.setDeviceMetricsOverride", MetricsParams(), sessionId_);
    for (WaitingCommand& command : waiting_) wire.Send(command.method, command.params, sessionId_, command.onReply);
    waiting_.clear();
    if (rendering_) {
        NoteStreamStart();
        wire.Send("Page.startScreencast", ScreencastParams(), sessionId_);
    }
    attached_.notify_all();
}

void Page::Command(std::string_view method, std::string params, Connection::ReplyHandler onReply) {
    std::lock_guard hold(lock_);
    if (sessionId_.empty()) {
        waiting_.push_back({std::string(method), std::move(params), std::move(onReply)});
        return;
    }
    browser_->Wire().Send(method, params, sessionId_, std::move(onReply));
}

void Page::Navigate(std::string_view url) {
    navigationPending_ = true;
    lastError_ = kPageErrorNone;
    Command("Page.navigate", json::ObjectWriter().Text("url", url).Finish(),
            WhilePageLives(anchor_, [](Page& page, const json::Value& reply) { page.OnNavigateReply(reply); }));
}

void Page::OnNavigateReply(const json::Value& reply) {
    // The reply comes once the new document has committed (or the navigation failed); from then on the frame's own
    // loading events tell whether it still loads.
    if (reply.IsNull() || !reply["result"]["errorText"].AsText().empty()) lastError_ = kPageErrorLoadFailed;
    navigationPending_ = false;
}

void Page::OnMainFrameEvent(std::string_view method, const json::Value& params) {
    std::lock_guard hold(lock_);
    if (params["frameId"].AsText() == targetId_) frameLoading_ = method == "Page.frameStartedLoading";
}

void Page::Reload(bool ignoreCache) {
    frameLoading_ = true;
    Command("Page.reload", json::ObjectWriter().Bool("ignoreCache", ignoreCache).Finish());
}

void Page::StopLoading() { Command("Page.stopLoading", "{}"); }

std::string Page::ScreencastParams() const {
    return json::ObjectWriter()
        .Text("format", "png")
        .Integer("maxWidth", width_)
        .Integer("maxHeight", height_)
        .Integer("everyNthFrame", 1)
        .Finish();
}

std::string Page::MetricsParams() const {
    return json::ObjectWriter()
        .Integer("width", width_)
        .Integer("height", height_)
        .Integer("deviceScaleFactor", 1)
        .Bool("mobile", false)
        .Finish();
}

void Page::Resize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
    surface_.SetSize(width, height);
    Command("Emulation.setDeviceMetricsOverride", MetricsParams());
    if (rendering_) {
        // The frames' largest size is fixed when the stream starts.
        RestartStream();
    }
}

void Page::NoteStreamStart() {
    frameSinceStreamStart_ = false;
    streamStarted_ = std::chrono::steady_clock::now().time_since_epoch().count();
}

void Page::RestartStream() {
    Command("Page.stopScreencast", "{}");
    NoteStreamStart();
    Command("Page.startScreencast", ScreencastParams());
}

bool Page::KeepFramesComing() {
    if (frameSinceStreamStart_) {
        framePatience_ = kFirstFramePatience;
        return false;
    }
    if (!rendering_ || crashed_) return false;
    {
        std::lock_guard hold(lock_);
        if (sessionId_.empty()) return false;
    }
    const std::chrono::steady_clock::time_point started{std::chrono::steady_clock::duration(streamStarted_.load())};
    if (std::chrono::steady_clock::now() - started < framePatience_) return false;
    framePatience_ = std::min<std::chrono::steady_clock::duration>(framePatience_ * 2, kLongestFramePatience);
    RestartStream();
    return true;
}

void Page::ApplyZoom() {
    const int32_t percent = zoomPercent_;
    const std::string value = percent == kNormalZoomPercent ? "" : std::to_string(percent) + "%";
    Command(
        "Runtime.evaluate",
        json::ObjectWriter()
            .Text("expression", "document.documentElement&&(document.documentElement.style.zoom=" + Quoted(value) + ")")
            .Finish());
}

void Page::SetZoom(int32_t percent) {
    zoomPercent_ = percent;
    ApplyZoom();
}

void Page::SetTransparent(bool transparent) {
    Command("Emulation.setDefaultBackgroundColorOverride",
            std::string(transparent ? kTransparentBackground : std::string_view("{}")));
}

void Page::SetRendering(bool rendering) {
    if (rendering == rendering_.exchange(rendering)) return;
    if (rendering) {
        NoteStreamStart();
        Command("Page.startScreencast", ScreencastParams());
    } else {
        Command("Page.stopScreencast", "{}");
    }
}

void Page::ClearCache() { Command("Network.clearBrowserCache", "{}"); }

void Page::SendMouse(std::string_view type, int32_t button, int32_t clickCount) {
    json::ObjectWriter event;
    event.Text("type", type)
        .Integer("x", mouseX_)
        .Integer("y", mouseY_)
        .Integer("modifiers", keyboard_.Modifiers())
        .Integer("buttons", buttonsHeld_)
        .Text("button", button >= 0 ? kButtonNames[button] : "none");
    if (clickCount > 0) event.Integer("clickCount", clickCount);
    Command("Input.dispatchMouseEvent", event.Finish());
}

void Page::MouseMove(int32_t x, int32_t y) {
    mouseX_ = x;
    mouseY_ = y;
    SendMouse("mouseMoved", -1, 0);
}

void Page::MouseButton(int32_t button, bool down) {
    if (button < 0 || button >= kButtonCount) return;
    if (down) {
        const auto now = std::chrono::steady_clock::now();
        const bool again = button == lastClickButton_ && now - lastClickTime_ <= kDoubleClickInterval;
        clickCount_ = again ? clickCount_ + 1 : 1;
        lastClickButton_ = button;
        lastClickTime_ = now;
        buttonsHeld_ |= kButtonBits[button];
    } else {
        buttonsHeld_ &= ~kButtonBits[button];
    }
    SendMouse(down ? "mousePressed" : "mouseReleased", button, clickCount_);
}

void Page::MouseWheel(int32_t upPixels, int32_t rightPixels) {
    Command("Input.dispatchMouseEvent", json::ObjectWriter()
                                            .Text("type", "mouseWheel")
                                            .Integer("x", mouseX_)
                                            .Integer("y", mouseY_)
                                            .Integer("modifiers", keyboard_.Modifiers())
                                            .Integer("deltaX", rightPixels)
                                            .Integer("deltaY", -upPixels)
                                            .Finish());
}

void Page::Key(uint32_t message, uint32_t code, uint32_t keyData) {
    if (!focused_) return;
    const EditCommand command = keyboard_.CommandOf(message, code);
    Desktop* desktop = options_.desktop.get();
    // The browser's own clipboard is its alone; the desktop's is the one the player shares with other programs. A
    // copy or a cut places the selection there as well, and a paste takes the desktop's text. Without a desktop the
    // browser keeps its own.
    // The browser's own window binds keys of its own (its find keys), which can leave its focus there, out of the
    // page: an editing key would then act on that window's text. The page is given the focus back first.
    if (command != EditCommand::None) Command("Page.bringToFront", "{}");
    if (desktop && (command == EditCommand::Copy || command == EditCommand::Cut)) CopySelection(*desktop);
    if (desktop && command == EditCommand::Paste && !PrepareDesktopPaste(*desktop)) return;
    std::optional<std::string> event = keyboard_.Translate(message, code, keyData);
    if (event) SendKey(std::move(*event));
}

void Page::SendKey(std::string event) {
    {
        std::lock_guard hold(keysLock_);
        ++keysInFlight_;
    }
    Command("Input.dispatchKeyEvent", std::move(event), WhilePageLives(anchor_, [](Page& page, const json::Value&) {
                {
                    std::lock_guard hold(page.keysLock_);
                    --page.keysInFlight_;
                }
                page.keysSettled_.notify_all();
            }));
}

void Page::WaitForKeys() {
    // The browser answers a key once the page has acted on it.
    std::unique_lock hold(keysLock_);
    keysSettled_.wait_for(hold, kKeysSettleTime, [this] { return keysInFlight_ <= 0; });
}

void Page::CopySelection(Desktop& desktop) {
    // Once the keys before it have acted, the selection is the one that they made.
    WaitForKeys();
    const std::optional<json::Value> selected = Evaluate(kSelectedTextScript, "", kSelectionTime);
    if (!selected) return;
    const std::string_view text = (*selected)["value"].AsText();
    if (!text.empty()) desktop.SetClipboardText(text);
}

bool Page::PrepareDesktopPaste(Desktop& desktop) {
    const std::optional<std::string> text = desktop.ClipboardText();
    if (!text) return true;
    // The browser's paste, which the page sees as a paste and undoes as one step, takes the browser's clipboard: it
    // is given the desktop's text first, once a copy still on its way can no longer overwrite it.
    WaitForKeys();
    const std::optional<json::Value> placed =
        Evaluate(BrowserClipboardScript(*text), "", kClipboardWriteTime, ScriptRun::AwaitedGesture);
    if (placed && (*placed)["value"].AsBool()) return true;
    // A browser that refused the text would paste its own: the text goes in as typed instead, and the key that
    // would paste stays back.
    if (!text->empty()) Command("Input.insertText", json::ObjectWriter().Text("text", *text).Finish());
    return false;
}

void Page::Execute(std::string_view script, std::string_view framePath) {
    Command("Runtime.evaluate", json::ObjectWriter().Text("expression", InFrame(script, framePath)).Finish());
}

std::optional<json::Value> Page::Evaluate(std::string_view script, std::string_view framePath,
                                          std::chrono::milliseconds timeout) {
    return Evaluate(script, framePath, timeout, ScriptRun::Plain);
}

std::optional<json::Value> Page::Evaluate(std::string_view script, std::string_view framePath,
                                          std::chrono::milliseconds timeout, ScriptRun run) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string sessionId;
    {
        std::unique_lock hold(lock_);
        attached_.wait_until(hold, deadline, [this] { return !sessionId_.empty() || crashed_; });
        sessionId = sessionId_;
    }
    if (sessionId.empty() || crashed_) return std::nullopt;
    json::ObjectWriter params;
    params.Text("expression", InFrame(script, framePath)).Bool("returnByValue", true);
    if (run == ScriptRun::AwaitedGesture) params.Bool("awaitPromise", true).Bool("userGesture", true);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    std::optional<json::Value> result = browser_->Wire().Call("Runtime.evaluate", params.Finish(), sessionId,
                                                              std::max(left, std::chrono::milliseconds(1)));
    if (!result) return std::nullopt;
    if (!(*result)["exceptionDetails"].IsNull()) {
        json::Value undefined = json::Value::EmptyObject();
        undefined.Add("type", json::Value::Text("undefined"));
        return undefined;
    }
    return (*result)["result"];
}

void Page::Fulfill(const PausedRequest& request, int status, std::string_view mimeType, std::span<const uint8_t> body,
                   bool shared) {
    std::string headers = "[{\"name\":\"Content-Type\",\"value\":" + Quoted(mimeType) + "}";
    if (shared) headers += R"(,{"name":"Access-Control-Allow-Origin","value":"*"})";
    headers += "]";
    std::string encoded;
    text::AppendBase64(encoded, body);
    browser_->Wire().Send("Fetch.fulfillRequest",
                          json::ObjectWriter()
                              .Text("requestId", request.interceptId)
                              .Integer("responseCode", status)
                              .Raw("responseHeaders", headers)
                              .Text("body", encoded)
                              .Finish(),
                          request.sessionId);
}

void Page::Refuse(const PausedRequest& request) {
    browser_->Wire().Send(
        "Fetch.failRequest",
        json::ObjectWriter().Text("requestId", request.interceptId).Text("errorReason", kRefusal).Finish(),
        request.sessionId);
}

void Page::OnFrame(const json::Value& params, std::string_view sessionId) {
    // The stream sends the next frame only once this one is acknowledged.
    browser_->Wire().Send("Page.screencastFrameAck",
                          json::ObjectWriter().Integer("sessionId", params["sessionId"].AsInteger()).Finish(),
                          sessionId);
    frameSinceStreamStart_ = true;
    decoder_.Submit(std::string(params["data"].AsText()));
}

void Page::OnAttachedChild(const json::Value& params) {
    const std::string childSession(params["sessionId"].AsText());
    Connection& wire = browser_->Wire();
    wire.Send("Fetch.enable", kInterceptEverything, childSession);
    wire.Send("Target.setAutoAttach", kAttachChildren, childSession);
    wire.Send("Runtime.runIfWaitingForDebugger", "{}", childSession);
}

void Page::OnSessionEvent(std::string_view method, const json::Value& params, std::string_view sessionId) {
    if (method == "Fetch.requestPaused") {
        bool topDocument;
        {
            std::lock_guard hold(lock_);
            topDocument = params["resourceType"].AsText() == "Document" && params["frameId"].AsText() == targetId_;
        }
        onRequest_(*this, PausedRequest{std::string(params["requestId"].AsText()), std::string(sessionId),
                                        std::string(params["request"]["url"].AsText()), topDocument});
    } else if (method == "Page.screencastFrame") {
        OnFrame(params, sessionId);
    } else if (method == "Page.frameStartedLoading" || method == "Page.frameStoppedLoading") {
        OnMainFrameEvent(method, params);
    } else if (method == "Page.domContentEventFired") {
        if (zoomPercent_ != kNormalZoomPercent) ApplyZoom();
    } else if (method == "Page.javascriptDialogOpening") {
        // Nobody can answer a dialog off screen, and the page would wait for it for ever.
        browser_->Wire().Send("Page.handleJavaScriptDialog", R"({"accept":false})", sessionId);
    } else if (method == "Target.attachedToTarget") {
        OnAttachedChild(params);
    } else if (method == "Inspector.targetCrashed") {
        Lost(kPageErrorRendererCrashed);
    } else if (method == "Target.detachedFromTarget") {
        std::lock_guard hold(lock_);
        if (params["sessionId"].AsText() == sessionId_) Lost(kPageErrorRendererCrashed);
    }
}

void Page::OnBrowserGone() { Lost(kPageErrorBrowserGone); }

}  // namespace zarn::webrt::devtools

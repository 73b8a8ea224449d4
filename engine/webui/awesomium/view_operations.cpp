/*
 * Turns the host's requests into calls through the bound function table, converting texts to
 * UTF-16 on the way in and script results to UTF-8 on the way out. Cached status flags are updated
 * beside the calls that change them. Requests from the page come the other way: avatar paths are
 * normalised and stored to be answered later, or answered empty at once, while bridge paths may
 * raise the signal flags that the host reads and takes. Loading another page or reloading first
 * abandons the stored avatar requests and clears those flags.
 */
#include <algorithm>
#include <string>

#include "base/text/text.h"
#include "engine/webui/awesomium/live_backend.h"
#include "engine/webui/awesomium/retail_backend.h"
#include "engine/webui/awesomium/runtime_binding.h"
#include "engine/webui/awesomium/utf16.h"

// What the back end does with a live view, and the requests of its own two data sources. The host reaches these
// only through its guarded calls, which have checked that the view lives.

namespace zarn::webui {

namespace {

// Two steps in the negative direction, for example, reach the view as -60.
constexpr int32_t kWheelUnitsPerStep = 30;
// The runtime takes the stride as a signed 32-bit number, so a larger one would turn negative in
// the cast.
constexpr uint32_t kMaxRowSpan = 0x7FFFFFFF;
constexpr char16_t kPng[] = u"image/png";
constexpr char16_t kPlainText[] = u"text/plain";
// An array of one byte with no terminator, so that its sizeof is the length to send.
constexpr uint8_t kBridgeAnswer[] = {'1'};

constexpr std::string_view kAvatarSourcePrefix = "asset://steam/";
constexpr std::string_view kAvatarSchemePrefix = "steam://";
constexpr std::string_view kAvatarFolder = "avatar/";
constexpr std::u16string_view kBridgeSourcePrefix = u"asset://zarnbridge/";
constexpr std::u16string_view kBridgePending = u"pending/";
/// Paths of the bridge source as long as this, or longer, are not signals.
constexpr size_t kBridgePathUnits = 96;
// Twenty digits, the dash and twenty digits more.
constexpr size_t kMaxSignalUnits = 41;
constexpr size_t kMaxSignalDigits = 20;

AweMouseButton RuntimeButton(WebMouseButton button) {
    switch (button) {
        case WebMouseButton::kLeft: return kAweMouseLeft;
        case WebMouseButton::kMiddle: return kAweMouseMiddle;
        case WebMouseButton::kRight: return kAweMouseRight;
    }
    // Reached only by a value outside the three enumerators, which counts as the left button.
    return kAweMouseLeft;
}

/// "<digits>-<digits>", each side 1 to 20 digits: the page's time and its count of wake-ups.
bool IsSignalStamp(std::u16string_view stamp) {
    if (stamp.empty() || stamp.size() > kMaxSignalUnits) return false;
    const size_t dash = stamp.find(u'-');
    // Exactly one dash may stand in the stamp: "12-3" passes, while "12", "1-2-3" and "12-" do
    // not.
    if (dash == std::u16string_view::npos || stamp.find(u'-', dash + 1) != std::u16string_view::npos) return false;
    const auto digits = [](std::u16string_view part) {
        return !part.empty() && part.size() <= kMaxSignalDigits &&
               std::all_of(part.begin(), part.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    };
    return digits(stamp.substr(0, dash)) && digits(stamp.substr(dash + 1));
}

/// The avatar address that a request of the "steam" source names, or empty when it names none.
std::string AvatarRequestUrl(const char16_t* path) {
    if (!path || !*path) return {};
    char utf8[kAvatarUrlBytes];
    // 0 covers both a path with a bad surrogate and one too long for the buffer; either way it
    // names no avatar.
    if (Utf16ToUtf8(path, utf8, sizeof(utf8)) == 0) return {};
    std::string_view rest = utf8;
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
    if (B_HasPrefix(rest, kAvatarSourcePrefix))
        rest.remove_prefix(kAvatarSourcePrefix.size());
    else if (rest.starts_with(kAvatarSchemePrefix))
        rest.remove_prefix(kAvatarSchemePrefix.size());
    if (!B_HasPrefix(rest, kAvatarFolder)) return {};
    std::string url = std::string(kAvatarSourcePrefix) + std::string(rest);
    // The added prefix is 14 characters long, so a short-form path that fitted the buffer above
    // can still outgrow the limit here.
    return url.size() < kAvatarUrlBytes ? url : std::string();
}

}  // namespace

WebBackendResult RetailAwesomiumBackend::navigate(std::string_view url) {
    const std::u16string wide = Utf8ToWide(url);
    // An empty address ends here too, since the conversion gives an empty text for it as well as
    // for one it cannot read.
    if (wide.empty()) return Fail(WebBackendCode::kInvalidRequest, "could not convert the WebUI URL to UTF-16");
    AweWebUrl* address = api_.newWebUrl(wide.c_str());
    if (!address) return Fail(WebBackendCode::kResourceFailed, "could not allocate an Awesomium WebURL");
    // The waiting requests belong to the page being left. They are given up only once the address
    // object exists, so the failures above leave the current page's requests and signals alone.
    AbandonAvatarRequests();
    statusCache_.nativeRequestPending = statusCache_.nativeRequestSignalling = false;
    bool loaded = true;
    try {
        api_.loadUrl(view_, address);
    } catch (...) {
        // The exception is only noted here, so that the address object is deleted on both paths
        // before the failure is reported.
        loaded = false;
    }
    api_.deleteWebUrl(address);
    if (!loaded) return Fail(WebBackendCode::kViewLost, "failed to navigate the retail Awesomium view");
    statusCache_.loading = true;
    return {};
}

WebBackendResult RetailAwesomiumBackend::resize(int32_t width, int32_t height) {
    if (!view_ || width <= 0 || height <= 0)
        return Fail(WebBackendCode::kInvalidRequest, "invalid retail Awesomium resize request");
    api_.resizeView(view_, width, height);
    // The old surface's size no longer describes the view; 0 is the status's value for no surface.
    statusCache_.surfaceWidth = statusCache_.surfaceHeight = 0;
    statusCache_.surfaceDirty = false;
    return {};
}

WebBackendResult RetailAwesomiumBackend::executeScript(const WebScriptRequest& request) {
    const std::u16string script = Utf8ToWide(request.script);
    const std::u16string frame = Utf8ToWide(request.framePath);
    if (script.empty()) return Fail(WebBackendCode::kInvalidRequest, "could not convert JavaScript to UTF-16");
    try {
        api_.executeJavascript(view_, script.c_str(), frame.c_str());
    } catch (...) {
        return Fail(WebBackendCode::kViewLost, "failed to execute JavaScript in the retail Awesomium view");
    }
    return {};
}

// Does not catch what the runtime throws: both callers run it inside their own try blocks, which
// turn an exception into kViewLost.
AweJsValue* RetailAwesomiumBackend::EvaluateForValue(const WebScriptRequest& request, WebBackendResult& failure) {
    const std::u16string script = Utf8ToWide(request.script);
    const std::u16string frame = Utf8ToWide(request.framePath);
    if (script.empty()) {
        failure = Fail(WebBackendCode::kInvalidRequest, "could not convert JavaScript to UTF-16");
        return nullptr;
    }
    AweJsValue* value = api_.executeJavascriptWithResult(view_, script.c_str(), frame.c_str());
    if (!value) failure = Fail(WebBackendCode::kViewLost, "Awesomium returned no JavaScript result");
    return value;
}

WebIntegerResult RetailAwesomiumBackend::evaluateInteger(const WebScriptRequest& request) {
    WebBackendResult failure;
    try {
        AweJsValue* value = EvaluateForValue(request, failure);
        if (!value) return {failure, 0};
        // The number must be read before the value is deleted on the next line.
        const int32_t integer = api_.jsValueToInteger(value);
        api_.deleteJsValue(value);
        return {{}, integer};
    } catch (...) {
        return {Fail(WebBackendCode::kViewLost, "failed to evaluate JavaScript in the retail Awesomium view"), 0};
    }
}

WebStringResult RetailAwesomiumBackend::evaluateString(const WebScriptRequest& request, std::span<char> buffer) {
    if (buffer.empty()) return {Fail(WebBackendCode::kInvalidRequest, "invalid string script destination"), 0};
    // From here on, a failure leaves the caller an empty, terminated text.
    buffer[0] = '\0';
    WebBackendResult failure;
    try {
        AweJsValue* value = EvaluateForValue(request, failure);
        if (!value) return {failure, 0};
        // Without this, the flags of an earlier string on this thread could pass for those of this
        // one.
        AwesomiumString_ClearFlags();
        const char16_t* text = api_.jsValueToString(value);
        // The text lies in one of the string callback's buffers for this thread, not in the value,
        // so the value can go before the text is read.
        api_.deleteJsValue(value);
        if (!text || !AwesomiumString_Given() || AwesomiumString_Cut()) {
            return {
                Fail(WebBackendCode::kViewLost, "Awesomium string result was missing or exceeded its transfer buffer"),
                0};
        }
        // The size counts the terminator: "abc" needs a buffer of 4 bytes, and the length returned
        // at the end is 3.
        const int64_t size = Utf16ToUtf8Size(text);
        if (size < 0 || static_cast<uint64_t>(size) > buffer.size()) {
            return {Fail(WebBackendCode::kInvalidRequest,
                         "Awesomium string result is invalid UTF-16 or exceeds its UTF-8 destination"),
                    0};
        }
        const size_t written = Utf16ToUtf8(text, buffer.data(), buffer.size());
        if (static_cast<int64_t>(written) != size) {
            buffer[0] = '\0';
            return {Fail(WebBackendCode::kViewLost, "could not convert the Awesomium string result to UTF-8"), 0};
        }
        return {{}, static_cast<uint32_t>(written - 1)};
    } catch (...) {
        buffer[0] = '\0';
        return {Fail(WebBackendCode::kViewLost, "failed to evaluate a string in the retail Awesomium view"), 0};
    }
}

WebBackendResult RetailAwesomiumBackend::copySurface(const WebSurfaceTarget& target) {
    AweBitmapSurface* surface = view_ ? api_.viewSurface(view_) : nullptr;
    if (!surface) return Fail(WebBackendCode::kResourceFailed, "the retail Awesomium surface is not ready");
    if (target.stride > kMaxRowSpan)
        return Fail(WebBackendCode::kInvalidRequest, "the WebUI surface stride exceeds Awesomium's ABI");
    // The two flags ask Awesomium for red-green-blue-alpha order, which is the one pixel format
    // the host knows, and for rows left unflipped.
    api_.copySurfaceTo(surface, target.pixels, static_cast<int32_t>(target.stride), kAweSurfaceDepth, true, false);
    // Cleared in the runtime as well as in the cached status, so that the surface counts as
    // changed again only after new painting.
    api_.setSurfaceDirty(surface, false);
    statusCache_.surfaceDirty = false;
    return {};
}

WebBackendResult RetailAwesomiumBackend::setZoom(int32_t percent) {
    api_.setZoom(view_, percent);
    return {};
}

WebBackendResult RetailAwesomiumBackend::setRenderingPaused(bool paused) {
    (paused ? api_.pauseRendering : api_.resumeRendering)(view_);
    statusCache_.renderingPaused = paused;
    return {};
}

WebBackendResult RetailAwesomiumBackend::setFocused(bool focused) {
    (focused ? api_.focusView : api_.unfocusView)(view_);
    statusCache_.focused = focused;
    return {};
}

WebBackendResult RetailAwesomiumBackend::takeNativeRequestSignal() {
    // Only the pending flag goes. nativeRequestSignalling stays, since it records that the page
    // has signalled at all since it was loaded; navigate and reload clear both.
    statusCache_.nativeRequestPending = false;
    return {};
}

void RetailAwesomiumBackend::touchBridgeResponse(std::string_view url) {
    avatarRequests_.Touch(url, WebRuntime_SteadyNanoseconds());
}

WebBackendResult RetailAwesomiumBackend::mouseMove(WebMousePosition position) {
    api_.injectMouseMove(view_, position.x, position.y);
    return {};
}

WebBackendResult RetailAwesomiumBackend::mouseButton(WebMouseButtonEvent event) {
    (event.released ? api_.injectMouseUp : api_.injectMouseDown)(view_, RuntimeButton(event.button));
    return {};
}

WebBackendResult RetailAwesomiumBackend::mouseWheel(WebMouseWheelEvent event) {
    api_.injectMouseWheel(view_, event.verticalSteps * kWheelUnitsPerStep, event.horizontalSteps * kWheelUnitsPerStep);
    return {};
}

WebBackendResult RetailAwesomiumBackend::keyEvent(WebKeyEvent event) {
    // Indexed by WebKeyEventType, so the order must follow that enumeration's values: down, up,
    // character.
    static constexpr AweKeyMessage kMessages[] = {kAweKeyDown, kAweKeyUp, kAweKeyCharacter};
    const auto type = static_cast<size_t>(event.type);
    if (type >= std::size(kMessages)) return Fail(WebBackendCode::kInvalidRequest, "unknown WebUI keyboard event type");
    const AweKeyMessage message = kMessages[type];
    // A data word of 0 counts as not given. For a character event, `code` is a UTF-16 unit and not
    // a virtual key, and the made word holds just the repeat count.
    const uint32_t keyData = event.keyData ? event.keyData : WebRuntime_KeyData(message, event.code);
    AweWebKeyboardEvent* keyboard = api_.newKeyboardEvent(message, event.code, keyData);
    if (!keyboard) return Fail(WebBackendCode::kResourceFailed, "could not allocate an Awesomium keyboard event");
    api_.injectKeyboardEvent(view_, keyboard);
    api_.deleteKeyboardEvent(keyboard);
    return {};
}

WebBackendResult RetailAwesomiumBackend::stopNavigation() {
    api_.stopLoading(view_);
    return {};
}

WebBackendResult RetailAwesomiumBackend::clearCache() {
    api_.clearSessionCache(session_);
    return {};
}

WebBackendResult RetailAwesomiumBackend::reload(bool ignoreCache) {
    // Comes before the reload, so that the old page's requests are answered and its signals
    // dropped before the new load can raise its own.
    AbandonAvatarRequests();
    statusCache_.nativeRequestPending = statusCache_.nativeRequestSignalling = false;
    api_.reload(view_, ignoreCache);
    return {};
}

void RetailAwesomiumBackend::AnswerAvatarEmpty(int32_t requestId) {
    // No bytes and a null pointer make an empty picture: the request is finished, and the page
    // does not go on waiting for it.
    api_.sendDataSourceResponse(avatarSource_, requestId, 0, nullptr, kPng);
}

void RetailAwesomiumBackend::AbandonAvatarRequests() {
    int32_t ids[kAvatarRequestSlots];
    const int count = avatarRequests_.TakeAll(ids);
    // The table has been emptied by now even when there is no source to answer through, so no
    // request outlives the page that made it.
    if (!avatarSource_) return;
    for (int i = 0; i < count; ++i)
        if (ids[i] > 0) AnswerAvatarEmpty(ids[i]);
}

void RetailAwesomiumBackend::OnSteamRequest(int32_t requestId, const char16_t* path) {
    if (requestId <= 0) return;
    const std::string url = AvatarRequestUrl(path);
    // A request either enters the table or is answered here. One that names no avatar, or that the
    // table does not accept, gets the empty picture at once.
    if (url.empty() || !avatarRequests_.Store(requestId, url, WebRuntime_SteadyNanoseconds()))
        AnswerAvatarEmpty(requestId);
}

void RetailAwesomiumBackend::OnBridgeRequest(int32_t requestId, const char16_t* path) {
    // Without a positive id or a source there is nothing to answer, and such a request raises no
    // signal either.
    if (requestId <= 0 || !bridgeSource_) return;
    std::u16string_view rest = path ? path : u"";
    if (rest.size() < kBridgePathUnits) {
        if (rest.starts_with(kBridgeSourcePrefix))
            rest.remove_prefix(kBridgeSourcePrefix.size());
        else if (rest.starts_with(u'/'))
            rest.remove_prefix(1);
        if (rest.starts_with(kBridgePending) && IsSignalStamp(rest.substr(kBridgePending.size())))
            statusCache_.nativeRequestPending = statusCache_.nativeRequestSignalling = true;
    }
    // The answer is the same whether or not the path was a signal, so a path that is too long or
    // malformed is still completed.
    api_.sendDataSourceResponse(bridgeSource_, requestId, sizeof(kBridgeAnswer), kBridgeAnswer, kPlainText);
}

}  // namespace zarn::webui

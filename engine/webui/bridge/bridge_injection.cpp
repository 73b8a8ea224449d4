/*
 * Composes the script that gives the page its bridge object, runs it in the view, and then keeps
 * the page's copy of engine data current. A full injection appends the config, factory and friend
 * texts to the script as setter calls, then runs a forced sync that delivers the data through
 * separate calls. Later unforced syncs send what the flags in the shared delivery state mark as
 * undelivered, and the invalidating functions clear those flags. Long lists are split at their
 * top-level commas and sent between a begin call and a commit call.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "abi/steam/application.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/pack/web_pak.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

// The bridge script that gives the page its API object, and the delivery of the engine's data to it.

using zarn::webui::WebBackendCode;

namespace {

constexpr char kBridgeScriptTemplate[] =
#include "engine/webui/bridge/bridge_script.js.inc"
    ;
constexpr std::string_view kBridgeScript = kBridgeScriptTemplate;
/// Where the script names the retail game's application, which the page reports as its own.
constexpr std::string_view kAppIdMark = "@APPID@";
// Found while compiling, so a script without the mark fails the build instead of reaching the page
// with no number. Only the first mark is found, and only that one is replaced.
constexpr size_t kAppIdAt = kBridgeScript.find(kAppIdMark);
static_assert(kAppIdAt != std::string_view::npos);
constexpr size_t kAppIdBytes = 16;

// Each prefix opens a function, an `if` and a call, which kCallSuffix closes in reverse order;
// changing one side alone breaks the script's syntax. The `if` makes the call do nothing on a page
// that has not defined the setter.
constexpr std::string_view kConfigPrefix =
    "(function(){if(window.__blr_set_native_config){window.__blr_set_native_config(";
constexpr std::string_view kFactoriesPrefix =
    "(function(){if(window.__blr_set_native_factories){window.__blr_set_native_factories(";
constexpr std::string_view kFriendsPrefix =
    "(function(){if(window.__blr_set_friend_list){window.__blr_set_friend_list(";
constexpr std::string_view kCallSuffix = ");}})();";
constexpr char kRetryScript[] = "(function(){if(window.__zarn_retry_bz_bridge){window.__zarn_retry_bz_bridge();}})();";
constexpr char kEmptyArray[] = "[]";
constexpr char kAllocationFailed[] = "WebUI bridge reinjection allocation failed.";
/// Room the composed script keeps besides its three literals.
constexpr size_t kComposeSlack = 66048;
constexpr size_t kClipboardBytes = 1024;
constexpr int kRetryFrames = 30;
/// The largest piece of a list that one call carries; a single larger element goes alone.
constexpr size_t kListChunkBytes = 8192;
constexpr char kSettingsScriptUrl[] = "asset://bl/zarn-settings.js";
constexpr char kSettingsStyleUrl[] = "asset://bl/css/zarn-settings.css";
// Compared with the size less one, so the largest size let through is 0x3FFFFEFF. Twice that plus
// the slack of 0x200 is 0x7FFFFFFE, which still fits a signed 32-bit integer.
constexpr size_t kLargestStylesheet = 0x3FFFFEFE;
/// The style-element script around the escaped stylesheet, and the room its buffer keeps besides the stylesheet.
constexpr std::string_view kStyleScriptOpen =
    "(function(){var h=document.head;if(!h){return 0;}var s=document.getElementById('zarn-settings-style');"
    "if(!s){s=document.createElement('style');s.id='zarn-settings-style';s.type='text/css';h.appendChild(s);}"
    "s.textContent=\"";
constexpr std::string_view kStyleScriptClose = "\";return 1;})()";
constexpr size_t kStyleScriptSlack = 512;
// The comparison is strict because the slack must also hold the terminator. Were it too small, the
// closing piece could be cut off and the script would no longer parse.
static_assert(kStyleScriptOpen.size() + kStyleScriptClose.size() < kStyleScriptSlack);

/// Writes the bridge script with the application's number in it, cut at the buffer's end.
void WriteBridgeScript(std::span<char> dst) {
    char appId[kAppIdBytes];
    // std::to_chars writes no terminator, so the digits are passed on as a view that ends at the
    // returned pointer.
    const auto written = std::to_chars(appId, appId + sizeof(appId), RETAIL_STEAM_APP_NUMBER);
    B_strncpyz(dst, kBridgeScript.substr(0, kAppIdAt));
    B_strcat(dst, std::string_view(appId, written.ptr));
    B_strcat(dst, kBridgeScript.substr(kAppIdAt + kAppIdMark.size()));
}

/// A setter call that follows the bridge script: the page gets a JSON text through it.
struct BridgeCall {
    std::string_view prefix;
    std::string_view json;
};

// Counts exactly what WriteCall writes. The two must change together, since WriteCall has no bound
// of its own and relies on its caller having summed these lengths. For the text `{}` the literal
// part is 16 bytes: 12 to open, 2 of text and 2 to close.
size_t CallLength(const BridgeCall& call) {
    return call.prefix.size() + CL_WebHost_JsonParseLiteralLength(call.json) + kCallSuffix.size();
}

/// Writes the call, unterminated, at `out`; gives the end of what it wrote.
char* WriteCall(const BridgeCall& call, char* out) {
    out = std::copy(call.prefix.begin(), call.prefix.end(), out);
    out += CL_WebHost_WriteJsonParseLiteral(call.json, out);
    return std::copy(kCallSuffix.begin(), kCallSuffix.end(), out);
}

// The literal writer turns an empty text into `{}`, an object where a list belongs, so an empty
// friend text is replaced by `[]` first. Both the length and the write must go through here to
// agree.
std::string_view FriendsOrEmpty(std::string_view friendsJson) {
    return friendsJson.empty() ? std::string_view(kEmptyArray) : friendsJson;
}

int32_t FrameCounter() { return CL_WebHost_State().frame.frameCounter; }

/// The settings snapshot in a buffer of its own; null when the buffer cannot be had.
std::unique_ptr<char[]> Snapshot() {
    std::unique_ptr<char[]> snapshot = CL_WebHost_NewText(kWebSnapshotBytes);
    if (snapshot) CL_WebHost_BuildSettingsSnapshot(snapshot.get(), kWebSnapshotBytes);
    return snapshot;
}

/// The full bridge script with the page's data; null when one of its buffers cannot be had.
std::unique_ptr<char[]> ComposeFullBridge() {
    const std::unique_ptr<char[]> snapshot = Snapshot();
    if (!snapshot) return nullptr;
    bool factoriesRefused = false;
    // Null can mean two things. With the flag set the composition is given up; with it clear, null
    // is passed on as an empty text, which makes the script leave out the factories call.
    const std::unique_ptr<char[]> factories = CL_WebHost_FactoryListJson(&factoriesRefused);
    if (factoriesRefused) return nullptr;
    const std::unique_ptr<char[]> friends = CL_WebHost_BuildFriendList();
    if (!friends) return nullptr;
    return CL_WebHost_ComposeBridgeScript(snapshot.get(), factories ? factories.get() : "", friends.get());
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

/// Sends pieces in batches of at most one chunk, each batch through `add`.
bool SendInChunks(const char* add, const std::vector<std::string_view>& pieces, bool contiguous) {
    // In contiguous mode the pieces must be ordered views into one text, because a batch is sent
    // as the span from its first piece to its last, with the source's own commas and blanks.
    // Otherwise the pieces are joined in `batch` with new commas, as factory values need, since
    // keys stand between them in the source.
    std::string batch;
    const char* batchStart = nullptr;
    const char* batchEnd = nullptr;
    auto flush = [&]() {
        const std::string_view text = contiguous ? std::string_view(batchStart, batchEnd - batchStart) : batch;
        const bool sent = CL_WebHost_CallPageWithArray(add, text);
        batch.clear();
        batchStart = batchEnd = nullptr;
        return sent;
    };
    size_t length = 0;
    for (std::string_view piece : pieces) {
        // The extra 1 is the joining comma. With 8000 bytes collected, a piece of 191 makes 8192
        // and still joins, while one of 192 starts a new batch. The test on `length` lets a piece
        // larger than a chunk go out alone rather than flush an empty batch.
        if (length > 0 && length + piece.size() + 1 > kListChunkBytes) {
            if (!flush()) return false;
            length = 0;
        }
        if (length > 0) batch += ',';
        batch += piece;
        if (!batchStart) batchStart = piece.data();
        batchEnd = piece.data() + piece.size();
        length = contiguous ? static_cast<size_t>(batchEnd - batchStart) : batch.size();
    }
    // An empty list makes no add call and still succeeds, so the caller goes on to its commit call
    // and the page receives an empty list.
    return length == 0 || flush();
}

}  // namespace

// Cuts the inside of a JSON array or object at the commas that lie outside strings and nested
// brackets: `[{"a":1}, [2,3], "x,y"]` gives `{"a":1}`, `[2,3]` and `"x,y"`. The pieces are views,
// so `text` must outlive them. After a false return the vector may hold the pieces found before
// the fault in the text.
bool CL_WebHost_SplitTopLevel(std::string_view text, char open, char close, std::vector<std::string_view>& pieces) {
    pieces.clear();
    if (text.size() < 2 || text.front() != open || text.back() != close) return false;
    const std::string_view inner = text.substr(1, text.size() - 2);
    int depth = 0;
    bool inString = false;
    size_t start = 0;
    for (size_t at = 0; at < inner.size(); ++at) {
        const char c = inner[at];
        if (inString) {
            // The byte after a backslash is passed over, so an escaped quote does not end the
            // string. A text that stops inside a string is refused after the loop.
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) return false;
            --depth;
        } else if (c == ',' && depth == 0) {
            pieces.push_back(Trim(inner.substr(start, at - start)));
            start = at + 1;
        }
    }
    if (inString || depth != 0) return false;
    // The last piece has no comma behind it. `[]` and `{}` therefore give one empty piece, not
    // none, and callers have to allow for that.
    pieces.push_back(Trim(inner.substr(start)));
    return true;
}

void CL_WebHost_FillBridgeScript(char* dst, size_t size, std::string_view configJson, std::string_view factoriesJson,
                                 std::string_view friendsJson) {
    if (!dst || size == 0) return;
    WriteBridgeScript(std::span<char>(dst, size));
    const BridgeCall config{kConfigPrefix, configJson};
    const BridgeCall factories{kFactoriesPrefix, factoriesJson};
    const BridgeCall friends{kFriendsPrefix, FriendsOrEmpty(friendsJson)};
    const std::array<BridgeCall, 3> all{config, factories, friends};
    // Without factories the page keeps its own.
    const std::array<BridgeCall, 2> withoutFactories{config, friends};
    const std::span<const BridgeCall> made =
        factoriesJson.empty() ? std::span<const BridgeCall>(withoutFactories) : std::span<const BridgeCall>(all);
    // If the buffer was too small for the script itself, this is `size - 1`, and adding the calls
    // takes `needed` past `size`. A cut script therefore gets no calls behind it.
    const size_t used = strlen(dst);
    size_t needed = used + 1;
    for (const BridgeCall& call : made) needed += CallLength(call);
    // The calls go together or not at all.
    if (needed > size) return;
    // Writing starts on the script's terminator and replaces it; the calls are unterminated, so
    // one terminator is put back after the last.
    char* out = dst + used;
    for (const BridgeCall& call : made) out = WriteCall(call, out);
    *out = '\0';
}

std::unique_ptr<char[]> CL_WebHost_ComposeBridgeScript(std::string_view configJson, std::string_view factoriesJson,
                                                       std::string_view friendsJson) {
    // The slack has to cover the bridge script, the prefixes, the suffixes and the terminator. If
    // the script outgrows it, the fill silently leaves out the data calls, so the slack must grow
    // with the script. Empty factories are still counted as `{}`, which merely leaves some room
    // unused.
    const size_t size = CL_WebHost_JsonParseLiteralLength(configJson) +
                        CL_WebHost_JsonParseLiteralLength(factoriesJson) +
                        CL_WebHost_JsonParseLiteralLength(FriendsOrEmpty(friendsJson)) + kComposeSlack;
    std::unique_ptr<char[]> script = CL_WebHost_NewText(size);
    if (script) CL_WebHost_FillBridgeScript(script.get(), size, configJson, factoriesJson, friendsJson);
    return script;
}

bool CL_WebHost_InjectBridge(bool retryOnly) {
    if (!CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive()) return false;
    BridgeDelivery& delivery = CL_WebHost_State().page.delivery;
    // The retry asks the script already in the page to try again and sends no data. It leaves the
    // delivery flags alone and just moves the next retry frame.
    if (retryOnly) {
        if (!CL_WebHost_ExecuteScript(kRetryScript, "")) return false;
    } else {
        const std::unique_ptr<char[]> script = ComposeFullBridge();
        if (!script) {
            CL_WebHost_ReportBackendError(WebBackendCode::kResourceFailed, kAllocationFailed);
            return false;
        }
        if (!CL_WebHost_ExecuteScript(script.get(), "")) return false;
        // The flags change only after the script has run, so a failed injection leaves the earlier
        // delivery state as it was. The native state and the forced sync come next because both
        // call functions that the script has to define first.
        delivery.bridgeInjected = true;
        delivery.nativeStateSent = false;
        delivery.nativeStateRetryFrame = 0;
        CL_WebHost_SendNativeState();
        CL_WebHost_SyncNativeData(true);
        if (CL_WebHost_PageReady()) {
            CL_WebHost_ReplayMissedEvents();
        } else {
            // Missed events are not replayed to a page that is not ready; the flag keeps the
            // replay owed.
            CL_WebHost_State().events.replayDue = true;
        }
        CL_WebHost_QueueEvent("web.object.ready", nullptr);
    }
    delivery.bridgeRetryFrame = FrameCounter() + kRetryFrames;
    return true;
}

bool CL_WebHost_InjectSettingsScript() {
    WebPakFile script, style;
    if (!WebPak_ReadPackedOrLoose(kSettingsScriptUrl, script) || !WebPak_ReadPackedOrLoose(kSettingsStyleUrl, style)) {
        return false;
    }
    // Testing for zero first keeps `style.size - 1` from wrapping. An empty script or stylesheet
    // counts as a failure, like a missing one.
    if (script.size == 0 || style.size == 0 || style.size - 1 > kLargestStylesheet) return false;
    // Each byte escapes to at most two.
    const size_t escapedBytes = 2 * size_t{style.size} + 1;
    const std::unique_ptr<char[]> escaped = CL_WebHost_NewText(escapedBytes);
    const size_t styleScriptBytes = 2 * size_t{style.size} + kStyleScriptSlack;
    const std::unique_ptr<char[]> styleScript = CL_WebHost_NewText(styleScriptBytes);
    if (!escaped || !styleScript) return false;
    CL_WebHost_JsonEscape(style.Text().data(), escaped.get(), escapedBytes);
    const std::span<char> filled(styleScript.get(), styleScriptBytes);
    B_strncpyz(filled, kStyleScriptOpen);
    B_strcat(filled, escaped.get());
    B_strcat(filled, kStyleScriptClose);
    int value = 0;
    // The style script gives 0 when the document has no head yet, and 1 once the style is set.
    // Anything but 1 stops here, so the settings script does not run without its stylesheet.
    if (!CL_WebHost_EvaluateInteger(styleScript.get(), "", value) || value != 1) return false;
    return CL_WebHost_ExecuteScript(script.Text().data(), "") != 0;
}

bool CL_WebHost_DeliverFactories(std::string_view objectText) {
    if (objectText.empty()) objectText = "{}";
    if (objectText.size() < 2 || objectText.front() != '{' || objectText.back() != '}') return false;
    if (!CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted()) return false;
    // From here on, a false return means that the page was told to begin but no commit call
    // succeeded. The text is split only afterwards, so malformed members also end that way.
    if (!CL_WebHost_CallPage("__blr_begin_native_factories")) return false;
    std::vector<std::string_view> members;
    if (!CL_WebHost_SplitTopLevel(objectText, '{', '}', members)) return false;
    std::vector<std::string_view> values;
    for (std::string_view member : members) {
        // `{}` splits into a single empty member, which stands for no factories. An empty member
        // among others falls through and is refused for having no colon.
        if (member.empty() && members.size() == 1) break;
        // The key is a string; its value follows the first colon outside it.
        size_t colon = std::string_view::npos;
        bool inString = false;
        for (size_t at = 0; at < member.size(); ++at) {
            if (inString) {
                if (member[at] == '\\')
                    ++at;
                else if (member[at] == '"')
                    inString = false;
            } else if (member[at] == '"') {
                inString = true;
            } else if (member[at] == ':') {
                colon = at;
                break;
            }
        }
        if (colon == std::string_view::npos) return false;
        const std::string_view value = Trim(member.substr(colon + 1));
        if (value.empty()) return false;
        values.push_back(value);
    }
    if (!SendInChunks("__blr_add_native_factories", values, false)) return false;
    return CL_WebHost_CallPage("__blr_commit_native_factories");
}

bool CL_WebHost_DeliverChunkedArray(const char* begin, const char* add, const char* commit,
                                    std::string_view arrayText) {
    if (arrayText.empty()) arrayText = kEmptyArray;
    if (arrayText.size() < 2 || arrayText.front() != '[' || arrayText.back() != ']') return false;
    if (!CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted()) return false;
    if (!CL_WebHost_CallPage(begin)) return false;
    std::vector<std::string_view> elements;
    if (!CL_WebHost_SplitTopLevel(arrayText, '[', ']', elements)) return false;
    // Removes the single empty piece that `[]` splits into, so an empty array goes straight from
    // begin to commit.
    std::erase_if(elements, [](std::string_view element) { return element.empty(); });
    if (!SendInChunks(add, elements, true)) return false;
    return CL_WebHost_CallPage(commit);
}

void CL_WebHost_DeliverMaps(std::string_view arrayText) {
    if (CL_WebHost_DeliverChunkedArray("__blr_begin_native_maps", "__blr_add_native_maps", "__blr_commit_native_maps",
                                       arrayText)) {
        return;
    }
    // When chunked delivery fails, the whole list goes to the page in one call. The size test
    // keeps `size() - 2`, which strips the outer brackets, from wrapping.
    if (!CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted() || arrayText.size() < 2) return;
    CL_WebHost_CallPageWithArray("__blr_set_native_maps", arrayText.substr(1, arrayText.size() - 2));
}

void CL_WebHost_SyncNativeData(bool force) {
    if (!CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted()) return;
    WebHostState& state = CL_WebHost_State();
    BridgeDelivery& delivery = state.page.delivery;
    const PageCursor& cursor = state.page.cursor;
    const int32_t frame = FrameCounter();
    // Clearing the flag makes the next known position go out even if it equals the last one sent.
    if (!cursor.known) {
        delivery.cursorSent = false;
    } else if (force || !delivery.cursorSent || cursor.x != delivery.sentCursorX || cursor.y != delivery.sentCursorY) {
        CL_WebHost_SendCursorPosition(cursor.x, cursor.y);
        delivery.cursorSent = true;
        delivery.sentCursorX = cursor.x;
        delivery.sentCursorY = cursor.y;
    }
    // A forced sync sends the clipboard and goes on even while the browser loads. An unforced one
    // stops here during loading, after the cursor has been handled, and leaves the remaining flags
    // for a later call.
    if (force) {
        char clipboard[kClipboardBytes];
        CL_ClipboardLine(clipboard, sizeof(clipboard));
        CL_WebHost_SendClipboardText(clipboard);
    } else if (CL_WebHost_BrowserLoading()) {
        return;
    }
    if (force || !delivery.factoriesDelivered) {
        // With no list the flag keeps its value, and after a failed delivery it is false, so the
        // next unforced sync tries again without waiting.
        if (const std::unique_ptr<char[]> factories = CL_WebHost_FactoryListJson()) {
            delivery.factoriesDelivered = CL_WebHost_DeliverFactories(factories.get());
        }
    }
    if (force || (!delivery.configDelivered && frame >= delivery.configRetryFrame)) {
        const std::unique_ptr<char[]> snapshot = Snapshot();
        delivery.configDelivered = snapshot && CL_WebHost_SendNativeConfig(snapshot.get());
        // A failure puts the next attempt 30 frames off: one at frame 100 is repeated at frame 130
        // at the earliest. This keeps the snapshot from being rebuilt on each frame while the page
        // cannot take it.
        delivery.configRetryFrame = delivery.configDelivered ? 0 : frame + kRetryFrames;
    }
    if (force || !delivery.demosDelivered) {
        char demos[kWebDemoListBytes];
        CL_WebHost_DemoListJson(demos, sizeof(demos));
        CL_WebHost_SendDemoList(demos);
        delivery.demosDelivered = true;
    }
    if (force || !delivery.mapsDelivered) {
        if (const std::unique_ptr<char[]> maps = CL_WebHost_MapListJson()) {
            CL_WebHost_DeliverMaps(maps.get());
            // CL_WebHost_DeliverMaps gives no result, so the flag records that a list was handed
            // over, not that the page accepted it.
            delivery.mapsDelivered = true;
        }
    }
    if (force || (!delivery.friendsDelivered && frame >= delivery.friendsRetryFrame)) {
        const std::unique_ptr<char[]> friends = CL_WebHost_BuildFriendList();
        // Either a missing buffer or a refused send leaves the list undelivered and starts the
        // same 30-frame wait as for the config.
        delivery.friendsDelivered = friends && CL_WebHost_SendFriendList(friends.get());
        delivery.friendsRetryFrame = delivery.friendsDelivered ? 0 : frame + kRetryFrames;
    }
}

// Clearing the retry frame along with the flag cancels a wait left by an earlier failure, so the
// next unforced sync may send at once.
void CL_WebHost_InvalidateNativeConfig() {
    BridgeDelivery& delivery = CL_WebHost_State().page.delivery;
    delivery.configDelivered = false;
    delivery.configRetryFrame = 0;
}

// Of the delivery state, this resets the friend list's part alone, flag and wait together.
void CL_WebHost_InvalidateNativeState() {
    BridgeDelivery& delivery = CL_WebHost_State().page.delivery;
    delivery.friendsDelivered = false;
    delivery.friendsRetryFrame = 0;
}

void CL_WebHost_InvalidateFactories() { CL_WebHost_State().page.delivery.factoriesDelivered = false; }
void CL_WebHost_InvalidateMaps() { CL_WebHost_State().page.delivery.mapsDelivered = false; }

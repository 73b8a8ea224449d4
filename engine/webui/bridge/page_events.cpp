#include "engine/webui/bridge/page_events.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "abi/steam/codes.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// The events that the engine sends the page, and the ring that keeps the last of them for a page that missed them.

namespace {

constexpr size_t kEscapedNameBytes = 256;
constexpr size_t kEventScriptSlack = 320;
constexpr size_t kBareEventSlack = 160;
constexpr size_t kPayloadBytes = 4096;
constexpr size_t kCvarPartBytes = 512;
constexpr size_t kCvarEventNameBytes = 128;
constexpr size_t kBindingBytes = 2048;
constexpr size_t kShortTextBytes = 128;
constexpr size_t kKeyPayloadBytes = 256;
constexpr size_t kNoticePartBytes = 2048;
constexpr size_t kErrorTextBytes = 16384;
/// Cvars whose text the log never shows.
constexpr const char* kSecretCvars[] = {"password", "g_password"};
constexpr char kMaskedText[] = "********";

PageEventRing& Ring() { return CL_WebHost_State().events; }

constexpr uint32_t kLoopbackIp = 0x7F000001;
constexpr int kLargestPort = 65535;
/// Cvars that move with the window, whose changes the page never hears of.
constexpr const char* kUnpublishedCvars[] = {"vid_xpos", "vid_ypos"};

/// A listen server that Steam serves answers at its public address.
void PublicLoopback(uint32_t& ip, uint32_t& port) {
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_GAME_SERVER_RULES)) return;
    uint32_t publicIp = 0;
    const int32_t result = SteamProvider_GameServerPublicIp(&publicIp);
    if ((result != 0 && result != 1) || publicIp == 0) return;
    ip = publicIp;
    const int netPort = Cvar_IntOf("net_port");
    if (netPort >= 1 && netPort <= kLargestPort) port = static_cast<uint32_t>(netPort);
}

bool IsRawNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

std::string Escaped(std::string_view text, size_t size) {
    std::string out(size, '\0');
    const std::string input(text);
    CL_WebHost_JsonEscape(input.c_str(), out.data(), out.size());
    out.resize(strlen(out.c_str()));
    return out;
}

/// The length of the longest start of `text` that fits `limit` bytes and ends with a whole UTF-8 character, so that a
/// cut text never ends in a piece of one.
size_t WholeCharacterLength(std::string_view text, size_t limit) {
    constexpr unsigned char kContinuationMask = 0xC0, kContinuation = 0x80;
    constexpr unsigned char kTwoByteLead = 0xC0, kThreeByteLead = 0xE0, kFourByteLead = 0xF0;
    size_t length = std::min(text.size(), limit);
    size_t lead = length;
    while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & kContinuationMask) == kContinuation) --lead;
    if (lead == 0) return length;
    const auto first = static_cast<unsigned char>(text[--lead]);
    const size_t needed = first >= kFourByteLead ? 4 : first >= kThreeByteLead ? 3 : first >= kTwoByteLead ? 2 : 1;
    return lead + needed > length ? lead : length;
}

/// Copies as much of `text` as `out` holds, in whole characters.
void CopyWholeCharacters(std::span<char> out, std::string_view text) {
    B_strncpyz(out, text.substr(0, WholeCharacterLength(text, out.size() - 1)));
}

bool IsSecretEvent(std::string_view name) {
    constexpr std::string_view kCvarTopic = "cvar.";
    if (!name.starts_with(kCvarTopic)) return false;
    name.remove_prefix(kCvarTopic.size());
    return std::any_of(std::begin(kSecretCvars), std::end(kSecretCvars),
                       [&](const char* secret) { return B_SameTextNoCase(name, secret); });
}

void LogEvent(const PageEventRecord& record) {
    if (Cvar_IntOf("web_console") == 0) return;
    const char* payload = IsSecretEvent(record.name) ? kMaskedText : record.payload;
    Com_DeveloperPrintf("WebUI event #%d %s %s\n", static_cast<int>(record.id), record.name, payload);
}

}  // namespace

void CL_WebHost_PublishEvent(const char* name, std::string_view json) {
    if (!name || !*name || !CL_WebHost_PageReady()) return;
    const std::string escapedName = Escaped(name, kEscapedNameBytes);
    std::string script;
    if (json.empty()) {
        script = "(function(){if(window.EnginePublish){window.EnginePublish(\"" + escapedName + "\",null);}})();";
    } else {
        const std::string payload = Escaped(json, 2 * json.size() + 1);
        script = "(function(){if(window.EnginePublish){var p=\"" + payload +
                 "\";var d;try{d=JSON.parse(p);}catch(e){d=p;}window.EnginePublish(\"" + escapedName + "\",d);}})();";
    }
    CL_WebHost_ExecuteScript(script.c_str(), "");
}

int CL_WebHost_QueueEvent(const char* name, const char* payload) {
    if (!name || !*name) return 0;
    PageEventRing& ring = Ring();
    PageEventRecord& record = ring.records[ring.writeCounter % kPageEventRingSize];
    record.id = ++ring.idCounter;
    ++ring.writeCounter;
    CopyWholeCharacters(record.name, name);
    CopyWholeCharacters(record.payload, B_TextOrEmpty(payload));
    LogEvent(record);
    if (!CL_WebHost_PageReady()) return 0;
    if (ring.replayDue) {
        // The record is the newest of those that the page missed.
        CL_WebHost_ReplayMissedEvents();
    } else {
        CL_WebHost_PublishEvent(record.name, record.payload);
        ring.lastDeliveredEventId = record.id;
    }
    return static_cast<int>(record.id);
}

void CL_WebHost_ReplayWhenReady() {
    if (Ring().replayDue && CL_WebHost_PageReady()) CL_WebHost_ReplayMissedEvents();
}

bool CL_WebHost_PublishRawJson(const char* name, std::string_view jsonText) {
    if (!name || !*name || jsonText.empty()) return false;
    if (!std::all_of(name, name + strlen(name), IsRawNameCharacter)) return false;
    if (!CL_WebHost_ViewAlive() || !CL_WebHost_ViewStarted()) return false;
    const std::string script =
        "(function(){if(!window.EnginePublish){return;}var d;try{d=" + CL_WebHost_JsonParseLiteral(jsonText) +
        ";}catch(e){return;}window.EnginePublish('" + name + "',d);})();";
    return CL_WebHost_ExecuteScript(script.c_str(), "") != 0;
}

void CL_WebHost_ReplayMissedEvents() {
    PageEventRing& ring = Ring();
    ring.replayDue = false;
    const uint32_t first = ring.writeCounter > kPageEventRingSize ? ring.writeCounter - kPageEventRingSize : 0;
    for (uint32_t counter = first; counter < ring.writeCounter; ++counter) {
        const PageEventRecord& record = ring.records[counter % kPageEventRingSize];
        if (!record.name[0] || record.id <= ring.lastDeliveredEventId) continue;
        CL_WebHost_PublishEvent(record.name, record.payload);
        ring.lastDeliveredEventId = record.id;
    }
}

void CL_WebHost_PublishGameError(const char* text) {
    // The error's text is escaped at its own size, so that the event never carries a piece of a character.
    const std::string escaped =
        Escaped(B_TextOrEmpty(text), std::min(kErrorTextBytes, 2 * strlen(B_TextOrEmpty(text).data()) + 1));
    const std::string payload = "{\"text\":\"" + escaped + "\"}";
    if (payload.size() < kPayloadBytes)
        CL_WebHost_QueueEvent("game.error", payload.c_str());
    else
        CL_WebHost_PublishEvent("game.error", payload);
    Cvar_Store("com_errorMessage", "");
}

void CL_WebHost_PublishGameStart(const char* serverAddress) {
    if (!serverAddress || CL_PlayingDemo()) return;
    uint32_t ip = 0;
    uint32_t port = kDefaultServerPort;
    net_address_t address{};
    if (NET_ParseAddress(serverAddress, address) != kAddressInvalid) {
        port = NET_Port(address) ? NET_Port(address) : kDefaultServerPort;
        if (NET_AddressIsLoopback(address)) {
            ip = kLoopbackIp;
            PublicLoopback(ip, port);
        } else if (address.type == kAddressIPv4) {
            ip = static_cast<uint32_t>(address.ip[0]) << 24 | address.ip[1] << 16 | address.ip[2] << 8 | address.ip[3];
        } else {
            port = kDefaultServerPort;
        }
    }
    char payload[kPayloadBytes];
    Com_sprintf(payload, "{\"ip\":%u,\"port\":%u}", ip, port);
    CL_WebHost_QueueEvent("game.start", payload);
}

void CL_WebHost_PublishGameStartOnSnapshot() { CL_WebHost_PublishGameStart(CL_ServerAddressText()); }

void CL_WebHost_PublishGameEnd() { CL_WebHost_QueueEvent("game.end", nullptr); }

namespace {

void PublishNamedFile(const char* event, const char* id, const char* name) {
    char payload[kPayloadBytes];
    Com_sprintf(payload, "{\"id\":\"%s\",\"name\":\"%s\"}", Escaped(B_TextOrEmpty(id), kShortTextBytes).c_str(),
                Escaped(B_TextOrEmpty(name), kShortTextBytes).c_str());
    CL_WebHost_QueueEvent(event, payload);
}

}  // namespace

void CL_WebHost_PublishDemo(const char* path, const char* displayName) {
    PublishNamedFile("game.demo", path, displayName);
}

void CL_WebHost_PostScreenshotEvent(const char* identifier, const char* fileName) {
    PublishNamedFile("game.screenshot", identifier, fileName);
}

void CL_WebHost_PublishCvarChange(const char* name, const char* value, bool replicate) {
    if (!name || !*name || (Cvar_FlagsOf(name) & kCvarPrivate)) return;
    for (const char* unpublished : kUnpublishedCvars) {
        if (B_SameTextNoCase(name, unpublished)) return;
    }
    if (B_SameTextNoCase(name, "name")) CL_WebHost_InvalidateNativeConfig();
    CL_WebHost_SendNativeCvar(name, value);
    char eventName[kCvarEventNameBytes];
    Com_sprintf(eventName, "cvar.%s", name);
    char payload[kPayloadBytes];
    Com_sprintf(payload, "{\"name\":\"%s\",\"value\":\"%s\",\"replicate\":%d}", Escaped(name, kCvarPartBytes).c_str(),
                Escaped(B_TextOrEmpty(value), kCvarPartBytes).c_str(), replicate ? 1 : 0);
    CL_WebHost_QueueEvent(eventName, payload);
}

void CL_WebHost_PublishBindChanged(const char* keyName, const char* binding) {
    CL_WebHost_InvalidateNativeConfig();
    char payload[kPayloadBytes];
    Com_sprintf(payload, "{\"name\":\"%s\",\"value\":\"%s\"}", Escaped(B_TextOrEmpty(keyName), kCvarPartBytes).c_str(),
                Escaped(B_TextOrEmpty(binding), kBindingBytes).c_str());
    CL_WebHost_QueueEvent("bind.changed", payload);
}

void CL_WebHost_PostCommNotice(const char* type, const char* info) {
    std::string payload = "{\"MSG_TYPE\":\"" + Escaped(B_TextOrEmpty(type), kNoticePartBytes) + "\"";
    std::string_view rest = B_TextOrEmpty(info);
    for (InfoPair pair; Info_TakePair(rest, pair);) {
        payload += ",\"" + Escaped(pair.key, kNoticePartBytes) + "\":\"" + Escaped(pair.value, kNoticePartBytes) + "\"";
    }
    payload += "}";
    // A notice too long for the ring is cut with the formatter's warning, and reaches the page as a plain string.
    char bounded[kPayloadBytes];
    Com_sprintf(bounded, "%s", payload.c_str());
    CL_WebHost_QueueEvent("web.commNotice", bounded);
}

void CL_WebHost_PublishCapturedKey(int key) {
    key &= ~kKeyCharacterFlag;
    char payload[kKeyPayloadBytes];
    Com_sprintf(payload, "{\"id\":%d,\"key\":\"%s\"}", key,
                Escaped(B_TextOrEmpty(Key_NameOfKey(key)), kShortTextBytes).c_str());
    CL_WebHost_QueueEvent("game.key", payload);
}

bool CL_WebHost_KeyCapture(int key, bool down) {
    KeyCaptureState& capture = CL_WebHost_State().page.keyCapture;
    if (!CL_WebHost_KeyCaptureActive()) return false;
    if (down) {
        capture.capturedKey = key;
        return true;
    }
    if (key != capture.capturedKey) return false;
    capture = {};
    CL_WebHost_PublishCapturedKey(key);
    return true;
}

bool CL_WebHost_KeyCaptureActive() {
    return CL_WebHost_State().page.keyCapture.active && CL_WebHost_BrowserInteractive();
}

// The console's text for the page. Every print lands in one fixed buffer, which the frame hands to a ready page in
// one event; printing never publishes, so a print made while the event is delivered only waits for the next frame.

namespace {

/// The newest console text that the page has not been shown; older lines give way to newer ones.
constexpr size_t kConsoleFeedBytes = 16384;
constexpr char kConsoleScriptHead[] =
    "(function(){if(window.EnginePublish){window.EnginePublish(\"console.text\",{\"text\":\"";
constexpr char kConsoleScriptTail[] = "\"});}})();";
/// Escaping at most doubles a text.
constexpr size_t kEscapedFeedBytes = 2 * kConsoleFeedBytes + 1;
constexpr size_t kConsoleScriptBytes = kEscapedFeedBytes + sizeof(kConsoleScriptHead) + sizeof(kConsoleScriptTail);

struct ConsoleFeed {
    std::array<char, kConsoleFeedBytes + 1> text;  ///< Always terminated.
    size_t length;
};
ConsoleFeed consoleFeed;
std::array<char, kEscapedFeedBytes> escapedFeed;
std::array<char, kConsoleScriptBytes> consoleScript;

bool IsContinuationByte(char c) {
    constexpr unsigned char kContinuationMask = 0xC0, kContinuation = 0x80;
    return (static_cast<unsigned char>(c) & kContinuationMask) == kContinuation;
}

/// Drops at least `bytes` of the oldest text, up to the end of a line when one ends in what is left, else up to a
/// whole character.
void DropOldestConsoleText(size_t bytes) {
    ConsoleFeed& feed = consoleFeed;
    const std::string_view held(feed.text.data(), feed.length);
    size_t cut = std::min(bytes, held.size());
    if (const size_t lineEnd = held.find('\n', cut > 0 ? cut - 1 : 0); lineEnd != std::string_view::npos) {
        cut = lineEnd + 1;
    } else {
        while (cut < held.size() && IsContinuationByte(held[cut])) ++cut;
    }
    std::memmove(feed.text.data(), feed.text.data() + cut, feed.length - cut);
    feed.length -= cut;
    feed.text[feed.length] = '\0';
}

}  // namespace

void CL_WebHost_FeedConsoleText(std::string_view text) {
    ConsoleFeed& feed = consoleFeed;
    if (text.size() > kConsoleFeedBytes) {
        text.remove_prefix(text.size() - kConsoleFeedBytes);
        while (!text.empty() && IsContinuationByte(text.front())) text.remove_prefix(1);
    }
    if (feed.length + text.size() > kConsoleFeedBytes)
        DropOldestConsoleText(feed.length + text.size() - kConsoleFeedBytes);
    std::memcpy(feed.text.data() + feed.length, text.data(), text.size());
    feed.length += text.size();
    feed.text[feed.length] = '\0';
}

std::string_view CL_WebHost_PendingConsoleText() { return {consoleFeed.text.data(), consoleFeed.length}; }

void CL_WebHost_PublishConsoleText() {
    ConsoleFeed& feed = consoleFeed;
    if (feed.length == 0 || !CL_WebHost_PageReady()) return;
    CL_WebHost_JsonEscape(feed.text.data(), escapedFeed.data(), escapedFeed.size());
    feed.length = 0;
    feed.text[0] = '\0';
    B_strncpyz(consoleScript, kConsoleScriptHead);
    B_strcat(consoleScript, escapedFeed.data());
    B_strcat(consoleScript, kConsoleScriptTail);
    CL_WebHost_ExecuteScript(consoleScript.data(), "");
}

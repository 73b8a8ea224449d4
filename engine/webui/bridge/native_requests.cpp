/*
 * Takes requests that the page has queued, decodes them and runs the handler registered for their
 * kind. Each frame's drain decides from a signal or a timer whether to look, then pulls up to a
 * fixed number of hex-encoded envelopes through a script and turns them into UTF-8. A request is a
 * kind, a line feed and a payload; kinds with the social prefix go to the Steam verbs first, the
 * others to the general table. Handlers answer through page events or script calls, and a social
 * verb that cannot be carried out is reported to the page as unsupported.
 */
#include "engine/webui/bridge/native_requests.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/utf16.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

// The page's requests: pulled from its queue a few a frame, decoded, and run by kind.

using zarn::webui::kWebFeatureRequestSignals;
using zarn::webui::kWebFeatureStringResults;
using zarn::webui::WebBackendCode;
using zarn::webui::WebBackendResult;
using zarn::webui::WebScriptRequest;

namespace {

// Takes one request off the page's queue and answers `e` when there is none, `o` when it is longer
// than 1023 units, or `r`, four hex digits per unit and `!`. The text "A" followed by a line feed
// comes back as `r0041000a!`. Hex keeps the result plain ASCII, and the end mark exposes a cut
// answer. An oversized request has already left the queue, so it is dropped rather than met again.
constexpr char kPullScript[] =
    "(function(){var q=window.__blr_native_requests||[];if(!q.length){return 'e';}var s=String(q.shift());"
    "if(s.length>1023){return 'o';}var a=['r'];for(var i=0;i<s.length;++i){var h=s.charCodeAt(i).toString(16);"
    "a.push(('0000'+h).slice(-4));}a.push('!');return a.join('');})()";

// The longest envelope is 1023 units of 4 digits plus the two marks, 4094 characters, and the
// terminator makes 4095. The script's limit and this size have to change together.
constexpr size_t kEnvelopeBytes = 4095;
constexpr size_t kLongestEnvelope = kEnvelopeBytes - 1;
constexpr size_t kHexDigitsPerUnit = 4;
constexpr char kEmptyQueue = 'e';
constexpr char kOversizedRequest = 'o';
constexpr char kRequestMark = 'r';
constexpr char kRequestEnd = '!';

constexpr size_t kLongestUtf8Sequence = 4;

/// At most this many requests a frame.
constexpr int kRequestsPerDrain = 8;
/// How often the queue is polled without a signal, in microseconds.
constexpr int64_t kPollInterval = 60000;
constexpr size_t kSignalMessageCharacters = 383;

constexpr size_t kCvarNameLimit = 255;
constexpr size_t kCvarValueLimit = 255;
constexpr size_t kPathLimit = 63;
constexpr size_t kClipboardLimit = 1023;
constexpr size_t kLineLimit = 1023;
constexpr size_t kPortDigitsLimit = 31;
constexpr int kDefaultPort = 27960;
constexpr int kLargestPort = 65535;
constexpr size_t kUnsupportedMethodBytes = 2048;
constexpr size_t kUnsupportedPayloadBytes = 4096;
constexpr size_t kUnsupportedReasonBytes = 98;
constexpr size_t kOverlayTextBytes = 1024;
/// Each of the two lines of an overlay text gets half the room left by the line feed and the terminator.
constexpr int kOverlayLineCharacters = static_cast<int>((kOverlayTextBytes - 2) / 2);
constexpr size_t kSteamIdDigits = 20;
constexpr char kUnsupportedReason[] = "Steamworks bridge is not available in this build";
constexpr char kUnsupportedEvent[] = "bz.unsupported";
constexpr int kFriendsOnlyLobby = 1;
constexpr int kFewestLobbyMembers = 1;
constexpr int kMostLobbyMembers = 64;

/// Cvars that the page may neither set nor reset: secrets, cheats, and those that only code or the command line may
/// change. The page is the player's own menu, so the player's choices that modules and servers may not touch are its
/// to set.
constexpr CvarFlags kPageProtectedCvar = kCvarPrivate | kCvarCheat | kCvarReadOnly | kCvarWriteProtected;
/// What the page may write: texts that nothing runs.
constexpr const char* kWritableExtensions[] = {".txt", ".json"};

/// Commands that leave the menu for a game or a film; the page is paused before they run.
constexpr const char* kLeavingCommands[] = {"map",       "devmap", "spmap",    "connect",
                                            "reconnect", "demo",   "playdemo", "cinematic"};

// Decoding. The messages outlive the call: results keep views of them.

constexpr char kBadEnvelope[] = "WebUI native request has an incomplete or invalid envelope";

// Empties the destination, so a failure halfway through decoding leaves no partial request for a
// caller to run.
WebBackendResult DecodeFailure(char* dst, size_t dstSize, const char* message) {
    if (dst && dstSize) dst[0] = '\0';
    return {WebBackendCode::kInvalidRequest, message};
}

// Upper-case digits are refused, because the page's script produces lower-case ones.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

/// One UTF-16 unit from four lower-case digits; 0 for an invalid unit.
uint32_t ReadUnit(std::string_view digits) {
    // A zero unit and a malformed one both give 0. The decoder treats 0 as an error, which also
    // keeps a terminator from appearing inside the decoded text.
    uint32_t unit = 0;
    for (char c : digits) {
        const int value = HexValue(c);
        if (value < 0) return 0;
        unit = unit << 4 | static_cast<uint32_t>(value);
    }
    return unit;
}

// Payload lines.

/// The payload's first line, and what follows it.
struct Lines {
    // `hasRest` tells "a" from "a" with a line feed behind it, where `rest` is empty in both. The
    // views point into the payload and last no longer than it does.
    std::string_view first, rest;
    bool hasRest = false;
};
// Only the first line feed splits: "a\nb\nc" gives "a" and "b\nc". A value or file contents may
// therefore span lines.
Lines SplitLine(std::string_view text) {
    const size_t feed = text.find('\n');
    if (feed == std::string_view::npos) return {text, {}, false};
    return {text.substr(0, feed), text.substr(feed + 1), true};
}

std::string Cut(std::string_view text, size_t limit) { return std::string(text.substr(0, limit)); }

// The copy gives atoi the terminator that a view lacks. Text that does not start with a number
// gives 0, so callers cannot tell it from a written "0".
int IntegerOf(std::string_view text) { return atoi(std::string(text).c_str()); }

// Answers.

void AnswerCvar(const std::string& name) {
    char text[kCvarValueLimit + 1];
    Cvar_TextOfToBuffer(name.c_str(), text);
    CL_WebHost_SendNativeCvar(name.c_str(), text);
}

bool PageMayChange(const std::string& name) {
    const CvarFlags flags = Cvar_FlagsOf(name.c_str());
    // A cvar that does not exist has no protected flags to respect, so the page may name a new
    // one.
    return (flags & kCvarMissing) || !(flags & kPageProtectedCvar);
}

// Accepts only relative paths with no parent step and no colon, which shuts out drive letters. The
// search is for plain text, so a name such as "a..b.txt" is refused too.
bool IsSafeHomePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    for (const char* bad : {"..", "::", ":"}) {
        if (path.find(bad) != std::string_view::npos) return false;
    }
    return true;
}

bool HasWritableExtension(std::string_view path) {
    return std::any_of(std::begin(kWritableExtensions), std::end(kWritableExtensions), [&](const char* extension) {
        const std::string_view ending = extension;
        // The strict comparison refuses a path that is nothing but the extension, and the ending
        // is matched without regard to case.
        return path.size() > ending.size() && B_SameTextNoCase(path.substr(path.size() - ending.size()), ending);
    });
}

// The kinds.

/// A byte that the command line's tokenizer treats as a blank: a space or any control byte.
bool IsCommandBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

void RunCommand(std::string_view line) {
    if (line.empty()) return;
    // Leading blanks are skipped and the word ends at a blank or a semicolon, so "  MAP arena1" is
    // seen as "MAP" and matches without regard to case. Only this first word decides whether the
    // page is paused, while the whole line is queued as it came.
    const auto start = std::find_if_not(line.begin(), line.end(), IsCommandBlank);
    if (start == line.end()) return;
    const auto end = std::find_if(start, line.end(), [](char c) { return IsCommandBlank(c) || c == ';'; });
    const std::string_view word(start, end);
    const bool leaves = std::any_of(std::begin(kLeavingCommands), std::end(kLeavingCommands),
                                    [&](const char* command) { return B_SameTextNoCase(word, command); });
    if (leaves) CL_WebHost_ForcePauseBrowser();
    Cbuf_AddText((std::string(line) + "\n").c_str());
}

void GetCvar(std::string_view payload) {
    if (payload.empty() || payload.size() > kCvarNameLimit) return;
    const std::string name(payload);
    // Reading is refused for private cvars alone; the other protected ones may be read though not
    // changed. A refusal sends no answer.
    if (Cvar_FlagsOf(name.c_str()) & kCvarPrivate) return;
    AnswerCvar(name);
}

void SetCvar(std::string_view payload) {
    const Lines lines = SplitLine(payload);
    // A name that is too long is refused rather than cut, since a cut name could mean another
    // cvar. A value that is too long is cut to 255 bytes.
    if (lines.first.empty() || lines.first.size() > kCvarNameLimit) return;
    const std::string name(lines.first);
    if (!PageMayChange(name)) return;
    // With no second line the value is empty, so a bare name stores an empty text.
    const std::string value = Cut(lines.rest, kCvarValueLimit);
    Cvar_Store(name.c_str(), value.c_str());
    CL_WebHost_SendNativeCvar(name.c_str(), value.c_str());
}

void ResetCvar(std::string_view payload) {
    if (payload.empty() || payload.size() > kCvarNameLimit) return;
    const std::string name(payload);
    if (!PageMayChange(name)) return;
    Cvar_RestoreDefault(name.c_str());
    // The answer is read back after the reset, because the page does not know the default value.
    AnswerCvar(name);
}

void FileExists(std::string_view payload) {
    // An empty path, or one over 63 bytes, gets no answer at all; any other gets one, even when
    // the path rules refuse it.
    if (payload.empty() || payload.size() > kPathLimit) return;
    const std::string path(payload);
    CL_WebHost_SendFileExists(path.c_str(), CL_WebHost_SafeHomeFileExists(path.c_str()));
}

void WriteFile(std::string_view payload) {
    const Lines lines = SplitLine(payload);
    if (lines.first.empty() || lines.first.size() > kPathLimit) return;
    const std::string path(lines.first);
    if (!IsSafeHomePath(path) || !HasWritableExtension(path)) {
        // A refused write is answered with whether the file exists now, so the page still gets a
        // reply for its path. A write that was tried is answered with its own result instead.
        CL_WebHost_SendFileExists(path.c_str(), CL_WebHost_SafeHomeFileExists(path.c_str()));
        return;
    }
    const std::string_view contents = lines.rest.substr(0, lines.rest.find('\0'));
    const bool written = FS_WriteFile(path.c_str(), contents.data(), static_cast<int>(contents.size()));
    CL_WebHost_SendFileExists(path.c_str(), written);
}

void GetClipboard(std::string_view) {
    char line[kClipboardLimit + 1];
    CL_ClipboardLine(line, sizeof(line));
    CL_WebHost_SendClipboardText(line);
}

void SetClipboard(std::string_view payload) {
    const std::string text(payload);
    CL_SetClipboardText(text.c_str());
    // Echoes the new text so that the page's copy of the clipboard matches without a separate
    // request.
    CL_WebHost_SendClipboardText(text.c_str());
}

void OpenUrl(std::string_view payload) {
    const std::string target(payload);
    CL_WebHost_Navigate(target.c_str(), "bz.OpenURL");
}

// Both 0 and 1 count as done. Any other result makes the callers fall back to their unsupported
// answer.
bool ProviderSucceeded(int32_t result) { return result == 0 || result == 1; }

void OpenSteamUrl(std::string_view payload) {
    if (payload.empty()) return;
    const std::string url(payload);
    if (!ProviderSucceeded(SteamProvider_ActivateOverlayToWebPage(url.c_str()))) {
        CL_WebHost_PublishUnsupported("OpenSteamOverlayURL", url.c_str());
    }
}

void SendDemos(std::string_view) {
    char demos[kWebDemoListBytes];
    CL_WebHost_DemoListJson(demos, sizeof(demos));
    CL_WebHost_SendDemoList(demos);
}

void SendMaps(std::string_view) {
    if (const std::unique_ptr<char[]> maps = CL_WebHost_MapListJson()) {
        CL_WebHost_DeliverMaps(maps.get());
        // Marks the list as handed over, so the next unforced sync does not send it again.
        CL_WebHost_State().page.delivery.mapsDelivered = true;
    }
}

void SendFactories(std::string_view) {
    if (const std::unique_ptr<char[]> factories = CL_WebHost_FactoryListJson()) {
        // Stores the result of the delivery, so a failed answer is made good by the next unforced
        // sync.
        CL_WebHost_State().page.delivery.factoriesDelivered = CL_WebHost_DeliverFactories(factories.get());
    }
}

void CaptureKey(std::string_view payload) {
    KeyCaptureState& capture = CL_WebHost_State().page.keyCapture;
    // An empty payload turns capture on, as does a nonzero number; "0" or text without a number
    // turns it off. The captured key is cleared either way, so a key from an earlier capture is
    // not reported for this one.
    capture.active = payload.empty() || IntegerOf(payload) != 0;
    capture.capturedKey = 0;
}

// The server browser's requests.
/// The mode of a request that names none: the internet's.
constexpr int kDefaultServerMode = 2;

void RefreshServers(std::string_view payload) {
    CL_WebHost_RefreshServers(payload.empty() ? kDefaultServerMode : IntegerOf(payload));
}
void SendFriends(std::string_view) {
    if (const std::unique_ptr<char[]> friends = CL_WebHost_BuildFriendList()) CL_WebHost_SendFriendList(friends.get());
}
void RepeatServerRefresh(std::string_view) { CL_WebHost_RepeatServerRefresh(); }
void QueryServerDetails(std::string_view payload) { CL_WebHost_QueryServerDetails(payload); }
void SetFavoriteServer(std::string_view payload) { CL_WebHost_SetFavoriteServer(payload); }

// Names are matched whole and without regard to case, and the first match wins. Handlers receive
// the payload alone, so a new kind needs only a function and an entry here.
constexpr NativeRequestKind kRequestKinds[] = {
    {"cmd", RunCommand},
    {"get", GetCvar},
    {"set", SetCvar},
    {"reset", ResetCvar},
    {"exists", FileExists},
    {"write", WriteFile},
    {"clipget", GetClipboard},
    {"clipset", SetClipboard},
    {"openurl", OpenUrl},
    {"opensteamurl", OpenSteamUrl},
    {"demos", SendDemos},
    {"maps", SendMaps},
    {"factories", SendFactories},
    {"keycapture", CaptureKey},
    {"servers", RefreshServers},
    {"refreshservers", RepeatServerRefresh},
    {"serverdetails", QueryServerDetails},
    {"favorite", SetFavoriteServer},
    {"friends", SendFriends},
};

// Social verbs.

uint64_t& CurrentLobby() { return CL_WebHost_State().social.currentLobby; }

bool Unsupported(std::string_view verb, std::string_view text) {
    return CL_WebHost_PublishUnsupported(std::string(verb).c_str(), std::string(text).c_str());
}

bool ParsedId(std::string_view text, uint64_t& id) { return CL_WebHost_ParseSteamId(Cut(text, kLineLimit), id); }

void CreateLobby(std::string_view verb, std::string_view) {
    // The cvar is the player's to set, so the number is clamped: 0 becomes 1 and 100 becomes 64.
    const int members = std::clamp(Cvar_IntOf("steam_maxLobbyClients"), kFewestLobbyMembers, kMostLobbyMembers);
    if (!ProviderSucceeded(SteamProvider_CreateLobby(kFriendsOnlyLobby, members))) Unsupported(verb, "");
}

void LeaveLobby(std::string_view verb, std::string_view) {
    // The stored lobby is forgotten only when the provider accepts; after a failure the id stays,
    // and leaving can be tried again.
    if (ProviderSucceeded(SteamProvider_LeaveLobby(CurrentLobby()))) {
        CurrentLobby() = 0;
    } else {
        Unsupported(verb, "");
    }
}

// The lobby becomes the current one, which chat, invitations and the server setting use, only
// after the id parses and the provider accepts the join. A failure keeps the former one.
void JoinLobby(std::string_view verb, std::string_view payload) {
    uint64_t lobby = 0;
    if (ParsedId(payload, lobby) && ProviderSucceeded(SteamProvider_JoinLobby(lobby))) {
        CurrentLobby() = lobby;
        return;
    }
    Unsupported(verb, payload);
}

void SetLobbyServer(std::string_view verb, std::string_view payload) {
    Lines lines = SplitLine(payload);
    const Lines after = SplitLine(lines.rest);
    // "x\nip\nport" carries a first line that is not used.
    if (after.hasRest) lines = {after.first, after.rest, true};
    const auto ip = static_cast<uint32_t>(strtoul(Cut(lines.first, kLineLimit).c_str(), nullptr, 10));
    const auto port = static_cast<uint16_t>(IntegerOf(Cut(lines.rest, kLineLimit)));
    if (ProviderSucceeded(SteamProvider_SetLobbyGameServer(CurrentLobby(), ip, port, 0))) return;
    // The unsupported answer carries the ip and port as they were parsed, in the two-line form,
    // and not the payload as it came.
    char text[kLineLimit + 1];
    Com_sprintf(text, "%u\n%u", ip, static_cast<unsigned>(port));
    Unsupported(verb, text);
}

void ShowInviteOverlay(std::string_view verb, std::string_view) {
    if (!ProviderSucceeded(SteamProvider_ActivateOverlayToUser("LobbyInvite", CurrentLobby()))) Unsupported(verb, "");
}

void SayLobby(std::string_view verb, std::string_view payload) {
    const Lines lines = SplitLine(payload);
    // The message is the text after the first line when there is any, otherwise the first line
    // itself, so "hello" and "x\nhello" both say "hello".
    const std::string message = Cut(lines.hasRest && !lines.rest.empty() ? lines.rest : lines.first, kLineLimit);
    if (!message.empty() && ProviderSucceeded(SteamProvider_SendLobbyChatMessage(
                                CurrentLobby(), message.c_str(), static_cast<uint32_t>(message.size() + 1)))) {
        return;
    }
    Unsupported(verb, message);
}

void RequestUserStats(std::string_view verb, std::string_view payload) {
    uint64_t id = 0;
    if (ParsedId(payload, id) && ProviderSucceeded(SteamProvider_RequestUserStats(id))) return;
    Unsupported(verb, payload);
}

void OverlayToUser(std::string_view, std::string_view payload) {
    const Lines lines = SplitLine(payload);
    CL_WebHost_OverlayToUser(Cut(lines.first, kLineLimit).c_str(), Cut(lines.rest, kLineLimit).c_str());
}

void Invite(std::string_view verb, std::string_view payload) {
    // Only the first line names the friend; anything after it is ignored.
    const std::string_view text = SplitLine(payload).hasRest ? SplitLine(payload).first : payload;
    uint64_t friendId = 0;
    bool sent = false;
    if (ParsedId(text, friendId)) {
        // In a game the friend is invited to the server, and only if the server's configstring
        // holds a valid Steam id; that id is just checked, not sent. Outside a game the invitation
        // is to the current lobby. Each way that fails leaves `sent` false and ends in one
        // unsupported answer.
        if (CL_InGame()) {
            uint64_t server = 0;
            if (CL_WebHost_ParseSteamId(CL_GameStateText(kConfigServerSteamId), server)) {
                const std::string connect = std::string("+connect ") + CL_ServerAddressText();
                sent = ProviderSucceeded(SteamProvider_InviteUserToGame(friendId, connect.c_str()));
            }
        } else {
            sent = ProviderSucceeded(SteamProvider_InviteUserToLobby(CurrentLobby(), friendId));
        }
    }
    if (!sent) Unsupported(verb, Cut(text, kLineLimit));
}

/// The Workshop filter of a request that names none (the page itself sends 1 when it is given none).
constexpr int kDefaultUgcFilter = 0;

void ListUgc(std::string_view, std::string_view payload) {
    CL_WebHost_ListSubscribedUgc(payload.empty() ? kDefaultUgcFilter : IntegerOf(payload));
}

using SocialHandler = void (*)(std::string_view verb, std::string_view payload);
// Unlike the general handlers, these also receive the verb, so that a failure can be reported
// under the name the page used.
struct SocialVerb {
    const char* verb;
    SocialHandler handler;
};
constexpr SocialVerb kSocialVerbs[] = {
    {"createlobby", CreateLobby},
    {"leavelobby", LeaveLobby},
    {"joinlobby", JoinLobby},
    {"setlobbyserver", SetLobbyServer},
    {"showinviteoverlay", ShowInviteOverlay},
    {"saylobby", SayLobby},
    {"requestuserstats", RequestUserStats},
    {"activategameoverlaytouser", OverlayToUser},
    {"invite", Invite},
    {"getallugc", ListUgc},
};
constexpr std::string_view kSocialPrefix = "social.";

// The drain.

bool DrainIsDue(bool signalled, bool channelActive, int64_t now) {
    const RequestDrainState& drain = CL_WebHost_State().page.drain;
    // A full last drain may have left requests waiting, so the next frame looks again without
    // waiting for a signal or the timer.
    if (signalled || drain.lastDrainFull) return true;
    // While the backend is signalling, no signal means nothing to fetch, so the script call is
    // spared. The timer below serves backends whose signals are absent or inactive.
    if (channelActive) return false;
    if (!drain.haveLastDrain) return true;
    const auto last = static_cast<int64_t>(drain.lastDrainTime);
    // A clock that has gone backwards counts as due; otherwise polling would stall until it caught
    // up with the stored time.
    return now < last || now - last >= kPollInterval;
}

void TakeSignal() {
    // The view is checked first, and a failed check is reported in place of the signal's own
    // result. The message is cut to 383 characters before it is reported.
    WebBackendResult result = CL_WebHost_CheckBrowserView();
    if (result.Succeeded()) result = CL_WebHost_ActiveBackend().active->takeNativeRequestSignal();
    result.message = result.message.substr(0, kSignalMessageCharacters);
    CL_WebHost_ReportBackendError(result);
}

}  // namespace

// Turns one envelope into terminated UTF-8. An empty queue is a success without a request, whereas
// `r!` is a request with empty text, so callers must look at `hasRequest` and not at the text
// alone.
NativeRequestDecode CL_WebHost_DecodeNativeRequest(std::string_view envelope, char* dst, size_t dstSize) {
    if (!dst || dstSize == 0) return {DecodeFailure(dst, dstSize, "WebUI native request destination is invalid")};
    dst[0] = '\0';
    if (envelope.size() == 1 && envelope[0] == kEmptyQueue) return {};
    if (envelope.size() == 1 && envelope[0] == kOversizedRequest) {
        return {DecodeFailure(dst, dstSize, "WebUI native request exceeded the bridge buffer")};
    }
    if (envelope.size() < 2 || envelope.size() > kLongestEnvelope || envelope.front() != kRequestMark ||
        envelope.back() != kRequestEnd) {
        return {DecodeFailure(dst, dstSize, kBadEnvelope)};
    }
    const std::string_view hex = envelope.substr(1, envelope.size() - 2);
    // A length that is not a multiple of four means that digits were lost, and decoding on would
    // shift the units that follow.
    if (hex.size() % kHexDigitsPerUnit != 0) return {DecodeFailure(dst, dstSize, kBadEnvelope)};

    size_t out = 0;
    for (size_t at = 0; at < hex.size(); at += kHexDigitsPerUnit) {
        uint32_t unit = ReadUnit(hex.substr(at, kHexDigitsPerUnit));
        if (unit == 0)
            return {DecodeFailure(dst, dstSize, "WebUI native request contains an invalid UTF-16 code unit")};
        uint32_t codePoint = unit;
        // A low surrogate is met here only when no high one came before it, since a proper pair is
        // consumed together below.
        if (B_IsLowSurrogate(unit))
            return {DecodeFailure(dst, dstSize, "WebUI native request contains malformed UTF-16")};
        if (B_IsHighSurrogate(unit)) {
            const size_t next = at + kHexDigitsPerUnit;
            // A high surrogate at the very end gives 0 here, which is no low surrogate, so it is
            // reported as malformed UTF-16. A bad unit in second place gets the invalid-unit
            // message instead.
            const uint32_t low = next < hex.size() ? ReadUnit(hex.substr(next, kHexDigitsPerUnit)) : 0;
            if (next < hex.size() && low == 0) {
                return {DecodeFailure(dst, dstSize, "WebUI native request contains an invalid UTF-16 code unit")};
            }
            if (!B_IsLowSurrogate(low))
                return {DecodeFailure(dst, dstSize, "WebUI native request contains malformed UTF-16")};
            codePoint = B_JoinSurrogates(unit, low);
            // Moves past the second half of the pair. The units d83d and de00 join into U+1F600,
            // which takes four bytes.
            at = next;
        }
        std::array<char, kLongestUtf8Sequence> bytes;
        const auto length = static_cast<size_t>(B_EncodeUTF8(codePoint, bytes));
        // The 1 reserves the terminator. A request that does not fit is refused whole, since a cut
        // command or path could mean something else.
        if (out + length + 1 > dstSize) {
            return {DecodeFailure(dst, dstSize, "WebUI native request exceeds the UTF-8 bridge buffer")};
        }
        std::memcpy(dst + out, bytes.data(), length);
        out += length;
    }
    dst[out] = '\0';
    return {{}, true};
}

bool CL_WebHost_PullNativeRequest(char* dst, int dstSize) {
    if (!dst || dstSize <= 0) return false;
    dst[0] = '\0';
    if (!CL_WebHost_BackendRunning()) return false;
    auto& backend = *CL_WebHost_ActiveBackend().active;
    // Envelopes come back as strings, so a backend without string results cannot deliver requests;
    // that is reported and no script is run.
    if (!(backend.name().features & kWebFeatureStringResults)) {
        CL_WebHost_ReportBackendError(WebBackendCode::kUnsupported,
                                      "WebUI backend does not support string script results");
        return false;
    }
    char envelope[kEnvelopeBytes] = {};
    const auto answer = backend.evaluateString(WebScriptRequest{kPullScript, {}}, envelope);
    WebBackendResult result = answer.result;
    if (result.Succeeded() &&
        (answer.length > kLongestEnvelope || envelope[answer.length] != '\0' || strlen(envelope) != answer.length)) {
        result = {WebBackendCode::kViewLost, "WebUI backend returned an invalid string result length"};
    }
    if (!CL_WebHost_ReportBackendError(result)) return false;
    const NativeRequestDecode decoded =
        CL_WebHost_DecodeNativeRequest({envelope, answer.length}, dst, static_cast<size_t>(dstSize));
    return CL_WebHost_ReportBackendError(decoded.result) && decoded.hasRequest;
}

void CL_WebHost_DrainNativeRequests() {
    if (!CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive()) return;
    const bool signals = CL_WebHost_ActiveBackend().active->name().features & kWebFeatureRequestSignals;
    const auto status = CL_WebHost_BackendStatus();
    const bool signalled = signals && status.nativeRequestPending;
    const bool channelActive = signals && status.nativeRequestSignalling;
    const int64_t now = Com_MicrosecondClock();
    if (!DrainIsDue(signalled, channelActive, now)) return;
    // Taken before the queue is read, so this call cannot swallow a signal raised while the
    // requests below are running.
    if (signalled) TakeSignal();

    int pulled = 0;
    char request[kNativeRequestBytes];
    // An error ends the loop just as an empty queue does. A request with empty text counts towards
    // the limit of eight but is not dispatched.
    while (pulled < kRequestsPerDrain && CL_WebHost_PullNativeRequest(request, sizeof(request))) {
        ++pulled;
        if (request[0]) CL_WebHost_DispatchNativeRequest(request);
    }
    RequestDrainState& drain = CL_WebHost_State().page.drain;
    // The time is the one read before the requests ran, so a slow handler does not put off the
    // next poll.
    drain.lastDrainTime = static_cast<uint64_t>(now);
    drain.lastDrainFull = pulled == kRequestsPerDrain;
    drain.haveLastDrain = true;
}

void CL_WebHost_DispatchNativeRequest(std::string_view request) {
    const size_t feed = request.find('\n');
    // A request without a line feed is dropped, so even a kind that needs no payload must end in
    // one, as in "demos\n". An empty kind or one that is too long is dropped as well.
    if (feed == std::string_view::npos || feed == 0 || feed >= kNativeRequestKindBytes) return;
    const std::string_view kind = request.substr(0, feed);
    const std::string_view payload = request.substr(feed + 1);
    // The social table goes first and takes whatever carries its prefix, known verb or not. A kind
    // found in neither table is ignored without an answer.
    if (CL_WebHost_DispatchSocialRequest(kind, payload)) return;
    for (const NativeRequestKind& entry : kRequestKinds) {
        if (B_SameTextNoCase(kind, entry.kind)) return entry.handler(payload);
    }
}

bool CL_WebHost_DispatchSocialRequest(std::string_view kind, std::string_view payload) {
    if (kind.size() < kSocialPrefix.size() || !B_SameTextNoCaseN(kind, kSocialPrefix, kSocialPrefix.size())) {
        return false;
    }
    const std::string_view verb = kind.substr(kSocialPrefix.size());
    // True means the request was consumed, not that it succeeded. A bare prefix is swallowed
    // silently, while an unknown verb is answered as unsupported.
    if (verb.empty()) return true;
    for (const SocialVerb& entry : kSocialVerbs) {
        if (B_SameTextNoCase(verb, entry.verb)) {
            entry.handler(verb, payload);
            return true;
        }
    }
    Unsupported(verb, payload);
    return true;
}

// Gives false on each path, so a caller whose action failed can return this result as its own.
bool CL_WebHost_PublishUnsupported(const char* method, const char* payload) {
    if (!method || !*method) return false;
    char escapedMethod[kUnsupportedMethodBytes], escapedPayload[kUnsupportedPayloadBytes],
        reason[kUnsupportedReasonBytes];
    CL_WebHost_JsonEscape(method, escapedMethod, sizeof(escapedMethod));
    CL_WebHost_JsonEscape(payload, escapedPayload, sizeof(escapedPayload));
    CL_WebHost_JsonEscape(kUnsupportedReason, reason, sizeof(reason));
    // Sized from the escaped texts: a long method and payload still make a whole object, which goes past the ring
    // when the ring's record cannot hold it.
    const std::string json = std::string("{\"method\":\"") + escapedMethod + "\",\"available\":false,\"reason\":\"" +
                             reason + "\",\"payload\":\"" + escapedPayload + "\"}";
    // A text that fits an event record is queued; a longer one is published directly, because
    // cutting it would leave the page with broken JSON.
    if (json.size() < static_cast<size_t>(kPageEventPayloadBytes)) {
        CL_WebHost_QueueEvent(kUnsupportedEvent, json.c_str());
    } else {
        CL_WebHost_PublishEvent(kUnsupportedEvent, json);
    }
    Com_DeveloperPrintf("WebUI bz social bridge request %s ignored: Steamworks bridge is unavailable.\n", method);
    return false;
}

bool CL_WebHost_OverlayToUser(const char* dialog, const char* steamIdText) {
    uint64_t id = 0;
    // The dialog and the id are checked before the provider is called, and every failure, bad
    // input included, ends in the same unsupported answer with both texts.
    if (dialog && *dialog && CL_WebHost_ParseSteamId(B_TextOrEmpty(steamIdText), id) &&
        ProviderSucceeded(SteamProvider_ActivateOverlayToUser(dialog, id))) {
        return true;
    }
    char text[kOverlayTextBytes];
    Com_sprintf(text, "%.*s\n%.*s", kOverlayLineCharacters, B_TextOrEmpty(dialog).data(), kOverlayLineCharacters,
                B_TextOrEmpty(steamIdText).data());
    return CL_WebHost_PublishUnsupported("activategameoverlaytouser", text);
}

// Accepts decimal digits alone, at most 20 of them, the length of the largest 64-bit value. Zero
// is refused because it stands for no id, and `out` is 0 after each failure.
bool CL_WebHost_ParseSteamId(std::string_view text, uint64_t& out) {
    out = 0;
    if (text.empty() || text.size() > kSteamIdDigits) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying. After 1844674407370955161 a digit of 5 still fits
        // and gives the largest value, while 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (value == 0) return false;
    out = value;
    return true;
}

// Builds an address text from a host line and a port line; a text of a single line is copied as it
// is, without a port being added.
bool CL_WebHost_ParseHostPort(std::string_view text, char* dst, size_t size) {
    if (text.empty() || !dst || size == 0) return false;
    const std::span<char> out(dst, size);
    const Lines lines = SplitLine(text);
    if (!lines.hasRest) {
        B_strncpyz(out, text);
        return true;
    }
    if (lines.first.empty()) return false;
    const std::string host = Cut(lines.first, kLineLimit);
    int port = IntegerOf(Cut(lines.rest, kPortDigitsLimit));
    // A port that is missing, unreadable or out of range becomes 27960, so "myhost\n0" gives
    // "myhost:27960".
    if (port <= 0 || port > kLargestPort) port = kDefaultPort;
    if (std::all_of(host.begin(), host.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const auto ip = static_cast<uint32_t>(strtoul(host.c_str(), nullptr, 10));
        Com_sprintf(out, "%u.%u.%u.%u:%d", ip >> 24 & 0xFF, ip >> 16 & 0xFF, ip >> 8 & 0xFF, ip & 0xFF, port);
    } else if (host.find(':') == std::string::npos) {
        Com_sprintf(out, "%s:%d", host.c_str(), port);
    } else {
        // A host with a colon is taken to be a full address already, so the port line is ignored.
        B_strncpyz(out, host);
    }
    return true;
}

// Applies the same path rules as a write but not the extension rule, so the page can ask about
// files that it may not write.
bool CL_WebHost_SafeHomeFileExists(const char* path) { return path && IsSafeHomePath(path) && FS_ExistsInHome(path); }

/*
 * Hands native data to the page by composing short scripts as text and running them, once the view
 * is found alive and started. Single strings are escaped into quoted arguments, while lists and
 * the configuration go in as script expressions and so must already be well formed. The generic
 * page calls evaluate their script to learn the page's answer; the setters only run theirs, which
 * does nothing when the page lacks the function. Only the native state remembers, in the shared
 * host state, what was last sent.
 */
#include <cstring>
#include <memory>
#include <string>

#include "base/text/format.h"
#include "engine/common/cvar/cvar.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/pack/web_pak.h"
#include "engine/webui/webui.h"

// The scripts that call the page's setters.

namespace {

constexpr size_t kCvarPartBytes = 512;
/// The escaped path and the rest of the script fit.
constexpr size_t kFileExistsScriptBytes = 1024;
constexpr size_t kPathPartBytes = 128;
constexpr size_t kClipboardPartBytes = 2048;
// Twice the escaped text's buffer, so the roughly 90 characters of script around it fit even when
// that buffer is full.
constexpr size_t kClipboardScriptBytes = 4096;
constexpr size_t kSmallScriptBytes = 256;
constexpr size_t kListScriptSlack = 128;
// The friend script's fixed text runs to over 200 characters, more than the slack of the other
// lists holds.
constexpr size_t kFriendScriptSlack = 512;
constexpr size_t kArrayCallSlack = 160;
constexpr int kRetryFrames = 30;
constexpr char kEmptyArray[] = "[]";

bool PageReachable() { return CL_WebHost_ViewAlive() && CL_WebHost_ViewStarted(); }

bool Run(const std::string& script) { return CL_WebHost_ExecuteScript(script.c_str(), "") != 0; }

/// Fills a script whose one "%s" takes `text`, in a buffer of the text's length and the slack.
bool RunWithText(const char* format, std::string_view text, size_t slack) {
    std::string script(text.size() + slack, '\0');
    // The view is copied because "%s" needs a terminated string, which a view does not promise.
    Com_sprintf(std::span<char>(script.data(), script.size()), format, std::string(text).c_str());
    script.resize(strlen(script.c_str()));
    return Run(script);
}

std::string_view OrEmptyArray(std::string_view text) { return text.empty() ? kEmptyArray : text; }

}  // namespace

// `items` comes without its brackets: `1,2` is sent as `[1,2]`. Empty items count as success even
// when the page cannot be reached, as there is nothing to deliver.
bool CL_WebHost_CallPageWithArray(const char* name, std::string_view items) {
    if (items.empty()) return true;
    if (!PageReachable()) return false;
    const std::string literal = CL_WebHost_JsonParseLiteral("[" + std::string(items) + "]");
    // The name is counted twice because the script uses it twice, to test the function and to call
    // it.
    std::string script(strlen(name) * 2 + literal.size() + kArrayCallSlack, '\0');
    Com_sprintf(std::span<char>(script.data(), script.size()), "(function(){return(window.%s&&window.%s(%s))?1:0;})()",
                name, name, literal.c_str());
    int value = 0;
    // A missing function and a falsy answer both evaluate to 0, so the caller cannot tell them
    // apart.
    return CL_WebHost_EvaluateInteger(script.c_str(), "", value) && value != 0;
}

bool CL_WebHost_CallPage(const char* name) {
    if (!PageReachable()) return false;
    std::string script(strlen(name) * 2 + kArrayCallSlack, '\0');
    Com_sprintf(std::span<char>(script.data(), script.size()), "(function(){return(window.%s&&window.%s())?1:0;})()",
                name, name);
    int value = 0;
    return CL_WebHost_EvaluateInteger(script.c_str(), "", value) && value != 0;
}

void CL_WebHost_SendNativeCvar(const char* name, const char* value) {
    // The flag test keeps private cvars from ever reaching page script through this call.
    if (!name || (Cvar_FlagsOf(name) & kCvarPrivate) || !PageReachable()) return;
    char escapedName[kCvarPartBytes], escapedValue[kCvarPartBytes];
    CL_WebHost_JsonEscape(name, escapedName, sizeof(escapedName));
    CL_WebHost_JsonEscape(value, escapedValue, sizeof(escapedValue));
    // Sized from the escaped texts, so that the longest name and value still make a whole script.
    Run(std::string("(function(){if(window.__blr_set_native_cvar){window.__blr_set_native_cvar(\"") + escapedName +
        "\",\"" + escapedValue + "\");}})();");
}

void CL_WebHost_SendFileExists(const char* path, bool exists) {
    if (!path || !*path || !PageReachable()) return;
    char escaped[kPathPartBytes];
    CL_WebHost_JsonEscape(path, escaped, sizeof(escaped));
    char script[kFileExistsScriptBytes];
    Com_sprintf(script, "(function(){if(window.__blr_set_file_exists){window.__blr_set_file_exists(\"%s\",%s);}})();",
                escaped, exists ? "true" : "false");
    CL_WebHost_ExecuteScript(script, "");
}

void CL_WebHost_SendClipboardText(const char* text) {
    if (!PageReachable()) return;
    char escaped[kClipboardPartBytes];
    CL_WebHost_JsonEscape(text, escaped, sizeof(escaped));
    char script[kClipboardScriptBytes];
    Com_sprintf(script,
                "(function(){if(window.__blr_set_clipboard_text){window.__blr_set_clipboard_text(\"%s\");}})();",
                escaped);
    CL_WebHost_ExecuteScript(script, "");
}

void CL_WebHost_SendCursorPosition(int x, int y) {
    if (!PageReachable()) return;
    char script[kSmallScriptBytes];
    Com_sprintf(script,
                "(function(){if(window.__blr_set_cursor_position){window.__blr_set_cursor_position(%d,%d);}})();", x,
                y);
    CL_WebHost_ExecuteScript(script, "");
}

void CL_WebHost_SendDemoList(std::string_view arrayText) {
    if (!PageReachable()) return;
    RunWithText("(function(){if(window.__blr_set_demo_list){window.__blr_set_demo_list(%s);}})();",
                OrEmptyArray(arrayText), kListScriptSlack);
}

// Besides setting the list, publishes one change event per friend, such as
// "users.persona.7.change" for the id 7. Entries that are null or have no id stay in the list but
// raise no event.
bool CL_WebHost_SendFriendList(std::string_view arrayText) {
    if (!PageReachable()) return false;
    return RunWithText("(function(){var f=%s;if(window.__blr_set_friend_list){window.__blr_set_friend_list(f);}"
                       "if(window.EnginePublish){for(var i=0;i<f.length;i++){var v=f[i];if(v&&v.id){"
                       "window.EnginePublish('users.persona.'+v.id+'.change',{id:v.id,friend:v});}}}})();",
                       OrEmptyArray(arrayText), kFriendScriptSlack);
}

void CL_WebHost_SendUgcList(std::string_view arrayText) {
    if (!PageReachable()) return;
    RunWithText("(function(){if(window.__blr_set_ugc_list){window.__blr_set_ugc_list(%s);}})();",
                OrEmptyArray(arrayText), kListScriptSlack);
}

bool CL_WebHost_SendNativeConfig(std::string_view snapshot) {
    // An empty snapshot is refused, not replaced as an empty list is, so the caller does not take
    // it for delivered.
    if (snapshot.empty() || !PageReachable()) return false;
    return RunWithText("(function(){if(window.__blr_set_native_config){window.__blr_set_native_config(%s);}})();",
                       snapshot, kListScriptSlack);
}

void CL_WebHost_SendNativeState() {
    BridgeDelivery& delivery = CL_WebHost_State().page.delivery;
    const int32_t frame = CL_WebHost_State().frame.frameCounter;
    const bool pakPresent = WebPak_RetailLoaded();
    const bool gameRunning = CL_GameConnected();
    // Leaving here changes no record, so an unreachable page costs no retry delay.
    if (!PageReachable()) return;
    if (delivery.nativeStateSent && delivery.lastPakPresent == pakPresent && delivery.lastGameRunning == gameRunning) {
        return;
    }
    // The wait also holds back newer changes; the values are read on each call, so the eventual
    // send carries the current ones.
    if (frame < delivery.nativeStateRetryFrame) return;
    char script[kSmallScriptBytes];
    Com_sprintf(script,
                "(function(){if(window.__blr_set_native_state){window.__blr_set_native_state({pakPresent:%s,"
                "gameRunning:%s});}})();",
                pakPresent ? "true" : "false", gameRunning ? "true" : "false");
    if (CL_WebHost_ExecuteScript(script, "")) {
        delivery.lastPakPresent = pakPresent;
        delivery.lastGameRunning = gameRunning;
        delivery.nativeStateSent = true;
        delivery.nativeStateRetryFrame = 0;
    } else {
        // Forgetting the earlier send makes the retry happen even if both values return to those
        // last delivered. A failure at frame 100 blocks further attempts until frame 130.
        delivery.nativeStateSent = false;
        delivery.nativeStateRetryFrame = frame + kRetryFrames;
    }
}

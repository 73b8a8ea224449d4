/*
 * Carries out the console commands that show, hide, reload, inspect and capture the page. The
 * handlers work on the shared record behind CL_WebHost_State(): the view's flags and start URL,
 * the cursor and the compositor's copy of the surface. Cache clearing and reloading go through
 * RunViewOperation, which checks the live view first and leaves the outcome in the last web error
 * for the handler to print. The status command learns about the document by running small scripts
 * that each give back one integer. The command tables near the end tie names to handlers and serve
 * both adding and removing, with one flag keeping the two in step.
 */
#include <cstring>
#include <memory>

#include "base/text/format.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/zone.h"
#include "engine/common/print.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/browser_view.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_cvars.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/steam_peer.h"
#include "engine/webui/webui.h"

// The console's commands for the page.

using zarn::webui::WebBackendResult;

namespace {

// Route taken when a command is given no argument.
constexpr char kDefaultRoute[] = "#";
constexpr char kCaptureFile[] = "screenshots/webui-surface.tga";

// The picture file of a capture: an uncompressed true-colour picture whose first row is at the top.
constexpr int kTgaHeaderBytes = 18;
// Offsets into the header. Bytes that no offset names stay zero from the cleared allocation, which
// in this format means no image ID, no colour map and an origin at 0, 0.
constexpr int kTgaTypeOffset = 2;
constexpr uint8_t kTgaTrueColour = 2;
constexpr int kTgaWidthOffset = 12;
constexpr int kTgaHeightOffset = 14;
constexpr int kTgaDepthOffset = 16;
constexpr uint8_t kTgaBitsPerPixel = 24;
constexpr int kTgaDescriptorOffset = 17;
// Bit 5 of the descriptor says that the first row stored is the top one. Without it a viewer shows
// the picture upside down, because the rows are written in the surface's own order.
constexpr uint8_t kTgaTopFirst = 0x20;
constexpr int kCaptureBytesPerPixel = 3;
// The header holds width and height in 16 bits each, so 65535 is the longest side it can state.
constexpr int32_t kLargestCaptureSide = 65535;
/// More pixels than this make a file of more than 2 GB.
constexpr uint64_t kLargestCapturePixels = 715827876;
// The fourth byte of a source pixel, its alpha, is left out of the file.
constexpr int kSourceBytesPerPixel = 4;

// The longest location that is printed. Each character costs one script run in the page, so this
// also bounds the work of PrintLocation.
constexpr int kLocationCharacters = 255;
constexpr int kLastAsciiCode = 127;
// Room for the script of PrintLocation with an index of up to three digits.
constexpr size_t kProbeScriptBytes = 160;

// True between CL_WebHost_AddCommands and CL_WebHost_RemoveCommands.
bool registered = false;

// Joins everything from the first argument on, so a route typed with spaces is passed on as one
// text. The caller's name goes along with the route and is all that differs between the two
// commands below.
void ShowAtRoute(const char* caller) {
    const char* route = Cmd_CountArgs() > 1 ? Cmd_JoinArgsFrom(1) : kDefaultRoute;
    CL_WebHost_Navigate(route, caller);
}

void CL_WebHost_ShowBrowser_f() { ShowAtRoute("web_showBrowser"); }
void CL_WebHost_ChangeHash_f() { ShowAtRoute("web_changeHash"); }

// No argument, or one that atoi reads as 0 such as "0" or "off", pauses the browser; a nonzero
// number such as "1" shows it.
void CL_WebHost_BrowserActive_f() {
    if (Cmd_CountArgs() < 2 || atoi(Cmd_ArgText(1)) == 0) {
        CL_WebHost_PauseBrowser();
        return;
    }
    BrowserView& view = CL_WebHost_State().page.view;
    // Built only while empty, so a start URL that is already stored is opened again as it is. It
    // has to be filled before CL_WebHost_OpenPackUrl reads it below.
    if (!view.startUrl[0]) CL_WebHost_BuildStartUrl(view.route, view.startUrl, sizeof(view.startUrl));
    view.visible = true;
    view.active = true;
    // Done before the page is opened. Otherwise the frame pump would find the injected flags of
    // the earlier document still set and leave the new one without its scripts.
    CL_WebHost_ForgetDelivery();
    if (CL_WebHost_Enabled() && CL_WebHost_BackendUsable()) {
        // The URL is opened only once the backend has started; a failure of either step hides the
        // browser again.
        if (!CL_WebHost_StartBackend() || !CL_WebHost_OpenPackUrl(view.startUrl)) CL_WebHost_HideBrowser();
    } else {
        CL_WebHost_ReportUnavailable("web_browserActive");
    }
    // Published on success and failure alike, since the pending label depends on the visible and
    // active flags set above.
    CL_WebHost_PublishStatus();
}

void CL_WebHost_HideBrowser_f() { CL_WebHost_PauseBrowser(); }

// Without an argument the stored message becomes empty and is still published. The page gets the
// text read back from the cvar, so both hold the same message.
void CL_WebHost_ShowError_f() {
    Cvar_Store("com_errorMessage", Cmd_CountArgs() > 1 ? Cmd_JoinArgsFrom(1) : "");
    CL_WebHost_PublishGameError(Cvar_TextOf("com_errorMessage"));
}

/// Runs one operation of the live view after its check; the outcome becomes the host's last WebUI error.
void RunViewOperation(WebBackendResult (*operation)()) {
    WebBackendResult result = CL_WebHost_CheckBrowserView();
    // A failed check skips the operation, and its own result is reported instead. Success is
    // reported too, which is why the callers can tell the outcome from the last error's text
    // alone.
    if (result.Succeeded()) result = CL_WebHost_RecordBackendResult(operation());
    CL_WebHost_ReportBackendError(result);
}

void CL_WebHost_ClearCache_f() {
    if (!CL_WebHost_BackendRunning()) {
        Com_DeveloperPrintf("web_clearCache ignored: Awesomium/WebUI runtime backend is unavailable.\n");
        return;
    }
    // The lambda captures nothing, so it converts to the plain function pointer that
    // RunViewOperation takes. The active backend is looked up inside it, and therefore only after
    // the check has passed.
    RunViewOperation([] { return CL_WebHost_ActiveBackend().active->clearCache(); });
    // An empty text means that the operation succeeded.
    if (const char* error = CL_WebHost_LastWebError().text; *error) {
        Com_DeveloperPrintf("web_clearCache failed: %s\n", error);
    }
}

void CL_WebHost_Reload_f() {
    if (!CL_WebHost_BackendRunning()) {
        Com_DeveloperPrintf("web_reload ignored: Awesomium/WebUI runtime backend is unavailable.\n");
        return;
    }
    // A reloaded document has lost the injected scripts, so the record of them goes before the
    // reload starts and the frame pump injects them anew.
    CL_WebHost_ForgetDelivery();
    RunViewOperation([] { return CL_WebHost_ActiveBackend().active->reload(true); });
    if (const char* error = CL_WebHost_LastWebError().text; *error) {
        Com_DeveloperPrintf("web_reload failed: %s\n", error);
    }
}

// Changes nothing in either case; the message only tells whether a backend is running.
void CL_WebHost_StopRefresh_f() {
    if (CL_WebHost_BackendRunning()) {
        Com_DeveloperPrintf("web_stopRefresh ignored for the live WebUI document.\n");
    } else {
        Com_DeveloperPrintf("web_stopRefresh ignored: Awesomium/WebUI runtime backend is unavailable.\n");
    }
}

// Writes the low byte first, as the format requires: 1920 is 0x0780 and becomes 0x80, 0x07. The
// value must lie in 0 to 65535, which the size check in CL_WebHost_DumpSurface_f ensures.
void PutShort(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// Captures the compositor's copy rather than asking the backend for pixels, so the picture is the
// surface as it was last copied for drawing.
void CL_WebHost_DumpSurface_f() {
    const CompositorCopy& copy = CL_WebHost_State().compositor;
    // A buffer alone is not enough: the compositor sets pixels and size before the first copy, and
    // only copiedOnce tells that the buffer has been filled.
    if (!copy.pixels || !copy.copiedOnce || copy.width < 1 || copy.width > kLargestCaptureSide || copy.height < 1 ||
        copy.height > kLargestCaptureSide) {
        Com_ConsolePrintf("WebUI surface is not available for capture.\n");
        return;
    }
    // Widened before multiplying, because two sides of 65535 make 4294836225 pixels, more than a
    // 32-bit int holds.
    const uint64_t pixels = static_cast<uint64_t>(copy.width) * static_cast<uint64_t>(copy.height);
    // At the limit the file takes 18 + 3 * 715827876 = 2147483646 bytes, which still fits the int
    // that FS_WriteFile is given.
    if (pixels > kLargestCapturePixels) {
        Com_ConsolePrintf("WebUI surface is too large for capture.\n");
        return;
    }
    const size_t bytes = kTgaHeaderBytes + kCaptureBytesPerPixel * pixels;
    // The zone drops the game when it runs out; a capture that does not fit is only refused.
    if (bytes > Z_AvailableMemory()) {
        Com_ConsolePrintf("Could not allocate the WebUI surface capture.\n");
        return;
    }
    // The owner frees the buffer on return, whether or not the write succeeds.
    std::unique_ptr<uint8_t, ZoneDeleter> file(static_cast<uint8_t*>(Z_AllocCleared(bytes)));
    uint8_t* out = file.get();
    out[kTgaTypeOffset] = kTgaTrueColour;
    PutShort(out + kTgaWidthOffset, copy.width);
    PutShort(out + kTgaHeightOffset, copy.height);
    out[kTgaDepthOffset] = kTgaBitsPerPixel;
    out[kTgaDescriptorOffset] = kTgaTopFirst;
    const uint8_t* in = copy.pixels.get();
    uint8_t* pixel = out + kTgaHeaderBytes;
    // Walks the picture as one run of pixels. This holds because the compositor copies with a
    // stride of exactly four bytes per column, and rows in the file have no padding either.
    for (uint64_t i = 0; i < pixels; ++i, in += kSourceBytesPerPixel, pixel += kCaptureBytesPerPixel) {
        // The file stores blue, green, red while the copy holds red, green, blue, alpha. A pure
        // red pixel 255, 0, 0, 255 is written as 0, 0, 255.
        pixel[0] = in[2];
        pixel[1] = in[1];
        pixel[2] = in[0];
    }
    // A write that fails has said so already.
    if (FS_WriteFile(kCaptureFile, file.get(), static_cast<int>(bytes))) {
        Com_ConsolePrintf("Wrote screenshots/webui-surface.tga\n");
    }
}

/// What web_status asks the page: a name, and a script that gives it as an integer.
struct WebDocumentProbe {
    // Printed in front of the value, as in "ready=2".
    const char* name;
    const char* script;
};

// Wraps a script body in a function that is called at once and turns an exception into -1. The
// pieces are joined as adjacent string literals, so the body must be a literal itself. In several
// probes -1 also stands for a missing body or element; bzFriendCount is written out by hand to
// give -2 for an exception, as -1 there means that no friends list was found.
#define ZARN_PROBE(body) "(function(){try{" body "}catch(e){return -1;}})()"
// Printed in this order by web_status, which needs no change for a new row. Answers have to be
// integers, so states are coded and fractions scaled: "ready" gives 2 for a complete document, 1
// for an interactive one and 0 otherwise, and a body opacity of 0.5 is given as 50.
constexpr WebDocumentProbe kWebDocumentProbes[] = {
    {"ready", ZARN_PROBE("var r=document.readyState;return r==='complete'?2:(r==='interactive'?1:0);")},
    {"assetLocation", ZARN_PROBE("return String(window.location.href).indexOf('asset://bl/index.html')===0?1:0;")},
    {"blankLocation", ZARN_PROBE("return String(window.location.href)==='about:blank'?1:0;")},
    {"locationLength", ZARN_PROBE("return String(window.location.href).length;")},
    {"hidden", ZARN_PROBE("return document.hidden?1:0;")},
    {"headChildren", ZARN_PROBE("return document.head?document.head.children.length:-1;")},
    {"bodyChildren", ZARN_PROBE("return document.body?document.body.children.length:-1;")},
    {"bodyWidth", ZARN_PROBE("return document.body?document.body.offsetWidth:-1;")},
    {"bodyHeight", ZARN_PROBE("return document.body?document.body.offsetHeight:-1;")},
    {"bodyDisplayNone", ZARN_PROBE("return document.body&&getComputedStyle(document.body).display==='none'?1:0;")},
    {"bodyOpacity",
     ZARN_PROBE("return document.body?Math.round(parseFloat(getComputedStyle(document.body).opacity)*100):-1;")},
    {"elements", ZARN_PROBE("return document.getElementsByTagName('*').length;")},
    {"images", ZARN_PROBE("return document.images.length;")},
    {"imagesLoaded", ZARN_PROBE("var n=0;for(var i=0;i<document.images.length;i++){var m=document.images[i];"
                                "if(m.complete&&m.naturalWidth>0){n++;}}return n;")},
    {"textLength", ZARN_PROBE("return document.body?String(document.body.textContent).length:-1;")},
    {"titleLength", ZARN_PROBE("return String(document.title).length;")},
    {"app", ZARN_PROBE("return document.getElementById('app')?1:0;")},
    {"bridge", ZARN_PROBE("return window.__blr_bz_instance_script_complete?1:0;")},
    {"bz", ZARN_PROBE("return window.bz_instance?1:0;")},
    {"bzSteamId", ZARN_PROBE("var b=window.bz_instance;return b&&b.steamId&&String(b.steamId)!=='0'?1:0;")},
    {"bzPlayerNameLength", ZARN_PROBE("var b=window.bz_instance;return b?String(b.playerName||'').length:-1;")},
    {"bzFriendCount", "(function(){try{var b=window.bz_instance;var f=b&&b.config?b.config.friends:(b?b.friends:null);"
                      "return f?f.length:-1;}catch(e){return -2;}})()"},
    {"mapCount", ZARN_PROBE("var b=window.bz_instance;var m=b&&b.maps?b.maps:{};return Object.keys(m).length;")},
    {"ffaMapCount", ZARN_PROBE("var b=window.bz_instance;var m=b&&b.maps?b.maps:{};var n=0;for(var k in m){"
                               "var g=m[k]&&m[k].gametypes;if(g&&g[0]){n++;}}return n;")},
    {"nanOutputs", ZARN_PROBE("var o=document.getElementsByTagName('output');var n=0;for(var i=0;i<o.length;i++){"
                              "if(String(o[i].textContent).indexOf('NaN')>=0){n++;}}return n;")},
    {"selects", ZARN_PROBE("return document.querySelectorAll('.Select-control').length;")},
    {"openSelects", ZARN_PROBE("return document.querySelectorAll('.Select.is-open').length;")},
    {"selectLeft", ZARN_PROBE("var s=document.querySelector('.Select-control');"
                              "return s?Math.round(s.getBoundingClientRect().left):-1;")},
    {"selectTop", ZARN_PROBE("var s=document.querySelector('.Select-control');"
                             "return s?Math.round(s.getBoundingClientRect().top):-1;")},
    {"selectRight", ZARN_PROBE("var s=document.querySelector('.Select-control');"
                               "return s?Math.round(s.getBoundingClientRect().right):-1;")},
    {"selectBottom", ZARN_PROBE("var s=document.querySelector('.Select-control');"
                                "return s?Math.round(s.getBoundingClientRect().bottom):-1;")},
    {"steamAvatarImages",
     ZARN_PROBE("var n=0;for(var i=0;i<document.images.length;i++){"
                "if(String(document.images[i].src).indexOf('asset://steam/avatar/')===0){n++;}}return n;")},
    {"mainHook", ZARN_PROBE("return typeof window.main_hook_v2==='function'?1:0;")},
    {"zarnStyle", ZARN_PROBE("return document.getElementById('zarn-settings-style')?1:0;")},
    {"zarnScript", ZARN_PROBE("return window.__zarn_settings_script_loaded?1:0;")},
    {"zarnRows", ZARN_PROBE("return document.querySelectorAll('.zarn-cvar').length;")},
    {"zarnGroups", ZARN_PROBE("return document.querySelectorAll('.zarn-group').length;")},
    {"zarnHiddenRetailRows", ZARN_PROBE("return document.querySelectorAll('.zarn-retail-hidden').length;")},
    {"zarnActions", ZARN_PROBE("return document.querySelectorAll('.zarn-actions button').length;")},
};
#undef ZARN_PROBE

// Scripts give back integers only, so the address is fetched one character code at a time.
void PrintLocation() {
    // One byte longer than the limit and zeroed, so the text is terminated at whatever length the
    // loop stops.
    char location[kLocationCharacters + 1] = {};
    int length = 0;
    for (int index = 0; index < kLocationCharacters; ++index) {
        char script[kProbeScriptBytes];
        // Past the end charCodeAt gives NaN, which "||0" turns into the 0 that ends the loop.
        Com_sprintf(script, "(function(){return String(window.location.href).charCodeAt(%d)||0;})()", index);
        int code = 0;
        // Stops at the end of the address, at a failed evaluation and at the first character
        // outside ASCII, so the text may be cut short. If that happens at index 0, "<unavailable>"
        // is printed.
        if (!CL_WebHost_EvaluateInteger(script, "", code) || code < 1 || code > kLastAsciiCode) break;
        location[length++] = static_cast<char>(code);
    }
    Com_ConsolePrintf("WebUI location: %s\n", length ? location : "<unavailable>");
}

void CL_WebHost_Status_f() {
    const auto status = CL_WebHost_BackendStatus();
    if (!CL_WebHost_BackendRunning() || !status.viewAlive) {
        Com_ConsolePrintf("WebUI status is unavailable without a live browser.\n");
        return;
    }
    // No line break yet: the cursor and the probes continue this line until the break after the
    // loop.
    Com_ConsolePrintf("WebUI document status: loading=%d crashed=%d nativeError=%d", status.loading ? 1 : 0,
                      status.crashed ? 1 : 0, status.nativeError);
    const PageCursor& cursor = CL_WebHost_State().page.cursor;
    Com_ConsolePrintf(" cursorValid=%d cursorX=%d cursorY=%d", cursor.known ? 1 : 0, cursor.x, cursor.y);
    for (const WebDocumentProbe& probe : kWebDocumentProbes) {
        int value = 0;
        // A question mark means that the evaluation itself failed, unlike -1, which is an answer
        // from the script.
        if (CL_WebHost_EvaluateInteger(probe.script, "", value)) {
            Com_ConsolePrintf(" %s=%d", probe.name, value);
        } else {
            Com_ConsolePrintf(" %s=?", probe.name);
        }
    }
    Com_ConsolePrintf("\n");
    PrintLocation();
}

constexpr CommandSpec kWebCommands[] = {
    {"web_showBrowser", CL_WebHost_ShowBrowser_f},
    {"web_changeHash", CL_WebHost_ChangeHash_f},
    {"web_browserActive", CL_WebHost_BrowserActive_f},
    {"web_hideBrowser", CL_WebHost_HideBrowser_f},
    {"web_showError", CL_WebHost_ShowError_f},
    {"web_clearCache", CL_WebHost_ClearCache_f},
    {"web_reload", CL_WebHost_Reload_f},
    {"web_stopRefresh", CL_WebHost_StopRefresh_f},
    {"web_dumpSurface", CL_WebHost_DumpSurface_f},
    {"web_status", CL_WebHost_Status_f},
    {"steam_avatar_test", CL_WebHost_SteamAvatarTest_f},
    {"steam_friends_test", CL_WebHost_SteamFriendsTest_f},
    {"steam_ugc_query_test", CL_WebHost_SteamUgcQueryTest_f},
    {"stats_clear", CL_WebHost_StatsClear_f},
    {"steam_user_stats_test", CL_WebHost_SteamUserStatsTest_f},
};

/// Registered after the push-to-talk commands, and removed once push-to-talk has been released.
constexpr CommandSpec kOverlayCommands[] = {
    {"clientviewprofile", CL_WebHost_ClientOverlay_f},
    {"clientfriendinvite", CL_WebHost_ClientOverlay_f},
    {"connect_lobby", CL_WebHost_ConnectLobby_f},
};

}  // namespace

// A second call without a removal in between returns at once, so no name is added twice.
void CL_WebHost_AddCommands() {
    if (registered) return;
    Cmd_AddCommands(kWebCommands);
    CL_SteamVoice_AddCommands();
    Cmd_AddCommands(kOverlayCommands);
    registered = true;
}

// Does nothing unless the commands were added. Clearing the flag lets a later call add them again.
void CL_WebHost_RemoveCommands() {
    if (!registered) return;
    Cmd_DeleteCommands(kWebCommands);
    CL_SteamVoice_RemoveCommands();
    Cmd_DeleteCommands(kOverlayCommands);
    registered = false;
}

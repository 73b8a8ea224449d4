#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/compiler.h"

// The web runtime that renders the HTML menus: a library of flat functions, looked up by name when the WebUI's back
// end starts it. The runtime renders in a child process of its own and delivers page loads, script results and the
// requests of data sources only inside `updateWebCore`, on the thread that calls it.
//
// Texts cross as terminated UTF-16. Sizes and positions are in surface pixels. Loading an address and running a
// script may fail inside the runtime, which then throws: the engine catches whatever is thrown around those calls,
// and reports it. No other call throws.

/// The runtime's calling convention: the system's own on 32-bit Windows, where the export names carry the number of
/// bytes of the arguments after an "@".
#if defined(_WIN32) && !defined(_WIN64)
#define ZARN_WEB_RUNTIME_CALL __attribute__((stdcall))
#else
#define ZARN_WEB_RUNTIME_CALL
#endif

/// The files of the runtime, which lie side by side in one folder.
#if defined(_WIN32)
inline constexpr char kWebRuntimeLibraryFile[] = "awesomium.dll";
inline constexpr char kWebRuntimeChildFile[] = "awesomium_process.exe";
#else
inline constexpr char kWebRuntimeLibraryFile[] = "awesomium.so";
inline constexpr char kWebRuntimeChildFile[] = "awesomium_process";
#endif

/// The export names below hold an "@" before their argument bytes. ELF reads an "@" in a symbol's name as the start
/// of a version, so a library for an ELF system writes this character in its place.
#if defined(_WIN32)
inline constexpr char kWebRuntimeArgumentBytesMark = '@';
#else
inline constexpr char kWebRuntimeArgumentBytesMark = '$';
#endif

// The runtime's objects. The engine only holds them.
struct AweWebConfig;
struct AweWebPreferences;
struct AweWebCore;
struct AweWebSession;
struct AweSurfaceFactory;
struct AweBitmapSurfaceFactory;
struct AweBitmapSurface;
struct AweDataSource;
struct AweWebView;
struct AweWebKeyboardEvent;
struct AweWebUrl;
struct AweJsValue;

/// Hands a string of the runtime back to the engine, which copies it. Null units mean no string. Returns the
/// engine's copy, which the runtime returns from the call that produced the string.
using AweStringCallback = const char16_t*(ZARN_WEB_RUNTIME_CALL*)(const char16_t* units, int32_t length);

/// A request of a data source: its number, which its answer carries, and the path asked for. Every request must be
/// answered once.
using AweDataRequestCallback = void(ZARN_WEB_RUNTIME_CALL*)(int32_t requestId, const char16_t* path);

/// The views that `createWebView` makes.
enum AweViewType : int32_t { kAweViewOffscreen = 0 };

/// The log level that writes everything.
constexpr int32_t kAweLogVerbose = 2;

/// The buttons of the mouse.
enum AweMouseButton : int32_t { kAweMouseLeft = 0, kAweMouseMiddle = 1, kAweMouseRight = 2 };

/// The window messages of keyboard events, and the layout of their key data word.
enum AweKeyMessage : uint32_t { kAweKeyDown = 0x100, kAweKeyUp = 0x101, kAweKeyCharacter = 0x102 };
constexpr uint32_t kAweKeyDataRepeatOnce = 0x1;
constexpr int kAweKeyDataScanCodeShift = 16;
constexpr uint32_t kAweKeyDataExtended = 1u << 24;
constexpr uint32_t kAweKeyDataReleased = (1u << 30) | (1u << 31);

/// Bytes per pixel of a surface copy.
constexpr int32_t kAweSurfaceDepth = 4;

/// Every function of the runtime that the engine uses, in the order in which it binds them.
struct WebRuntimeApi {
    void(ZARN_WEB_RUNTIME_CALL* registerStringCallback)(AweStringCallback callback);

    AweWebConfig*(ZARN_WEB_RUNTIME_CALL* newWebConfig)();
    void(ZARN_WEB_RUNTIME_CALL* deleteWebConfig)(AweWebConfig* config);
    /// The scheme whose addresses the session's data sources serve.
    void(ZARN_WEB_RUNTIME_CALL* setAssetProtocol)(AweWebConfig* config, const char16_t* scheme);
    void(ZARN_WEB_RUNTIME_CALL* setChildProcessPath)(AweWebConfig* config, const char16_t* path);
    void(ZARN_WEB_RUNTIME_CALL* setLogLevel)(AweWebConfig* config, int32_t level);
    void(ZARN_WEB_RUNTIME_CALL* setLogPath)(AweWebConfig* config, const char16_t* path);
    /// Where the runtime finds its own resources.
    void(ZARN_WEB_RUNTIME_CALL* setPackagePath)(AweWebConfig* config, const char16_t* path);
    void(ZARN_WEB_RUNTIME_CALL* setUserAgent)(AweWebConfig* config, const char16_t* userAgent);
    /// Runs in every page before the page's own scripts.
    void(ZARN_WEB_RUNTIME_CALL* setUserScript)(AweWebConfig* config, const char16_t* script);

    AweWebPreferences*(ZARN_WEB_RUNTIME_CALL* newWebPreferences)();
    void(ZARN_WEB_RUNTIME_CALL* deleteWebPreferences)(AweWebPreferences* preferences);
    void(ZARN_WEB_RUNTIME_CALL* setEnablePlugins)(AweWebPreferences* preferences, bool enable);
    void(ZARN_WEB_RUNTIME_CALL* setEnableWebSecurity)(AweWebPreferences* preferences, bool enable);
    void(ZARN_WEB_RUNTIME_CALL* setEnableGpuAcceleration)(AweWebPreferences* preferences, bool enable);

    /// Starts the child process; null when it cannot.
    AweWebCore*(ZARN_WEB_RUNTIME_CALL* initializeWebCore)(AweWebConfig* config);
    /// Ends the child process and every object of the core.
    void(ZARN_WEB_RUNTIME_CALL* shutdownWebCore)();
    /// Delivers what the child process has done since the last call.
    void(ZARN_WEB_RUNTIME_CALL* updateWebCore)(AweWebCore* core);
    AweWebSession*(ZARN_WEB_RUNTIME_CALL* createWebSession)(AweWebCore* core, const char16_t* profilePath,
                                                            AweWebPreferences* preferences);

    AweBitmapSurfaceFactory*(ZARN_WEB_RUNTIME_CALL* newBitmapSurfaceFactory)();
    AweSurfaceFactory*(ZARN_WEB_RUNTIME_CALL* upcastBitmapSurfaceFactory)(AweBitmapSurfaceFactory* factory);
    void(ZARN_WEB_RUNTIME_CALL* setSurfaceFactory)(AweWebCore* core, AweSurfaceFactory* factory);

    /// Serves the resources of a pack file.
    AweDataSource*(ZARN_WEB_RUNTIME_CALL* newDataPakSource)(const char16_t* packPath);
    /// A source that the engine answers.
    AweDataSource*(ZARN_WEB_RUNTIME_CALL* newDataSource)();
    void(ZARN_WEB_RUNTIME_CALL* connectDataSource)(AweDataSource* source, AweDataRequestCallback onRequest);
    void(ZARN_WEB_RUNTIME_CALL* sendDataSourceResponse)(AweDataSource* source, int32_t requestId, uint32_t byteCount,
                                                        const uint8_t* bytes, const char16_t* mimeType);

    /// The source serves the addresses of the asset scheme under this host name.
    void(ZARN_WEB_RUNTIME_CALL* addDataSource)(AweWebSession* session, const char16_t* hostName, AweDataSource* source);
    void(ZARN_WEB_RUNTIME_CALL* clearSessionCache)(AweWebSession* session);

    AweWebView*(ZARN_WEB_RUNTIME_CALL* createWebView)(AweWebCore* core, int32_t width, int32_t height,
                                                      AweWebSession* session, AweViewType type);
    void(ZARN_WEB_RUNTIME_CALL* destroyWebView)(AweWebView* view);

    /// A transparent view keeps the alpha of the page.
    void(ZARN_WEB_RUNTIME_CALL* setViewTransparent)(AweWebView* view, bool transparent);
    void(ZARN_WEB_RUNTIME_CALL* resumeRendering)(AweWebView* view);
    void(ZARN_WEB_RUNTIME_CALL* pauseRendering)(AweWebView* view);
    void(ZARN_WEB_RUNTIME_CALL* focusView)(AweWebView* view);
    void(ZARN_WEB_RUNTIME_CALL* unfocusView)(AweWebView* view);

    bool(ZARN_WEB_RUNTIME_CALL* isLoading)(AweWebView* view);
    /// True once the child process has gone.
    bool(ZARN_WEB_RUNTIME_CALL* isCrashed)(AweWebView* view);
    /// 0 while nothing has failed.
    int32_t(ZARN_WEB_RUNTIME_CALL* lastError)(AweWebView* view);
    /// Null until the page has been drawn once.
    AweBitmapSurface*(ZARN_WEB_RUNTIME_CALL* viewSurface)(AweWebView* view);

    void(ZARN_WEB_RUNTIME_CALL* resizeView)(AweWebView* view, int32_t width, int32_t height);
    void(ZARN_WEB_RUNTIME_CALL* setZoom)(AweWebView* view, int32_t percent);

    void(ZARN_WEB_RUNTIME_CALL* injectMouseMove)(AweWebView* view, int32_t x, int32_t y);
    void(ZARN_WEB_RUNTIME_CALL* injectMouseDown)(AweWebView* view, AweMouseButton button);
    void(ZARN_WEB_RUNTIME_CALL* injectMouseUp)(AweWebView* view, AweMouseButton button);
    /// In units of which a wheel's notch is 30, positive away from the user and to the right.
    void(ZARN_WEB_RUNTIME_CALL* injectMouseWheel)(AweWebView* view, int32_t vertical, int32_t horizontal);

    /// `code` is a virtual key for a key message, and a UTF-16 unit for a character.
    AweWebKeyboardEvent*(ZARN_WEB_RUNTIME_CALL* newKeyboardEvent)(AweKeyMessage message, uint32_t code,
                                                                  uint32_t keyData);
    void(ZARN_WEB_RUNTIME_CALL* deleteKeyboardEvent)(AweWebKeyboardEvent* event);
    void(ZARN_WEB_RUNTIME_CALL* injectKeyboardEvent)(AweWebView* view, AweWebKeyboardEvent* event);

    AweWebUrl*(ZARN_WEB_RUNTIME_CALL* newWebUrl)(const char16_t* url);
    void(ZARN_WEB_RUNTIME_CALL* deleteWebUrl)(AweWebUrl* url);
    void(ZARN_WEB_RUNTIME_CALL* loadUrl)(AweWebView* view, AweWebUrl* url);

    /// An empty frame path is the main frame.
    void(ZARN_WEB_RUNTIME_CALL* executeJavascript)(AweWebView* view, const char16_t* script, const char16_t* framePath);
    /// Waits for the script's value; null when there is none.
    AweJsValue*(ZARN_WEB_RUNTIME_CALL* executeJavascriptWithResult)(AweWebView* view, const char16_t* script,
                                                                    const char16_t* framePath);
    /// The value as a JavaScript number, truncated; 0 for one that is not a number.
    int32_t(ZARN_WEB_RUNTIME_CALL* jsValueToInteger)(AweJsValue* value);
    /// The value as JavaScript's String() gives it, passed through the string callback; returns what that returned.
    const char16_t*(ZARN_WEB_RUNTIME_CALL* jsValueToString)(AweJsValue* value);
    void(ZARN_WEB_RUNTIME_CALL* deleteJsValue)(AweJsValue* value);

    void(ZARN_WEB_RUNTIME_CALL* stopLoading)(AweWebView* view);
    void(ZARN_WEB_RUNTIME_CALL* reload)(AweWebView* view, bool ignoreCache);

    int32_t(ZARN_WEB_RUNTIME_CALL* surfaceWidth)(AweBitmapSurface* surface);
    int32_t(ZARN_WEB_RUNTIME_CALL* surfaceHeight)(AweBitmapSurface* surface);
    /// Whether the pixels changed since the flag was last cleared.
    bool(ZARN_WEB_RUNTIME_CALL* surfaceIsDirty)(AweBitmapSurface* surface);
    void(ZARN_WEB_RUNTIME_CALL* setSurfaceDirty)(AweBitmapSurface* surface, bool dirty);
    /// Copies the whole surface, rows `rowSpan` bytes apart, with straight alpha.
    void(ZARN_WEB_RUNTIME_CALL* copySurfaceTo)(AweBitmapSurface* surface, uint8_t* destination, int32_t rowSpan,
                                               int32_t depth, bool convertToRgba, bool flipVertically);
};

/// One function of the runtime: its export name, and the member of WebRuntimeApi that holds it.
struct WebRuntimeExport {
    const char* name;
    size_t slot;
};

#define ZARN_WEB_RUNTIME_EXPORT(name, member) \
    { name, ZARN_SLOT(WebRuntimeApi, member) }

inline constexpr WebRuntimeExport kWebRuntimeExports[] = {
    ZARN_WEB_RUNTIME_EXPORT("_RegisterWStringCallback_awesomium@4", registerStringCallback),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_WebConfig@0", newWebConfig),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_delete_WebConfig@4", deleteWebConfig),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_asset_protocol_set@8", setAssetProtocol),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_child_process_path_set@8", setChildProcessPath),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_log_level_set@8", setLogLevel),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_log_path_set@8", setLogPath),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_package_path_set@8", setPackagePath),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_user_agent_set@8", setUserAgent),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebConfig_user_script_set@8", setUserScript),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_WebPreferences@0", newWebPreferences),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_delete_WebPreferences@4", deleteWebPreferences),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebPreferences_enable_plugins_set@8", setEnablePlugins),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebPreferences_enable_web_security_set@8", setEnableWebSecurity),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebPreferences_enable_gpu_acceleration_set@8", setEnableGpuAcceleration),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_Initialize@4", initializeWebCore),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_Shutdown@0", shutdownWebCore),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_Update@4", updateWebCore),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_CreateWebSession@12", createWebSession),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_BitmapSurfaceFactory@0", newBitmapSurfaceFactory),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurfaceFactory_Upcast@4", upcastBitmapSurfaceFactory),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_set_surface_factory@8", setSurfaceFactory),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_DataPakSource@4", newDataPakSource),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_DataSource@0", newDataSource),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_DataSource_director_connect@8", connectDataSource),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_DataSource_SendResponse@20", sendDataSourceResponse),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebSession_AddDataSource@12", addDataSource),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebSession_ClearCache@4", clearSessionCache),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebCore_CreateWebView_0@20", createWebView),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Destroy@4", destroyWebView),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_SetTransparent@8", setViewTransparent),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_ResumeRendering@4", resumeRendering),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_PauseRendering@4", pauseRendering),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Focus@4", focusView),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Unfocus@4", unfocusView),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_IsLoading@4", isLoading),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_IsCrashed@4", isCrashed),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_last_error@4", lastError),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_surface@4", viewSurface),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Resize@12", resizeView),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_SetZoom@8", setZoom),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_InjectMouseMove@12", injectMouseMove),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_InjectMouseDown@8", injectMouseDown),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_InjectMouseUp@8", injectMouseUp),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_InjectMouseWheel@12", injectMouseWheel),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_WebKeyboardEvent_1@12", newKeyboardEvent),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_delete_WebKeyboardEvent@4", deleteKeyboardEvent),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_InjectKeyboardEvent@8", injectKeyboardEvent),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_new_WebURL_1@4", newWebUrl),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_delete_WebURL@4", deleteWebUrl),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_LoadURL@8", loadUrl),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_ExecuteJavascript@12", executeJavascript),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_ExecuteJavascriptWithResult@12", executeJavascriptWithResult),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_JSValue_ToInteger@4", jsValueToInteger),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_JSValue_ToString@4", jsValueToString),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_delete_JSValue@4", deleteJsValue),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Stop@4", stopLoading),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_WebView_Reload@8", reload),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurface_width@4", surfaceWidth),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurface_height@4", surfaceHeight),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurface_is_dirty@4", surfaceIsDirty),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurface_set_is_dirty@8", setSurfaceDirty),
    ZARN_WEB_RUNTIME_EXPORT("_Awe_BitmapSurface_CopyTo@24", copySurfaceTo),
};

#undef ZARN_WEB_RUNTIME_EXPORT

inline constexpr size_t kWebRuntimeExportCount = 63;
static_assert(sizeof(WebRuntimeApi) == kWebRuntimeExportCount * sizeof(void*));
static_assert(std::size(kWebRuntimeExports) == kWebRuntimeExportCount);
static_assert(ZARN_SLOT(WebRuntimeApi, initializeWebCore) == 15 && ZARN_SLOT(WebRuntimeApi, createWebView) == 28);
static_assert(ZARN_SLOT(WebRuntimeApi, loadUrl) == 50 && ZARN_SLOT(WebRuntimeApi, copySurfaceTo) == 62);

/// Whether each name fills the member at its own place in the table, so that binding in table order fills every
/// member once.
consteval bool WebRuntimeExportsAreInOrder() {
    for (size_t i = 0; i < kWebRuntimeExportCount; ++i)
        if (kWebRuntimeExports[i].slot != i) return false;
    return true;
}
static_assert(WebRuntimeExportsAreInOrder());

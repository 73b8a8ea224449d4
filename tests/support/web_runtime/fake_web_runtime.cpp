/*
 * Exports the entry points of a web runtime under its own symbol names and, behind them, only
 * records what the engine asks and answers as a test has arranged. All of that passes through one
 * control object, which a test obtains from FakeWebRuntime_Control. The core, the session and the
 * surface factory are single static objects. Data sources belong to a list that lasts until the
 * core shuts down, while configurations, preferences, views, key events, addresses and script
 * values live until the engine calls their delete or destroy function.
 */
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/web_runtime/fake_web_runtime.h"

// The fake's objects. The real runtime's are opaque to the engine, so any layout serves.
struct AweWebConfig {};
struct AweWebPreferences {};
struct AweWebCore {};
struct AweWebSession {};
struct AweSurfaceFactory {};
struct AweBitmapSurfaceFactory {
    AweSurfaceFactory base;
};
struct AweBitmapSurface {};
// The host stays empty until the source is added to a session, and the callback stays null until
// one is connected.
struct AweDataSource {
    std::u16string host;
    AweDataRequestCallback callback = nullptr;
};
// The surface is part of the view, so a surface pointer is good only until the view is destroyed.
struct AweWebView {
    AweBitmapSurface surface;
};
struct AweWebKeyboardEvent {
    FakeKeyEvent event;
};
struct AweWebUrl {
    std::u16string text;
};
// Holds copies of the results set at the time of the script, so a later change to the control does
// not alter a value already handed out.
struct AweJsValue {
    int32_t integer;
    std::u16string text;
    bool null;
};

namespace {

FakeWebRuntimeControl control;
AweWebCore core;
AweWebSession session;
// The engine holds plain pointers to these. Each source has its own allocation, so growing the
// list does not move it.
std::vector<std::unique_ptr<AweDataSource>> sources;

// A string cannot be built from a null pointer, so null is recorded as empty text.
std::u16string Text(const char16_t* text) { return text ? text : u""; }

}  // namespace

// Declares the function first and defines it after, because the compiler takes a symbol name on a
// declaration but not on a definition. The library then exports exactly that name, while the code
// here uses a short one.
#define FAKE_EXPORT(result, function, exportName, ...)                                                  \
    extern "C" __attribute__((visibility("default"))) result function(__VA_ARGS__) __asm__(exportName); \
    extern "C" result function(__VA_ARGS__)

FAKE_EXPORT(FakeWebRuntimeControl*, FakeControl, "FakeWebRuntime_Control") { return &control; }

// Plays the page asking for a resource. Every connected source with this host is called, directly
// and before this returns, so a response sent from the callback is already recorded afterwards.
// The callback must not make a source or shut the core down, since either changes the list being
// walked.
FAKE_EXPORT(void, FakeRequest, "FakeWebRuntime_Request", const char16_t* host, int32_t requestId,
            const char16_t* path) {
    for (const auto& source : sources)
        if (source->host == host && source->callback) source->callback(requestId, path);
}

FAKE_EXPORT(void, RegisterString, "_RegisterWStringCallback_awesomium$4", AweStringCallback callback) {
    control.stringCallback = callback;
}
FAKE_EXPORT(AweWebConfig*, NewConfig, "_Awe_new_WebConfig$0") { return new AweWebConfig; }
FAKE_EXPORT(void, DeleteConfig, "_Awe_delete_WebConfig$4", AweWebConfig* config) { delete config; }
FAKE_EXPORT(void, SetAssetProtocol, "_Awe_WebConfig_asset_protocol_set$8", AweWebConfig*, const char16_t*) {}
FAKE_EXPORT(void, SetChildPath, "_Awe_WebConfig_child_process_path_set$8", AweWebConfig*, const char16_t*) {}
FAKE_EXPORT(void, SetLogLevel, "_Awe_WebConfig_log_level_set$8", AweWebConfig*, int32_t level) {
    control.logLevel = level;
}
FAKE_EXPORT(void, SetLogPath, "_Awe_WebConfig_log_path_set$8", AweWebConfig*, const char16_t*) {}
FAKE_EXPORT(void, SetPackagePath, "_Awe_WebConfig_package_path_set$8", AweWebConfig*, const char16_t* path) {
    control.packagePath = Text(path);
}
FAKE_EXPORT(void, SetUserAgent, "_Awe_WebConfig_user_agent_set$8", AweWebConfig*, const char16_t*) {}
FAKE_EXPORT(void, SetUserScript, "_Awe_WebConfig_user_script_set$8", AweWebConfig*, const char16_t* script) {
    control.userScript = Text(script);
}
FAKE_EXPORT(AweWebPreferences*, NewPreferences, "_Awe_new_WebPreferences$0") { return new AweWebPreferences; }
FAKE_EXPORT(void, DeletePreferences, "_Awe_delete_WebPreferences$4", AweWebPreferences* preferences) {
    delete preferences;
}
FAKE_EXPORT(void, SetPlugins, "_Awe_WebPreferences_enable_plugins_set$8", AweWebPreferences*, bool) {}
FAKE_EXPORT(void, SetSecurity, "_Awe_WebPreferences_enable_web_security_set$8", AweWebPreferences*, bool) {}
FAKE_EXPORT(void, SetGpu, "_Awe_WebPreferences_enable_gpu_acceleration_set$8", AweWebPreferences*, bool) {}
// A refused start is not counted, so coreStarts holds only the successful ones.
FAKE_EXPORT(AweWebCore*, InitializeCore, "_Awe_WebCore_Initialize$4", AweWebConfig*) {
    if (control.refuseCore) return nullptr;
    ++control.coreStarts;
    return &core;
}
// Frees every source, so pointers to them end here. The control keeps its counts and records,
// which lets a test look at them after shutdown.
FAKE_EXPORT(void, ShutdownCore, "_Awe_WebCore_Shutdown$0") {
    ++control.coreShutdowns;
    sources.clear();
}
FAKE_EXPORT(void, UpdateCore, "_Awe_WebCore_Update$4", AweWebCore*) {}
FAKE_EXPORT(AweWebSession*, CreateSession, "_Awe_WebCore_CreateWebSession$12", AweWebCore*, const char16_t*,
            AweWebPreferences*) {
    return &session;
}
FAKE_EXPORT(AweBitmapSurfaceFactory*, NewFactory, "_Awe_new_BitmapSurfaceFactory$0") {
    static AweBitmapSurfaceFactory factory;
    return &factory;
}
FAKE_EXPORT(AweSurfaceFactory*, UpcastFactory, "_Awe_BitmapSurfaceFactory_Upcast$4", AweBitmapSurfaceFactory* factory) {
    return &factory->base;
}
FAKE_EXPORT(void, SetFactory, "_Awe_WebCore_set_surface_factory$8", AweWebCore*, AweSurfaceFactory*) {}
// A pack source joins the same list as the others. Without a callback, FakeRequest passes over it.
FAKE_EXPORT(AweDataSource*, NewPakSource, "_Awe_new_DataPakSource$4", const char16_t* path) {
    control.packPath = Text(path);
    return sources.emplace_back(std::make_unique<AweDataSource>()).get();
}
FAKE_EXPORT(AweDataSource*, NewSource, "_Awe_new_DataSource$0") {
    return sources.emplace_back(std::make_unique<AweDataSource>()).get();
}
FAKE_EXPORT(void, ConnectSource, "_Awe_DataSource_director_connect$8", AweDataSource* source,
            AweDataRequestCallback callback) {
    source->callback = callback;
}
// The bytes are copied, so the caller may free them after the call. Null bytes give empty data
// whatever the count says, and zero bytes inside the data are kept because the length is passed
// along.
FAKE_EXPORT(void, SendResponse, "_Awe_DataSource_SendResponse$20", AweDataSource* source, int32_t requestId,
            uint32_t byteCount, const uint8_t* bytes, const char16_t* mimeType) {
    const std::string data = bytes ? std::string(reinterpret_cast<const char*>(bytes), byteCount) : std::string();
    control.responses.push_back({source->host, requestId, data, Text(mimeType)});
}
// Adding a source again replaces its host, while sourceHosts keeps both entries.
FAKE_EXPORT(void, AddSource, "_Awe_WebSession_AddDataSource$12", AweWebSession*, const char16_t* host,
            AweDataSource* source) {
    source->host = Text(host);
    control.sourceHosts.push_back(source->host);
}
FAKE_EXPORT(void, ClearCache, "_Awe_WebSession_ClearCache$4", AweWebSession*) {}
FAKE_EXPORT(AweWebView*, CreateView, "_Awe_WebCore_CreateWebView_0$20", AweWebCore*, int32_t width, int32_t height,
            AweWebSession*, AweViewType) {
    if (control.refuseView) return nullptr;
    ++control.viewsMade;
    // The view sets the surface size only when the width is still 0. A test that sets a width
    // beforehand thus gets a surface that differs from the view asked for, and a second view does
    // not change the size.
    if (control.surfaceWidth == 0) {
        control.surfaceWidth = width;
        control.surfaceHeight = height;
    }
    return new AweWebView;
}
FAKE_EXPORT(void, DestroyView, "_Awe_WebView_Destroy$4", AweWebView* view) {
    ++control.viewsDestroyed;
    delete view;
}
FAKE_EXPORT(void, SetTransparent, "_Awe_WebView_SetTransparent$8", AweWebView*, bool) {}
FAKE_EXPORT(void, Resume, "_Awe_WebView_ResumeRendering$4", AweWebView*) {}
FAKE_EXPORT(void, Pause, "_Awe_WebView_PauseRendering$4", AweWebView*) {}
FAKE_EXPORT(void, Focus, "_Awe_WebView_Focus$4", AweWebView*) {}
FAKE_EXPORT(void, Unfocus, "_Awe_WebView_Unfocus$4", AweWebView*) {}
FAKE_EXPORT(bool, IsLoading, "_Awe_WebView_IsLoading$4", AweWebView*) { return control.loading; }
FAKE_EXPORT(bool, IsCrashed, "_Awe_WebView_IsCrashed$4", AweWebView*) { return control.crashed; }
FAKE_EXPORT(int32_t, LastError, "_Awe_WebView_last_error$4", AweWebView*) { return 0; }
// A test gets no surface by setting the width to 0 after the view is made, or below 0 before.
FAKE_EXPORT(AweBitmapSurface*, Surface, "_Awe_WebView_surface$4", AweWebView* view) {
    return control.surfaceWidth > 0 ? &view->surface : nullptr;
}
FAKE_EXPORT(void, Resize, "_Awe_WebView_Resize$12", AweWebView*, int32_t width, int32_t height) {
    control.surfaceWidth = width;
    control.surfaceHeight = height;
}
FAKE_EXPORT(void, SetZoom, "_Awe_WebView_SetZoom$8", AweWebView*, int32_t) {}
FAKE_EXPORT(void, MouseMove, "_Awe_WebView_InjectMouseMove$12", AweWebView*, int32_t, int32_t) {}
FAKE_EXPORT(void, MouseDown, "_Awe_WebView_InjectMouseDown$8", AweWebView*, AweMouseButton) {}
FAKE_EXPORT(void, MouseUp, "_Awe_WebView_InjectMouseUp$8", AweWebView*, AweMouseButton) {}
FAKE_EXPORT(void, MouseWheel, "_Awe_WebView_InjectMouseWheel$12", AweWebView*, int32_t vertical, int32_t horizontal) {
    control.wheelVertical = vertical;
    control.wheelHorizontal = horizontal;
}
FAKE_EXPORT(AweWebKeyboardEvent*, NewKey, "_Awe_new_WebKeyboardEvent_1$12", AweKeyMessage message, uint32_t code,
            uint32_t keyData) {
    return new AweWebKeyboardEvent{{message, code, keyData}};
}
FAKE_EXPORT(void, DeleteKey, "_Awe_delete_WebKeyboardEvent$4", AweWebKeyboardEvent* event) { delete event; }
// Keeps a copy, so the engine may delete the event straight after injecting it.
FAKE_EXPORT(void, InjectKey, "_Awe_WebView_InjectKeyboardEvent$8", AweWebView*, AweWebKeyboardEvent* event) {
    control.lastKey = event->event;
}
FAKE_EXPORT(AweWebUrl*, NewUrl, "_Awe_new_WebURL_1$4", const char16_t* text) { return new AweWebUrl{Text(text)}; }
FAKE_EXPORT(void, DeleteUrl, "_Awe_delete_WebURL$4", AweWebUrl* url) { delete url; }
FAKE_EXPORT(void, LoadUrl, "_Awe_WebView_LoadURL$8", AweWebView*, AweWebUrl* url) { control.lastUrl = url->text; }
FAKE_EXPORT(void, Execute, "_Awe_WebView_ExecuteJavascript$12", AweWebView*, const char16_t* script, const char16_t*) {
    // Thrown before the script is recorded, so lastScript still holds the one before.
    if (control.throwFromScripts) throw std::runtime_error("the page has gone");
    control.lastScript = Text(script);
}
FAKE_EXPORT(AweJsValue*, ExecuteWithResult, "_Awe_WebView_ExecuteJavascriptWithResult$12", AweWebView*,
            const char16_t* script, const char16_t*) {
    if (control.throwFromScripts) throw std::runtime_error("the page has gone");
    control.lastScript = Text(script);
    // The script counts as run even when it gives no result, so it is recorded first.
    if (control.noScriptResult) return nullptr;
    return new AweJsValue{control.integerResult, control.stringResult, control.nullStringResult};
}
FAKE_EXPORT(int32_t, ToInteger, "_Awe_JSValue_ToInteger$4", AweJsValue* value) { return value->integer; }
// The engine's callback makes the string that is returned, so it must be registered before this is
// called. A null value passes a null pointer and empty text passes a valid one, both with length
// 0, so the callback can tell them apart. The length counts UTF-16 units without the terminator.
FAKE_EXPORT(const char16_t*, ToString, "_Awe_JSValue_ToString$4", AweJsValue* value) {
    if (value->null) return control.stringCallback(nullptr, 0);
    return control.stringCallback(value->text.c_str(), static_cast<int32_t>(value->text.size()));
}
FAKE_EXPORT(void, DeleteValue, "_Awe_delete_JSValue$4", AweJsValue* value) { delete value; }
#ifndef FAKE_WEB_RUNTIME_WITHOUT_STOP
// Left out of a build that defines the macro above, so that looking the symbol up finds nothing,
// as with a runtime that lacks it.
FAKE_EXPORT(void, Stop, "_Awe_WebView_Stop$4", AweWebView*) {}
#endif
FAKE_EXPORT(void, Reload, "_Awe_WebView_Reload$8", AweWebView*, bool) {}
FAKE_EXPORT(int32_t, SurfaceWidth, "_Awe_BitmapSurface_width$4", AweBitmapSurface*) { return control.surfaceWidth; }
FAKE_EXPORT(int32_t, SurfaceHeight, "_Awe_BitmapSurface_height$4", AweBitmapSurface*) { return control.surfaceHeight; }
// Copying the surface does not clear this mark; it stays until the engine or a test sets it.
FAKE_EXPORT(bool, SurfaceDirty, "_Awe_BitmapSurface_is_dirty$4", AweBitmapSurface*) { return control.surfaceDirty; }
FAKE_EXPORT(void, SetSurfaceDirty, "_Awe_BitmapSurface_set_is_dirty$8", AweBitmapSurface*, bool dirty) {
    control.surfaceDirty = dirty;
}
// Fills each row with one byte value and leaves the padding between rows alone. With a width of
// 100, a depth of 4 and a row span of 512, 400 bytes are written per row and the next 112 keep
// their contents, so a test can see whether the span was respected.
FAKE_EXPORT(void, CopyTo, "_Awe_BitmapSurface_CopyTo$24", AweBitmapSurface*, uint8_t* destination, int32_t rowSpan,
            int32_t depth, bool, bool) {
    for (int32_t row = 0; row < control.surfaceHeight; ++row)
        std::memset(destination + row * rowSpan, 0x7F, static_cast<size_t>(control.surfaceWidth * depth));
}

#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "abi/webui/runtime_api.h"
#include "tools/web_runtime/devtools/page.h"
#include "tools/web_runtime/json/json.h"
#include "tools/web_runtime/pack/data_pack.h"

// The objects that the runtime's functions hand out. The engine holds them only as pointers.

struct AweWebConfig {
    std::string assetScheme = "asset";
    /// Empty: the child program beside the runtime's library.
    std::string childProcessPath;
    int32_t logLevel = 0;
    std::string logPath;
    std::string packagePath;
    std::string userAgent;
    std::string userScript;
};

struct AweWebPreferences {
    bool plugins = false;
    bool webSecurity = true;
    bool gpuAcceleration = false;
};

struct AweSurfaceFactory {};
struct AweBitmapSurfaceFactory : AweSurfaceFactory {};

struct AweDataSource {
    /// Set for a source that serves a pack; a source without one is answered by the engine.
    std::unique_ptr<zarn::webrt::pack::DataPack> pack;
    AweDataRequestCallback onRequest = nullptr;
};

struct AweWebSession {
    AweWebCore* core = nullptr;
    std::string profilePath;
    AweWebPreferences preferences;
    /// Host names (lower case) and their sources. Read on the browser's thread, written on the engine's.
    std::mutex sourcesLock;
    std::map<std::string, AweDataSource*, std::less<>> sources;

    AweDataSource* Find(std::string_view host);
};

struct AweBitmapSurface {
    zarn::webrt::frames::Surface* pixels = nullptr;
};

struct AweWebView {
    AweWebCore* core = nullptr;
    AweWebSession* session = nullptr;
    std::unique_ptr<zarn::webrt::devtools::Page> page;
    AweBitmapSurface surface;
    std::chrono::steady_clock::time_point created;
    /// The host of the address that the engine last loaded: the page's own documents come from it alone.
    std::mutex documentHostLock;
    std::string documentHost;
    bool firstFrameLogged = false;
    bool lossLogged = false;
};

struct AweWebKeyboardEvent {
    uint32_t message = 0;
    uint32_t code = 0;
    uint32_t keyData = 0;
};

struct AweWebUrl {
    std::string text;
};

/// A script's value as the browser describes it: its "type" and, for what JSON can hold, its "value".
struct AweJsValue {
    zarn::webrt::json::Value description;
};

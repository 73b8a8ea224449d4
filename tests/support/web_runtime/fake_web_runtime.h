#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/webui/runtime_api.h"

// A web runtime without a browser, for the back end's tests: each function records what it was given, and answers
// as the test says. The test reaches it through FakeWebRuntime_Control.

struct FakeDataResponse {
    std::u16string host;
    int32_t requestId;
    std::string bytes;
    std::u16string mimeType;
};

struct FakeKeyEvent {
    uint32_t message = 0, code = 0, keyData = 0;
};

struct FakeWebRuntimeControl {
    // What the runtime does.
    bool refuseCore = false;
    bool refuseView = false;
    bool crashed = false;
    bool loading = false;
    int32_t surfaceWidth = 0;  ///< No surface while 0.
    int32_t surfaceHeight = 0;
    bool surfaceDirty = false;
    bool throwFromScripts = false;
    bool noScriptResult = false;
    int32_t integerResult = 0;
    bool nullStringResult = false;
    std::u16string stringResult;

    // What it was given.
    AweStringCallback stringCallback = nullptr;
    int32_t logLevel = -1;
    std::u16string userScript;
    std::u16string packagePath;
    std::u16string packPath;
    std::u16string lastUrl;
    std::u16string lastScript;
    std::vector<std::u16string> sourceHosts;
    std::vector<FakeDataResponse> responses;
    FakeKeyEvent lastKey;
    int32_t wheelVertical = 0, wheelHorizontal = 0;
    int coreStarts = 0, coreShutdowns = 0, viewsMade = 0, viewsDestroyed = 0;
};

using FakeWebRuntimeControlFunction = FakeWebRuntimeControl* (*)();
/// Sends a request to the data source of a host, as a page would.
using FakeWebRuntimeRequestFunction = void (*)(const char16_t* host, int32_t requestId, const char16_t* path);
inline constexpr char kFakeWebRuntimeControl[] = "FakeWebRuntime_Control";
inline constexpr char kFakeWebRuntimeRequest[] = "FakeWebRuntime_Request";

#pragma once

// A host with a live page on a recording back end, so that every answer and event reaches a script.

#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/host/host.h"
#include "engine/webui/webui.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/webui/page_backend.h"

struct LivePage {
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    TestCore core;
    RecordingBackend backend;

    LivePage() {
        clVideo.config.videoWidth = kWidth;
        clVideo.config.videoHeight = kHeight;
        clRenderer.RE_UploadWebUIImage = [](int, int, int, int, int, int, const uint8_t*, bool) {};
        CL_WebHost_RegisterSteamEvents();
        CL_WebHost_InstallCandidate(CL_WebHost_ActiveBackend(), backend);
        CL_WebHost_Navigate("#", "fuzz");
    }
};

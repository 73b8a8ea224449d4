/*
 * A double for the web back end that records what a page host sends to it, so that a test can look
 * at the calls afterwards. Starting and stopping flip one flag, and that flag decides whether the
 * status shows the editable `live` state or an empty one. Scripts, evaluations, keys and addresses
 * are appended to lists in call order, while replies come from what the test prepared: `answer`
 * for integers and `envelopes` for strings. The calls that return a result code report success, so
 * a failure has to be staged through `live`, `features` or the replies.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/webui/backend/backend.h"

/// A back end whose page is a script log: it keeps every script and key it was given, and answers integer
/// evaluations through `answer`.
class RecordingBackend final : public zarn::webui::Backend {
public:
    // The status shown while running. Tests may edit it in mid-run, and `resize`, `copySurface`
    // and `takeNativeRequestSignal` write to it too, so a value set here can change after a call.
    zarn::webui::WebBackendStatus live{.viewAlive = true, .viewStarted = true, .surfaceWidth = 64, .surfaceHeight = 32};
    std::vector<std::string> scripts;
    std::vector<std::string> evaluations;
    std::vector<zarn::webui::WebKeyEvent> keys;
    std::vector<std::string> navigations;
    std::string preload;
    /// What the page's request queue gives, one envelope a pull; "e" once it is empty.
    std::vector<std::string> envelopes;
    int signalsTaken = 0;
    // Read again at each `name()` call, so a bit that a test clears counts from the next query on,
    // even after a start.
    uint32_t features = zarn::webui::kWebFeatureSoftwareSurface | zarn::webui::kWebFeatureIntegerResults |
                        zarn::webui::kWebFeatureStringResults;
    int starts = 0, stops = 0, copies = 0;
    /// The integer that a script gives; 1 by default.
    std::function<int(const std::string&)> answer = [](const std::string&) { return 1; };

    zarn::webui::WebBackendInfo name() override {
        return {zarn::webui::kWebBackendInterfaceVersion, "Recording", features, true};
    }
    zarn::webui::WebBackendResult start(const zarn::webui::WebBackendStartConfig& config) override {
        ++starts;
        preload = config.preloadScript;
        running_ = true;
        return {};
    }
    void stop() override {
        ++stops;
        running_ = false;
    }
    // The stopped state gives a default status and leaves `live` alone, so edits made to `live`
    // before a start are there once it runs.
    zarn::webui::WebBackendStatus status() override { return running_ ? live : zarn::webui::WebBackendStatus{}; }
    zarn::webui::WebBackendResult navigate(std::string_view url) override {
        navigations.emplace_back(url);
        return {};
    }
    zarn::webui::WebBackendResult pump() override { return {}; }
    zarn::webui::WebBackendResult resize(int32_t width, int32_t height) override {
        live.surfaceWidth = width;
        live.surfaceHeight = height;
        return {};
    }
    zarn::webui::WebBackendResult executeScript(const zarn::webui::WebScriptRequest& request) override {
        scripts.emplace_back(request.script);
        return {};
    }
    zarn::webui::WebIntegerResult evaluateInteger(const zarn::webui::WebScriptRequest& request) override {
        // Stored before it is answered, so `answer` is given the kept copy and already finds it at
        // the end of `evaluations`.
        evaluations.emplace_back(request.script);
        return {{}, answer(evaluations.back())};
    }
    zarn::webui::WebStringResult evaluateString(const zarn::webui::WebScriptRequest&, std::span<char> buffer) override {
        std::string envelope = "e";
        if (!envelopes.empty()) {
            envelope = envelopes.front();
            envelopes.erase(envelopes.begin());
        }
        // Cuts the envelope to leave room for the terminator: a buffer of 4 takes "abcdef" as
        // "abc" and the length returned is 3. The buffer must have at least one char, because one
        // is subtracted from its size.
        const size_t length = std::min(envelope.size(), buffer.size() - 1);
        std::copy_n(envelope.data(), length, buffer.data());
        buffer[length] = '\0';
        return {{}, static_cast<uint32_t>(length)};
    }
    zarn::webui::WebBackendResult copySurface(const zarn::webui::WebSurfaceTarget& target) override {
        ++copies;
        // Writes whole four-byte pixels only: with a capacity of 10 it fills bytes 0 to 7 and
        // leaves the last two. The four values differ, so a test can tell if channels were swapped
        // on the way.
        for (uint32_t i = 0; i + 3 < target.capacity; i += 4) {
            target.pixels[i] = 10;
            target.pixels[i + 1] = 20;
            target.pixels[i + 2] = 30;
            target.pixels[i + 3] = 40;
        }
        // A copy uses up the dirty mark; a test that wants another frame has to set it again.
        live.surfaceDirty = false;
        return {};
    }
    zarn::webui::WebBackendResult setZoom(int32_t) override { return {}; }
    zarn::webui::WebBackendResult setRenderingPaused(bool) override { return {}; }
    zarn::webui::WebBackendResult setFocused(bool) override { return {}; }
    zarn::webui::WebBackendResult takeNativeRequestSignal() override {
        ++signalsTaken;
        live.nativeRequestPending = false;
        return {};
    }
    void touchBridgeResponse(std::string_view) override {}
    zarn::webui::WebBackendResult mouseMove(zarn::webui::WebMousePosition) override { return {}; }
    zarn::webui::WebBackendResult mouseButton(zarn::webui::WebMouseButtonEvent) override { return {}; }
    zarn::webui::WebBackendResult mouseWheel(zarn::webui::WebMouseWheelEvent) override { return {}; }
    zarn::webui::WebBackendResult keyEvent(zarn::webui::WebKeyEvent event) override {
        keys.push_back(event);
        return {};
    }
    zarn::webui::WebBackendResult stopNavigation() override { return {}; }
    zarn::webui::WebBackendResult clearCache() override { return {}; }
    zarn::webui::WebBackendResult reload(bool) override { return {}; }

    /// The scripts given so far that hold `text`.
    int ScriptsWith(std::string_view text) const {
        int count = 0;
        // Counts scripts, not occurrences: a script that holds the text twice adds one. An empty
        // text is found in each script and so counts them all.
        for (const std::string& script : scripts) count += script.find(text) != std::string::npos;
        for (const std::string& script : evaluations) count += script.find(text) != std::string::npos;
        return count;
    }

private:
    bool running_ = false;
};

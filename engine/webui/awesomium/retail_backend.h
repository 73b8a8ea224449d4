#pragma once

#include <string>

#include "abi/webui/runtime_api.h"
#include "engine/webui/awesomium/avatar_requests.h"
#include "engine/webui/backend/backend.h"

namespace zarn::webui {

/// The back end over the retail web runtime, bound by name from its library when it first starts. The library, once
/// loaded, stays for the life of the process; the runtime's objects live from a start to the next stop.
class RetailAwesomiumBackend final : public Backend {
public:
    RetailAwesomiumBackend() = default;
    RetailAwesomiumBackend(const RetailAwesomiumBackend&) = delete;
    RetailAwesomiumBackend& operator=(const RetailAwesomiumBackend&) = delete;
    /// Leaves the runtime running: the host stops it first.
    ~RetailAwesomiumBackend() override = default;

    WebBackendInfo name() override;
    WebBackendResult start(const WebBackendStartConfig& config) override;
    void stop() override;
    WebBackendStatus status() override;
    WebBackendResult navigate(std::string_view url) override;
    WebBackendResult pump() override;
    WebBackendResult resize(int32_t width, int32_t height) override;
    WebBackendResult executeScript(const WebScriptRequest& request) override;
    WebIntegerResult evaluateInteger(const WebScriptRequest& request) override;
    WebStringResult evaluateString(const WebScriptRequest& request, std::span<char> buffer) override;
    WebBackendResult copySurface(const WebSurfaceTarget& target) override;
    WebBackendResult setZoom(int32_t percent) override;
    WebBackendResult setRenderingPaused(bool paused) override;
    WebBackendResult setFocused(bool focused) override;
    WebBackendResult takeNativeRequestSignal() override;
    void touchBridgeResponse(std::string_view url) override;
    WebBackendResult mouseMove(WebMousePosition position) override;
    WebBackendResult mouseButton(WebMouseButtonEvent event) override;
    WebBackendResult mouseWheel(WebMouseWheelEvent event) override;
    WebBackendResult keyEvent(WebKeyEvent event) override;
    WebBackendResult stopNavigation() override;
    WebBackendResult clearCache() override;
    WebBackendResult reload(bool ignoreCache) override;

    /// The requests of the two data sources of the back end's own.
    void OnSteamRequest(int32_t requestId, const char16_t* path);
    void OnBridgeRequest(int32_t requestId, const char16_t* path);

    /// Where the last start found the runtime and the web pack; empty when it did not.
    const std::string& LibraryPath() const { return libraryPath_; }
    const std::string& PackageDirectory() const { return packageDirectory_; }
    const std::string& WebPackPath() const { return webPackPath_; }
    const std::string& ProfileDirectory() const { return profileDirectory_; }

private:
    WebBackendResult LocateRuntime(const WebBackendStartConfig& config);
    WebBackendResult LoadLibrary();
    WebBackendResult BindExports();
    WebBackendResult CreateObjects(const WebBackendStartConfig& config);
    WebBackendResult CreateDataSources();
    void Teardown();
    WebBackendResult Fail(WebBackendCode code, const char* format, ...) ZARN_PRINTF(3, 4);
    /// Runs the request's script in the view for its value, which the caller deletes; null, with `failure` set, when
    /// the script cannot be converted or the view gives nothing back.
    AweJsValue* EvaluateForValue(const WebScriptRequest& request, WebBackendResult& failure);
    /// The view's own state over `status`.
    void ReadLiveStatus(WebBackendStatus& status) const;
    void ServeAvatars();
    void AnswerAvatarEmpty(int32_t requestId);
    void AbandonAvatarRequests();

    WebRuntimeApi api_ = {};
    void* library_ = nullptr;
    bool bound_ = false;

    AweWebConfig* config_ = nullptr;
    AweWebPreferences* preferences_ = nullptr;
    AweWebCore* core_ = nullptr;
    AweBitmapSurfaceFactory* surfaceFactory_ = nullptr;
    AweWebSession* session_ = nullptr;
    AweDataSource* packSource_ = nullptr;
    AweDataSource* avatarSource_ = nullptr;
    AweDataSource* bridgeSource_ = nullptr;
    AweWebView* view_ = nullptr;

    WebAvatarProvider avatars_;
    AvatarRequestTable avatarRequests_;
    WebBackendStatus statusCache_;
    WebBackendCode lastCode_ = WebBackendCode::kSuccess;
    char message_[384] = {};

    std::string runtimeDirectory_;
    std::string packageDirectory_;
    std::string profileDirectory_;
    std::string libraryPath_;
    std::string childProcessPath_;
    std::string webPackPath_;
};

}  // namespace zarn::webui

#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tools/web_runtime/desktop/sdl_desktop.h"
#include "tools/web_runtime/devtools/browser.h"
#include "tools/web_runtime/runtime/log.h"
#include "tools/web_runtime/runtime/objects.h"
#include "tools/web_runtime/text/asset_address.h"

// The one web core of the process: the browser, the sessions and views over it, and the requests that wait for the
// engine's data sources. The engine's thread calls everything here except OnPageRequest, which the browser's reading
// thread calls.

struct AweWebCore {
    AweWebConfig config;
    zarn::webrt::runtime::Log log;
    zarn::webrt::text::AssetAddressMap addresses;
    AweSurfaceFactory* surfaceFactory = nullptr;
    /// The program that becomes the browser.
    std::string childProgram;

    std::shared_ptr<zarn::webrt::devtools::Browser> browser;
    /// The clipboard and keyboard of the program's desktop, shared by every view.
    std::shared_ptr<zarn::webrt::devtools::Desktop> desktop = zarn::webrt::desktop::SdlDesktop();
    std::string browserFolder;
    bool browserLossLogged = false;

    std::vector<std::unique_ptr<AweWebSession>> sessions;
    std::vector<std::unique_ptr<AweWebView>> views;

    /// A request that an engine source answers, from when the browser asked until the engine answers.
    struct EngineRequest {
        AweWebView* view;
        AweDataSource* source;
        zarn::webrt::devtools::PausedRequest request;
        std::string assetUrl;
    };
    std::mutex requestsLock;
    std::deque<std::pair<int32_t, EngineRequest>> queuedRequests;
    std::map<int32_t, EngineRequest> answeringRequests;
    int32_t nextRequestId = 1;

    ~AweWebCore();

    bool StartBrowser(const AweWebSession& session);
    AweWebView* CreateView(int32_t width, int32_t height, AweWebSession& session);
    void DestroyView(AweWebView* view);
    void Update();
    /// Writes to the log, once, that the view lost its page. The engine may learn of the loss from the view's state
    /// before the next update, and may close the view without another one.
    void NoteLoss(AweWebView& view);

    void OnPageRequest(AweWebView& view, zarn::webrt::devtools::Page& page,
                       zarn::webrt::devtools::PausedRequest request);
    void Answer(AweDataSource& source, int32_t requestId, std::span<const uint8_t> body, std::string_view mimeType);

private:
    void ServeFromPack(AweWebView& view, zarn::webrt::devtools::Page& page, const AweDataSource& source,
                       const zarn::webrt::devtools::PausedRequest& request,
                       const zarn::webrt::text::AssetAddressMap::Request& asset);
    void Respond(AweWebView& view, zarn::webrt::devtools::Page& page,
                 const zarn::webrt::devtools::PausedRequest& request, int status, std::string_view mimeType,
                 std::span<const uint8_t> body);
    void DeliverRequests();
    static bool IsDocumentHost(AweWebView& view, std::string_view host);
    void NoteViewProgress(AweWebView& view);
};

namespace zarn::webrt::runtime {

/// The core that initialisation made, or null.
AweWebCore* TheCore();
void SetTheCore(std::unique_ptr<AweWebCore> core);
void EndTheCore();

/// Every data source made, which the runtime frees when its core shuts down.
AweDataSource* KeepDataSource(std::unique_ptr<AweDataSource> source);

/// What a page's last error means, for the log.
std::string_view PageErrorText(int32_t error);

/// The MIME type of a file by its extension.
std::string_view MimeTypeOf(std::string_view path);
/// Whether a body of that type is text that may name asset addresses.
bool IsTextType(std::string_view mimeType);

}  // namespace zarn::webrt::runtime

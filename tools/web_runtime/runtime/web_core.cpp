/*
 * Runs the browser with its sessions and views, and answers what pages ask for. A paused request
 * is served at once from a pack, or waits in a queue until Update hands it to the engine's
 * callback and Answer completes it. Bodies of text types have their asset addresses respelled on
 * the way to the browser. Requests arrive on a different thread from the rest, so the queue and
 * the table of unanswered ones share a mutex. StartBrowser has to succeed before a view can be
 * made, and shutdown takes down views, browser, folder and sessions in that order.
 */
#include "tools/web_runtime/runtime/web_core.h"

#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "tools/web_runtime/text/ascii.h"
#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::runtime {
namespace {

std::unique_ptr<AweWebCore> theCore;
// Guards keptSources only; each session has a member of the same name for its own host map.
std::mutex sourcesLock;
std::vector<std::unique_ptr<AweDataSource>> keptSources;

constexpr int kFound = 200;
constexpr int kNotFound = 404;
/// The answer to a navigation that must not happen: the browser then keeps the page it shows.
constexpr int kNoContent = 204;
constexpr std::string_view kBrowserFolderPattern = "webcache-XXXXXX";

// The text flag decides whether Respond rewrites addresses in a body of this type or passes its
// bytes on unchanged.
struct MimeType {
    std::string_view extension, type;
    bool text;
};
constexpr MimeType kMimeTypes[] = {
    {"html", "text/html", true},      {"htm", "text/html", true},       {"js", "text/javascript", true},
    {"mjs", "text/javascript", true}, {"css", "text/css", true},        {"json", "application/json", true},
    {"svg", "image/svg+xml", true},   {"xml", "application/xml", true}, {"txt", "text/plain", true},
    {"png", "image/png", false},      {"jpg", "image/jpeg", false},     {"jpeg", "image/jpeg", false},
    {"gif", "image/gif", false},      {"webp", "image/webp", false},    {"ico", "image/x-icon", false},
    {"woff", "font/woff", false},     {"woff2", "font/woff2", false},   {"ttf", "font/ttf", false},
    {"otf", "font/otf", false},       {"ogg", "audio/ogg", false},      {"mp3", "audio/mpeg", false},
    {"wav", "audio/wav", false},      {"webm", "video/webm", false},    {"mp4", "video/mp4", false},
};
constexpr std::string_view kUnknownType = "application/octet-stream";

// Indexed by the error code, so the order of the entries matters.
constexpr std::string_view kPageErrorTexts[] = {
    "no error",
    "the page failed to load",
    "the page's renderer crashed",
    "the browser has gone",
    "the browser refused to make the page",
};

/// A fresh folder for the browser's profile, under the session's profile folder or else the system's temporary one.
std::string MakeBrowserFolder(const std::string& profilePath) {
    // A profile path that is empty or not an existing directory is not created; the temporary
    // folder takes its place.
    std::string base = profilePath;
    if (base.empty() || !std::filesystem::is_directory(base)) {
        const char* temporary = getenv("TMPDIR");
        base = temporary && *temporary ? temporary : "/tmp";
    }
    std::string pattern = base + "/" + std::string(kBrowserFolderPattern);
    // mkdtemp writes the chosen name over the X characters, so the pattern itself is the result.
    // An empty string reports failure.
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

AweWebCore* TheCore() { return theCore.get(); }
void SetTheCore(std::unique_ptr<AweWebCore> core) { theCore = std::move(core); }

void EndTheCore() {
    // The core goes first, because its sessions and waiting requests hold plain pointers to the
    // sources freed below.
    theCore.reset();
    std::lock_guard hold(sourcesLock);
    keptSources.clear();
}

// The returned pointer stays valid while the list grows, since the list moves only the owning
// pointers. It ends with EndTheCore.
AweDataSource* KeepDataSource(std::unique_ptr<AweDataSource> source) {
    std::lock_guard hold(sourcesLock);
    keptSources.push_back(std::move(source));
    return keptSources.back().get();
}

std::string_view PageErrorText(int32_t error) {
    return error >= 0 && static_cast<size_t>(error) < std::size(kPageErrorTexts) ? kPageErrorTexts[error]
                                                                                 : "an unknown error";
}

std::string_view MimeTypeOf(std::string_view path) {
    // Only what follows the last dot counts, in any case: "app.min.JS" gives "js" and so
    // "text/javascript".
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return kUnknownType;
    const std::string extension = text::LowerAscii(path.substr(dot + 1));
    for (const MimeType& mime : kMimeTypes) {
        if (mime.extension == extension) return mime.type;
    }
    return kUnknownType;
}

bool IsTextType(std::string_view mimeType) {
    // Parameters are cut off first, so "Text/HTML; charset=utf-8" is compared as "text/html". The
    // table then adds text types outside "text/", such as JSON and SVG; a type found nowhere
    // counts as binary.
    const std::string type = text::LowerAscii(mimeType.substr(0, mimeType.find(';')));
    if (type.starts_with("text/")) return true;
    for (const MimeType& mime : kMimeTypes) {
        if (mime.type == type) return mime.text;
    }
    return false;
}

}  // namespace zarn::webrt::runtime

using namespace zarn::webrt;
using namespace zarn::webrt::runtime;

// The comparison is exact, so the host must already be lower case. The source is used after the
// lock is released, which works because sources outlive the sessions that name them.
AweDataSource* AweWebSession::Find(std::string_view host) {
    std::lock_guard hold(sourcesLock);
    const auto found = sources.find(host);
    return found == sources.end() ? nullptr : found->second;
}

AweWebCore::~AweWebCore() {
    for (const std::unique_ptr<AweWebView>& view : views) {
        NoteLoss(*view);
        // The page's request callback holds plain pointers to this core and to the view, so the
        // page has to go while both still exist.
        view->page.reset();
    }
    views.clear();
    if (browser) {
        log.Line("closing the browser");
        browser.reset();
    }
    if (!browserFolder.empty()) {
        // With an error code, a folder that cannot be removed does not throw; an exception leaving
        // a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(browserFolder, ignored);
    }
    sessions.clear();
    log.Line("shut down");
}

bool AweWebCore::StartBrowser(const AweWebSession& session) {
    // A running browser is kept as it is, so the preferences of a later session have no effect on
    // it. One that has gone is replaced, with a fresh profile folder.
    if (browser && !browser->Gone()) return true;
    browser.reset();
    if (!browserFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(browserFolder, ignored);
    }
    browserFolder = MakeBrowserFolder(session.profilePath);
    if (browserFolder.empty()) {
        log.Line("cannot make a profile folder for the browser");
        return false;
    }
    devtools::BrowserOptions options;
    options.program = childProgram;
    options.profileFolder = browserFolder;
    options.errorLogPath = log.IsVerbose() ? config.logPath : std::string();
    options.gpuAcceleration = session.preferences.gpuAcceleration;
    std::string error;
    const auto started = std::chrono::steady_clock::now();
    browser = devtools::Browser::Start(options, error);
    if (!browser) {
        log.Line("cannot start the browser: " + error);
        return false;
    }
    // Lets Update report the loss of this new browser too.
    browserLossLogged = false;
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    log.Line("browser started as process " + std::to_string(browser->ProcessId()) + " in " + std::to_string(spent) +
             " us, profile " + browserFolder);
    return true;
}

// Returns null unless the browser is running. The view belongs to the core, and the pointer is
// good until DestroyView or shutdown.
AweWebView* AweWebCore::CreateView(int32_t width, int32_t height, AweWebSession& session) {
    if (!browser || browser->Gone()) return nullptr;
    auto view = std::make_unique<AweWebView>();
    view->core = this;
    view->session = &session;
    view->created = std::chrono::steady_clock::now();
    devtools::PageOptions options;
    options.width = width;
    options.height = height;
    options.userAgent = config.userAgent;
    options.desktop = desktop;
    if (!config.userScript.empty()) options.documentScripts.push_back(addresses.ToBrowser(config.userScript));
    // The callback can keep this pointer because moving the owner into the list does not move the
    // view itself.
    AweWebView* raw = view.get();
    view->page = std::make_unique<devtools::Page>(
        browser, std::move(options),
        [this, raw](devtools::Page& page, devtools::PausedRequest r) { OnPageRequest(*raw, page, std::move(r)); });
    // Points into the page, so it must not be used once the page has been reset.
    view->surface.pixels = &view->page->Pixels();
    views.push_back(std::move(view));
    log.Line("view made at " + std::to_string(width) + "x" + std::to_string(height));
    return raw;
}

void AweWebCore::DestroyView(AweWebView* view) {
    // The pointer is only compared until it is found, so null or a view already closed is ignored.
    const auto owned =
        std::find_if(views.begin(), views.end(), [view](const auto& candidate) { return candidate.get() == view; });
    if (owned == views.end()) return;
    NoteLoss(**owned);
    const frames::DecodeFigures figures = (*owned)->page->DecodeFigures();
    // Nanoseconds per frame, then microseconds: 3 frames in 6000000 ns give 2000. With no frame
    // decoded the mean is 0, which avoids dividing by zero.
    const uint64_t meanMicroseconds = figures.decoded ? figures.totalNanoseconds / figures.decoded / 1000 : 0;
    log.Line("view closed: " + std::to_string(figures.decoded) + " frames decoded in " +
             std::to_string(meanMicroseconds) + " us each, " + std::to_string(figures.skipped) + " skipped, " +
             std::to_string(figures.failed) + " unreadable");
    // Once the page is gone the browser's thread no longer asks for it, so its requests can be dropped.
    (*owned)->page.reset();
    {
        std::lock_guard hold(requestsLock);
        // Entries in both tables point to the view. An answer that comes later finds no entry for
        // its id and is dropped.
        std::erase_if(queuedRequests, [view](const auto& entry) { return entry.second.view == view; });
        std::erase_if(answeringRequests, [view](const auto& entry) { return entry.second.view == view; });
    }
    views.erase(owned);
}

void AweWebCore::Respond(AweWebView& view, devtools::Page& page, const devtools::PausedRequest& request, int status,
                         std::string_view mimeType, std::span<const uint8_t> body) {
    const bool shared = !view.session->preferences.webSecurity;
    if (!runtime::IsTextType(mimeType)) return page.Fulfill(request, status, mimeType, body, shared);
    const std::string text =
        addresses.ToBrowser(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    page.Fulfill(request, status, mimeType,
                 std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), shared);
}

void AweWebCore::ServeFromPack(AweWebView& view, devtools::Page& page, const AweDataSource& source,
                               const devtools::PausedRequest& request, const text::AssetAddressMap::Request& asset) {
    const std::optional<std::string> path = pack::PackPathOf(asset.path);
    // A path that PackPathOf turns down and a file that the pack lacks end in the same 404.
    const std::optional<std::span<const uint8_t>> file = path ? source.pack->Find(*path) : std::nullopt;
    if (!file) {
        log.Verbose("not in the pack: " + asset.assetUrl);
        return Respond(view, page, request, kNotFound, "text/plain", {});
    }
    Respond(view, page, request, kFound, runtime::MimeTypeOf(*path), *file);
}

void AweWebCore::OnPageRequest(AweWebView& view, devtools::Page& page, devtools::PausedRequest request) {
    const std::optional<text::AssetAddressMap::Request> asset = addresses.FromBrowserRequest(request.url);
    AweDataSource* source = asset ? view.session->Find(asset->host) : nullptr;
    // A top document needs both a known source and the view's own host. With the document host
    // "bl", a navigation to another host is stopped here even if that host has a source, while an
    // image from it is still served.
    if (request.topDocument && (!source || !IsDocumentHost(view, asset->host))) {
        // A navigation answered with no content leaves the page where it is; a refused one would show an error page
        // in its place.
        log.Verbose("a page tried to leave its host for " + (asset ? asset->assetUrl : request.url));
        return page.Fulfill(request, kNoContent, "text/plain", {}, false);
    }
    if (!source) {
        log.Verbose("refused a request for " + request.url);
        return page.Refuse(request);
    }
    if (source->pack) return ServeFromPack(view, page, *source, request, *asset);
    std::lock_guard hold(requestsLock);
    const int32_t id = nextRequestId;
    // Ids restart at 1 after INT32_MAX, so they stay positive and the addition never overflows.
    nextRequestId = nextRequestId == INT32_MAX ? 1 : nextRequestId + 1;
    queuedRequests.emplace_back(id, EngineRequest{&view, source, std::move(request), asset->assetUrl});
}

bool AweWebCore::IsDocumentHost(AweWebView& view, std::string_view host) {
    std::lock_guard hold(view.documentHostLock);
    // Until a document host is set, each host is accepted.
    return view.documentHost.empty() || view.documentHost == host;
}

void AweWebCore::Answer(AweDataSource& source, int32_t requestId, std::span<const uint8_t> body,
                        std::string_view mimeType) {
    EngineRequest answered;
    {
        std::lock_guard hold(requestsLock);
        const auto found = answeringRequests.find(requestId);
        // An id that is unknown, already answered or handed to a different source is ignored.
        if (found == answeringRequests.end() || found->second.source != &source) return;
        answered = std::move(found->second);
        answeringRequests.erase(found);
    }
    // Runs without the lock, so rewriting a large body does not hold up the thread that queues
    // requests. Having left the table, the request cannot be answered twice.
    Respond(*answered.view, *answered.view->page, answered.request, kFound, mimeType, body);
}

void AweWebCore::DeliverRequests() {
    std::deque<std::pair<int32_t, EngineRequest>> delivered;
    {
        std::lock_guard hold(requestsLock);
        delivered.swap(queuedRequests);
        // Entries are registered before any callback runs, so a callback may call Answer straight
        // away. The lock is released first because Answer takes it again.
        for (const auto& [id, entry] : delivered) answeringRequests.emplace(id, entry);
    }
    for (const auto& [id, entry] : delivered) {
        // With no callback, nobody would ever answer, so the page gets an empty body with status
        // 200 instead of waiting.
        if (!entry.source->onRequest) {
            Answer(*entry.source, id, {}, "text/plain");
            continue;
        }
        const std::optional<std::u16string> path = text::Utf8ToUtf16(entry.assetUrl);
        // The text lives only until this loop step ends, so a callback that needs it later has to
        // copy it. An address that cannot be converted arrives as an empty string.
        entry.source->onRequest(id, path ? path->c_str() : u"");
    }
}

void AweWebCore::NoteLoss(AweWebView& view) {
    // Reads the page's state, so callers that drop the page have to call this first.
    if (view.lossLogged || !view.page || !view.page->Crashed()) return;
    view.lossLogged = true;
    log.Line("a view lost its page: " + std::string(PageErrorText(view.page->LastError())));
}

void AweWebCore::NoteViewProgress(AweWebView& view) {
    NoteLoss(view);
    // Comes before the early return below, because the stream needs watching after the first frame
    // too.
    if (view.page->KeepFramesComing()) log.Line("the page sent no frame since its stream started: started it again");
    if (view.firstFrameLogged || !view.page->Pixels().HasFrame()) return;
    view.firstFrameLogged = true;
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - view.created);
    log.Line("first frame " + std::to_string(spent.count()) + " ms after the view was made");
}

void AweWebCore::Update() {
    // Callbacks finish before the loop over the views starts, so one that makes or closes a view
    // does not disturb the iteration.
    DeliverRequests();
    for (const std::unique_ptr<AweWebView>& view : views) NoteViewProgress(*view);
    if (browser && browser->Gone() && !browserLossLogged) {
        browserLossLogged = true;
        log.Line("the browser has gone");
    }
}

// The web core, its sessions, surface factories and data sources.

#include <dlfcn.h>
#include <unistd.h>

#include "tools/web_runtime/exports/export.h"
#include "tools/web_runtime/exports/strings.h"
#include "tools/web_runtime/runtime/web_core.h"
#include "tools/web_runtime/text/ascii.h"

using namespace zarn::webrt;
using exports::FromUnits;

// Starts and ends the one web core of the process and hangs sessions and data sources on it.
// InitializeWebCore comes first, since CreateWebSession accepts nothing but the current core. Data
// sources may be made before there is a core; AddDataSource ties one to a host name of a session,
// and SendDataSourceResponse passes the engine's answer to a request on to the core. Calls with
// null or unusable arguments do nothing or return null.
WEB_RUNTIME_EXPORT(initializeWebCore, InitializeWebCore, "_Awe_WebCore_Initialize$4");
WEB_RUNTIME_EXPORT(shutdownWebCore, ShutdownWebCore, "_Awe_WebCore_Shutdown$0");
WEB_RUNTIME_EXPORT(updateWebCore, UpdateWebCore, "_Awe_WebCore_Update$4");
WEB_RUNTIME_EXPORT(createWebSession, CreateWebSession, "_Awe_WebCore_CreateWebSession$12");
WEB_RUNTIME_EXPORT(newBitmapSurfaceFactory, NewBitmapSurfaceFactory, "_Awe_new_BitmapSurfaceFactory$0");
WEB_RUNTIME_EXPORT(upcastBitmapSurfaceFactory, UpcastBitmapSurfaceFactory, "_Awe_BitmapSurfaceFactory_Upcast$4");
WEB_RUNTIME_EXPORT(setSurfaceFactory, SetSurfaceFactory, "_Awe_WebCore_set_surface_factory$8");
WEB_RUNTIME_EXPORT(newDataPakSource, NewDataPakSource, "_Awe_new_DataPakSource$4");
WEB_RUNTIME_EXPORT(newDataSource, NewDataSource, "_Awe_new_DataSource$0");
WEB_RUNTIME_EXPORT(connectDataSource, ConnectDataSource, "_Awe_DataSource_director_connect$8");
WEB_RUNTIME_EXPORT(sendDataSourceResponse, SendDataSourceResponse, "_Awe_DataSource_SendResponse$20");
WEB_RUNTIME_EXPORT(addDataSource, AddDataSource, "_Awe_WebSession_AddDataSource$12");
WEB_RUNTIME_EXPORT(clearSessionCache, ClearSessionCache, "_Awe_WebSession_ClearCache$4");

namespace {

/// Bytes of one engine answer beyond which it is refused: no page resource is this large.
constexpr uint32_t kMaxResponseBytes = 64u << 20;

/// The child program beside this library.
std::string ChildBesideLibrary() {
    Dl_info info{};
    // Asks the loader which file holds InitializeWebCore, which is this library itself. On failure
    // the empty result makes the access check in InitializeWebCore fail.
    if (!dladdr(reinterpret_cast<void*>(&InitializeWebCore), &info) || !info.dli_fname) return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // Keeps the slash, so "/a/b/lib.so" gives "/a/b/". A name without a slash leaves the bare
    // child file name, which is then relative to the working directory.
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + kWebRuntimeChildFile;
}

}  // namespace

AweWebCore* InitializeWebCore(AweWebConfig* config) {
    // Tested before the existing core, so a null config gives null even while a core is running.
    if (!config) return nullptr;
    // A second call returns the running core and ignores the new config.
    if (AweWebCore* existing = runtime::TheCore()) return existing;
    auto core = std::make_unique<AweWebCore>();
    core->config = *config;
    core->addresses = text::AssetAddressMap(config->assetScheme.empty() ? "asset" : config->assetScheme);
    // Opened before the child program is checked, so that a refusal can be logged.
    core->log.Open(config->logPath, config->logLevel >= kAweLogVerbose);
    core->childProgram = config->childProcessPath.empty() ? ChildBesideLibrary() : config->childProcessPath;
    // The core is not yet registered here, so returning null destroys it and a later call can try
    // again with another config.
    if (access(core->childProgram.c_str(), X_OK) != 0) {
        core->log.Line("the child program " + core->childProgram + " cannot be run");
        return nullptr;
    }
    core->log.Line("web core started; child program " + core->childProgram + ", package " + config->packagePath);
    // The plain pointer is taken before the move, which leaves `core` empty.
    AweWebCore* raw = core.get();
    runtime::SetTheCore(std::move(core));
    return raw;
}

void ShutdownWebCore() { runtime::EndTheCore(); }

void UpdateWebCore(AweWebCore* core) {
    // A pointer to an earlier core is only compared, not followed, so an update after shutdown
    // does nothing.
    if (core && core == runtime::TheCore()) core->Update();
}

AweWebSession* CreateWebSession(AweWebCore* core, const char16_t* profilePath, AweWebPreferences* preferences) {
    if (!core || core != runtime::TheCore()) return nullptr;
    auto session = std::make_unique<AweWebSession>();
    session->core = core;
    session->profilePath = FromUnits(profilePath);
    if (preferences) session->preferences = *preferences;
    // The session joins the core's list only once its browser has started; on failure it is
    // destroyed here and the engine gets null.
    if (!core->StartBrowser(*session)) return nullptr;
    core->sessions.push_back(std::move(session));
    // The core owns the session. The list holds pointers, so the returned address stays the same
    // when the list grows.
    return core->sessions.back().get();
}

AweBitmapSurfaceFactory* NewBitmapSurfaceFactory() {
    // One shared object for the whole process, made on first use. The engine gets the same address
    // each time and must not delete it.
    static AweBitmapSurfaceFactory factory;
    return &factory;
}

// The conversion to the base type may adjust the address, and null stays null.
AweSurfaceFactory* UpcastBitmapSurfaceFactory(AweBitmapSurfaceFactory* factory) { return factory; }

void SetSurfaceFactory(AweWebCore* core, AweSurfaceFactory* factory) {
    if (core) core->surfaceFactory = factory;
}

AweDataSource* NewDataPakSource(const char16_t* packPath) {
    std::string error;
    auto source = std::make_unique<AweDataSource>();
    source->pack = pack::DataPack::Open(FromUnits(packPath), error);
    if (!source->pack) {
        // A pack can be opened before the core exists; the reason for a refusal is then not
        // logged.
        if (AweWebCore* core = runtime::TheCore()) core->log.Line("pack refused: " + error);
        return nullptr;
    }
    // KeepDataSource takes over ownership, and the engine gets the pointer that it returns.
    return runtime::KeepDataSource(std::move(source));
}

AweDataSource* NewDataSource() { return runtime::KeepDataSource(std::make_unique<AweDataSource>()); }

void ConnectDataSource(AweDataSource* source, AweDataRequestCallback onRequest) {
    if (source) source->onRequest = onRequest;
}

void SendDataSourceResponse(AweDataSource* source, int32_t requestId, uint32_t byteCount, const uint8_t* bytes,
                            const char16_t* mimeType) {
    AweWebCore* core = runtime::TheCore();
    // Null bytes are accepted with a count of zero, which gives an empty answer.
    if (!core || !source || (byteCount > 0 && !bytes) || byteCount > kMaxResponseBytes) return;
    const std::string mime = FromUnits(mimeType);
    // The span and the type name point into the caller's buffer and a local string, so they hold
    // only for the length of this call.
    core->Answer(*source, requestId, std::span<const uint8_t>(bytes, byteCount),
                 mime.empty() ? std::string_view("application/octet-stream") : std::string_view(mime));
}

void AddDataSource(AweWebSession* session, const char16_t* hostName, AweDataSource* source) {
    if (!session || !source) return;
    // Host names are stored in lower case, so "Assets" and "assets" are the same key.
    const std::string host = text::LowerAscii(FromUnits(hostName));
    if (host.empty()) return;
    std::lock_guard hold(session->sourcesLock);
    // A second source for the same host replaces the first. The map holds a plain pointer and does
    // not own the source.
    session->sources[host] = source;
}

void ClearSessionCache(AweWebSession* session) {
    if (!session || !session->core) return;
    for (const std::unique_ptr<AweWebView>& view : session->core->views) {
        // The cache is reached through a page, so each view of this session is asked and views of
        // other sessions are passed over.
        if (view->session == session) view->page->ClearCache();
    }
}

/*
 * Brings the browser runtime up in fixed steps: find the files, load the library, bind its
 * exports, then create the core, session, data sources and view. The first step that fails ends
 * the start with its message. Teardown() destroys the objects but keeps the library and its
 * bindings, so a later start passes quickly through the middle steps. Once started, each pump
 * updates the core, answers waiting avatar requests and refreshes the cached status. The runtime's
 * callbacks come in through free functions that look up the live back end.
 */
#include "engine/webui/awesomium/retail_backend.h"

#include <cstdarg>
#include <cstdio>
#include <optional>

#include "base/text/format.h"
#include "engine/platform/system.h"
#include "engine/webui/awesomium/live_backend.h"
#include "engine/webui/awesomium/runtime_binding.h"
#include "engine/webui/awesomium/utf16.h"
#include "engine/webui/pack/web_pak_files.h"

// Finding, loading and binding the runtime, and the life of its objects.

namespace zarn::webui {

namespace {

constexpr char kDisplayName[] = "Retail Awesomium 1.7";
constexpr uint32_t kFeatures = kWebFeatureSoftwareSurface | kWebFeatureIntegerResults | kWebFeatureTransparentSurface |
                               kWebFeatureChildProcess | kWebFeatureStringResults | kWebFeatureRequestSignals;
constexpr char kWebPackFile[] = "web.pak";
constexpr char kLogFile[] = "awesomium.log";
constexpr char16_t kAssetScheme[] = u"asset";
constexpr char16_t kUserAgent[] = u"Mozilla/5.0 (Windows NT 10.0; Win32; x86) Awesomium/1.7.4.2 Zarn/1.0";
/// The data sources' host names under the asset scheme.
constexpr char16_t kPackHost[] = u"BL";
constexpr char16_t kAvatarHost[] = u"steam";
constexpr char16_t kBridgeHost[] = u"zarnbridge";
// Bounds the host fetches of one pump. Pictures beyond it wait for the next pump, where the
// table's cursor goes on from the last one picked.
constexpr int kAvatarBatchesPerPump = 4;
// The largest signed 32-bit value. A bigger picture is released unsent, and its requests stay
// queued for a retry.
constexpr uint32_t kMaxAvatarBytes = 0x7FFFFFFF;

// Tests by opening, so a file that exists but can't be read counts as absent.
bool IsFile(const std::string& path) {
    std::FILE* file = Sys_OpenFileChecked(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

// A request that arrives while no back end is live is dropped without an answer.
void ZARN_WEB_RUNTIME_CALL SteamRequestThunk(int32_t requestId, const char16_t* path) {
    if (RetailAwesomiumBackend* live = WebRuntime_LiveBackend()) live->OnSteamRequest(requestId, path);
}

void ZARN_WEB_RUNTIME_CALL BridgeRequestThunk(int32_t requestId, const char16_t* path) {
    if (RetailAwesomiumBackend* live = WebRuntime_LiveBackend()) live->OnBridgeRequest(requestId, path);
}

}  // namespace

WebBackendInfo RetailAwesomiumBackend::name() { return {kWebBackendInterfaceVersion, kDisplayName, kFeatures, true}; }

// Keeps only the latest failure: each call overwrites message_ and lastCode_, and a new start
// clears them.
WebBackendResult RetailAwesomiumBackend::Fail(WebBackendCode code, const char* format, ...) {
    ZARN_FORMAT_INTO(message_, format);
    lastCode_ = code;
    return {code, message_};
}

WebBackendResult RetailAwesomiumBackend::start(const WebBackendStartConfig& config) {
    // Makes a second start a restart. It has to come before the avatar source is stored, because
    // it clears avatars_.
    Teardown();
    statusCache_ = {};
    lastCode_ = WebBackendCode::kSuccess;
    message_[0] = '\0';
    avatars_ = config.avatars;

    if (const WebBackendResult located = LocateRuntime(config); !located.Succeeded()) return located;
    if (const WebBackendResult loaded = LoadLibrary(); !loaded.Succeeded()) return loaded;
    if (const WebBackendResult bound = BindExports(); !bound.Succeeded()) return bound;
    // Only this step can leave objects half made, so only its failure needs a teardown. The
    // teardown leaves message_ alone, so the reason survives it.
    if (const WebBackendResult created = CreateObjects(config); !created.Succeeded()) {
        Teardown();
        return created;
    }
    statusCache_.viewAlive = statusCache_.viewStarted = statusCache_.focused = true;
    return {};
}

WebBackendResult RetailAwesomiumBackend::LocateRuntime(const WebBackendStartConfig& config) {
    // In order of preference: the first directory that has the files wins, and empty ones are
    // skipped.
    const std::string candidates[] = {std::string(config.baseDirectory), std::string(config.steamDirectory),
                                      std::string(config.profileDirectory), Sys_ExecutableDirectory()};
    packageDirectory_.clear();
    profileDirectory_.clear();
    webPackPath_.clear();

    // A loaded library stays, so its directory is kept whatever the new configuration says. Only
    // the child program is looked for again, since it may have gone in the meantime.
    if (library_) {
        childProcessPath_ = WebPak_JoinPath(runtimeDirectory_, kWebRuntimeChildFile);
        if (!IsFile(childProcessPath_)) childProcessPath_.clear();
    } else {
        runtimeDirectory_.clear();
        libraryPath_.clear();
        childProcessPath_.clear();
        for (const std::string& directory : candidates) {
            if (directory.empty()) continue;
            const std::string library = WebPak_JoinPath(directory, kWebRuntimeLibraryFile);
            const std::string child = WebPak_JoinPath(directory, kWebRuntimeChildFile);
            // Both files must lie in one directory. If the base directory has only the library and
            // the Steam directory has both, the Steam directory is taken.
            if (!IsFile(library) || !IsFile(child)) continue;
            runtimeDirectory_ = directory;
            libraryPath_ = library;
            childProcessPath_ = child;
            break;
        }
    }
    // The pack is searched for separately, so it may come from another directory than the runtime.
    for (const std::string& directory : candidates) {
        if (directory.empty() || !IsFile(WebPak_JoinPath(directory, kWebPackFile))) continue;
        packageDirectory_ = directory;
        webPackPath_ = WebPak_JoinPath(directory, kWebPackFile);
        break;
    }
    // Without a configured profile directory, the log and the session go where the pack was found.
    profileDirectory_ = config.profileDirectory.empty() ? packageDirectory_ : std::string(config.profileDirectory);

    if (runtimeDirectory_.empty() || libraryPath_.empty() || childProcessPath_.empty()) {
        return Fail(WebBackendCode::kUnavailable,
                    "retail awesomium.dll and awesomium_process.exe were not found together");
    }
    if (packageDirectory_.empty() || webPackPath_.empty())
        return Fail(WebBackendCode::kResourceFailed, "retail web.pak was not found under the configured BL paths");
    if (profileDirectory_.empty()) return Fail(WebBackendCode::kInvalidRequest, "the Awesomium profile path is empty");
    return {};
}

WebBackendResult RetailAwesomiumBackend::LoadLibrary() {
    // Teardown() never unloads the library, so a restart returns here.
    if (library_) return {};
    library_ = Sys_LoadLibraryWithCompanions(libraryPath_.c_str());
    if (library_) return {};
    // Prefers the system's error number and falls back to a text where the platform gives none.
    // The cast is there because %lu expects an unsigned long.
    if (const std::optional<uint32_t> number = Sys_LibraryErrorNumber()) {
        return Fail(WebBackendCode::kUnavailable, "could not load retail awesomium.dll (Win32 error %lu)",
                    static_cast<unsigned long>(*number));
    }
    return Fail(WebBackendCode::kUnavailable, "could not load retail awesomium.dll (%s)", Sys_LibraryError());
}

WebBackendResult RetailAwesomiumBackend::BindExports() {
    if (bound_) return {};
    const char* missing = nullptr;
    if (!WebRuntime_BindExports(library_, api_, missing)) {
        // A failed bind may have filled part of the table. Clearing it leaves no stray pointers
        // for later tests such as the one in status().
        api_ = {};
        return Fail(WebBackendCode::kInterfaceMismatch, "retail awesomium.dll is missing required export %s", missing);
    }
    // Registered once per binding, before any runtime object is created.
    api_.registerStringCallback(AwesomiumStringCallback);
    bound_ = true;
    return {};
}

// On failure this returns at once and leaves whatever exists in the members, where start() has
// Teardown() release it.
WebBackendResult RetailAwesomiumBackend::CreateObjects(const WebBackendStartConfig& config) {
    config_ = api_.newWebConfig();
    preferences_ = api_.newWebPreferences();
    if (!config_ || !preferences_)
        return Fail(WebBackendCode::kResourceFailed, "could not allocate Awesomium configuration objects");

    // Everything on the configuration is set before initializeWebCore() takes it below.
    api_.setAssetProtocol(config_, kAssetScheme);
    api_.setLogPath(config_, Utf8ToWide(WebPak_JoinPath(profileDirectory_, kLogFile)).c_str());
    if (WebRuntime_VerboseLogging()) api_.setLogLevel(config_, kAweLogVerbose);
    api_.setPackagePath(config_, Utf8ToWide(packageDirectory_).c_str());
    api_.setUserAgent(config_, kUserAgent);
    const std::u16string preload = Utf8ToWide(config.preloadScript);
    // An empty script is not set at all.
    if (!preload.empty()) api_.setUserScript(config_, preload.c_str());

    // Likewise, the preferences are filled in before the session is created from them.
    api_.setEnablePlugins(preferences_, true);
    api_.setEnableWebSecurity(preferences_, false);
    api_.setEnableGpuAcceleration(preferences_, false);

    core_ = api_.initializeWebCore(config_);
    if (!core_) return Fail(WebBackendCode::kViewLost, "Awesomium WebCore initialization failed");
    surfaceFactory_ = api_.newBitmapSurfaceFactory();
    // The core takes the general factory type, hence the upcast. It is installed before the view
    // is created, so that the view draws into the bitmap surfaces that ReadLiveStatus() asks
    // about.
    AweSurfaceFactory* factory = surfaceFactory_ ? api_.upcastBitmapSurfaceFactory(surfaceFactory_) : nullptr;
    if (!factory) return Fail(WebBackendCode::kResourceFailed, "could not create the Awesomium bitmap surface factory");
    api_.setSurfaceFactory(core_, factory);

    session_ = api_.createWebSession(core_, Utf8ToWide(profileDirectory_).c_str(), preferences_);
    if (!session_) return Fail(WebBackendCode::kViewLost, "could not create the Awesomium WebSession");
    // The sources are attached to the session before there is a view, so a page can't ask for them
    // too early.
    if (const WebBackendResult sources = CreateDataSources(); !sources.Succeeded()) return sources;

    view_ = api_.createWebView(core_, config.width, config.height, session_, kAweViewOffscreen);
    if (!view_) return Fail(WebBackendCode::kViewLost, "could not create the offscreen Awesomium WebView");
    api_.setViewTransparent(view_, true);
    api_.resumeRendering(view_);
    api_.focusView(view_);
    return {};
}

// The pack is required, and the avatar source is too when the host offers avatars. The bridge is
// optional: a null one is no failure. The live back end is set on both paths, since the avatar
// part may be skipped.
WebBackendResult RetailAwesomiumBackend::CreateDataSources() {
    packSource_ = api_.newDataPakSource(Utf8ToWide(webPackPath_).c_str());
    if (!packSource_) return Fail(WebBackendCode::kResourceFailed, "could not create the retail web.pak data source");
    api_.addDataSource(session_, kPackHost, packSource_);

    if (avatars_.Present()) {
        // Set before the callback is connected, so that a request finds its back end from the
        // start.
        WebRuntime_SetLiveBackend(this);
        avatarSource_ = api_.newDataSource();
        if (!avatarSource_)
            return Fail(WebBackendCode::kResourceFailed, "could not create the retail Steam avatar data source");
        api_.connectDataSource(avatarSource_, SteamRequestThunk);
        api_.addDataSource(session_, kAvatarHost, avatarSource_);
    }

    // The page can still be driven without its wake-up channel; the host then polls.
    WebRuntime_SetLiveBackend(this);
    bridgeSource_ = api_.newDataSource();
    if (bridgeSource_) {
        api_.connectDataSource(bridgeSource_, BridgeRequestThunk);
        api_.addDataSource(session_, kBridgeHost, bridgeSource_);
    }
    return {};
}

// Can be called at any time and repeatedly: each runtime call is guarded by a pointer that is
// cleared afterwards. The library, the bindings and the last message stay.
void RetailAwesomiumBackend::Teardown() {
    // Done first, so that callbacks during the destruction find nobody. The test keeps one back
    // end from unhooking another that has taken its place.
    if (WebRuntime_LiveBackend() == this) WebRuntime_SetLiveBackend(nullptr);
    // The waiting requests are forgotten, not answered.
    avatarRequests_.Clear();
    // The view goes before the core that it was created from.
    if (view_) api_.destroyWebView(view_);
    view_ = nullptr;
    // The runtime frees the session and the sources with its core.
    session_ = nullptr;
    packSource_ = avatarSource_ = bridgeSource_ = nullptr;
    if (core_) api_.shutdownWebCore();
    core_ = nullptr;
    surfaceFactory_ = nullptr;
    // The configuration objects belong to this class and not to the core, so they are deleted
    // here, after the core has shut down.
    if (preferences_) api_.deleteWebPreferences(preferences_);
    if (config_) api_.deleteWebConfig(config_);
    preferences_ = nullptr;
    config_ = nullptr;
    avatars_ = {};
}

// Unlike a bare teardown, this also resets the cached status, so nothing reads as alive
// afterwards.
void RetailAwesomiumBackend::stop() {
    Teardown();
    statusCache_ = {};
}

// Needs a view and bound exports; both callers see to that. It overwrites only what it can read,
// and the other fields keep the values they came with.
void RetailAwesomiumBackend::ReadLiveStatus(WebBackendStatus& status) const {
    status.loading = api_.isLoading(view_);
    status.crashed = api_.isCrashed(view_);
    status.nativeError = api_.lastError(view_);
    status.viewAlive = !status.crashed;
    AweBitmapSurface* surface = api_.viewSurface(view_);
    // No surface counts as an empty one with nothing to draw.
    if (!surface) {
        status.surfaceWidth = status.surfaceHeight = 0;
        status.surfaceDirty = false;
        return;
    }
    const int32_t width = api_.surfaceWidth(surface);
    const int32_t height = api_.surfaceHeight(surface);
    // A surface without a usable size leaves the previous size and dirty flag in place, unlike a
    // missing surface.
    if (width <= 0 || height <= 0) return;
    status.surfaceWidth = width;
    status.surfaceHeight = height;
    status.surfaceDirty = api_.surfaceIsDirty(surface);
}

WebBackendStatus RetailAwesomiumBackend::status() {
    // Works on a copy, so asking for the status never changes the cache that pump() maintains.
    WebBackendStatus status = statusCache_;
    if (view_ && api_.viewSurface) ReadLiveStatus(status);
    return status;
}

WebBackendResult RetailAwesomiumBackend::pump() {
    if (!core_ || !view_) return Fail(WebBackendCode::kWrongState, "retail Awesomium objects are not live");
    // The core is updated before the status is read, so the cache describes the view as it is
    // after this update.
    api_.updateWebCore(core_);
    if (avatarRequests_.ActiveCount() > 0 && avatarSource_ && avatars_.Present()) ServeAvatars();
    ReadLiveStatus(statusCache_);
    // A crash is reported on every pump while the view says so. The objects stay until stop() or a
    // new start.
    if (statusCache_.crashed) return Fail(WebBackendCode::kCrashed, "the retail Awesomium child process crashed");
    return {};
}

void RetailAwesomiumBackend::ServeAvatars() {
    static constexpr char16_t kPng[] = u"image/png";
    for (int served = 0; served < kAvatarBatchesPerPump; ++served) {
        AvatarRequestBatch batch;
        // Reads the clock anew for each batch, since the fetches take time. Picking also schedules
        // the retry, so the failure paths below have nothing to undo.
        if (!avatarRequests_.PickDue(WebRuntime_SteadyNanoseconds(), batch)) return;
        WebAvatarPayload payload;
        // A fetch that returns false leaves nothing to release. After one that returns true the
        // payload is released in every case, even when it is empty or too large to send.
        if (!avatars_.fetch(avatars_.user, batch.url, batch.urlLength, &payload)) continue;
        if (payload.data && payload.size >= 1 && payload.size <= kMaxAvatarBytes) {
            // Comes before sending, because it cuts the batch down to the requests that the table
            // still holds. One that was stored again since the pick gets no answer here and waits
            // for its next turn.
            avatarRequests_.Complete(batch);
            // One picture answers every request of the batch; only the identifier differs.
            for (uint32_t i = 0; i < batch.count; ++i) {
                api_.sendDataSourceResponse(avatarSource_, batch.members[i].requestId, payload.size,
                                            static_cast<const uint8_t*>(payload.data), kPng);
            }
        }
        // Must follow the last response, since each of them reads the payload's data.
        avatars_.release(avatars_.user, &payload);
    }
}

}  // namespace zarn::webui

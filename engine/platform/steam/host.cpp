/*
 * Loads a Steam provider library, starts it, keeps its capabilities current and stops it again.
 * SteamProvider_Startup drives the loading, and a failure at any step unloads the library and lets
 * the engine go on without Steam. SteamProvider_RunCallbacks then pumps the provider and refreshes
 * its capabilities. The state lives in `provider`, and its outcome is mirrored in read-only cvars
 * and the steam_status command. Other code reaches the provider's functions through
 * SteamProvider_TableWith, which answers null when the capability is missing.
 */
#include "engine/platform/steam/host.h"

#include <cinttypes>
#include <utility>

#include "abi/common/version.h"
#include "abi/steam/application.h"
#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"
#include "engine/platform/steam/avatar_worker.h"
#include "engine/platform/steam/callbacks.h"
#include "engine/platform/steam/provider_module.h"
#include "engine/platform/system.h"

namespace {

constexpr int kRefreshIntervalMsec = 1000;
constexpr const char* kStatusCommand = "steam_status";
// For the cvars that decide which library is loaded into the process.
constexpr CvarFlags kChoosesCode = kCvarWriteProtected | kCvarProtected;

// com_steamProvider is not listed, because its default depends on the system's library suffix and
// is built in SteamProvider_Startup.
constexpr CvarSpec kCvars[] = {
    {nullptr, "com_steamIntegration", "1", kCvarArchive | kCvarWriteProtected},
    {nullptr, "com_steamApi", "", kChoosesCode},
    {nullptr, "com_steamLoginPrompt", "1", kCvarArchive | kCvarWriteProtected,
     "Offer a proceed/retry/quit notification at startup when Steam has no signed-in account; zero continues "
     "silently."},
    {nullptr, "com_steamProviderStatus", "disabled", kCvarReadOnly},
    {nullptr, "com_steamProviderName", "none", kCvarReadOnly},
    {nullptr, "com_steamProviderVersion", "none", kCvarReadOnly},
    {nullptr, "com_steamProviderCapabilities", "0x0000000000000000", kCvarReadOnly},
    {nullptr, "com_steamProviderDetail", "Steam integration is disabled by policy.", kCvarReadOnly},
};

/// What lasts from the loading of a provider to its stop.
struct LoadedProvider {
    std::string libraryPath;
    void* library = nullptr;
    // Set once the table has passed the compatibility check, and not to be used after Unload.
    const ZarnSteamProvider* table = nullptr;
    bool active = false;  ///< It has started, with something to offer.
    // Not 0 only while `active` is true. An active provider can still drop to 0 when a refresh
    // finds nothing usable.
    uint64_t capabilities = 0;
    // Empty until the first pump, which therefore refreshes at once.
    std::optional<int> nextRefreshTime;
};

LoadedProvider provider;
// 0 means that nothing was started, or that it was shut down again.
uint32_t currentMode = 0;
char detail[sizeof(ZarnSteamStatus::detail)];
// Neither flag is ever reset, so the notice is printed once in the life of the process, however
// often the mode is switched.
bool noticePrinted = false;
bool promptShown = false;

/// Why a provider did not become active.
struct LoadFailure {
    const char* state;
    std::string detail;
    // Set when the provider reports that Steam is unavailable, the one failure after which the
    // user is offered a retry.
    bool signInMayHelp = false;
};

std::string DefaultLibraryName() { return std::string("zarn_steam") + kSystem.librarySuffix; }

void SetDetail(std::string_view text) {
    B_strncpyz(detail, text);
    // Stores the copy, so that the cvar and the steam_status command show the same text when a
    // long one is cut.
    Cvar_Store("com_steamProviderDetail", detail);
}

void PublishState(const char* state) {
    const auto describe = [](std::span<const char> field) { return std::string(B_FieldText(field)); };
    const ZarnSteamProvider* const table = provider.table;
    Cvar_Store("com_steamProviderStatus", state);
    Cvar_Store("com_steamProviderName", table ? describe(table->info.name).c_str() : "none");
    Cvar_Store("com_steamProviderVersion", table ? describe(table->info.version).c_str() : "none");
    Cvar_Store("com_steamProviderCapabilities", B_FormatTemp("0x%016" PRIx64, provider.capabilities));
}

// The order matters: the avatar thread calls into the table, so it ends first, then the provider
// stops, and only then is its code unmapped. A provider that is loaded but not active was already
// stopped by StartProvider or never started.
void Unload() {
    SteamProvider_DestroyAvatarWorker();
    if (provider.active) provider.table->stop();
    Sys_FreeLibrary(provider.library);
    provider = {};
}

void SteamProvider_MarkUnavailable(const LoadFailure& failure) {
    SetDetail(failure.detail);
    // Published before Unload clears the table, so that the name and version of a provider that
    // failed to start can still be read.
    PublishState(failure.state);
    // steam_status still shows what was tried.
    std::string tried = provider.libraryPath;
    Unload();
    provider.libraryPath = std::move(tried);

    if (std::exchange(noticePrinted, true)) return;
    Com_ConsolePrintf("Steam integration unavailable: %s\n", detail);
    Com_ConsolePrintf(
        "Zarn is continuing in non-Steam mode; retail assets, local play, legacy server discovery, and non-Steam "
        "hosting remain available.\n");
}

// A failure leaves in `provider` whatever was already loaded; the caller releases it through
// SteamProvider_MarkUnavailable.
std::optional<LoadFailure> SteamProvider_LoadModule() {
    const std::string_view setting = Cvar_TextOf("com_steamProvider");
    provider.libraryPath =
        SteamProvider_ResolveLibraryPath(setting.empty() ? DefaultLibraryName() : setting).value_or("");
    if (provider.libraryPath.empty())
        return {{"rejected", "com_steamProvider must be an absolute path or a bare library name."}};

    provider.library = Sys_LoadLibraryIsolated(provider.libraryPath.c_str());
    if (!provider.library)
        return {
            {"unavailable", "Steam provider library was not found or could not be loaded: " + provider.libraryPath}};

    ZarnSteamGetProviderFunction getProvider = nullptr;
    if (!Sys_BindSymbol(provider.library, kSteamProviderEntryName, getProvider)) {
        return {{"invalid", "Steam provider does not export the required versioned entry point."}};
    }
    const ZarnSteamProvider* const table = getProvider(ZARN_STEAM_ABI);
    if (!SteamProvider_IsCompatible(table))
        return {{"incompatible", "Steam provider ABI is incompatible or incomplete."}};
    // Stored only now, so that no other function meets a table that failed the check.
    provider.table = table;
    return std::nullopt;
}

/// Its `steamApiPath` is empty when there is no library that may be loaded.
ZarnSteamStartup BuildStartup() {
    // The members not named here are zero, so each text starts out empty.
    ZarnSteamStartup startup{sizeof(startup), ZARN_STEAM_ABI, RETAIL_STEAM_APP_NUMBER, currentMode};
    B_strncpyz(startup.installPath, Sys_FindRetailGameDirectory());
    B_strncpyz(startup.productName, kProductName);
    B_strncpyz(startup.productVersion, kProductVersion);
    B_strncpyz(startup.baseGame, kBaseGameDir);

    const std::string_view setting = Cvar_TextOf("com_steamApi");
    // An absolute setting is used as it is. An empty one means the library in the game's
    // directory: with the directory /games/retail, the separator / and the suffix .so that is
    // /games/retail/steam_api.so. A relative setting matches neither case and leaves the path
    // empty, which StartProvider rejects.
    if (SteamProvider_IsAbsolutePath(setting)) {
        B_strncpyz(startup.steamApiPath, setting);
    } else if (setting.empty() && *startup.installPath) {
        B_Format(startup.steamApiPath, "%s%csteam_api%s", startup.installPath, kSystem.pathSeparator,
                 kSystem.librarySuffix);
    }
    return startup;
}

std::optional<LoadFailure> StartProvider() {
    const ZarnSteamStartup startup = BuildStartup();
    if (!*startup.steamApiPath) return {{"rejected", "Steam API path is unavailable or com_steamApi is not absolute."}};

    const ZarnSteamProvider& table = *provider.table;
    const int32_t result = table.start(&SteamProvider_HostCallbacks(), &startup);
    if (result == ZARN_STEAM_OK) provider.capabilities = SteamProvider_MaskCapabilities(table, table.info.capabilities);
    // A provider that starts but offers nothing usable is treated as a failure.
    provider.active = provider.capabilities != 0;
    if (provider.active) return std::nullopt;

    // Called after a failed start as well. It has to happen here, because Unload stops only an
    // active provider.
    table.stop();
    switch (result) {
        case ZARN_STEAM_OK: return {{"no-capabilities", "Steam provider exposed no usable capabilities."}};
        case ZARN_STEAM_UNAVAILABLE:
            return {{"unavailable", "Steam provider is unavailable for the current runtime session.", true}};
        default: return {{"startup-failed", B_FormatTemp("Steam provider startup failed with result %d.", result)}};
    }
}

std::optional<ZarnSteamStatus> ReadStatus() {
    // The size must be filled in first, as SteamProvider_GetStatus refuses a record that is too
    // small.
    ZarnSteamStatus status{.size = sizeof(status)};
    return SteamProvider_GetStatus(&status) ? std::optional(status) : std::nullopt;
}

bool CheckSignedIn() {
    const std::optional<ZarnSteamStatus> status = ReadStatus();
    if (status && status->loggedOn && status->steamId) return true;
    // Replaces the message of success, and AskToSignIn shows this text to the user. The provider
    // itself stays active.
    SetDetail("Steam provider started without a signed-in Steam account.");
    Com_ConsolePrintf(
        "^3Steam has no signed-in account; retail sessions, Workshop downloads, and authenticated servers stay "
        "unavailable until you sign in.\n");
    return false;
}

/// Returns whether signing in to Steam would give a better outcome.
bool SteamProvider_Load() {
    if (!Cvar_IntOf("com_steamIntegration")) {
        SetDetail("Steam integration is disabled by +set com_steamIntegration 0.");
        PublishState("disabled");
        return false;
    }
    std::optional<LoadFailure> failure = SteamProvider_LoadModule();
    // StartProvider reads the table, so it may run only after the module has loaded.
    if (!failure) failure = StartProvider();
    if (failure) {
        SteamProvider_MarkUnavailable(*failure);
        return failure->signInMayHelp;
    }

    SetDetail("Steam provider started successfully.");
    // Must come before the message below, which reads the name and version back from the cvars.
    PublishState("active");
    Com_ConsolePrintf("Steam provider %s %s active (capabilities 0x%016" PRIx64 ").\n",
                      Cvar_TextOf("com_steamProviderName"), Cvar_TextOf("com_steamProviderVersion"),
                      provider.capabilities);
    // Only a client needs a signed-in account, so a mode without that bit never leads to the
    // prompt.
    return (currentMode & kSteamModeClient) && !CheckSignedIn();
}

/// Returns whether the user wants another try.
bool AskToSignIn() {
    // Keeps a later SteamProvider_Startup from asking again. The retries of the current one go on,
    // because it decided before its loop whether it may ask.
    promptShown = true;
    const char* const text = B_FormatTemp(
        "Zarn could not find a signed-in Steam account.\n\n%s\n\nRetail Brask Live sessions, Workshop downloads, and "
        "authenticated servers need the Steam client running with your account signed in.\n\nContinue to play without "
        "Steam services, retry after signing in, or quit Zarn.",
        detail);
    switch (Sys_ShowChoiceBox("Zarn - Steam sign-in", text)) {
        case Choice::kTryAgain: Com_ConsolePrintf("Rechecking for a signed-in Steam account.\n"); return true;
        case Choice::kCancel:
            Com_ConsolePrintf("Quitting Zarn at the Steam sign-in notification.\n");
            Com_QuitCommand();
        default: Com_ConsolePrintf("Continuing without a signed-in Steam account.\n"); return false;
    }
}

void SteamProvider_Status_f() {
    Com_ConsolePrintf("Steam provider: %s\n", provider.active ? "active" : "inactive");
    Com_ConsolePrintf("  library: %s\n", provider.libraryPath.empty() ? "not loaded" : provider.libraryPath.c_str());
    Com_ConsolePrintf("  detail: %s\n", detail);
    Com_ConsolePrintf("  capabilities: 0x%016" PRIx64 "\n", provider.capabilities);

    const std::optional<ZarnSteamStatus> status = ReadStatus();
    // Without an active provider the command ends here, after the lines that come from the
    // engine's own state.
    if (!status) return;
    const auto known = [](std::span<const char> field) {
        return std::string(field[0] ? B_FieldText(field) : "unavailable");
    };
    Com_ConsolePrintf("  roles: 0x%x, client logged on: %s, game server logged on: %s\n", status->modeBits,
                      status->loggedOn ? "yes" : "no", status->gameServerLoggedOn ? "yes" : "no");
    Com_ConsolePrintf("  identity: %" PRIu64 " (%s), country: %s\n", status->steamId,
                      known(status->personaName).c_str(), known(status->ipCountry).c_str());
}

}  // namespace

void SteamProvider_Startup(uint32_t mode) {
    Cvar_Get("com_steamProvider", DefaultLibraryName().c_str(), kCvarArchive | kChoosesCode);
    Cvar_RegisterAll(kCvars);
    // Startup can run again without a shutdown in between, and the command must not be added
    // twice.
    if (!Cmd_Find(kStatusCommand)) Cmd_AddCommand(kStatusCommand, SteamProvider_Status_f);
    // A running provider keeps the mode it was started with; SteamProvider_SwitchMode is the way
    // to change it.
    if (provider.active) return;

    // Set before loading, so that a shutdown also cleans up after a failed attempt.
    currentMode = mode;
    // The loop below unloads only when the user wants another try. One who chooses to continue
    // keeps a provider that started without an account.
    const bool mayPrompt = (mode & kSteamModeClient) && Cvar_IntOf("com_steamLoginPrompt") && !promptShown &&
                           !Cvar_IntOf("com_buildScript");
    while (SteamProvider_Load() && mayPrompt && AskToSignIn()) Unload();
}

void SteamProvider_SwitchMode(uint32_t mode) {
    // The same mode is tried again if no provider is active, for instance after a failed load.
    if (mode == currentMode && provider.active) return;
    SteamProvider_Shutdown();
    SteamProvider_Startup(mode);
}

void SteamProvider_RunCallbacks() {
    if (provider.active) provider.table->pump();
    // Comes after the pump has returned, so that the exception does not cross the provider's
    // frames. It also runs without an active provider, because an error may be left from a start
    // or stop.
    SteamProvider_RaiseHandlerError();
    if (!provider.active) return;

    const int now = Sys_ElapsedMilliseconds();
    // The sign of the wrapped difference tells whether the time has come, even when the clock
    // overflows: at 2147483000 the next refresh is stored as -2147483296, and the difference is
    // still -1000. An empty time counts as now, which gives 0 and a refresh.
    if (SteamProvider_TakeLogonChange() || B_WrappingSub(now, provider.nextRefreshTime.value_or(now)) >= 0) {
        SteamProvider_RefreshCapabilities("the callback pump");
        provider.nextRefreshTime = B_WrappingAdd(now, kRefreshIntervalMsec);
    }
}

void SteamProvider_Shutdown() {
    // A fatal error may end the program before anything was started.
    if (currentMode == 0) return;
    Unload();
    currentMode = 0;
    // Unload has cleared `provider` by now, so the cvars show no name, no version and no
    // capabilities.
    SetDetail("Steam provider is stopped.");
    PublishState("stopped");
    Cmd_DeleteCommand(kStatusCommand);
}

uint64_t SteamProvider_Capabilities() { return provider.capabilities; }

// All the bits must be present here, while SteamProvider_TableWith is content with one. With
// capabilities 0x5, asking for 0x6 fails here but gets the table there.
bool SteamProvider_HasCapabilities(uint64_t bits) { return provider.active && (provider.capabilities & bits) == bits; }

void SteamProvider_RefreshCapabilities(const char* reason) {
    const std::optional<ZarnSteamStatus> status = ReadStatus();
    // A provider that is inactive or cannot answer leaves the capabilities as they were. Past this
    // line the provider is active, so its table is not null.
    if (!status) return;
    const uint64_t capabilities = SteamProvider_MaskCapabilities(*provider.table, status->capabilities);
    // Cvars and server are told only about a real change, as this runs at least once a second
    // while callbacks are pumped.
    if (std::exchange(provider.capabilities, capabilities) == capabilities) return;

    PublishState("active");
    Com_Server().SteamCapabilitiesChanged();
    Com_DeveloperPrintf("Steam provider capabilities changed after %s: 0x%016" PRIx64 ".\n",
                        reason ? reason : "a runtime transition", capabilities);
}

bool SteamProvider_GetStatus(ZarnSteamStatus* status) {
    // The caller sets `size` beforehand. A record that is too small is left untouched.
    if (!status || status->size < sizeof(*status)) return false;
    if (provider.active) return provider.table->status(status) == ZARN_STEAM_OK;
    *status = {.size = sizeof(*status)};
    // The result is false, but the record still carries the reason why there is no provider.
    B_strncpyz(status->detail, detail);
    return false;
}

const ZarnSteamProvider* SteamProvider_TableWith(uint64_t anyOf) {
    // No test of `active` is needed, because the capabilities are 0 without an active provider.
    // Asking for no bits gives null.
    return provider.capabilities & anyOf ? provider.table : nullptr;
}

// Tells a provider that lacks the feature from having no provider at all. Meant for a caller that
// just got null from SteamProvider_TableWith.
int32_t SteamProvider_Refusal() { return provider.active ? ZARN_STEAM_UNSUPPORTED : ZARN_STEAM_UNAVAILABLE; }

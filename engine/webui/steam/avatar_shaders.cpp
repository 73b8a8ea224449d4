#include "engine/webui/steam/avatar_shaders.h"

#include <array>
#include <span>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/steam/avatars.h"
#include "engine/platform/steam/host.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/resource_bridge.h"
#include "engine/webui/webui.h"

// Avatars become renderer shaders on a later frame: a lookup queues the picture with the provider's worker, and the
// frame registers what has arrived. The cache belongs to one renderer session; a restarted renderer has forgotten
// every shader, so older entries are thrown away when they are met.

namespace {

constexpr int kAvatarEntries = 128;
/// A request that has had no answer for this long is made again.
constexpr int kPendingTimeoutMs = 10000;
/// How long a failed request waits before it is made again.
constexpr int kRetryDelayMs = 500;
/// The longest SteamID text that an address may carry.
constexpr size_t kMaxIdCharacters = 31;

struct AvatarShaderEntry {
    uint64_t steamId = 0;  ///< 0 while the entry is free.
    uint32_t size = 0;     ///< A ZarnSteamAvatarSize.
    uint32_t session = 0;  ///< The renderer session that made it.
    int32_t retryAt = 0;   ///< Client time before which a failed request is not made again.
    int32_t requestedAt = 0;
    ShaderHandle shader = 0;
    bool pending = false;  ///< Waits in the provider's worker.
};

struct AvatarCache {
    std::array<AvatarShaderEntry, kAvatarEntries> entries;
    uint32_t session = 1;
    uint32_t imageCounter = 0;  ///< Makes each image name unique.
};

AvatarCache cache;

struct AvatarPrefix {
    std::string_view text;
    ZarnSteamAvatarSize size;
};

/// Tried in this order: the bare prefixes would also match the longer ones.
constexpr AvatarPrefix kAvatarPrefixes[] = {
    {"asset://steam/avatar/small/", kSteamAvatarSmall}, {"asset://steam/avatar/medium/", kSteamAvatarMedium},
    {"asset://steam/avatar/large/", kSteamAvatarLarge}, {"steam://avatar/small/", kSteamAvatarSmall},
    {"steam://avatar/medium/", kSteamAvatarMedium},     {"steam://avatar/large/", kSteamAvatarLarge},
    {"asset://steam/avatar/", kSteamAvatarLarge},       {"steam://avatar/", kSteamAvatarLarge},
};

/// The size words of the page's addresses, one for each ZarnSteamAvatarSize and the bare form.
constexpr const char* kTouchedSizeWords[] = {"small/", "medium/", "large/", ""};

bool Reusable(const AvatarShaderEntry& entry) {
    return !entry.steamId || entry.session != cache.session || (!entry.shader && !entry.pending);
}

void Discard(AvatarShaderEntry& entry) {
    Com_DeveloperPrintf("Discarded Steam avatar shader %d for %llu: minted by renderer session %u, current is %u\n",
                        entry.shader, static_cast<unsigned long long>(entry.steamId), entry.session, cache.session);
    entry = {};
}

/// The entry that a lookup for this avatar may use: its own, or a reusable one. Null when the lookup must wait or
/// nothing is free; `shader` is set when the avatar is already there.
AvatarShaderEntry* EntryForLookup(uint64_t steamId, uint32_t size, ShaderHandle& shader) {
    const int now = CL_RealTime();
    AvatarShaderEntry* reusable = nullptr;
    for (AvatarShaderEntry& entry : cache.entries) {
        if (entry.steamId == steamId && entry.size == size) {
            if (entry.session != cache.session) {
                Discard(entry);
                return &entry;
            }
            if (entry.shader) {
                shader = entry.shader;
                return nullptr;
            }
            if (entry.pending && now - entry.requestedAt < kPendingTimeoutMs) return nullptr;
            if (!entry.pending && now < entry.retryAt) return nullptr;
            return &entry;
        }
        if (!reusable && Reusable(entry)) reusable = &entry;
    }
    return reusable;
}

void Request(AvatarShaderEntry& entry, uint64_t steamId, uint32_t size) {
    const int now = CL_RealTime();
    const bool queued = SteamProvider_RequestAvatar(steamId, size) == ZARN_STEAM_PENDING;
    entry = {.steamId = steamId,
             .size = size,
             .session = cache.session,
             .retryAt = queued ? 0 : now + kRetryDelayMs,
             .requestedAt = now,
             .shader = 0,
             .pending = queued};
}

AvatarShaderEntry* PendingEntryFor(const SteamAvatarImage& image) {
    for (AvatarShaderEntry& entry : cache.entries) {
        if (entry.pending && entry.steamId == image.steamId && entry.size == image.size &&
            entry.session == cache.session)
            return &entry;
    }
    return nullptr;
}

/// The shader of a finished picture, or 0 when there is none to register.
ShaderHandle RegisterImage(const SteamAvatarImage& image) {
    const bool hasPixels = image.status == ZARN_STEAM_OK && image.pixels && image.width && image.height;
    if (!hasPixels || !CL_RendererOffersImageShaders()) return 0;
    const char* name = B_FormatTemp("*steam/avatar/%u/%u/%llu", ++cache.imageCounter, image.size,
                                    static_cast<unsigned long long>(image.steamId));
    return CL_RendererImageShader(name, image.pixels, static_cast<int>(image.width), static_cast<int>(image.height));
}

/// The log says why, in the words that the status labels use now.
void LogRefusedResource(const char* name) {
    CL_WebHost_PublishStatus();
    Com_DeveloperPrintf("UI resource bridge request %s ignored: %s (%s [%s])\n", name,
                        CL_WebHost_ResourceBridgeText(ResourceBridgeLabel::kParityReason),
                        CL_WebHost_ResourceBridgeText(ResourceBridgeLabel::kProvider),
                        CL_WebHost_ResourceBridgeText(ResourceBridgeLabel::kPolicy));
}

}  // namespace

ShaderHandle CL_WebHost_AvatarShader(uint64_t steamId, ZarnSteamAvatarSize size) {
    if (!steamId || size > kSteamAvatarLarge) return 0;
    if (!CL_RendererOffersImageShaders() || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_AVATARS)) return 0;
    ShaderHandle shader = 0;
    AvatarShaderEntry* const entry = EntryForLookup(steamId, size, shader);
    if (entry) Request(*entry, steamId, size);
    return shader;
}

void CL_WebHost_AvatarFrame() {
    SteamAvatarImage image;
    while (SteamProvider_TakeAvatarResult(&image)) {
        AvatarShaderEntry* const entry = PendingEntryFor(image);
        if (!entry) continue;
        entry->pending = false;
        entry->shader = RegisterImage(image);
        if (!entry->shader) {
            entry->retryAt = CL_RealTime() + kRetryDelayMs;
            continue;
        }
        // One upload a frame: the rest wait in the worker.
        return;
    }
}

void CL_WebHost_ResetAvatarShaders() {
    cache.entries.fill({});
    if (++cache.session == 0) cache.session = 1;
}

void CL_WebHost_ForgetAvatarEntries(uint64_t steamId) {
    for (AvatarShaderEntry& entry : cache.entries) {
        if (entry.steamId == steamId) entry = {};
    }
}

bool CL_WebHost_ParseAvatarUrl(std::string_view text, uint64_t& steamId, ZarnSteamAvatarSize& size) {
    steamId = 0;
    size = kSteamAvatarLarge;
    for (const AvatarPrefix& prefix : kAvatarPrefixes) {
        if (text.size() < prefix.text.size() || !B_SameTextNoCaseN(text, prefix.text, prefix.text.size())) continue;
        const std::string_view rest = text.substr(prefix.text.size());
        const std::string_view idText = rest.substr(0, rest.find_first_of("?#"));
        if (idText.size() > kMaxIdCharacters) return false;
        uint64_t parsed = 0;
        if (!CL_WebHost_ParseSteamId(idText, parsed)) continue;
        steamId = parsed;
        size = prefix.size;
        return true;
    }
    return false;
}

void CL_WebHost_TouchAvatarUrls(uint64_t steamId) {
    if (!steamId || !CL_WebHost_BackendRunning()) return;
    for (const char* sizeWord : kTouchedSizeWords) {
        CL_WebHost_TouchBridgeResponse(
            B_FormatTemp("asset://steam/avatar/%s%llu", sizeWord, static_cast<unsigned long long>(steamId)));
    }
}

ShaderHandle CL_WebHost_ResourceBridgeRequest(const char* name) {
    const std::string_view text = B_TextOrEmpty(name);
    if (text.empty() || !CL_RendererOffersUnmippedShaders()) return 0;
    uint64_t steamId = 0;
    ZarnSteamAvatarSize size = kSteamAvatarLarge;
    if (CL_WebHost_ParseAvatarUrl(text, steamId, size)) return CL_WebHost_AvatarShader(steamId, size);
    if (text.find("://") == std::string_view::npos) return CL_RendererUnmippedShader(name);
    LogRefusedResource(name);
    return 0;
}

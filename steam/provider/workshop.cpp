/*
 * Serves the Workshop calls on whichever interface is active, the client's or the game server's. A
 * query runs in stages: queryUgc sends it and stores its handle and call,
 * providerOnUgcQueryCompleted matches the completion against them, fills the cache and sends an
 * event, and copyUgcResults hands the cache to the host. The state holds one pending query at a
 * time, since a new one first releases the old. The item calls keep no state here and go straight
 * to Steam.
 */
#include "steam/provider/workshop.h"
#include "steam/provider/results.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "steam/provider/events.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

/// The most results that one query keeps.
constexpr uint32_t kMaxCachedItems = 50;

SteamUgcInterface* ActiveUgc() { return Provider().activeUgc; }

/// Steam writes its details record into a buffer of its own size; the part that we read lies at its start.
struct alignas(8) DetailsBuffer {
    std::array<uint8_t, kSteamUgcDetailsBufferSize> bytes{};

    SteamUgcDetails* Record() { return reinterpret_cast<SteamUgcDetails*>(bytes.data()); }
    SteamUgcDetails Read() const {
        SteamUgcDetails details;
        std::memcpy(&details, bytes.data(), sizeof(details));
        return details;
    }
};

/// Builds the cached record of one result; false when Steam has none at that index.
bool ReadResult(SteamUgcQueryHandle query, uint32_t index, ZarnSteamUgcItem& item) {
    const SteamFlatApi& api = Provider().api;
    // The allocation may throw; CacheResults catches it.
    auto buffer = std::make_unique<DetailsBuffer>();
    if (!api.SteamAPI_ISteamUGC_GetQueryUGCResult(ActiveUgc(), query, index, buffer->Record())) return false;
    SteamUgcDetails details = buffer->Read();
    // The last byte of each text is forced to zero, so both end inside their arrays whatever Steam
    // wrote.
    details.title[sizeof(details.title) - 1] = '\0';
    details.description[sizeof(details.description) - 1] = '\0';

    // Zeroing the whole record also clears its padding and leaves the preview URL empty when its
    // export is absent.
    std::memset(static_cast<void*>(&item), 0, sizeof(item));
    item.size = sizeof(item);
    item.result = static_cast<uint32_t>(details.result);
    item.publishedFileId = details.item;
    item.creatorAppId = details.creatorAppId;
    item.consumerAppId = details.consumerAppId;
    // The source's size is the one copied, so the item's title and description must be at least as
    // large as Steam's.
    std::memcpy(item.title, details.title, sizeof(details.title));
    std::memcpy(item.description, details.description, sizeof(details.description));
    // The preview is optional: its export may be absent and its result is ignored, so an item
    // without one is still kept.
    if (api.SteamAPI_ISteamUGC_GetQueryUGCPreviewURL) {
        api.SteamAPI_ISteamUGC_GetQueryUGCPreviewURL(ActiveUgc(), query, index, item.previewUrl,
                                                     sizeof(item.previewUrl));
        item.previewUrl[sizeof(item.previewUrl) - 1] = '\0';
    }
    return true;
}

/// Fills the cache from a successful query; false when memory ran out.
bool CacheResults(SteamUgcQueryHandle query, uint32_t returned) {
    std::vector<ZarnSteamUgcItem>& cache = Provider().ugcCache;
    // With 80 results returned, 50 are read and the rest are left out of the cache.
    const uint32_t count = std::min(returned, kMaxCachedItems);
    try {
        // Space is taken once here, so the loop does not move records while it adds them.
        cache.reserve(count);
        for (uint32_t index = 0; index < count; ++index) {
            ZarnSteamUgcItem& item = cache.emplace_back();
            // An unreadable result is dropped and the loop goes on, so 10 results with one
            // unreadable leave 9 in the cache.
            if (!ReadResult(query, index, item)) cache.pop_back();
        }
    } catch (const std::bad_alloc&) {
        // Records added before the failure are still in the cache; the caller clears them.
        return false;
    }
    return true;
}

}  // namespace

void providerReleaseUgcQuery() {
    ProviderState& state = Provider();
    // The call-result object and the interface must be the ones that the query was sent with, so
    // this has to run before activeUgc or activeUgcIsGameServers changes.
    if (state.ugcQueryCall && state.api.SteamAPI_UnregisterCallResult)
        state.api.SteamAPI_UnregisterCallResult(&UgcQueryCallResultFor(state.activeUgcIsGameServers),
                                                state.ugcQueryCall);
    if (state.ugcQuery && state.activeUgc && state.api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest)
        state.api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest(state.activeUgc, state.ugcQuery);
    // Cleared even when an export was missing and nothing could be released; a late completion
    // then finds no query and is ignored.
    state.ugcQuery = 0;
    state.ugcQueryCall = 0;
}

void providerOnUgcQueryCompleted(UgcQueryCallResult& object, const void* data, bool ioFailure, SteamCallHandle call) {
    ProviderState& state = Provider();
    if (!data || !state.activeUgc) return;
    SteamUgcQueryCompleted completion;
    // Copied out, so that nothing depends on how `data` is aligned.
    std::memcpy(&completion, data, sizeof(completion));
    // Drops a completion for a query that has since been replaced: if query 7 completes after
    // queryUgc has stored 8, the newer one stays pending.
    if (state.ugcQuery == 0 || completion.query != state.ugcQuery) return;

    // A call of 0 means that the caller does not know it; the stored call then stands in. Two
    // known calls must agree.
    if (call != 0 && state.ugcQueryCall != 0 && call != state.ugcQueryCall) return;
    const SteamCallHandle stored = state.ugcQueryCall;
    if (call == 0) call = stored;
    if (call != 0 && stored != 0 && state.api.SteamAPI_UnregisterCallResult)
        state.api.SteamAPI_UnregisterCallResult(&object, call);

    // The pending marks go before the event is sent, so a host that calls copyUgcResults from
    // inside the event gets the results and not a pending code.
    state.ugcQuery = 0;
    state.ugcQueryCall = 0;
    state.ugcCache.clear();
    state.ugcTotal = completion.totalMatching;

    int32_t result = ZARN_STEAM_FAILED;
    if (!ioFailure && completion.result == kSteamResultOk) {
        result = ZARN_STEAM_OK;
        // A partly filled cache is not offered to the host: when memory runs out, the records and
        // the total are both dropped.
        if (!CacheResults(completion.query, completion.returned)) {
            state.ugcCache.clear();
            state.ugcTotal = 0;
            result = ZARN_STEAM_FAILED;
        }
    }
    // The results are read through this handle, so it is released only after they are cached.
    if (state.api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest)
        state.api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest(state.activeUgc, completion.query);

    if (!HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(ZARN_STEAM_EVENT_UGC_QUERY_DONE, result, stored);
    // The event carries two counts: how many records can be copied now, and how many items match
    // in all.
    event.value = static_cast<uint32_t>(state.ugcCache.size());
    event.id2 = state.ugcTotal;
    SetText(event.text1, completion.fromCache ? "Steam UGC query completed from cache" : "Steam UGC query completed");
    SendEvent(event);
}

int32_t getSubscribedItems(uint64_t* ids, uint32_t capacity, uint32_t* outCount) {
    const SteamFlatApi& api = Provider().api;
    const auto countItems = api.SteamAPI_ISteamUGC_GetNumSubscribedItems;
    const auto listItems = api.SteamAPI_ISteamUGC_GetSubscribedItems;
    if (!ActiveUgc() || !outCount || !countItems || !listItems) return ZARN_STEAM_BAD_ARGUMENT;
    const uint32_t count = countItems(ActiveUgc());
    *outCount = count;
    // The count is already stored, so a host may call with no buffer to learn the size it needs.
    // With no items it gets OK even then.
    if (count == 0) return ZARN_STEAM_OK;
    if (!ids || capacity < count) return ZARN_STEAM_BUFFER_TOO_SMALL;
    // Clamped to the capacity, so the count reported cannot exceed the caller's array.
    const uint32_t filled = std::min(listItems(ActiveUgc(), ids, capacity), capacity);
    *outCount = filled;
    // The list can change between the two calls to Steam; a different number is reported as a
    // failure, with *outCount holding what was written.
    return filled == count ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t getItemState(uint64_t itemId, uint32_t* outState) {
    if (outState) *outState = 0;
    const auto state = Provider().api.SteamAPI_ISteamUGC_GetItemState;
    if (!ActiveUgc() || !state || itemId == 0 || !outState) return ZARN_STEAM_BAD_ARGUMENT;
    *outState = state(ActiveUgc(), itemId);
    return ZARN_STEAM_OK;
}

int32_t getItemInstallInfo(uint64_t itemId, char* folder, uint32_t folderSize, uint64_t* outSizeOnDisk,
                           uint32_t* outTimeStamp) {
    const auto info = Provider().api.SteamAPI_ISteamUGC_GetItemInstallInfo;
    if (!ActiveUgc() || !info || itemId == 0 || !folder || folderSize == 0 || !outSizeOnDisk || !outTimeStamp)
        return ZARN_STEAM_BAD_ARGUMENT;
    *folder = '\0';
    const bool installed = info(ActiveUgc(), itemId, outSizeOnDisk, folder, folderSize, outTimeStamp);
    // Terminated whether or not Steam reports the item as installed.
    folder[folderSize - 1] = '\0';
    return installed ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t getItemDownloadInfo(uint64_t itemId, uint64_t* outDownloaded, uint64_t* outTotal) {
    if (outDownloaded) *outDownloaded = 0;
    if (outTotal) *outTotal = 0;
    const auto info = Provider().api.SteamAPI_ISteamUGC_GetItemDownloadInfo;
    if (!ActiveUgc() || !info || itemId == 0 || !outDownloaded || !outTotal) return ZARN_STEAM_BAD_ARGUMENT;
    return info(ActiveUgc(), itemId, outDownloaded, outTotal) ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t downloadItem(uint64_t itemId, int32_t highPriority) {
    const auto download = Provider().api.SteamAPI_ISteamUGC_DownloadItem;
    if (!ActiveUgc() || !download || itemId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    // Success means only that the download was accepted, hence pending.
    return download(ActiveUgc(), itemId, highPriority != 0) ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED;
}

int32_t subscribeItem(uint64_t itemId) {
    const auto subscribe = Provider().api.SteamAPI_ISteamUGC_SubscribeItem;
    if (!ActiveUgc() || !subscribe || itemId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    return PendingWhen(subscribe(ActiveUgc(), itemId));
}

int32_t unsubscribeItem(uint64_t itemId) {
    const auto unsubscribe = Provider().api.SteamAPI_ISteamUGC_UnsubscribeItem;
    if (!ActiveUgc() || !unsubscribe || itemId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    return PendingWhen(unsubscribe(ActiveUgc(), itemId));
}

int32_t queryUgc(uint32_t page) {
    ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    // These checks come before anything is dropped, so a refusal here leaves the earlier results
    // and any pending query as they were.
    if (!state.activeUgc || !api.SteamAPI_ISteamUGC_CreateQueryAllUGCRequest ||
        !api.SteamAPI_ISteamUGC_SendQueryUGCRequest || !api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest ||
        !api.SteamAPI_RegisterCallResult || !api.SteamAPI_UnregisterCallResult || state.appId == 0)
        return ZARN_STEAM_INACTIVE;

    providerReleaseUgcQuery();
    state.ugcCache.clear();
    state.ugcTotal = 0;
    // The module's one app ID is passed both as the items' creator and as their consumer.
    const SteamUgcQueryHandle query = api.SteamAPI_ISteamUGC_CreateQueryAllUGCRequest(
        state.activeUgc, kSteamUgcQueryByPublicationDate, kSteamUgcMatchingItems, state.appId, state.appId, page);
    // Two handle values mean that no query was made: zero and Steam's own invalid marker.
    if (query == 0 || query == kSteamInvalidUgcQuery) return ZARN_STEAM_FAILED;
    const SteamCallHandle call = api.SteamAPI_ISteamUGC_SendQueryUGCRequest(state.activeUgc, query);
    // The query exists although it was not sent, and the state does not know it yet, so it must be
    // released here.
    if (call == 0) {
        api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest(state.activeUgc, query);
        return ZARN_STEAM_FAILED;
    }
    state.ugcQuery = query;
    state.ugcQueryCall = call;
    api.SteamAPI_RegisterCallResult(&UgcQueryCallResultFor(state.activeUgcIsGameServers), call);
    return ZARN_STEAM_PENDING;
}

int32_t copyUgcResults(ZarnSteamUgcItem* records, uint32_t capacity, uint32_t* outCount, uint32_t* outTotal) {
    if (outCount) *outCount = 0;
    if (outTotal) *outTotal = 0;
    if (!outCount || !outTotal) return ZARN_STEAM_BAD_ARGUMENT;
    const ProviderState& state = Provider();
    // While a query is pending both outputs stay 0, so an emptied cache is not mistaken for a
    // finished query without results.
    if (state.ugcQueryCall) return ZARN_STEAM_PENDING;
    const uint32_t count = static_cast<uint32_t>(state.ugcCache.size());
    *outCount = count;
    *outTotal = state.ugcTotal;
    if (count == 0) return ZARN_STEAM_OK;
    // *outCount already holds the number of records needed, so the host can retry with a larger
    // array.
    if (!records || capacity < count) return ZARN_STEAM_BUFFER_TOO_SMALL;
    std::copy(state.ugcCache.begin(), state.ugcCache.end(), records);
    return ZARN_STEAM_OK;
}

}  // namespace zarn::steam

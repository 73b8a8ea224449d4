/*
 * Builds JSON arrays of Workshop items and sends them to the page, followed by an event that tells
 * it the list is complete or has failed. CL_WebHost_ListSubscribedUgc is the entry: with the query
 * capability it only starts a query, whose results CL_WebHost_PublishUgcResults copies out once
 * they are there; without it the subscribed items are listed at once. Both ways ask the provider
 * for a count with a null buffer first, then fetch into an array of that size. Lists are bounded
 * by count and by bytes, and grow only by whole items, so the JSON stays closed.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/steam/steam_data.h"

// The page's Workshop lists: the results of a Workshop query, or the subscribed items with their install state.

namespace {

constexpr uint32_t kMostQueryResults = 50;
constexpr size_t kQueryItemBytes = 18564;
constexpr size_t kLargestQueryList = 0xFFFFF;
constexpr uint32_t kMostSubscribedItems = 4096;
constexpr size_t kSubscribedListBytes = 65536;
constexpr size_t kFolderBytes = 1024;
/// The item's state bit for an installed item.
constexpr uint32_t kItemInstalled = 0x4;

constexpr char kEmptyList[] = "[]";

/// Appends the piece only when it fits whole.
bool AppendWhole(std::string& list, size_t capacity, const std::string& piece) {
    // The extra 1 keeps a byte free beyond the piece: with 10 characters in the list and a piece
    // of 5, a capacity of 16 refuses and 17 accepts.
    if (list.size() + piece.size() + 1 >= capacity) return false;
    list += piece;
    return true;
}

// The list goes out before the completion event, so that a page reacting to the event already has
// it.
void PublishQueryList(const std::string& list) {
    CL_WebHost_SendUgcList(list);
    CL_WebHost_PublishRawJson("web.ugc.results", list);
    CL_WebHost_QueueEvent("web.ugc.complete", nullptr);
}

std::string QueryItemJson(const ZarnSteamUgcItem& item, bool first) {
    return B_FormatTemp("%s{\"title\":\"%s\",\"description\":\"%s\",\"id\":\"%llu\",\"image\":\"%s\"}",
                        first ? "" : ",", CL_WebHost_JsonEscaped(B_FieldText(item.title), 258).c_str(),
                        CL_WebHost_JsonEscaped(B_FieldText(item.description), 16002).c_str(),
                        static_cast<unsigned long long>(item.publishedFileId),
                        CL_WebHost_JsonEscaped(B_FieldText(item.previewUrl), 2048).c_str());
}

// Ids and the disk size are written as strings because a JavaScript number holds whole values
// exactly only up to 2^53. An item that is not installed keeps the empty folder and the zeros set
// here.
std::string SubscribedItemJson(uint64_t id, bool first) {
    uint32_t state = 0;
    SteamProvider_GetItemState(id, &state);
    // Only this one bit counts: state 5 (binary 101) is installed, state 3 (binary 011) is not.
    const bool installed = state & kItemInstalled;
    char folder[kFolderBytes] = {};
    uint64_t sizeOnDisk = 0;
    uint32_t timeStamp = 0;
    if (installed) SteamProvider_GetItemInstallInfo(id, folder, sizeof(folder), &sizeOnDisk, &timeStamp);
    const unsigned long long item = id;
    return B_FormatTemp("%s{\"publishedFileId\":\"%llu\",\"id\":\"%llu\",\"state\":%u,\"installed\":%s,"
                        "\"folder\":\"%s\",\"sizeOnDisk\":\"%llu\",\"timestamp\":%u}",
                        first ? "" : ",", item, item, state, installed ? "true" : "false",
                        CL_WebHost_JsonEscaped(B_FieldText(folder), 2 * kFolderBytes).c_str(),
                        static_cast<unsigned long long>(sizeOnDisk), timeStamp);
}

bool ListSubscribedItems() {
    uint32_t count = 0;
    const int32_t result = SteamProvider_GetSubscribedItems(nullptr, 0, &count);
    if (result == ZARN_STEAM_OK && count == 0) {
        CL_WebHost_SendUgcList(kEmptyList);
        CL_WebHost_QueueEvent("web.ugc.complete", nullptr);
        return true;
    }
    // A count above zero must come with "buffer too small", as no buffer was given. The upper
    // bound keeps the allocation below at 4096 ids, or 32 KiB.
    if (result != ZARN_STEAM_BUFFER_TOO_SMALL || count < 1 || count > kMostSubscribedItems) return false;
    std::vector<uint64_t> ids(count);
    uint32_t fetched = 0;
    if (SteamProvider_GetSubscribedItems(ids.data(), count, &fetched) != ZARN_STEAM_OK) return false;
    std::string list = "[";
    for (uint32_t i = 0; i < std::min(fetched, count); ++i) {
        // A list of size 1 holds just the bracket, so the item is the first and takes no comma.
        // The first item that does not fit ends the list; the spare byte passed on leaves room for
        // the closing bracket.
        if (!AppendWhole(list, kSubscribedListBytes - 1, SubscribedItemJson(ids[i], list.size() == 1))) break;
    }
    list += "]";
    CL_WebHost_SendUgcList(list);
    CL_WebHost_QueueEvent("web.ugc.complete", nullptr);
    return true;
}

}  // namespace

bool CL_WebHost_PublishUgcResults() {
    uint32_t count = 0, total = 0;
    const int32_t result = SteamProvider_CopyUgcResults(nullptr, 0, &count, &total);
    if (result == ZARN_STEAM_OK && count == 0) {
        Com_ConsolePrintf("Steam UGC query returned 0 of %u matching items.\n", total);
        PublishQueryList(kEmptyList);
        return true;
    }
    if (result != ZARN_STEAM_BUFFER_TOO_SMALL || count < 1 || count > kMostQueryResults) return false;
    // For the most results, 50, this gives 50 * 18564 + 2 = 928202 bytes, under kLargestQueryList.
    // Raising either constant can make the next test refuse full queries.
    const size_t capacity = count * kQueryItemBytes + 2;
    if (capacity > kLargestQueryList) return false;
    std::vector<ZarnSteamUgcItem> items(count);
    // The records carry their own size, which has to be filled in before the provider is asked to
    // write them.
    for (ZarnSteamUgcItem& item : items) item.size = sizeof(item);
    uint32_t copied = 0;
    if (SteamProvider_CopyUgcResults(items.data(), count, &copied, &total) != ZARN_STEAM_OK) return false;
    Com_ConsolePrintf("Steam UGC query returned %u of %u matching items.\n", copied, total);
    std::string list = "[";
    // Never reads past the array, whatever number the provider reports as copied.
    for (uint32_t i = 0; i < std::min(copied, count); ++i) {
        const std::string item = QueryItemJson(items[i], list.size() == 1);
        // An oversized item is skipped and the loop goes on. The comma stays right because it
        // depends on the list's length, not on the index.
        if (item.size() < kQueryItemBytes) AppendWhole(list, capacity - 1, item);
    }
    list += "]";
    PublishQueryList(list);
    return true;
}

// True means that a query is pending or that a list has been sent. On failure the page still gets
// an empty list and a failure event, so it is not left waiting.
bool CL_WebHost_ListSubscribedUgc(int filter) {
    const bool listed = SteamProvider_HasCapabilities(ZARN_STEAM_CAP_UGC_QUERY)
                            ? SteamProvider_QueryUgc(static_cast<uint32_t>(filter)) == ZARN_STEAM_PENDING
                            : ListSubscribedItems();
    if (listed) return true;
    CL_WebHost_SendUgcList(kEmptyList);
    CL_WebHost_QueueEvent("web.ugc.failed", nullptr);
    CL_WebHost_PublishUnsupported("getallugc", B_FormatTemp("%d", filter));
    return false;
}

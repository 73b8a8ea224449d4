// Workshop items: subscriptions, downloads that install a pak from the scenario's folder a step at a time, and
// queries of every item.

#include <chrono>
#include <set>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/servers.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

// Steam's item state bits.
constexpr uint32_t kItemSubscribed = 0x1;
constexpr uint32_t kItemInstalled = 0x4;
constexpr uint32_t kItemDownloading = 0x10;
constexpr uint32_t kItemDownloadPending = 0x20;
/// Steam's result for an item that it has no file of.
constexpr uint32_t kResultFileNotFound = 9;
/// A download takes this many run-callbacks calls of its side.
constexpr uint64_t kDownloadSteps = 4;
/// Items on a page of a query.
constexpr uint32_t kItemsPerPage = 50;

struct Download {
    uint64_t total = 0;
    uint64_t done = 0;
    bool finished = false;
};
std::map<uint64_t, Download> downloads;

struct Query {
    uint32_t page;
};
std::map<SteamUgcQueryHandle, Query> queries;
SteamUgcQueryHandle lastQuery = 0;

std::filesystem::path FolderOf(uint64_t item) { return TheWorld().scenario.installFolder / std::to_string(item); }

bool IsInstalled(uint64_t item) {
    std::error_code error;
    return !TheWorld().scenario.installFolder.empty() && std::filesystem::is_directory(FolderOf(item), error);
}

void PostResult(Side side, uint64_t item, uint32_t result) {
    SteamDownloadItemResult downloaded{};
    downloaded.appId = CurrentAppId();
    downloaded.item = item;
    downloaded.result = result;
    TheWorld().Post(side, kSteamDownloadItemResultId, downloaded);
}

bool Install(const WorkshopItem& item) {
    std::error_code error;
    std::filesystem::create_directories(FolderOf(item.id), error);
    std::filesystem::copy_file(item.pak, FolderOf(item.id) / item.pak.filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

/// One step of a download; the last installs the item and reports it.
void Advance(Side side, uint64_t id) {
    Download& download = downloads[id];
    download.done = std::min(download.total, download.done + download.total / kDownloadSteps + 1);
    if (download.done < download.total) {
        TheWorld().Defer(side, [side, id] { Advance(side, id); });
        return;
    }
    download.finished = true;
    const WorkshopItem* const item = TheWorld().scenario.FindItem(id);
    const bool installed = item && Install(*item);
    PostResult(side, id, installed ? kSteamResultOk : kResultFileNotFound);
    if (!installed) return;
    SteamItemInstalled done{};
    done.appId = CurrentAppId();
    done.item = id;
    TheWorld().Post(side, kSteamItemInstalledId, done);
}

bool StartDownload(Side side, uint64_t id) {
    const WorkshopItem* const item = TheWorld().scenario.FindItem(id);
    if (!item || TheWorld().scenario.installFolder.empty()) return false;
    const auto found = downloads.find(id);
    if (found != downloads.end() && !found->second.finished) return true;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(item->pak, error);
    if (error) {
        PostResult(side, id, kResultFileNotFound);
        return true;
    }
    downloads[id] = {size, 0, false};
    TheWorld().Defer(side, [side, id] { Advance(side, id); });
    return true;
}

std::vector<const WorkshopItem*> Subscribed() {
    std::vector<const WorkshopItem*> items;
    for (const WorkshopItem& item : TheWorld().scenario.items)
        if (item.subscribed) items.push_back(&item);
    return items;
}

uint32_t Timestamp(const std::filesystem::path& folder) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(folder, error);
    // The file clock's epoch is the library's own: measure from now on both clocks.
    const auto age = std::filesystem::file_time_type::clock::now() - written;
    const auto system = std::chrono::system_clock::now() - std::chrono::duration_cast<std::chrono::seconds>(age);
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count());
}

}  // namespace

uint32_t SteamAPI_ISteamUGC_GetNumSubscribedItems(SteamUgcInterface*) {
    return static_cast<uint32_t>(Subscribed().size());
}

uint32_t SteamAPI_ISteamUGC_GetItemState(SteamUgcInterface*, uint64_t id) {
    const WorkshopItem* const item = TheWorld().scenario.FindItem(id);
    if (!item) return 0;
    uint32_t state = item->subscribed ? kItemSubscribed : 0;
    if (IsInstalled(id)) state |= kItemInstalled;
    const auto download = downloads.find(id);
    if (download != downloads.end() && !download->second.finished)
        state |= download->second.done ? kItemDownloading : kItemDownloadPending;
    return state;
}

uint32_t SteamAPI_ISteamUGC_GetSubscribedItems(SteamUgcInterface*, uint64_t* items, uint32_t capacity) {
    uint32_t count = 0;
    for (const WorkshopItem* item : Subscribed()) {
        if (!items || count >= capacity) break;
        items[count++] = item->id;
    }
    return count;
}

bool SteamAPI_ISteamUGC_GetItemInstallInfo(SteamUgcInterface*, uint64_t id, uint64_t* sizeOnDisk, char* folder,
                                           uint32_t folderSize, uint32_t* timeStamp) {
    if (!IsInstalled(id)) return false;
    uint64_t size = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(id), error))
        if (entry.is_regular_file(error)) size += entry.file_size(error);
    if (sizeOnDisk) *sizeOnDisk = size;
    if (timeStamp) *timeStamp = Timestamp(FolderOf(id));
    return CopyText(FolderOf(id).string(), folder, folderSize);
}

bool SteamAPI_ISteamUGC_GetItemDownloadInfo(SteamUgcInterface*, uint64_t id, uint64_t* downloaded, uint64_t* total) {
    const auto download = downloads.find(id);
    if (download == downloads.end()) return false;
    if (downloaded) *downloaded = download->second.done;
    if (total) *total = download->second.total;
    return true;
}

bool SteamAPI_ISteamUGC_DownloadItem(SteamUgcInterface* ugc, uint64_t id, bool) {
    return StartDownload(SideOf(ugc), id);
}

/// Steam fetches what a player subscribes to at once.
SteamCallHandle SteamAPI_ISteamUGC_SubscribeItem(SteamUgcInterface* ugc, uint64_t id) {
    WorkshopItem* const item = TheWorld().scenario.FindItem(id);
    if (!item) return 0;
    item->subscribed = true;
    if (!IsInstalled(id)) StartDownload(SideOf(ugc), id);
    return TheWorld().NewCall();
}

/// What is installed stays until the game is closed, as with Steam.
SteamCallHandle SteamAPI_ISteamUGC_UnsubscribeItem(SteamUgcInterface*, uint64_t id) {
    WorkshopItem* const item = TheWorld().scenario.FindItem(id);
    if (!item) return 0;
    item->subscribed = false;
    return TheWorld().NewCall();
}

SteamUgcQueryHandle SteamAPI_ISteamUGC_CreateQueryAllUGCRequest(SteamUgcInterface*, int32_t, int32_t, uint32_t,
                                                                uint32_t, uint32_t page) {
    if (page == 0) return kSteamInvalidUgcQuery;
    queries[++lastQuery] = {page};
    return lastQuery;
}

SteamCallHandle SteamAPI_ISteamUGC_SendQueryUGCRequest(SteamUgcInterface* ugc, SteamUgcQueryHandle handle) {
    const auto query = queries.find(handle);
    if (query == queries.end()) return 0;
    const auto total = static_cast<uint32_t>(TheWorld().scenario.items.size());
    const uint32_t first = (query->second.page - 1) * kItemsPerPage;
    const SteamCallHandle call = TheWorld().NewCall();
    SteamUgcQueryCompleted completed{};
    completed.query = handle;
    completed.result = kSteamResultOk;
    completed.returned = first < total ? std::min(kItemsPerPage, total - first) : 0;
    completed.totalMatching = total;
    TheWorld().Post(SideOf(ugc), kSteamUgcQueryCompletedId, completed, call);
    return call;
}

bool SteamAPI_ISteamUGC_GetQueryUGCResult(SteamUgcInterface*, SteamUgcQueryHandle handle, uint32_t index,
                                          SteamUgcDetails* details) {
    const auto query = queries.find(handle);
    if (query == queries.end() || !details || index >= kItemsPerPage) return false;
    const size_t at = size_t{query->second.page - 1} * kItemsPerPage + index;
    const std::vector<WorkshopItem>& items = TheWorld().scenario.items;
    if (at >= items.size()) return false;
    std::memset(details, 0, sizeof(*details));
    details->item = items[at].id;
    details->result = kSteamResultOk;
    details->creatorAppId = details->consumerAppId = CurrentAppId();
    CopyText(items[at].title, details->title, sizeof(details->title));
    return true;
}

/// No item of a scenario has a preview picture.
bool SteamAPI_ISteamUGC_GetQueryUGCPreviewURL(SteamUgcInterface*, SteamUgcQueryHandle, uint32_t, char* url,
                                              uint32_t size) {
    if (url && size) *url = '\0';
    return false;
}

bool SteamAPI_ISteamUGC_ReleaseQueryUGCRequest(SteamUgcInterface*, SteamUgcQueryHandle handle) {
    return queries.erase(handle) > 0;
}

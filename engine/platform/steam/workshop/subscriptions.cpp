/*
 * Sends subscribe and unsubscribe requests to the provider, and follows each accepted one in a
 * list. Every frame goes through the list, but an entry asks for its item's state only once a
 * second. When the state matches the request, a sync is scheduled and the entry goes; after the
 * timeout it goes with a message and no sync.
 */
#include "engine/platform/steam/workshop/subscriptions.h"

#include <algorithm>
#include <cinttypes>
#include <vector>

#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/platform/steam/workshop.h"
#include "engine/platform/steam/workshop/items.h"
#include "engine/platform/steam/workshop/sync.h"
#include "engine/platform/system.h"

namespace {

constexpr unsigned kMaxTrackedRequests = 256;
constexpr int kPollIntervalMsec = 1000;

struct TrackedRequest {
    // A subscription needs the installed bit too, since a sync can mount only installed items. An
    // unsubscription is settled as soon as the subscribed bit is gone, even if the files remain.
    bool IsSettledBy(uint32_t state) const {
        const bool subscribed = state & kSteamItemSubscribed;
        return subscribe ? subscribed && (state & kSteamItemInstalled) : !subscribed;
    }

    uint64_t item;
    bool subscribe;
    int startTime;
    int lastPollTime;
};

/// At most one for each item.
std::vector<TrackedRequest> tracked;

bool Workshop_TrackingAvailable(uint64_t item) {
    // At the limit, an item that is already in the list is still let through, because its entry is
    // replaced and the list does not grow.
    if (tracked.size() < kMaxTrackedRequests || std::ranges::count(tracked, item, &TrackedRequest::item) > 0)
        return true;
    Com_ConsolePrintf("^3WARNING: The Workshop subscription tracking limit (%u) is active; try again after an earlier "
                      "request settles.\n",
                      kMaxTrackedRequests);
    return false;
}

void Workshop_TrackRequest(uint64_t item, bool subscribe) {
    // The latest request wins: after a subscribe and then an unsubscribe, only the second is
    // followed.
    std::erase_if(tracked, [&](const TrackedRequest& earlier) { return earlier.item == item; });
    const int now = Sys_ElapsedMilliseconds();
    // The last poll is set to now, so the first look at the state comes a second later.
    tracked.push_back({item, subscribe, now, now});
}

bool Request(uint64_t item, bool subscribe) {
    // Room in the list is checked before the provider is asked, so that no accepted request goes
    // unfollowed.
    if (!item || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_WORKSHOP) || !Workshop_TrackingAvailable(item))
        return false;
    if (!ZarnSteam_Accepted(subscribe ? SteamProvider_SubscribeItem(item) : SteamProvider_UnsubscribeItem(item)))
        return false;
    Com_ConsolePrintf("%s Workshop item %" PRIu64 ".\n", subscribe ? "Subscribing to" : "Unsubscribing from", item);
    Workshop_TrackRequest(item, subscribe);
    return true;
}

/// Returns whether the request is over.
bool Poll(TrackedRequest& request, int now) {
    if (!HasPassed(now, request.lastPollTime, kPollIntervalMsec)) return false;
    request.lastPollTime = now;

    // No answer settles nothing, and the request is polled again until it times out.
    if (const std::optional<uint32_t> state = Workshop_ItemState(request.item); state && request.IsSettledBy(*state)) {
        // Only a new subscription may restart the filesystem; after an unsubscription the sync
        // updates the mounts without a restart.
        Workshop_RequestSync(/*restartAllowed=*/request.subscribe);
        return true;
    }
    if (!HasPassed(now, request.startTime, kWorkshopTimeoutMsec)) return false;
    Com_ConsolePrintf("^3Workshop %s state for item %" PRIu64 " did not settle before the timeout.\n",
                      request.subscribe ? "subscription" : "unsubscription", request.item);
    return true;
}

}  // namespace

bool Workshop_SubscribeUgc_f(uint64_t item) { return Request(item, /*subscribe=*/true); }
bool Workshop_UnsubscribeUgc_f(uint64_t item) { return Request(item, /*subscribe=*/false); }

void Workshop_PollTrackedRequests(int now) {
    // Erasing yields the following entry, so the iterator moves on only when the entry stays.
    for (auto request = tracked.begin(); request != tracked.end();)
        request = Poll(*request, now) ? tracked.erase(request) : request + 1;
}

void Workshop_ClearTracking() { tracked.clear(); }

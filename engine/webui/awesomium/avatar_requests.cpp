/*
 * Queues picture requests in a fixed table and groups those whose addresses differ only in query,
 * fragment or letter case. Store() files a request, PickDue() gathers the next due group for a
 * fetch, and Complete() frees the group once the fetch succeeds. A failed fetch needs no call,
 * because PickDue() has already scheduled the retry. Nothing here locks, and the caller supplies
 * the time in nanoseconds.
 */
#include "engine/webui/awesomium/avatar_requests.h"

#include <algorithm>
#include <limits>

#include "base/text/text.h"

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1000000;

std::string_view SlotUrl(const AvatarRequestSlot& slot) { return {slot.url, slot.urlLength}; }

bool SameKey(std::string_view a, std::string_view b) {
    return B_SameTextNoCase(AvatarRequestTable::UrlKey(a), AvatarRequestTable::UrlKey(b));
}

// The longest address is 4095 bytes, which leaves room for the terminator. One such as "?x" is
// refused, because nothing remains to name a picture.
bool IsFitUrl(std::string_view url) {
    if (url.size() >= kAvatarUrlBytes || AvatarRequestTable::UrlKey(url).empty()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) { return B_IsControl(static_cast<unsigned char>(c)); });
}

int64_t SaturatingDelay(int64_t now, uint32_t delayMs) {
    const int64_t delay = int64_t{delayMs} * kNanosecondsPerMillisecond;
    // Compares before adding, so the sum can't overflow. A delay of 250 ms adds 250,000,000.
    return now > std::numeric_limits<int64_t>::max() - delay ? std::numeric_limits<int64_t>::max() : now + delay;
}

}  // namespace

std::string_view AvatarRequestTable::UrlKey(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

bool AvatarRequestTable::Store(int32_t requestId, std::string_view url, int64_t now) {
    if (!IsFitUrl(url)) return false;
    AvatarRequestSlot* sameRequest = nullptr;
    AvatarRequestSlot* sameKey = nullptr;
    AvatarRequestSlot* firstFree = nullptr;
    // Looks at every slot, because the same identifier may sit behind a free one.
    for (AvatarRequestSlot& slot : slots_) {
        if (!slot.active) {
            if (!firstFree) firstFree = &slot;
            continue;
        }
        if (slot.requestId == requestId) sameRequest = &slot;
        if (SameKey(SlotUrl(slot), url)) sameKey = &slot;
    }
    // A known identifier reuses its slot, so it can be stored again even when the table is full.
    AvatarRequestSlot* target = sameRequest ? sameRequest : firstFree;
    if (!target) return false;
    // A request for a picture that is already waiting joins its schedule; otherwise new requests
    // would cut short the wait after a failure.
    target->nextAttempt = sameKey ? sameKey->nextAttempt : now;
    target->retryDelayMs = sameKey ? sameKey->retryDelayMs : kAvatarFirstRetryMs;
    if (!target->active) ++activeCount_;
    target->requestId = requestId;
    // Storing an identifier again gives it a new number, so a batch picked earlier can no longer
    // complete it.
    target->sequence = ++sequenceCounter_;
    std::copy(url.begin(), url.end(), target->url);
    target->url[url.size()] = '\0';
    target->urlLength = static_cast<uint32_t>(url.size());
    target->active = true;
    return true;
}

bool AvatarRequestTable::PickDue(int64_t now, AvatarRequestBatch& batch) {
    if (activeCount_ == 0) return false;
    const AvatarRequestSlot* picked = nullptr;
    uint32_t pickedIndex = 0;
    for (uint32_t step = 0; step < kAvatarRequestSlots && !picked; ++step) {
        // With the cursor at 62 the search goes 62, 63, 0, 1 and so on.
        pickedIndex = (cursor_ + step) % kAvatarRequestSlots;
        const AvatarRequestSlot& slot = slots_[pickedIndex];
        if (slot.active && slot.nextAttempt <= now) picked = &slot;
    }
    if (!picked) return false;

    std::copy_n(picked->url, picked->urlLength + 1, batch.url);
    batch.urlLength = picked->urlLength;
    batch.count = 0;
    const int64_t next = SaturatingDelay(now, picked->retryDelayMs);
    // This try is put off by the old delay and the doubled one is kept for the next: 250, 500,
    // 1000, 2000, then 2000 each time.
    const uint32_t newDelay = std::min(picked->retryDelayMs * 2, kAvatarLongestRetryMs);
    for (AvatarRequestSlot& slot : slots_) {
        // Takes in requests of the same picture that aren't due yet, so they share one fetch and
        // one schedule.
        if (!slot.active || !SameKey(SlotUrl(slot), batch.Url())) continue;
        batch.members[batch.count++] = {slot.requestId, slot.sequence};
        slot.nextAttempt = next;
        slot.retryDelayMs = newDelay;
    }
    // Starting past the picked slot keeps a picture that fails repeatedly from starving the
    // others.
    cursor_ = (pickedIndex + 1) % kAvatarRequestSlots;
    return true;
}

void AvatarRequestTable::Complete(AvatarRequestBatch& batch) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < batch.count && i < kAvatarRequestSlots; ++i) {
        const AvatarRequestBatch::Member member = batch.members[i];
        for (AvatarRequestSlot& slot : slots_) {
            const bool same = slot.active && slot.requestId == member.requestId && slot.sequence == member.sequence &&
                              SameKey(SlotUrl(slot), batch.Url());
            if (!same) continue;
            slot.active = false;
            --activeCount_;
            // `kept` never passes `i`, so packing the list in place overwrites only members that
            // were already read.
            batch.members[kept++] = member;
            break;
        }
    }
    batch.count = kept;
}

// Also puts the delay back to its first value, so a new failure starts the doubling again.
void AvatarRequestTable::Touch(std::string_view url, int64_t now) {
    for (AvatarRequestSlot& slot : slots_) {
        if (!slot.active || !(url.empty() || SameKey(SlotUrl(slot), url))) continue;
        slot.nextAttempt = now;
        slot.retryDelayMs = kAvatarFirstRetryMs;
    }
}

int AvatarRequestTable::TakeAll(int32_t* ids) {
    int count = 0;
    for (const AvatarRequestSlot& slot : slots_)
        if (slot.active) ids[count++] = slot.requestId;
    // Comes after the identifiers are collected, since it marks every slot free.
    Clear();
    return count;
}

// The sequence counter goes on, so a batch picked before the clearing can't match a later request
// with the same identifier.
void AvatarRequestTable::Clear() {
    for (AvatarRequestSlot& slot : slots_) {
        slot.active = false;
        slot.retryDelayMs = kAvatarFirstRetryMs;
    }
    cursor_ = 0;
    activeCount_ = 0;
}

#include "engine/common/cvar/table.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes/hash.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/util/names.h"

namespace {

constexpr int kMaxCvars = 2048;
constexpr uint32_t kBucketCount = 1024;

std::array<Cvar, kMaxCvars> cvars;
std::array<Cvar*, kBucketCount> buckets;
std::vector<CvarRecord*> sortedCvars;

/// Modules refresh their cvars every frame, in the same order each time, and each refresh waits for the record that
/// it compares: the frame's other work has evicted it by then. So each place of the table remembers which one was
/// refreshed this many calls after it, and that record is fetched while the calls in between run. A stale guess only
/// fetches a line that nobody reads.
class RefreshOrder {
public:
    void Note(int index) {
        int& oldest = recent_[nextRecent_];
        if (oldest != kNone) ahead_[static_cast<size_t>(oldest)] = static_cast<int16_t>(index);
        oldest = index;
        nextRecent_ = (nextRecent_ + 1) % kLookahead;
        if (const int16_t guess = ahead_[static_cast<size_t>(index)]; guess != kNone) {
            B_Prefetch(&cvars[static_cast<size_t>(guess)], kRefreshedBytes);
        }
    }

private:
    /// Calls between the one that guesses and the one it guesses for: enough to hide a fetch from memory.
    static constexpr int kLookahead = 8;
    static constexpr int kNone = -1;
    /// A refresh reads the record up to its integer, and copies the rest only once the cvar has changed.
    static constexpr size_t kRefreshedBytes = offsetof(CvarRecord, integer) + sizeof(CvarRecord::integer);
    static_assert(kMaxCvars <= INT16_MAX);

    template <typename T, size_t count>
    static constexpr std::array<T, count> Unknown() {
        std::array<T, count> places;
        places.fill(kNone);
        return places;
    }

    /// For each place of the table, the place refreshed kLookahead calls after it.
    std::array<int16_t, kMaxCvars> ahead_ = Unknown<int16_t, kMaxCvars>();
    /// The places of the last kLookahead refreshes, oldest at nextRecent_.
    std::array<int, kLookahead> recent_ = Unknown<int, kLookahead>();
    int nextRecent_ = 0;
};

RefreshOrder refreshOrder;

Cvar*& BucketOf(std::string_view name) {
    uint32_t hash = kFnv32Basis;
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(B_ToLower(c))) * kFnv32Prime;
    return buckets[hash % kBucketCount];
}

}  // namespace

Cvar* CvarTable_Add(std::string_view name) {
    const auto cvar = std::find_if(cvars.begin(), cvars.end(), [](const Cvar& slot) { return !slot.name; });
    if (cvar == cvars.end()) return nullptr;
    cvar->nameStore = name;
    cvar->name = cvar->nameStore.c_str();
    cvar->nextInBucket = BucketOf(name);
    BucketOf(name) = &*cvar;

    const auto before = [&](const CvarRecord* other) { return NoCaseLess()(other->name, name); };
    sortedCvars.insert(std::partition_point(sortedCvars.begin(), sortedCvars.end(), before), &*cvar);
    return &*cvar;
}

Cvar* CvarTable_Find(std::string_view name) {
    Cvar* cvar = BucketOf(name);
    while (cvar && !B_SameTextNoCase(cvar->nameStore, name)) cvar = cvar->nextInBucket;
    return cvar;
}

void CvarTable_Remove(Cvar& cvar) {
    Cvar** link = &BucketOf(cvar.name);
    while (*link != &cvar) link = &(*link)->nextInBucket;
    *link = cvar.nextInBucket;
    std::erase(sortedCvars, &cvar);
    cvar = {};
}

void CvarTable_Clear() {
    for (CvarRecord* cvar : sortedCvars) AsCvar(*cvar) = {};
    sortedCvars.clear();
    buckets = {};
}

int CvarTable_HandleOf(const Cvar& cvar) { return static_cast<int>(&cvar - cvars.data()) + 1; }

Cvar* CvarTable_FromHandle(int handle) {
    return handle > 0 && handle <= kMaxCvars && cvars[handle - 1].name ? &cvars[handle - 1] : nullptr;
}

void CvarTable_NoteRefresh(int handle) {
    if (handle > 0 && handle <= kMaxCvars) refreshOrder.Note(handle - 1);
}

std::span<CvarRecord* const> Cvar_All() { return sortedCvars; }

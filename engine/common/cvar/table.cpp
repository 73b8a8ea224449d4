/*
 * Stores cvars in a fixed array, so a record keeps its address and its handle until it is removed.
 * Three structures refer to the places of that array: hash buckets chained through the records for
 * lookup, a pointer list sorted by name, and the stamps that module handles compare. Adding,
 * removing and clearing must update all of them and then change the version, which tells
 * CvarLookup to search again.
 */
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
/// By place of the table, as each record's own fields stand.
std::array<CvarStamp, kMaxCvars> stamps;
std::array<Cvar*, kBucketCount> buckets;
std::vector<CvarRecord*> sortedCvars;
uint32_t version = 1;

// Zero is skipped when the counter wraps, because CvarLookup uses it for "not searched yet".
void NoteNewLayout() {
    if (++version == 0) version = 1;
}

// Letters are lowered before hashing, so spellings that differ only in case share a bucket. The
// reference lets callers replace the head of the chain.
Cvar*& BucketOf(std::string_view name) {
    uint32_t hash = kFnv32Basis;
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(B_ToLower(c))) * kFnv32Prime;
    return buckets[hash % kBucketCount];
}

}  // namespace

Cvar* CvarTable_Add(std::string_view name) {
    // A null name marks a free place. The lowest one is taken, so the handle of a removed cvar may
    // later name another.
    const auto cvar = std::find_if(cvars.begin(), cvars.end(), [](const Cvar& slot) { return !slot.name; });
    if (cvar == cvars.end()) return nullptr;
    cvar->nameStore = name;
    cvar->name = cvar->nameStore.c_str();
    cvar->nextInBucket = BucketOf(name);
    BucketOf(name) = &*cvar;
    // The name must be set by now, since the stamp takes from it whether the place is in use.
    CvarTable_Restamp(*cvar);

    const auto before = [&](const CvarRecord* other) { return NoCaseLess()(other->name, name); };
    sortedCvars.insert(std::partition_point(sortedCvars.begin(), sortedCvars.end(), before), &*cvar);
    NoteNewLayout();
    return &*cvar;
}

Cvar* CvarTable_Find(std::string_view name) {
    Cvar* cvar = BucketOf(name);
    while (cvar && !B_SameTextNoCase(cvar->nameStore, name)) cvar = cvar->nextInBucket;
    return cvar;
}

// The cvar must be in the table, as the walk along its chain stops only at it. Unlinking comes
// first because the bucket is found from the name, which the reset wipes.
void CvarTable_Remove(Cvar& cvar) {
    Cvar** link = &BucketOf(cvar.name);
    while (*link != &cvar) link = &(*link)->nextInBucket;
    *link = cvar.nextInBucket;
    std::erase(sortedCvars, &cvar);
    cvar = {};
    CvarTable_Restamp(cvar);
    NoteNewLayout();
}

void CvarTable_Clear() {
    for (CvarRecord* cvar : sortedCvars) AsCvar(*cvar) = {};
    sortedCvars.clear();
    buckets = {};
    stamps = {};
    NoteNewLayout();
}

uint32_t CvarTable_Version() { return version; }

int CvarTable_HandleOf(const Cvar& cvar) { return static_cast<int>(&cvar - cvars.data()) + 1; }

Cvar* CvarTable_FromHandle(int handle) {
    return handle > 0 && handle <= kMaxCvars && cvars[handle - 1].name ? &cvars[handle - 1] : nullptr;
}

void CvarTable_Restamp(const Cvar& cvar) {
    stamps[static_cast<size_t>(&cvar - cvars.data())] = {cvar.flags, cvar.modificationCount, cvar.name != nullptr};
}

const CvarStamp* CvarTable_StampOf(int handle) {
    if (handle <= 0 || handle > kMaxCvars) return nullptr;
    const CvarStamp& stamp = stamps[static_cast<size_t>(handle - 1)];
    return stamp.holdsCvar ? &stamp : nullptr;
}

std::span<CvarRecord* const> Cvar_All() { return sortedCvars; }

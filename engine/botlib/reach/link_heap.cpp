/*
 * Collects the links found during the computation in one fixed pool, where each area heads a chain
 * of its own links. AAS_SetupReachHeap must come before links are added or looked up.
 * AAS_StoreLinks copies the chains into the world's array, area by area, and gives up the pool.
 */
#include "engine/botlib/reach/link_heap.h"

#include "engine/botlib/world/world.h"

namespace {

constexpr int kHeapSize = 65536;

struct ReachHeap {
    BotArray<AasReachLink> links;
    int used = 0;
    BotArray<AasReachLink*> newestOfArea;
};
Immortal<ReachHeap> heap;

}  // namespace

void AAS_SetupReachHeap() {
    *heap = {BotArray<AasReachLink>::FromZone(kHeapSize), 0, BotArray<AasReachLink*>::FromZone(aasWorld->areas.size())};
}

void AAS_ReleaseReachHeap() { heap.Reset(); }

bool AAS_ReachHeapIsFull() { return heap->used == heap->links.size(); }

AasReachLink* AAS_TakeReachLink() {
    if (AAS_ReachHeapIsFull()) return nullptr;
    AasReachLink* const link = &heap->links[heap->used++];
    if (AAS_ReachHeapIsFull()) AAS_ReportWorldError("AAS_MAX_REACHABILITYSIZE\n");
    return link;
}

bool AAS_AddLink(const NewLink& link) {
    if (!link.from || !link.to || !IsFinite(link.start) || !IsFinite(link.end)) return false;
    AasReachLink* const record = AAS_TakeReachLink();
    if (!record) return false;
    // The record keeps the time in 16 bits, so 70000 becomes 65535 instead of wrapping round to
    // 4464.
    const auto time = static_cast<uint16_t>(B_ClampFloat(0, UINT16_MAX, link.time));
    record->link = {link.to, link.face, link.edge, link.start, link.end, link.travelType, time};
    // The new link goes in front of the old head, so a chain runs from the newest link to the
    // oldest.
    record->next = std::exchange(heap->newestOfArea[link.from], record);
    return true;
}

bool AAS_LinkExists(int from, int to) {
    const AasReachLink* record = heap->newestOfArea[from];
    while (record && record->link.area != to) record = record->next;
    return record != nullptr;
}

void AAS_StoreLinks() {
    aasWorld->reachabilities = BotArray<AasReachability>::FromZone(heap->used + 1);
    // Entry 0 stays unused, hence the one extra entry. If area 1 has two links and area 2 has
    // three, they start at 1 and 3, and area 3 starts at 6.
    int count = 1;
    for (int area = 0; area < aasWorld->areas.size(); ++area) {
        AasAreaSettings& settings = aasWorld->areaSettings[area];
        settings.firstReachability = count;
        for (const AasReachLink* record = heap->newestOfArea[area]; record; record = record->next) {
            aasWorld->reachabilities[count++] = record->link;
        }
        settings.reachabilityCount = count - settings.firstReachability;
    }
    AAS_ReleaseReachHeap();
}

#include "renderer/common/scene/draw_surface.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr int kKeyBits = 32;
/// Narrow digits count little over few keys; wide ones take fewer passes over many.
constexpr int kNarrowDigitBits = 8;
constexpr int kWideDigitBits = 11;
/// From about this many keys on, a pass saved by wide digits outweighs counting them.
constexpr size_t kKeysForWideDigits = 1024;
constexpr uint32_t kMaxDigitValues = 1u << kWideDigitBits;

uint32_t SortKey(const Shader& shader, int fogIndex) {
    return static_cast<uint32_t>(shader.sortedIndex) << kSortKeyShaderShift |
           static_cast<uint32_t>(frontEnd.entityNumber) << kSortKeyEntityShift |
           static_cast<uint32_t>(fogIndex) << kSortKeyFogShift;
}

constexpr int kMaxDigits = (kKeyBits + kNarrowDigitBits - 1) / kNarrowDigitBits;

using DigitCounts = std::array<uint32_t, kMaxDigitValues>;

/// Where each digit of the keys starts, and how wide the digits are. The digits cover only the bits in which some
/// keys differ: a view's keys share their highest bits, and mostly their fog and light bits too, so that fewer digits
/// cover the rest. They are as wide as each other, as narrow as their number allows.
struct DigitPlaces {
    std::array<int, kMaxDigits> shifts{};
    int count = 0;
    int bits = 0;
    /// The bits that some key has, and those that every key has.
    uint32_t anySet = 0;
    uint32_t allSet = 0;

    uint32_t Values() const { return 1u << bits; }
    uint32_t Of(uint32_t key, int digit) const { return key >> shifts[digit] & (Values() - 1); }
    /// A key's digit holds no bit that no key has, and every bit that all keys have, so it lies between the digits of
    /// those two: only the counts of that range are cleared and added up.
    uint32_t Lowest(int digit) const { return Of(allSet, digit); }
    uint32_t PastHighest(int digit) const { return Of(anySet, digit) + 1; }
};

int DigitsOver(int span, int digitBits) { return (span + digitBits - 1) / digitBits; }

DigitPlaces PlacesOfDigits(std::span<const DrawSurface> surfaces) {
    uint32_t anySet = 0, allSet = ~0u;
    for (const DrawSurface& entry : surfaces) {
        anySet |= entry.key;
        allSet &= entry.key;
    }
    const uint32_t differing = anySet ^ allSet;
    DigitPlaces places{.anySet = anySet, .allSet = allSet};
    if (!differing) return places;
    const int lowest = std::countr_zero(differing);
    const int span = kKeyBits - std::countl_zero(differing) - lowest;
    const int wide = DigitsOver(span, kWideDigitBits);
    const int narrow = DigitsOver(span, kNarrowDigitBits);
    places.count = wide < narrow && surfaces.size() >= kKeysForWideDigits ? wide : narrow;
    places.bits = DigitsOver(span, places.count);
    for (int digit = 0; digit < places.count; ++digit) places.shifts[digit] = lowest + digit * places.bits;
    return places;
}

using AllDigitCounts = std::array<DigitCounts, kMaxDigits>;

/// Kept out of the stack, where wide digits' counts would take a large frame. Views are sorted one at a time.
AllDigitCounts digitCounts;

/// How many keys have each value of each digit. A digit at a time: a view's keys stay in the cache from one reading
/// to the next, and the loop over them keeps the digit's place and counts in registers.
AllDigitCounts& CountDigits(std::span<const DrawSurface> surfaces, const DigitPlaces& places) {
    AllDigitCounts& counts = digitCounts;
    for (int digit = 0; digit < places.count; ++digit) {
        std::fill(counts[digit].begin() + places.Lowest(digit), counts[digit].begin() + places.PastHighest(digit), 0);
        for (const DrawSurface& entry : surfaces) ++counts[digit][places.Of(entry.key, digit)];
    }
    return counts;
}

/// A stable counting sort by one digit of the keys.
void R_SortKeyRadixPass(const DigitPlaces& places, int digit, DigitCounts& next, std::span<const DrawSurface> from,
                        std::span<DrawSurface> to) {
    const auto first = next.begin() + places.Lowest(digit);
    std::exclusive_scan(first, next.begin() + places.PastHighest(digit), first, 0u);
    for (const DrawSurface& entry : from) to[next[places.Of(entry.key, digit)]++] = entry;
}

template <typename Entry>
void ShiftKeys(std::span<Entry> entries, uint32_t firstMovedKey) {
    for (Entry& entry : entries) {
        if (entry.key >= firstMovedKey) entry.key += 1u << kSortKeyShaderShift;
    }
}

}  // namespace

SortKeyFields R_UnpackSortKey(uint32_t key) {
    return {R_SortedShaders()[key >> kSortKeyShaderShift], R_SortKeyEntity(key),
            static_cast<int>((key & kSortKeyFogMask) >> kSortKeyFogShift), (key & kSortKeyDlightBit) != 0};
}

void R_QueueDrawSurface(const Surface& surface, const Shader& shader, int fogIndex, bool dlit, SurfaceUse use) {
    if (frameData.drawSurfaces.Count() >= frameData.drawSurfaceLimit) {
        frameData.overflowed = true;
        return;
    }
    frameData.drawSurfaces.Add() = {SortKey(shader, fogIndex) | (dlit ? kSortKeyDlightBit : 0), use, &surface};
}

bool R_QueueLitSurface(DynamicLight& light, const Surface& surface, const Shader& shader, int fogIndex,
                       SurfaceUse use) {
    if (frameData.litSurfaces.Full()) {
        frameData.overflowed = true;
        return false;
    }
    LitSurface& entry = frameData.litSurfaces.Add();
    entry = {{SortKey(shader, fogIndex), use, &surface}, nullptr};
    (light.lastSurface ? light.lastSurface->next : light.firstSurface) = &entry;
    light.lastSurface = &entry;
    return true;
}

void R_QueueScenePolygons() {
    R_MakeWorldCurrent();
    for (const ScenePoly& polygon : frontEnd.scene.polygons) {
        R_QueueDrawSurface(polygon, *R_GetShaderByHandle(polygon.shader), polygon.fogIndex, false);
    }
}

void R_SortDrawSurfs(std::span<DrawSurface> surfaces) {
    if (surfaces.size() < 2) return;
    const DigitPlaces places = PlacesOfDigits(surfaces);
    AllDigitCounts& counts = CountDigits(surfaces, places);
    std::span<DrawSurface> from = surfaces, to = frameData.sortScratch.first(surfaces.size());
    for (int digit = 0; digit < places.count; ++digit) {
        // A digit that all keys share would leave the order as it is.
        if (counts[digit][places.Of(from.front().key, digit)] == surfaces.size()) continue;
        R_SortKeyRadixPass(places, digit, counts[digit], from, to);
        std::swap(from, to);
    }
    if (from.data() != surfaces.data()) std::ranges::copy(from, surfaces.begin());
}

void R_SortLitSurfaces(DynamicLight& light) {
    // The links stay as they are: their contents are taken out, sorted and put back.
    size_t count = 0;
    for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next)
        frameData.sortScratch[count++] = *entry;
    std::ranges::sort(frameData.sortScratch.first(count), {}, &DrawSurface::key);
    count = 0;
    for (LitSurface* entry = light.firstSurface; entry; entry = entry->next) {
        *entry = {frameData.sortScratch[count++], entry->next};
    }
}

void R_ShiftQueuedSortKeys(int sortedIndex) {
    const uint32_t firstMovedKey = static_cast<uint32_t>(sortedIndex) << kSortKeyShaderShift;
    ShiftKeys(frameData.drawSurfaces.From(0), firstMovedKey);
    ShiftKeys(frameData.litSurfaces.From(0), firstMovedKey);
}

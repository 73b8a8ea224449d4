#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "abi/world/bsp_format.h"

namespace azbc {

/// What zone generation needs of a map. Unlike the engine, the compiler accepts a map whose records point outside their
/// tables, and skips those: look everything up through `recordAt` and `recordsIn`.
struct BspData {
    std::optional<Bounds> worldBounds;
    std::vector<BspShader> shaders;  ///< Names need not be terminated.
    std::vector<BspPlane> planes;
    std::vector<BspLeaf> leaves;
    std::vector<int32_t> leafSurfaces;
    std::vector<int32_t> leafBrushes;
    std::vector<BspBrush> brushes;
    std::vector<BspBrushSide> brushSides;
    std::vector<BspSurface> surfaces;
};

/// A box that is thinner than this on any axis holds no zone.
constexpr float kMinZoneExtent = 4;

bool isRoomy(const Bounds& box);

BspData readBspLumps(ByteSpan file);

/// Null when there is no such record.
template <typename Record>
const Record* recordAt(const std::vector<Record>& records, int32_t index) {
    return B_InRange(index, std::ssize(records)) ? &records[index] : nullptr;
}

/// As much of the range as exists.
template <typename Record>
std::span<const Record> recordsIn(const std::vector<Record>& records, BspRange range) {
    if (!recordAt(records, range.first) || range.count <= 0) return {};
    const std::span<const Record> rest = std::span(records).subspan(range.first);
    return rest.first(std::min<size_t>(range.count, rest.size()));
}

}  // namespace azbc

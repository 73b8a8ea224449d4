#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

/// Orders the triangles of a face by the sum of their three indexes, ascending, for a back end that draws them best
/// so. `indexes` holds whole triangles; triangles of equal sums keep no particular order.
inline void R_SortFaceTriangles(std::span<uint32_t> indexes) {
    using Corners = std::array<uint32_t, 3>;
    static_assert(sizeof(Corners) == 3 * sizeof(uint32_t));
    const auto sum = [](const Corners& triangle) { return triangle[0] + triangle[1] + triangle[2]; };
    auto* first = reinterpret_cast<Corners*>(indexes.data());
    std::sort(first, first + indexes.size() / 3, [&](const Corners& a, const Corners& b) { return sum(a) < sum(b); });
}

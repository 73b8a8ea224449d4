/*
 * Gives planes that are equal within a small tolerance the same number, and stores a new one
 * beside its flipped twin, so that both directions are found later.
 */
#include "tools/datagen/navigation/plane_table.h"

#include "tools/datagen/map/geometry/polygon.h"

namespace datagen {
namespace {

constexpr float kSameDistance = 0.02f;
constexpr float kSameNormal = 2e-5f;

}  // namespace

int PlaneTable::Number(const ClipPlane& plane) {
    const auto last = byDistance_.upper_bound(plane.dist + kSameDistance);
    for (auto known = byDistance_.lower_bound(plane.dist - kSameDistance); known != last; ++known) {
        if (Distance((*this)[known->second].normal, plane.normal) < kSameNormal) return known->second;
    }
    const bool facesDown = plane.normal.z < 0;
    // The twin that doesn't face down comes first: for a new pair at 6 and 7, a plane facing down
    // gets 7.
    const ClipPlane even = facesDown ? Flipped(plane) : plane;
    const int number = static_cast<int>(planes_.size());
    planes_.insert(planes_.end(), {even, Flipped(even)});
    byDistance_.insert({{even.dist, number}, {-even.dist, number + 1}});
    return number + facesDown;
}

}  // namespace datagen

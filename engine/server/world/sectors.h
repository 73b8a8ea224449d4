#pragma once

#include "base/math/bounds.h"
#include "engine/common/util/entity_set.h"

/// Cuts the map into strips along x and along y, and knows which entities touch each. Those near a box are the ones
/// that are in its strips on both axes.
class WorldSectors {
public:
    WorldSectors() = default;
    explicit WorldSectors(const Bounds& world) : origin_(world.mins), size_(Max(world.Size(), Splat(1))) {}

    void Add(int number, const Bounds& box) {
        ForEachStrip(box, [&](size_t axis, size_t strip) { strips_[axis][strip].Add(number); });
    }
    /// With the box that it was added with.
    void Remove(int number, const Bounds& box) {
        ForEachStrip(box, [&](size_t axis, size_t strip) { strips_[axis][strip].Remove(number); });
    }

    /// All that touch the box, and some that only come close.
    EntitySet Near(const Bounds& box) const {
        static_assert(kAxes == 2);
        EntitySet near = InStrips(box, 0);
        return near &= InStrips(box, 1);
    }

private:
    static constexpr size_t kAxes = 2;
    static constexpr size_t kStrips = 32;

    /// What lies outside the map is in the outermost strip.
    size_t StripAt(Vec3 point, size_t axis) const {
        return static_cast<size_t>(B_ClampFloat(0, kStrips - 1, (point[axis] - origin_[axis]) / size_[axis] * kStrips));
    }

    /// Starts from the first strip rather than from nothing, since most boxes lie in one.
    EntitySet InStrips(const Bounds& box, size_t axis) const {
        const size_t last = StripAt(box.maxs, axis);
        size_t strip = StripAt(box.mins, axis);
        if (strip > last) return {};
        EntitySet found = strips_[axis][strip];
        while (++strip <= last) found |= strips_[axis][strip];
        return found;
    }

    template <typename Visitor>
    void ForEachStrip(const Bounds& box, Visitor visit) const {
        for (size_t axis = 0; axis < kAxes; ++axis) {
            const size_t last = StripAt(box.maxs, axis);
            for (size_t strip = StripAt(box.mins, axis); strip <= last; ++strip) visit(axis, strip);
        }
    }

    Vec3 origin_ = kVecZero;
    Vec3 size_ = Splat(1);
    EntitySet strips_[kAxes][kStrips];
};

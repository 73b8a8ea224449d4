#pragma once

#include "base/math/axis.h"
#include "tools/datagen/map/geometry/polygon.h"

namespace datagen {

/// Where the commands of a block are placed: moved, turned and perhaps mirrored.
struct Frame {
    Vec3 origin = kVecZero;
    Axis axis = kIdentityAxis;

    Vec3 Point(Vec3 local) const { return Snapped(origin + B_VecFromLocal(local, axis)); }
    Vec3 Direction(Vec3 local) const { return B_VecFromLocal(local, axis); }
    bool IsMirrored() const { return Dot(Cross(axis[0], axis[1]), axis[2]) < 0; }
    Frame Nested(Vec3 offset, const Axis& turn) const { return {Point(offset), B_Matrix3Multiply(turn, axis)}; }
};

}  // namespace datagen

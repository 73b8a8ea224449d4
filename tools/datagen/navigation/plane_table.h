#pragma once

#include <map>
#include <vector>

#include "base/math/plane.h"

namespace datagen {

/// Numbers planes in opposite pairs, so that n ^ 1 is n turned round. The even one of a pair does not face down.
class PlaneTable {
public:
    /// Adds the pair when it is new.
    int Number(const ClipPlane& plane);

    ClipPlane operator[](int number) const { return planes_[static_cast<size_t>(number)]; }

private:
    std::vector<ClipPlane> planes_;
    std::multimap<float, int> byDistance_;
};

}  // namespace datagen

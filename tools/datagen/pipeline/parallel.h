#pragma once

#include <cstddef>
#include <functional>

namespace datagen {

/// Runs `work` for each index below `count`, on all processors and in any order. When some throw, the exception of
/// the lowest index is passed on.
void ParallelFor(size_t count, const std::function<void(size_t)>& work);

}  // namespace datagen

#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace datagen {

/// One channel of 16-bit samples.
std::vector<uint8_t> WriteWav(std::span<const int16_t> samples, int rate);

}  // namespace datagen

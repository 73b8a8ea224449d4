#pragma once

#include "abi/world/bsp_file.h"

namespace datagen {

/// Writes the records as they are, without a check, so that tests can make damaged maps too.
std::vector<uint8_t> WriteBsp(const BspFile& file);

}  // namespace datagen

#pragma once

#include <cstdint>

#include "steam/retail_json/foreign_memory.h"

namespace zarn::steam {

/// Writes the retail game module's JSON value at `value` as compact JSON text. Every pointer and link is checked, so
/// a broken, cyclic or hostile tree fails cleanly with an empty text: ZARN_STEAM_FAILED, or
/// ZARN_STEAM_BUFFER_TOO_SMALL when the text did not fit.
int32_t readRetailJsonValue(ForeignMemory& memory, uintptr_t value, char* out, uint32_t capacity, uint32_t* outLength);

}  // namespace zarn::steam

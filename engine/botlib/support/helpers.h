#pragma once

#include <algorithm>
#include <string_view>

#include "base/math/random.h"
#include "base/text/text.h"

/// One of 0 to `count` - 1, for a count above 0.
inline size_t BotLib_RandomIndex(size_t count) {
    return std::min(static_cast<size_t>(BG_RandomFraction() * static_cast<float>(count)), count - 1);
}

/// Copies a text into a buffer of the game's, which may have no room at all.
inline void BotLib_CopyOut(char* buffer, int size, std::string_view text) {
    if (buffer && size > 0) B_strncpyz({buffer, static_cast<size_t>(size)}, text);
}

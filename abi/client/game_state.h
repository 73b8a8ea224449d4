#pragma once

#include <cstdint>

#include "abi/game/configstrings.h"
#include "abi/net/protocol.h"
#include "base/math/scalar.h"

/// Every configstring of the level, packed. The client game gets a copy of the whole record.
struct GameStateRecord {
    /// The text of a configstring; empty when it is unset or the index is out of range.
    const char* Text(int index) const {
        if (!B_InRange(index, kMaxConfigstrings)) return "";
        const int32_t offset = stringOffsets[index];
        return offset > 0 && offset < usedChars && offset < kMaxGamestateChars ? stringData + offset : "";
    }

    int32_t stringOffsets[kMaxConfigstrings];  ///< Into `stringData`; 0 for an unset configstring.
    char stringData[kMaxGamestateChars];       ///< Terminated texts. The first is the empty one.
    int32_t usedChars;                         ///< The next free offset.
};
static_assert(sizeof(GameStateRecord) == 20100);

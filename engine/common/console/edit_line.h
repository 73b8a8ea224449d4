#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kEditLineSize = 512;

/// A line of text that is being typed. Positions are byte offsets.
struct EditLine {
    int32_t cursor;
    int32_t scroll;  ///< The first visible byte.
    int32_t width;   ///< Visible characters.
    char text[kEditLineSize];
};
static_assert(sizeof(EditLine) == 524);

inline void EditLine_Clear(EditLine& line) { line = {.width = line.width}; }

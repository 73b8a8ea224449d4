#pragma once

#include <span>

#include "base/text/text.h"

// How the provider takes texts from the host and from Steam.

namespace zarn::steam {

/// A text that is there and not empty.
constexpr bool IsText(const char* text) { return text && *text; }

/// Copies what fits of a text from Steam, terminated; a null text leaves the field as it is.
inline void CopyText(std::span<char> field, const char* text) {
    if (text) B_strncpyz(field, text);
}

}  // namespace zarn::steam

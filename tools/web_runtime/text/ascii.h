#pragma once

#include <string>
#include <string_view>

#include "base/text/text.h"

namespace zarn::webrt::text {

/// The text with A-Z lowered; host names, extensions and MIME types compare this way.
inline std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = B_ToLower(c);
    return out;
}

}  // namespace zarn::webrt::text

#pragma once

#include <string_view>

namespace zarn::steam {

/// Strict UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

}  // namespace zarn::steam

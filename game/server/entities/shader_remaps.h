#pragma once

#include <string_view>

/// Records that one shader stands in for another from a time in seconds on.
void G_AddShaderRemap(std::string_view oldName, std::string_view newName, float timeOffset);
void G_ClearShaderRemaps();

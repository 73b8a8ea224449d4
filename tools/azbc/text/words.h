#pragma once

#include "abi/sound/audio_zones.h"

// The names and numbers that zone sources, material maps and the command line share.

namespace azbc {

/// Lower case, with '-' for '_'. Keywords and the names below are compared in this form; zone names never are.
std::string normalizeKeyword(std::string_view text);

std::optional<EnvironmentPreset> lookupEnvironmentPreset(std::string_view text);
std::optional<MaterialClass> lookupMaterialClass(std::string_view text);
std::optional<BlendCurve> lookupBlendCurve(std::string_view text);
std::optional<ZoneFlags> lookupZoneFlag(std::string_view text);
std::optional<bool> lookupBoolean(std::string_view text);

/// These take the whole text, after any leading white space. A float is finite, and decimal or hexadecimal.
std::optional<float> parseFloatText(std::string_view text);
std::optional<float> parseFloatInRange(std::string_view text, float minimum, float maximum);
std::optional<int32_t> parseIntegerText(std::string_view text);
std::optional<int32_t> parseIntegerInRange(std::string_view text, int32_t minimum, int32_t maximum);

}  // namespace azbc

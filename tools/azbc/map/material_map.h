#pragma once

#include "abi/sound/audio_zones.h"

namespace azbc {

/// One line of a material map: what the shaders whose name matches say about the zones around them.
struct MaterialRule {
    std::string pattern;  ///< Normalised.
    MaterialClass material = kMaterialUnknown;
    std::optional<EnvironmentPreset> preset;
    uint8_t flags = 0;  ///< ZoneFlags.
    float weight = 4;
};

/// Lower case, with forward slashes.
std::string normalizeShaderName(std::string_view name);
/// A pattern with '*' or '?' must match the whole normalised name; any other may stand anywhere in it.
bool matchMaterialRule(std::string_view name, const MaterialRule& rule);
/// `path` is for the messages.
std::vector<MaterialRule> parseMaterialMap(std::string_view text, std::string_view path);

}  // namespace azbc

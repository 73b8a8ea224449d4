#pragma once

#include "tools/azbc/map/bsp_data.h"
#include "tools/azbc/map/material_map.h"

namespace azbc {

/// What the shaders around a zone say about it.
struct MaterialStats {
    int32_t contents = 0;  ///< Of the liquids that hold a leaf's centre.
    std::array<double, kMaterialClassNames.size()> classWeights{};
    std::array<double, kEnvironmentPresetNames.size()> presetWeights{};
    double surfaceWeight = 0;
    double skySurfaceWeight = 0;
    uint8_t ruleFlags = 0;  ///< ZoneFlags.

    MaterialStats& operator+=(const MaterialStats& other);
};

void classifyShader(const BspShader& shader, std::span<const MaterialRule> rules, float weight, MaterialStats& stats);
MaterialStats collectLeafMaterialStats(const BspData& map, std::span<const MaterialRule> rules, const BspLeaf& leaf,
                                       Vec3 centre);

}  // namespace azbc

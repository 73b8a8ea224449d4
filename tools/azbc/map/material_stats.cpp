/*
 * Weighs up the materials around a leaf. Its surfaces and brushes lead to shaders, and
 * classifyShader adds the weight of each one to the classes that its flags and name suggest and to
 * what the matching rules ask for. The results are sums and joined flags rather than verdicts, so
 * the stats of several leaves can be added together and judged afterwards. Records that point
 * outside their tables are skipped.
 */
#include "tools/azbc/map/material_stats.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "base/text/text.h"

namespace azbc {
namespace {

// One surface counts as much as four brushes or sixteen brush sides.
constexpr float kSurfaceWeight = 4;
constexpr float kBrushWeight = 1;
constexpr float kBrushSideWeight = 0.25f;
// A brush side with any of these flags adds no weight. The shader of the brush as a whole is not
// tested for them.
constexpr int32_t kUnseenSide = kSurfaceNoDraw | kSurfaceHint | kSurfaceSkip;
/// How far outside a liquid a point still counts as inside, in map units.
constexpr float kLiquidMargin = 0.25f;

/// A shader counts once for each row whose flag it has or of whose words its name holds one.
struct MaterialHint {
    MaterialClass material;
    int32_t surfaceFlag;
    std::array<std::string_view, 9> words;
};

// A row with flag 0 matches by words alone, and one without words by its flag alone. Rows add up:
// a shader with kSurfaceMetalSteps and "metal" in its name counts twice as metal.
constexpr MaterialHint kMaterialHints[] = {
    {kMaterialMetal, kSurfaceMetalSteps, {}},
    {kMaterialSoft, kSurfaceFlesh, {}},
    {kMaterialSky, kSurfaceSky, {"skies/", "/sky"}},
    {kMaterialStone, 0, {"stone", "rock", "gothic", "brick", "concrete", "cement", "base_wall", "marble", "tile"}},
    {kMaterialMetal, 0, {"metal", "grate", "proto", "base_trim", "clang", "steel", "iron"}},
    {kMaterialSoft, 0, {"flesh", "organic", "cloth", "terrain", "grass", "sand", "dirt", "carpet", "wood"}},
};

bool containsAnyKeyword(std::string_view name, std::span<const std::string_view> words) {
    // Shorter lists are padded with empty words, which would be found in every name.
    return std::ranges::any_of(words,
                               [&](std::string_view word) { return !word.empty() && name.find(word) != name.npos; });
}

// A point is inside when it lies behind every plane. A list of sides that is empty or cut short
// holds nothing, because a missing plane would leave the brush open on that side.
bool BrushHolds(const BspData& map, const BspBrush& brush, Vec3 point) {
    const auto sides = recordsIn(map.brushSides, brush.sides);
    if (sides.empty() || std::ssize(sides) != brush.sides.count) return false;
    return std::ranges::all_of(sides, [&](const BspBrushSide& side) {
        const BspPlane* plane = recordAt(map.planes, side.plane);
        // The difference is the distance in front of the plane. For a surface that faces up at
        // height 64, a point at 64.25 still counts as inside and one at 64.5 does not.
        return plane && !(Dot(plane->normal, point) - plane->dist > kLiquidMargin);
    });
}

void AddBrush(const BspData& map, std::span<const MaterialRule> rules, const BspBrush& brush, Vec3 centre,
              MaterialStats& stats) {
    if (const BspShader* shader = recordAt(map.shaders, brush.shader)) {
        // Only a liquid around the centre gives its contents, so a pool in one corner does not put
        // the whole leaf under water. Its material counts either way.
        if ((shader->contents & kMaskLiquid) && BrushHolds(map, brush, centre)) stats.contents |= shader->contents;
        classifyShader(*shader, rules, kBrushWeight, stats);
    }
    for (const BspBrushSide& side : recordsIn(map.brushSides, brush.sides)) {
        const BspShader* shader = recordAt(map.shaders, side.shader);
        if (shader && !(shader->surfaceFlags & kUnseenSide)) classifyShader(*shader, rules, kBrushSideWeight, stats);
    }
}

}  // namespace

MaterialStats& MaterialStats::operator+=(const MaterialStats& other) {
    contents |= other.contents;
    ruleFlags |= other.ruleFlags;
    for (size_t i = 0; i < classWeights.size(); ++i) classWeights[i] += other.classWeights[i];
    for (size_t i = 0; i < presetWeights.size(); ++i) presetWeights[i] += other.presetWeights[i];
    surfaceWeight += other.surfaceWeight;
    skySurfaceWeight += other.skySurfaceWeight;
    return *this;
}

void classifyShader(const BspShader& shader, std::span<const MaterialRule> rules, float weight, MaterialStats& stats) {
    // The name may fill its field without a terminator, so it is read as a field and not as a C
    // string. Hints and rules both look at the normalised form.
    const std::string name = normalizeShaderName(B_FieldText(shader.name));
    for (const MaterialHint& hint : kMaterialHints) {
        if ((shader.surfaceFlags & hint.surfaceFlag) || containsAnyKeyword(name, hint.words)) {
            stats.classWeights[hint.material] += weight;
        }
    }
    // Rules add to the hints and do not replace them, and each rule that matches counts, not just
    // the first.
    for (const MaterialRule& rule : rules) {
        if (!matchMaterialRule(name, rule)) continue;
        // A rule with the default weight 4 adds 16 for a surface, where a hint adds 4; for a brush
        // side it adds 1.
        const double ruleWeight = static_cast<double>(rule.weight) * weight;
        // A rule of unknown material can still set a preset and flags.
        if (rule.material != kMaterialUnknown) stats.classWeights[rule.material] += ruleWeight;
        if (rule.preset) stats.presetWeights[*rule.preset] += ruleWeight;
        stats.ruleFlags |= rule.flags;
    }
}

MaterialStats collectLeafMaterialStats(const BspData& map, std::span<const MaterialRule> rules, const BspLeaf& leaf,
                                       Vec3 centre) {
    MaterialStats stats;
    for (const int32_t index : recordsIn(map.leafSurfaces, leaf.surfaces)) {
        const BspSurface* surface = recordAt(map.surfaces, index);
        const BspShader* shader = surface ? recordAt(map.shaders, surface->shader) : nullptr;
        if (!shader) continue;
        // Sky surfaces count in both sums, so the two can be compared: one sky surface among four
        // gives 4 of 16.
        stats.surfaceWeight += kSurfaceWeight;
        if (shader->surfaceFlags & kSurfaceSky) stats.skySurfaceWeight += kSurfaceWeight;
        classifyShader(*shader, rules, kSurfaceWeight, stats);
    }
    for (const int32_t index : recordsIn(map.leafBrushes, leaf.brushes)) {
        if (const BspBrush* brush = recordAt(map.brushes, index)) AddBrush(map, rules, *brush, centre, stats);
    }
    return stats;
}

}  // namespace azbc

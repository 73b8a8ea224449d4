/*
 * Decides whether all of a shader's active stages give the same colours and coordinates every
 * frame, and adds up the bytes per vertex that they take. The entry function walks the stages in
 * order and puts every bundle through separate tests of its coordinate, colour and alpha sources.
 * One changing bundle refuses the whole shader, since the answer is a single sum with no partial
 * result.
 */
#include "renderer/vulkan/draw/static_shader_rules.h"

#include "renderer/vulkan/draw/geometry.h"

namespace {

constexpr uint32_t kColorBytes = 4;
constexpr uint32_t kCoordBytes = 8;
constexpr size_t kMostStages = 8;

// Sources not listed count as changing, so a new enumerator stays out of the static buffer until
// it is added here; the colour and alpha tests work the same way.
bool CoordsKeepStatic(const PassTexture& bundle, int index, uint32_t mask) {
    switch (bundle.coordSource) {
        case CoordSource::kUnset:
        case CoordSource::kIdentity:
        case CoordSource::kLightmap:
        case CoordSource::kTexture:
        case CoordSource::kVector: return true;
        // Reflection follows the eye; the vertex stage computes it for the first bundle, or nothing can.
        case CoordSource::kEnvironment: return index == 0 && (mask & kStageEnvironmentInVertexStage);
        default: return false;
    }
}

bool ColorKeepsStatic(ColourSource source) {
    switch (source) {
        case ColourSource::kNone:
        case ColourSource::kIdentityLighting:
        case ColourSource::kIdentity:
        case ColourSource::kEntity:
        case ColourSource::kOneMinusEntity:
        case ColourSource::kExactVertex:
        case ColourSource::kVertex:
        case ColourSource::kOneMinusVertex:
        case ColourSource::kLightingDiffuse:
        case ColourSource::kConstant: return true;
        default: return false;
    }
}

bool AlphaKeepsStatic(AlphaSource source) {
    switch (source) {
        case AlphaSource::kIdentity:
        case AlphaSource::kSkip:
        case AlphaSource::kEntity:
        case AlphaSource::kOneMinusEntity:
        case AlphaSource::kVertex:
        case AlphaSource::kOneMinusVertex:
        case AlphaSource::kConstant: return true;
        default: return false;
    }
}

bool BundleKeepsStatic(const ShaderPass& stage, uint32_t mask, int index) {
    const PassTexture& bundle = stage.bundles[size_t(index)];
    for (const CoordModifier& modifier : bundle.modifiers) {
        // The first empty modifier ends the list; entries after it are not looked at.
        if (modifier.kind == CoordModifierKind::kNone) break;
        if (!R_CoordModifierIsStatic(modifier.kind)) return false;
    }
    const PassColor& colors = stage.colors[size_t(index)];
    // The fog adjustment belongs to the stage, so any value but none refuses whichever bundle is
    // tested.
    return CoordsKeepStatic(bundle, index, mask) && stage.fogAdjust == FogAdjust::kNone &&
           ColorKeepsStatic(colors.colorSource) && AlphaKeepsStatic(colors.alphaSource);
}

/// The bytes of a vertex that a stage's colour and coordinate arrays take.
uint32_t StageBytesPerVertex(uint32_t mask) {
    uint32_t bytes = 0;
    // Positions and normals are not counted, as they are stored once per shader and not per stage.
    // A mask with GEOM_COLOR0, GEOM_TEXCOORD0 and GEOM_TEXCOORD1 gives 4 + 8 + 8 = 20.
    for (uint32_t bit : {GEOM_COLOR0, GEOM_COLOR1, GEOM_COLOR2}) bytes += mask & bit ? kColorBytes : 0;
    for (uint32_t bit : {GEOM_TEXCOORD0, GEOM_TEXCOORD1, GEOM_TEXCOORD2}) bytes += mask & bit ? kCoordBytes : 0;
    return bytes;
}

}  // namespace

std::optional<uint32_t> vk_static_stage_bytes(std::span<const ShaderPass> stages, std::span<const uint32_t> masks) {
    if (stages.empty() || stages.size() > kMostStages || !stages[0].active) return std::nullopt;
    uint32_t bytes = 0;
    // The first inactive stage ends the walk, even if active ones follow.
    for (size_t i = 0; i < stages.size() && stages[i].active; i++) {
        const ShaderPass& stage = stages[i];
        // A stage without a mask adds no bytes, and its environment coordinates are refused
        // because the vertex-stage bit is missing.
        const uint32_t mask = i < masks.size() ? masks[i] : 0;
        if (stage.depthFragment) return std::nullopt;
        // Bundles the mask does not read are tested too, so a changing source in one still refuses
        // the shader.
        for (int b = 0; b < kMaxPassTextures; b++) {
            if (!BundleKeepsStatic(stage, mask, b)) return std::nullopt;
        }
        bytes += StageBytesPerVertex(mask);
    }
    // Zero is a valid answer, distinct from none: the stages are static but their masks name no
    // colours or coordinates.
    return bytes;
}

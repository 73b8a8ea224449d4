/*
 * Parses a stage's tcMod lines and fits the stage to merged lightmaps. Each line takes the next
 * modifier place of the stage that is still being parsed. When lightmaps share an atlas,
 * R_AdjustStageForLightmapAtlas may then add one modifier that converts between the coordinates of
 * a single lightmap and those of the atlas. It must run after the script's modifiers are read and
 * before the stage joins the draft.
 */
#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/common/shaders/script_reader.h"
#include "renderer/common/world/lightmaps.h"

namespace {

using Kind = CoordModifierKind;

/// The last place is kept for a lightmap atlas.
constexpr size_t kMaxScriptModifiers = kMaxCoordModifiers - 1;

constexpr Named<Kind> kModifierKinds[] = {
    {"turb", Kind::kTurbulent},
    {"scale", Kind::kScale},
    {"scroll", Kind::kScroll},
    {"stretch", Kind::kStretch},
    {"rotate", Kind::kRotate},
    {"transform", Kind::kTransform},
    {"entityTranslate", Kind::kEntityTranslate},
};

bool ReadValues(ScriptReader& in, std::initializer_list<float*> values, const char* what) {
    if (in.Numbers(values)) return true;
    in.Warn("missing %s", what);
    return false;
}

bool ParseValues(ScriptReader& in, Kind kind, CoordModifier& modifier) {
    WaveParams& wave = modifier.wave;
    // References to the two rows of the matrix, so reading into them fills the modifier itself.
    auto& [fromS, fromT] = modifier.matrix;
    switch (kind) {
        case Kind::kTurbulent:
            // The script names no wave for turb, so the sine is set here.
            wave.function = WaveFunction::kSin;
            return ReadValues(in, {&wave.base}, "tcMod turb parms") &&
                   ReadValues(in, {&wave.amplitude, &wave.phase, &wave.frequency}, "tcMod turb");
        case Kind::kScale: return ReadValues(in, {&modifier.scale.x, &modifier.scale.y}, "scale parms");
        case Kind::kScroll:
            return ReadValues(in, {&modifier.scrollSpeed.x, &modifier.scrollSpeed.y}, "scale scroll parms");
        case Kind::kStretch:
            if (const std::string_view name = in.Argument(); !name.empty()) {
                wave.function = R_WaveFunctionByName(in, name);
            }
            return ReadValues(in, {&wave.base, &wave.amplitude, &wave.phase, &wave.frequency}, "stretch parms");
        case Kind::kTransform:
            return ReadValues(in, {&fromS.x, &fromS.y, &fromT.x, &fromT.y, &modifier.offset.x, &modifier.offset.y},
                              "transform parms");
        case Kind::kRotate: return ReadValues(in, {&modifier.degreesPerSecond}, "tcMod rotate parms");
        default: return true;
    }
}

/// A script's translations are in whole lightmaps.
void ScaleTranslationsToTile(PassTexture& texture) {
    for (CoordModifier& modifier : texture.modifiers) {
        if (modifier.kind != Kind::kTransform) continue;
        // With a scale of 0.25, an offset of 1 becomes 0.25, which is one tile of the atlas. Other
        // modifier kinds are left alone.
        modifier.offset = {modifier.offset.x * lightmaps.scale.x, modifier.offset.y * lightmaps.scale.y};
    }
}

}  // namespace

void R_ParseCoordModifier(ScriptReader& in, PassTexture& texture) {
    // Stopping one short of the storage guarantees a place for the modifier that the atlas may
    // need.
    if (texture.modifiers.size() == kMaxScriptModifiers) {
        R_Drop("ERROR: too many tcMod stages in shader '%s'", in.shader.name);
    }
    CoordModifier& modifier = in.draft.AddModifier(texture);
    const std::string_view word = in.Argument();
    if (const Kind* kind = R_FindNamed(kModifierKinds, word); !kind) {
        in.Warn("unknown tcMod '%s'", word.data());
    } else if (ParseValues(in, *kind, modifier)) {
        // Written only once the values are complete. An unknown or incomplete line keeps its place
        // in the list, with the default kind.
        modifier.kind = *kind;
    }
    // Whatever else the line holds belongs to this modifier.
    in.SkipLine();
}

void R_AdjustStageForLightmapAtlas(ShaderDraft& draft, ShaderPass& stage) {
    if (!lightmaps.merged) return;
    PassTexture& texture = stage.bundles[0];
    const bool inAtlasSpace = texture.coordSource == CoordSource::kLightmap;
    const Vec2 ownTile = lightmaps.currentOffset;

    if (texture.lightmap == kNotALightmap) {
        // An ordinary image drawn with lightmap coordinates needs the atlas mapping undone.
        // Without a lightmap of its own, the shader has no tile to undo.
        if (!inAtlasSpace || draft.shader.lightmapIndex < 0) return;
        // Maps the shader's tile back to the range 0 to 1. With a scale of 0.25 and a tile at 0.5,
        // 0.625 becomes (0.625 - 0.5) / 0.25 = 0.5.
        draft.AddModifier(texture) = {.kind = Kind::kOffsetThenScale,
                                      .scale = {1 / lightmaps.scale.x, 1 / lightmaps.scale.y},
                                      .offset = ownTile * -1};
        // AddModifier appends, but this conversion has to come before the script's modifiers, so
        // it is moved to the front.
        std::ranges::rotate(texture.modifiers, texture.modifiers.end() - 1);
    } else if (inAtlasSpace) {
        ScaleTranslationsToTile(texture);
        if (texture.lightmap == kOwnLightmap) return;
        const Vec2 tile = R_LightmapAtlasOffset(texture.lightmap - kFirstNumberedLightmap).offset;
        // The coordinates already point into the shader's own tile, so the difference leads to the
        // numbered lightmap's tile: from 0.5 to 0.25 it is -0.25.
        draft.AddModifier(texture) = {.kind = Kind::kOffset, .offset = tile - ownTile};
    } else if (texture.lightmap == kOwnLightmap) {
        // Here the coordinates cover a whole lightmap and must be shrunk into the tile. With a
        // scale of 0.25 and a tile at 0.5, 0.5 becomes 0.625. It stays last, after the script's
        // modifiers.
        draft.AddModifier(texture) = {.kind = Kind::kScaleThenOffset, .scale = lightmaps.scale, .offset = ownTile};
    }
}

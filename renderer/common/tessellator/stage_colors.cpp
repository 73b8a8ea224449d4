#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"
#include "renderer/common/world/world.h"

namespace {

using Colors = std::span<ByteColor>;

constexpr uint8_t kOpaque = 255;

constexpr uint8_t Inverted(uint8_t value) { return static_cast<uint8_t>(~value); }
constexpr ByteColor Inverted(ByteColor c) { return {Inverted(c.r), Inverted(c.g), Inverted(c.b), Inverted(c.a)}; }

/// The factor is in 0..1.
uint8_t Scaled(uint8_t value, float factor) { return static_cast<uint8_t>(value * factor); }
ByteColor Dimmed(ByteColor c, float factor) {
    return {Scaled(c.r, factor), Scaled(c.g, factor), Scaled(c.b, factor), c.a};
}

void Fill(Colors colors, ByteColor color) { std::fill(colors.begin(), colors.end(), color); }

template <typename ColorOf>
void SetColors(Colors colors, ColorOf colorOf) {
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = colorOf(i);
}

template <typename AlphaOf>
void SetAlphas(Colors colors, AlphaOf alphaOf) {
    for (size_t i = 0; i < colors.size(); ++i) colors[i].a = alphaOf(i);
}

void FillAlpha(Colors colors, uint8_t alpha) {
    for (ByteColor& color : colors) color.a = alpha;
}

ByteColor RB_ColorFromWave(const WaveParams& wave) {
    const float level =
        wave.function == WaveFunction::kNoise
            ? wave.base + R_Noise4D(0, 0, 0, (wave.phase + tess.shaderTime) * wave.frequency) * wave.amplitude
            : RB_EvaluateWave(wave) * overbright.identityLight;
    const uint8_t grey = B_FloatToByte(level * 255);
    return {grey, grey, grey, kOpaque};
}

void RB_ColorFromDiffuseLighting(Colors colors) {
    const EntityLighting light = backEnd.entity->lighting;
    SetColors(colors, [&](size_t i) {
        const float facing = Dot(tess.normal[i].Xyz(), light.direction);
        if (facing <= 0) return light.ambientBytes;
        const Vec3 sum = light.ambient + light.directed * facing;
        return ByteColor{B_FloatToByte(sum.x), B_FloatToByte(sum.y), B_FloatToByte(sum.z), kOpaque};
    });
    if (RB_EntityWantsCelShading(*backEnd.entity) && r_celShadingModelShadows->integer) {
        for (ByteColor& color : colors) color = RB_CelQuantizeColor(color);
    }
}

uint8_t RB_AlphaFromSpecular(size_t vertex) {
    // The highlight is for show, and has nothing to do with the lights of the map.
    constexpr Vec3 kLamp = {-960, 1980, 96};
    const Vec3 position = tess.xyz[vertex].Xyz();
    const Vec3 normal = tess.normal[vertex].Xyz();
    const Vec3 toLamp = Normalized(kLamp - position);
    const Vec3 reflected = normal * (2 * Dot(normal, toLamp)) - toLamp;
    const float alignment = Dot(reflected, Normalized(backEnd.orientation.viewOrigin - position));
    return alignment < 0 ? 0 : B_FloatToByte(Square(Square(alignment)) * 255);
}

uint8_t PortalAlpha(size_t vertex) {
    const float distance = Distance(tess.xyz[vertex].Xyz(), backEnd.view.origin);
    return B_FloatToByte(distance * tess.shader->portalRangeReciprocal * 255);
}

ByteColor FogColor() { return tess.fogIndex ? world->fogs[tess.fogIndex].color : ByteColor{}; }

void GenerateColors(const PassColor& source, Colors colors) {
    const float light = overbright.identityLight;
    const auto& vertex = tess.vertexColors;
    switch (source.colorSource) {
        case ColourSource::kIdentity: return Fill(colors, kByteColorWhite);
        case ColourSource::kEntity: return Fill(colors, backEnd.entity->shaderColor);
        case ColourSource::kOneMinusEntity: return Fill(colors, Inverted(backEnd.entity->shaderColor));
        case ColourSource::kExactVertex: return SetColors(colors, [&](size_t i) { return vertex[i]; });
        case ColourSource::kVertex: return SetColors(colors, [&](size_t i) { return Dimmed(vertex[i], light); });
        case ColourSource::kOneMinusVertex:
            return SetColors(colors, [&](size_t i) { return Dimmed(Inverted(vertex[i]), light); });
        case ColourSource::kWave: return Fill(colors, RB_ColorFromWave(source.colorWave));
        case ColourSource::kLightingDiffuse: return RB_ColorFromDiffuseLighting(colors);
        case ColourSource::kFog: return Fill(colors, FogColor());
        case ColourSource::kConstant: return Fill(colors, source.constant);
        case ColourSource::kNone:
        case ColourSource::kIdentityLighting: {
            const auto level = static_cast<uint8_t>(overbright.identityLightByte);
            return Fill(colors, {level, level, level, level});
        }
    }
}

void GenerateAlphas(const PassColor& source, Colors colors) {
    const auto& vertex = tess.vertexColors;
    switch (source.alphaSource) {
        case AlphaSource::kIdentity:
            if (source.colorSource == ColourSource::kVertex && overbright.identityLight == 1) return;
            return FillAlpha(colors, kOpaque);
        case AlphaSource::kSkip: return;
        case AlphaSource::kEntity: return FillAlpha(colors, backEnd.entity->shaderColor.a);
        case AlphaSource::kOneMinusEntity: return FillAlpha(colors, Inverted(backEnd.entity->shaderColor.a));
        case AlphaSource::kVertex: return SetAlphas(colors, [&](size_t i) { return vertex[i].a; });
        case AlphaSource::kOneMinusVertex: return SetAlphas(colors, [&](size_t i) { return Inverted(vertex[i].a); });
        case AlphaSource::kLightingSpecular: return SetAlphas(colors, RB_AlphaFromSpecular);
        case AlphaSource::kWave: return FillAlpha(colors, B_FloatToByte(RB_EvaluateWave(source.alphaWave) * 255));
        case AlphaSource::kPortal: return SetAlphas(colors, PortalAlpha);
        case AlphaSource::kConstant: return FillAlpha(colors, source.constant.a);
    }
}

void FadeByFog(FogAdjust adjust, Colors colors) {
    const FogPlanes fog = RB_ComputeFogPlanes(tess.fogIndex);
    for (size_t i = 0; i < colors.size(); ++i) {
        const float clearness = fog.ClearnessAt(tess.xyz[i].Xyz());
        if (adjust != FogAdjust::kAlpha) colors[i] = Dimmed(colors[i], clearness);
        if (adjust != FogAdjust::kColor) colors[i].a = Scaled(colors[i].a, clearness);
    }
}

}  // namespace

void RB_ComputeStageColors(const ShaderPass& stage, size_t texture) {
    if (tess.vertexCount == 0) return;
    const Colors colors = std::span(tess.stageColors[texture]).first(static_cast<size_t>(tess.vertexCount));
    GenerateColors(stage.colors[texture], colors);
    GenerateAlphas(stage.colors[texture], colors);
    if (tess.fogIndex && stage.fogAdjust != FogAdjust::kNone) FadeByFog(stage.fogAdjust, colors);
}

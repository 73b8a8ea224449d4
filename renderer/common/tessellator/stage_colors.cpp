#include <algorithm>
#include <bit>
#include <optional>

#include <emmintrin.h>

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

/// Where each byte of a ByteColor lies in the 32-bit word that holds it.
constexpr int kRedShift = 0, kGreenShift = 8, kBlueShift = 16, kAlphaShift = 24;
constexpr uint32_t kRgbBits = 0x00ffffff;
/// Colours are set four to a vector.
constexpr size_t kColorsPerVector = sizeof(__m128i) / sizeof(ByteColor);

__m128i* VectorAt(Colors colors, size_t i) { return reinterpret_cast<__m128i*>(&colors[i]); }
__m128i FourOf(ByteColor color) { return _mm_set1_epi32(std::bit_cast<int32_t>(color)); }

void Fill(Colors colors, ByteColor color) {
    const __m128i four = FourOf(color);
    size_t i = 0;
    for (; i + kColorsPerVector <= colors.size(); i += kColorsPerVector) _mm_storeu_si128(VectorAt(colors, i), four);
    std::fill(colors.begin() + static_cast<ptrdiff_t>(i), colors.end(), color);
}

/// The vertex colours, as they are or inverted, four to a vector.
template <bool kInvert>
__m128i FourVertexColors(size_t i) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&tess.vertexColors[i]));
    return kInvert ? _mm_xor_si128(four, _mm_set1_epi32(-1)) : four;
}

/// One colour, widened to a float for each byte, scaled, and cut back to bytes as Dimmed cuts them.
__m128i DimmedWords(__m128i words, __m128 factors) {
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(words), factors));
}

/// Four colours of Dimmed at once: each byte goes through the same float product, so the bytes are the same. The
/// alpha is scaled by one, which keeps it exactly.
__m128i DimmedFour(__m128i four, __m128 factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(four, zero), high = _mm_unpackhi_epi8(four, zero);
    const __m128i first = DimmedWords(_mm_unpacklo_epi16(low, zero), factors);
    const __m128i second = DimmedWords(_mm_unpackhi_epi16(low, zero), factors);
    const __m128i third = DimmedWords(_mm_unpacklo_epi16(high, zero), factors);
    const __m128i fourth = DimmedWords(_mm_unpackhi_epi16(high, zero), factors);
    return _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_packs_epi32(third, fourth));
}

/// A factor of one over a power of two dims every byte exactly as a shift down does: its product with a byte is exact,
/// and the cut to a byte drops the bits below the point. The overbright bits always make such a factor.
class ShiftedColors {
public:
    static std::optional<ShiftedColors> ForFactor(float factor) {
        for (int shift = 0; shift < kByteBits; ++shift) {
            if (factor == 1 / static_cast<float>(1 << shift)) return ShiftedColors(shift);
        }
        return std::nullopt;
    }

    /// Four colours of Dimmed at once, their red, green and blue shifted down and their alpha kept.
    __m128i Four(__m128i four) const {
        const __m128i rgb = _mm_and_si128(_mm_srl_epi32(four, shift_), keptRgb_);
        return _mm_or_si128(rgb, _mm_and_si128(four, alpha_));
    }

private:
    static constexpr int kByteBits = 8;
    /// A one in the lowest bit of each of red, green and blue.
    static constexpr uint32_t kEachRgbByte = 0x010101;

    explicit ShiftedColors(int shift)
        : shift_(_mm_cvtsi32_si128(shift)),
          keptRgb_(_mm_set1_epi32(static_cast<int32_t>((uint32_t{UINT8_MAX} >> shift) * kEachRgbByte))),
          alpha_(_mm_set1_epi32(static_cast<int32_t>(~kRgbBits))) {}

    __m128i shift_;
    /// The bits of each shifted word that came from its own byte.
    __m128i keptRgb_;
    __m128i alpha_;
};

/// Dims the vertex colours (inverted first when asked) four at a time, as far as whole fours go; returns how far.
template <bool kInvert, typename Dim>
size_t DimFours(Colors colors, Dim dim) {
    size_t i = 0;
    for (; i + kColorsPerVector <= colors.size(); i += kColorsPerVector) {
        _mm_storeu_si128(VectorAt(colors, i), dim(FourVertexColors<kInvert>(i)));
    }
    return i;
}

/// The vertex colours (inverted first when asked), with their red, green and blue dimmed by a factor in 0..1.
template <bool kInvert>
void SetDimmedVertexColors(Colors colors, float factor) {
    size_t i = 0;
    if (const std::optional<ShiftedColors> shifted = ShiftedColors::ForFactor(factor)) {
        i = DimFours<kInvert>(colors, [&](__m128i four) { return shifted->Four(four); });
    } else {
        const __m128 factors = _mm_setr_ps(factor, factor, factor, 1);
        i = DimFours<kInvert>(colors, [&](__m128i four) { return DimmedFour(four, factors); });
    }
    for (; i < colors.size(); ++i) {
        const ByteColor vertex = tess.vertexColors[i];
        colors[i] = Dimmed(kInvert ? Inverted(vertex) : vertex, factor);
    }
}

/// The vertex colours as they are, four to a vector.
void SetVertexColors(Colors colors) {
    size_t i = 0;
    for (; i + kColorsPerVector <= colors.size(); i += kColorsPerVector) {
        _mm_storeu_si128(VectorAt(colors, i), FourVertexColors<false>(i));
    }
    std::copy(tess.vertexColors.begin() + static_cast<ptrdiff_t>(i), tess.vertexColors.begin() + colors.size(),
              colors.begin() + static_cast<ptrdiff_t>(i));
}

template <typename AlphaOf>
void SetAlphas(Colors colors, AlphaOf alphaOf) {
    for (size_t i = 0; i < colors.size(); ++i) colors[i].a = alphaOf(i);
}

void FillAlpha(Colors colors, uint8_t alpha) {
    const __m128i rgb = _mm_set1_epi32(static_cast<int32_t>(kRgbBits));
    const __m128i alphas = _mm_set1_epi32(static_cast<int32_t>(uint32_t{alpha} << kAlphaShift));
    size_t i = 0;
    for (; i + kColorsPerVector <= colors.size(); i += kColorsPerVector) {
        __m128i* four = VectorAt(colors, i);
        _mm_storeu_si128(four, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(four), rgb), alphas));
    }
    for (; i < colors.size(); ++i) colors[i].a = alpha;
}

ByteColor RB_ColorFromWave(const WaveParams& wave) {
    const float level =
        wave.function == WaveFunction::kNoise
            ? wave.base + R_Noise4D(0, 0, 0, (wave.phase + tess.shaderTime) * wave.frequency) * wave.amplitude
            : RB_EvaluateWave(wave) * overbright.identityLight;
    const uint8_t grey = B_FloatToByte(level * 255);
    return {grey, grey, grey, kOpaque};
}

ByteColor DiffuseColor(const EntityLighting& light, Vec3 normal) {
    const float facing = Dot(normal, light.direction);
    if (facing <= 0) return light.ambientBytes;
    const Vec3 sum = light.ambient + light.directed * facing;
    return ByteColor{B_FloatToByte(sum.x), B_FloatToByte(sum.y), B_FloatToByte(sum.z), kOpaque};
}

/// The vertices of a model are many, and each is lit alike, so they are lit four at a time: with the operations of
/// DiffuseColor in the same order, which gives the same bytes.
class FourDiffuseColors {
public:
    explicit FourDiffuseColors(const EntityLighting& light)
        : direction_{Splat(light.direction)},
          ambient_{Splat(light.ambient)},
          directed_{Splat(light.directed)},
          ambientBytes_(FourOf(light.ambientBytes)) {}

    static constexpr size_t kCount = kColorsPerVector;

    /// Colours four vertices from their normals.
    void Light(const Vec4* normals, ByteColor* colors) const {
        __m128 x = _mm_loadu_ps(&normals[0].x), y = _mm_loadu_ps(&normals[1].x);
        __m128 z = _mm_loadu_ps(&normals[2].x), w = _mm_loadu_ps(&normals[3].x);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        const __m128 facing = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, direction_.x), _mm_mul_ps(y, direction_.y)),
                                         _mm_mul_ps(z, direction_.z));
        const __m128i lit = _mm_or_si128(
            _mm_or_si128(Channel(ambient_.x, directed_.x, facing, kRedShift),
                         Channel(ambient_.y, directed_.y, facing, kGreenShift)),
            _mm_or_si128(Channel(ambient_.z, directed_.z, facing, kBlueShift), _mm_set1_epi32(kOpaqueAlphaBits)));
        // Not "facing > 0": a facing that is not a number is lit, as in DiffuseColor.
        const __m128i away = _mm_castps_si128(_mm_cmple_ps(facing, _mm_setzero_ps()));
        const __m128i chosen = _mm_or_si128(_mm_and_si128(away, ambientBytes_), _mm_andnot_si128(away, lit));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(colors), chosen);
    }

private:
    static constexpr int32_t kOpaqueAlphaBits = static_cast<int32_t>(uint32_t{kOpaque} << kAlphaShift);

    struct Axes {
        __m128 x, y, z;
    };
    static Axes Splat(Vec3 v) { return {_mm_set1_ps(v.x), _mm_set1_ps(v.y), _mm_set1_ps(v.z)}; }

    /// One channel of the four colours, as B_FloatToByte would give it, in its place in their words.
    static __m128i Channel(__m128 ambient, __m128 directed, __m128 facing, int shift) {
        const __m128 sum = _mm_add_ps(ambient, _mm_mul_ps(directed, facing));
        const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(UINT8_MAX));
        return _mm_slli_epi32(_mm_cvttps_epi32(clamped), shift);
    }

    Axes direction_, ambient_, directed_;
    __m128i ambientBytes_;
};

void RB_ColorFromDiffuseLighting(Colors colors) {
    const EntityLighting& light = backEnd.entity->lighting;
    const FourDiffuseColors four(light);
    size_t i = 0;
    for (; i + FourDiffuseColors::kCount <= colors.size(); i += FourDiffuseColors::kCount) {
        four.Light(&tess.normal[i], &colors[i]);
    }
    for (; i < colors.size(); ++i) colors[i] = DiffuseColor(light, tess.normal[i].Xyz());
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
    switch (source.colorSource) {
        case ColourSource::kIdentity: return Fill(colors, kByteColorWhite);
        case ColourSource::kEntity: return Fill(colors, backEnd.entity->shaderColor);
        case ColourSource::kOneMinusEntity: return Fill(colors, Inverted(backEnd.entity->shaderColor));
        case ColourSource::kExactVertex: return SetVertexColors(colors);
        case ColourSource::kVertex: return SetDimmedVertexColors<false>(colors, light);
        case ColourSource::kOneMinusVertex: return SetDimmedVertexColors<true>(colors, light);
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

/// The alpha that the colour generator has given every vertex, when it gives them all one.
std::optional<uint8_t> AlphaLeftByColors(const PassColor& source) {
    switch (source.colorSource) {
        case ColourSource::kIdentity:
        case ColourSource::kWave: return kOpaque;
        case ColourSource::kEntity: return backEnd.entity->shaderColor.a;
        case ColourSource::kOneMinusEntity: return Inverted(backEnd.entity->shaderColor.a);
        case ColourSource::kConstant: return source.constant.a;
        case ColourSource::kNone:
        case ColourSource::kIdentityLighting: return static_cast<uint8_t>(overbright.identityLightByte);
        // A lit vertex is opaque, and one that faces away takes the ambient bytes.
        case ColourSource::kLightingDiffuse:
            if (backEnd.entity->lighting.ambientBytes.a == kOpaque) return kOpaque;
            return std::nullopt;
        case ColourSource::kFog: return FogColor().a;
        case ColourSource::kExactVertex:
        case ColourSource::kVertex:
        case ColourSource::kOneMinusVertex: return std::nullopt;
    }
    return std::nullopt;
}

/// The alpha that the alpha generator gives every vertex, when it gives them all one.
std::optional<uint8_t> OneAlphaOf(const PassColor& source) {
    switch (source.alphaSource) {
        case AlphaSource::kIdentity: return kOpaque;
        case AlphaSource::kEntity: return backEnd.entity->shaderColor.a;
        case AlphaSource::kOneMinusEntity: return Inverted(backEnd.entity->shaderColor.a);
        case AlphaSource::kWave: return B_FloatToByte(RB_EvaluateWave(source.alphaWave) * 255);
        case AlphaSource::kConstant: return source.constant.a;
        case AlphaSource::kSkip:
        case AlphaSource::kVertex:
        case AlphaSource::kOneMinusVertex:
        case AlphaSource::kLightingSpecular:
        case AlphaSource::kPortal: return std::nullopt;
    }
    return std::nullopt;
}

void GenerateAlphas(const PassColor& source, Colors colors) {
    if (source.alphaSource == AlphaSource::kIdentity && source.colorSource == ColourSource::kVertex &&
        overbright.identityLight == 1)
        return;
    if (const std::optional<uint8_t> alpha = OneAlphaOf(source)) {
        // Most stages take the alpha that their colours have set already, which a second pass would only write again.
        if (alpha != AlphaLeftByColors(source)) FillAlpha(colors, *alpha);
        return;
    }
    const auto& vertex = tess.vertexColors;
    switch (source.alphaSource) {
        case AlphaSource::kVertex: return SetAlphas(colors, [&](size_t i) { return vertex[i].a; });
        case AlphaSource::kOneMinusVertex: return SetAlphas(colors, [&](size_t i) { return Inverted(vertex[i].a); });
        case AlphaSource::kLightingSpecular: return SetAlphas(colors, RB_AlphaFromSpecular);
        case AlphaSource::kPortal: return SetAlphas(colors, PortalAlpha);
        case AlphaSource::kIdentity:
        case AlphaSource::kSkip:
        case AlphaSource::kEntity:
        case AlphaSource::kOneMinusEntity:
        case AlphaSource::kWave:
        case AlphaSource::kConstant: return;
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

/// A shadow map keeps depth alone: a stage drawn into it shows no colour, unless its alpha decides what is kept.
bool ColorsAreUnseen(const ShaderPass& stage) {
    return (backEnd.view.flags & kViewShadowMap) && !(stage.stateBits & GLS_ATEST_BITS);
}

}  // namespace

void RB_ComputeStageColors(const ShaderPass& stage, size_t texture) {
    if (tess.vertexCount == 0 || ColorsAreUnseen(stage)) return;
    const Colors colors = std::span(tess.stageColors[texture]).first(static_cast<size_t>(tess.vertexCount));
    GenerateColors(stage.colors[texture], colors);
    GenerateAlphas(stage.colors[texture], colors);
    if (tess.fogIndex && stage.fogAdjust != FogAdjust::kNone) FadeByFog(stage.fogAdjust, colors);
}

/*
 * Builds, once, the fixed list of material keys that start-up compiles. Small helpers derive keys
 * from one plain base key, and each Add function appends one family of variations: modes,
 * generators, waves, coordinate modifiers, fog adjustments, stage flags and states. The families
 * are mostly walked one at a time instead of being multiplied together, which keeps the list
 * short. The reader of the list stops at the first key that is not canonical or does not build, so
 * each entry here has to pass both tests.
 */
#include <array>

#include "renderer/common/shaders/shader_pass.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/glx/materials/material_state.h"

// The stage languages that start-up compiles, so that common stages never wait for a compile in a frame.

namespace {

// The capacity of the list. KeyList::Add relies on it, so a new entry in an Add function, or a
// further value in a range that one of them walks, needs this number raised with it. With 256
// program slots, 148 keys leave at least 108 for stages first met while drawing.
constexpr int kPrecacheKeys = 148;

constexpr int32_t Number(auto value) { return static_cast<int32_t>(value); }

/// Single texture, white vertex colours, the alpha that the colour source set, and texture coordinates.
constexpr GLxMaterialKey kBaseKey = {.rgbGen = Number(ColourSource::kIdentity),
                                     .alphaGen = Number(AlphaSource::kSkip),
                                     .tcGen = {Number(CoordSource::kTexture), 0}};

constexpr uint32_t kMultitextureFlags = kGLxStageMultitexture | kGLxStageCoords0 | kGLxStageCoords1;
constexpr uint32_t kScrollKinds = 1u << Number(CoordModifierKind::kScroll);
constexpr uint32_t kScaleKinds = 1u << Number(CoordModifierKind::kScale);

/// One modifier of a kind in a bundle.
GLxMaterialKey WithModifier(GLxMaterialKey key, size_t bundle, uint32_t kind) {
    // Replaces the feature word instead of adding to it, while the stage flags are added to. The
    // count, the kind mask and the order must agree: kind 3 gives count 1, mask 8 and sequence 3.
    // Kind 0 gives count 1, mask 1 and sequence 0, so the count and the mask are what tell it from
    // a bundle with no modifier.
    key.features = kGLxFeatureTexmod;
    key.stageFlags |= kGLxStageTexMods;
    key.texmods[bundle] = 1;
    key.types[bundle] = 1u << kind;
    key.sequence[bundle] = kind;
    return key;
}

GLxMaterialKey FogPassKey() {
    GLxMaterialKey key = kBaseKey;
    key.mode = static_cast<uint32_t>(GLxMaterialMode::kFog);
    key.rgbGen = Number(ColourSource::kFog);
    key.alphaGen = Number(AlphaSource::kIdentity);
    key.tcGen = {Number(CoordSource::kFog), 0};
    key.fogPass = 1;
    return key;
}

GLxMaterialKey ModeKey(uint32_t mode, uint32_t features) {
    GLxMaterialKey key = kBaseKey;
    key.mode = mode;
    key.features = features;
    // Every mode here but the single-texture one reads a second bundle, which takes lightmap
    // coordinates.
    if (mode != static_cast<uint32_t>(GLxMaterialMode::kSingle)) {
        key.stageFlags |= kMultitextureFlags;
        key.tcGen[1] = Number(CoordSource::kLightmap);
    }
    if (features & kGLxFeatureDepthFragment) key.stageFlags |= kGLxStageDepthFragment;
    if (features & kGLxFeatureEnvironment) {
        key.stageFlags |= kGLxStageEnvironment;
        key.tcGen[0] = Number(CoordSource::kEnvironment);
    }
    // WithModifier leaves the texture-modifier feature alone in the feature word, so the whole set
    // is written back after it. Without that, a key asked for with environment and modifier would
    // lose its environment bit.
    if (features & kGLxFeatureTexmod) key = WithModifier(key, 0, Number(CoordModifierKind::kScroll));
    key.features = features;
    return key;
}

class KeyList {
public:
    void Add(const GLxMaterialKey& key) { keys_[count_++] = key; }
    std::span<const GLxMaterialKey> Keys() const { return std::span(keys_).first(count_); }

private:
    std::array<GLxMaterialKey, kPrecacheKeys> keys_{};
    size_t count_ = 0;
};

void AddModes(KeyList& list) {
    // Relies on kFog coming after the other modes in value. The fog pass takes no feature sets and
    // is added once, with its own generators.
    for (uint32_t mode = 0; mode < static_cast<uint32_t>(GLxMaterialMode::kFog); ++mode) {
        for (uint32_t features = 0; features < kGLxFeatureSets; ++features) list.Add(ModeKey(mode, features));
    }
    list.Add(FogPassKey());
}

void AddGenerators(KeyList& list) {
    // These loops go by number from 0 to the last value of each enumeration, so the values must
    // stay without gaps. One generator changes at a time and the other two keep their base values.
    for (int32_t value = 0; value <= kGLxLastColourSource; ++value) {
        GLxMaterialKey key = kBaseKey;
        key.rgbGen = value;
        list.Add(key);
    }
    for (int32_t value = 0; value <= kGLxLastAlphaSource; ++value) {
        GLxMaterialKey key = kBaseKey;
        key.alphaGen = value;
        list.Add(key);
    }
    for (int32_t value = 0; value <= kGLxLastCoordSource; ++value) {
        GLxMaterialKey key = kBaseKey;
        key.tcGen[0] = value;
        list.Add(key);
    }
}

void AddWaves(KeyList& list) {
    // The wave function matters to a key only beside a generator that uses it, so the generator is
    // fixed to the wave source and the function varies.
    for (int32_t wave = 0; wave <= kGLxLastWaveFunction; ++wave) {
        GLxMaterialKey key = kBaseKey;
        key.rgbGen = kGLxWaveColourSource;
        key.rgbWave = wave;
        list.Add(key);
    }
    for (int32_t wave = 0; wave <= kGLxLastWaveFunction; ++wave) {
        GLxMaterialKey key = kBaseKey;
        key.alphaGen = kGLxWaveAlphaSource;
        key.alphaWave = wave;
        list.Add(key);
    }
}

void AddModifiers(KeyList& list) {
    for (uint32_t kind = 0; kind < kGLxModifierKinds; ++kind) list.Add(WithModifier(kBaseKey, 0, kind));
    // Stretch is the kind that is paired with a wave function here, so it gets one key for each of
    // them besides its turn in the loop above.
    for (uint32_t wave = 0; wave <= kGLxLastWaveFunction; ++wave) {
        GLxMaterialKey key = WithModifier(kBaseKey, 0, kGLxStretchModifier);
        key.wavefuncs[0] = wave;
        list.Add(key);
    }
    // The same kinds again, now on the second bundle of a two-texture stage, where the modifier
    // words sit at index 1.
    GLxMaterialKey layered = kBaseKey;
    layered.mode = static_cast<uint32_t>(GLxMaterialMode::kMultiModulate);
    layered.stageFlags = kMultitextureFlags;
    layered.tcGen[1] = Number(CoordSource::kLightmap);
    for (uint32_t kind = 0; kind < kGLxModifierKinds; ++kind) list.Add(WithModifier(layered, 1, kind));
    const uint32_t scroll = Number(CoordModifierKind::kScroll);
    const uint32_t scale = Number(CoordModifierKind::kScale);
    // Two modifiers in both orders. The kind mask is the same for the two keys, so the sequence
    // alone tells them apart: the first has scroll in the lowest nibble and scale in the next, the
    // second has them the other way round.
    for (const uint32_t sequence :
         {scale << kGLxModifierNibbleBits | scroll, scroll << kGLxModifierNibbleBits | scale}) {
        GLxMaterialKey key = WithModifier(kBaseKey, 0, scroll);
        key.texmods[0] = 2;
        key.types[0] = kScrollKinds | kScaleKinds;
        key.sequence[0] = sequence;
        list.Add(key);
    }
}

void AddFogAdjustments(KeyList& list) {
    for (int32_t adjust = 0; adjust <= kGLxLastFogAdjust; ++adjust) {
        GLxMaterialKey key = kBaseKey;
        key.fogAdjust = adjust;
        list.Add(key);
    }
}

void AddStageFlags(KeyList& list) {
    constexpr uint32_t kFlags[] = {kGLxStageBlended,  kGLxStageAlphaTested, kGLxStageWritesDepth, kGLxStageLightmap,
                                   kGLxStageAnimated, kGLxStageVideo,       kGLxStageScreenMap,   kGLxStageDlight,
                                   kGLxStageDetail,   kGLxStageShadow,      kGLxStageBeam,        kGLxStagePostProcess};
    for (const uint32_t flag : kFlags) {
        GLxMaterialKey key = kBaseKey;
        key.stageFlags = flag;
        // A lightmap stage takes its coordinates from the lightmap source, so the flag and the
        // generator change together.
        if (flag == kGLxStageLightmap) key.tcGen[0] = Number(CoordSource::kLightmap);
        list.Add(key);
    }
}

/// Each with the stage flags that such a state goes with.
void AddStates(KeyList& list) {
    constexpr uint32_t kStates[] = {
        GLS_SRCBLEND_ZERO | GLS_DSTBLEND_ONE,
        GLS_SRCBLEND_ONE | GLS_DSTBLEND_ZERO,
        GLS_SRCBLEND_DST_COLOR | GLS_DSTBLEND_SRC_COLOR,
        GLS_SRCBLEND_ONE_MINUS_DST_COLOR | GLS_DSTBLEND_ONE_MINUS_SRC_COLOR,
        GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_SRC_ALPHA,
        GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA | GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA,
        GLS_SRCBLEND_DST_ALPHA | GLS_DSTBLEND_DST_ALPHA,
        GLS_SRCBLEND_ONE_MINUS_DST_ALPHA | GLS_DSTBLEND_ONE_MINUS_DST_ALPHA,
        GLS_SRCBLEND_ALPHA_SATURATE | GLS_DSTBLEND_ONE,
        GLS_ATEST_GT_0,
        GLS_ATEST_LT_80,
        GLS_ATEST_GE_80,
        GLS_DEPTHMASK_TRUE,
        GLS_POLYMODE_LINE,
        GLS_DEPTHTEST_DISABLE,
        GLS_DEPTHFUNC_EQUAL,
    };
    for (const uint32_t state : kStates) {
        GLxMaterialKey key = kBaseKey;
        key.state = state;
        // GLS_ATEST_GE_80, for example, gets the alpha-tested flag and no other, while line mode,
        // a disabled depth test and the equal depth function go in with the base flags alone.
        if (state & kBlendBits) key.stageFlags |= kGLxStageBlended;
        if (state & GLS_ATEST_BITS) key.stageFlags |= kGLxStageAlphaTested;
        if (state & GLS_DEPTHMASK_TRUE) key.stageFlags |= kGLxStageWritesDepth;
        list.Add(key);
    }
}

KeyList BuildList() {
    // This is also the order in which the programs take their cache slots, so the plain modes are
    // compiled first. Where two families give an equal key, the second finds the program of the
    // first and takes no slot.
    KeyList list;
    AddModes(list);
    AddGenerators(list);
    AddWaves(list);
    AddModifiers(list);
    AddFogAdjustments(list);
    AddStageFlags(list);
    AddStates(list);
    return list;
}

}  // namespace

std::span<const GLxMaterialKey> GLX_MaterialPrecacheKeys() {
    // Built on the first call and kept until the program ends. The span that is returned points
    // into this object, so it must not become a local or a temporary.
    static const KeyList list = BuildList();
    return list.Keys();
}

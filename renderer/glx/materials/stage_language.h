#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "renderer/glx/hooks.h"

// The stage language: what identifies the GLSL program that draws one stage of a legacy shader. Colours and texture
// coordinates are still computed by the tessellator, so the program passes them through; the language only decides
// which program text a stage gets.

/// The modifiers of one bundle, and the steps in which they are packed into words.
constexpr int kGLxMaxBundleModifiers = 5;
constexpr int kGLxModifierNibbleBits = 4;
/// A set of modifier kinds has one bit for each of these.
constexpr int kGLxModifierKinds = 11;
constexpr uint32_t kGLxModifierKindLimit = 1u << kGLxModifierKinds;

constexpr int kGLxLastColourSource = 11;
constexpr int kGLxLastAlphaSource = 9;
constexpr int kGLxLastCoordSource = 7;
constexpr int kGLxLastWaveFunction = 6;
constexpr int kGLxLastFogAdjust = 3;
/// The generators whose waveform means something.
constexpr int kGLxWaveColourSource = 8;
constexpr int kGLxWaveAlphaSource = 7;
constexpr int kGLxStretchModifier = 5;

/// One stage as the bridge hooks and the dynamic stream hand it over: 21 words.
struct GLxMaterialPlan {
    static constexpr int32_t kFilled = 1;

    int32_t sort = 0;
    uint32_t stageFlags = 0;  ///< GLxStageFlag bits.
    uint32_t state = 0;       ///< PassStateBits.
    int32_t rgbGen = 0;       ///< As ColourSource numbers it.
    int32_t alphaGen = 0;     ///< As AlphaSource numbers it.
    int32_t rgbWave = 0;      ///< WaveFunction.
    int32_t alphaWave = 0;
    std::array<int32_t, 2> tcGen{};       ///< CoordSource of each bundle.
    std::array<int32_t, 2> texmods{};     ///< Modifier count of each bundle, 0..5.
    std::array<uint32_t, 2> types{};      ///< A bit for each CoordModifierKind in the bundle.
    std::array<uint32_t, 2> sequence{};   ///< The kinds in order, first in the lowest nibble.
    std::array<uint32_t, 2> wavefuncs{};  ///< The wave of each stretch, nibble by nibble.
    int32_t fogAdjust = 0;                ///< FogAdjust.
    int32_t combine = 0;                  ///< Of a multitexture stage: 1 modulate, 2 add, 3 replace, 4 decal.
    int32_t fogPass = 0;
    int32_t validity = kFilled;  ///< Negative when no plan could be made.

    bool Valid() const { return validity >= 0; }
};
static_assert(sizeof(GLxMaterialPlan) == 21 * sizeof(int32_t));

enum class GLxMaterialMode : uint32_t { kSingle, kMultiModulate, kMultiAdd, kMultiReplace, kMultiDecal, kFog };
constexpr uint32_t kGLxMaterialModes = 6;

enum GLxMaterialFeature : uint32_t {
    kGLxFeatureTexmod = 0x1,
    kGLxFeatureEnvironment = 0x2,
    kGLxFeatureDepthFragment = 0x4,
};
constexpr uint32_t kGLxFeatureSets = 8;

/// The stage language of a stage: 20 words, equal only when every word is.
struct GLxMaterialKey {
    uint32_t mode = 0;
    uint32_t features = 0;
    uint32_t stageFlags = 0;
    uint32_t state = 0;
    int32_t rgbGen = 0;
    int32_t alphaGen = 0;
    int32_t rgbWave = 0;
    int32_t alphaWave = 0;
    std::array<int32_t, 2> tcGen{};
    std::array<int32_t, 2> texmods{};
    std::array<uint32_t, 2> types{};
    std::array<uint32_t, 2> sequence{};
    std::array<uint32_t, 2> wavefuncs{};
    int32_t fogAdjust = 0;
    int32_t fogPass = 0;

    friend bool operator==(const GLxMaterialKey&, const GLxMaterialKey&) = default;
};
static_assert(sizeof(GLxMaterialKey) == 20 * sizeof(uint32_t));

/// Why a stage has no stage language. A set is named by its lowest bit.
enum GLxMaterialReason : uint32_t {
    kGLxReasonInvalidPlan = 0x1,
    kGLxReasonCombine = 0x2,
    kGLxReasonFeatureSet = 0x4,
    kGLxReasonRgbGen = 0x8,
    kGLxReasonAlphaGen = 0x10,
    kGLxReasonRgbWave = 0x20,
    kGLxReasonAlphaWave = 0x40,
    kGLxReasonTcGen = 0x80,
    kGLxReasonFogAdjust = 0x100,
    kGLxReasonTexmodCount = 0x200,
    kGLxReasonTexmodOpcode = 0x400,
    kGLxReasonMissingOpcode = 0x800,
    kGLxReasonSequence = 0x1000,
    kGLxReasonTexmodWave = 0x2000,
};
const char* GLX_MaterialReasonText(uint32_t reasons);

/// Reason bits, 0 when the stage can be drawn by a program. Sort and validity are not looked at.
uint32_t GLX_ValidateMaterialLanguage(const GLxMaterialPlan& plan);
/// Leaves the key alone and gives false unless the stage validates.
bool GLX_BuildMaterialLanguage(const GLxMaterialPlan& plan, GLxMaterialKey& key);
/// As the two above, for a plan that may be marked invalid or carry negative counts.
bool GLX_MaterialLanguageFromBlock(const GLxMaterialPlan& plan, GLxMaterialKey& key, uint32_t& reasons);
/// The key that its own words rebuild.
bool GLX_MaterialKeyCanonical(const GLxMaterialKey& key);
/// The plan that a key was built from, with the combine that its mode stands for.
GLxMaterialPlan GLX_MaterialPlanOfKey(const GLxMaterialKey& key);

bool GLX_MaterialModeAllows(uint32_t mode, uint32_t features);
const char* GLX_MaterialModeName(uint32_t mode);

constexpr size_t kGLxMaterialNameSize = 64;
constexpr size_t kGLxMaterialDescriptionSize = 192;
/// "multi-add/texmod+depth-fragment"
void GLX_MaterialKeyName(const GLxMaterialKey& key, std::span<char> name);
/// The name followed by every word of the key.
void GLX_MaterialKeyDescription(const GLxMaterialKey& key, std::span<char> description);

/// A stage's plan from the values that the back end hands over.
GLxMaterialPlan GLX_MaterialPlanOfStage(const GLxStageDescription& stage, int sort = 0);

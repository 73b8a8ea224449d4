/*
 * Turns a stage's plan into the key that identifies its program, or says why the stage has none.
 * The plan first yields a mode and feature bits; then its generators, modifier counts and packed
 * nibbles are checked, each failed check adding a reason bit, and a key is filled in when no bit
 * is set. A key can be turned back into a plan and rebuilt, which is how its consistency is
 * tested. The remaining code writes keys and reasons as text and fills a plan from the back end's
 * stage description. No state is kept between calls, so they may come in any order.
 */
#include "renderer/glx/materials/stage_language.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"

namespace {

constexpr uint32_t kNibbleMask = 0xF;
// Combine numbers 1 to 4 double as the mode numbers of the four multitexture modes, so DeriveMode
// and GLX_MaterialPlanOfKey carry the number across without a table. Renumbering one side breaks
// both.
constexpr uint32_t kFirstModifierCombine = 1;
constexpr uint32_t kLastModifierCombine = 4;

// Indexed by mode number, so the order must follow GLxMaterialMode.
constexpr const char* kModeNames[kGLxMaterialModes] = {"single",        "multi-modulate", "multi-add",
                                                       "multi-replace", "multi-decal",    "fog"};

/// The words for one bit of a mask.
struct BitWords {
    uint32_t bit;
    const char* words;
};
// The order here is the order of the words in a key name.
constexpr BitWords kFeatureNames[] = {
    {kGLxFeatureTexmod, "texmod"},
    {kGLxFeatureEnvironment, "environment"},
    {kGLxFeatureDepthFragment, "depth-fragment"},
};

constexpr BitWords kReasonTexts[] = {
    {kGLxReasonInvalidPlan, "invalid material IR"},
    {kGLxReasonCombine, "invalid multitexture combine"},
    {kGLxReasonFeatureSet, "unsupported material feature set"},
    {kGLxReasonRgbGen, "unknown rgbGen"},
    {kGLxReasonAlphaGen, "unknown alphaGen"},
    {kGLxReasonRgbWave, "invalid rgb waveform"},
    {kGLxReasonAlphaWave, "invalid alpha waveform"},
    {kGLxReasonTcGen, "unknown tcGen"},
    {kGLxReasonFogAdjust, "unknown fog adjustment"},
    {kGLxReasonTexmodCount, "unsupported texmod count"},
    {kGLxReasonTexmodOpcode, "unknown texmod opcode"},
    {kGLxReasonMissingOpcode, "missing texmod opcode"},
    {kGLxReasonSequence, "invalid texmod sequence"},
    {kGLxReasonTexmodWave, "invalid texmod waveform"},
};

// Position 0 is the lowest nibble: in 0x25, position 0 gives 5 and position 1 gives 2.
uint32_t Nibble(uint32_t word, int position) { return (word >> (position * kGLxModifierNibbleBits)) & kNibbleMask; }

/// Checked as unsigned, so that a negative value is out of range too.
bool Above(int32_t value, int last) { return static_cast<uint32_t>(value) > static_cast<uint32_t>(last); }

bool NibblesClearFrom(uint32_t word, int first) {
    for (int position = first; position < kGLxMaxBundleModifiers; ++position) {
        if (Nibble(word, position)) return false;
    }
    return true;
}

/// The first `count` nibbles name exactly the kinds in the set.
bool SequenceMatches(int count, uint32_t kinds, uint32_t sequence) {
    // Leftover nibbles in an empty bundle are refused, because the word becomes part of the key.
    if (count == 0) return sequence == 0;
    if (!NibblesClearFrom(sequence, count)) return false;
    // The kinds are gathered as a set: with a count of 2, 0x25 names kinds 5 and 2 and gives 0x24.
    // A repeated kind adds no new bit, so 0x55 matches the set 0x20.
    uint32_t named = 0;
    for (int position = 0; position < count; ++position) {
        const uint32_t kind = Nibble(sequence, position);
        if (kind >= kGLxModifierKinds) return false;
        named |= 1u << kind;
    }
    return named == kinds;
}

/// Only a stretch carries a wave.
bool WavesMatch(int count, uint32_t sequence, uint32_t waves) {
    if (count == 0) return waves == 0;
    if (!NibblesClearFrom(waves, count)) return false;
    for (int position = 0; position < count; ++position) {
        const uint32_t wave = Nibble(waves, position);
        if (wave > kGLxLastWaveFunction) return false;
        // With the sequence 0x25, the waves 0x03 pass because position 0 is a stretch, while 0x30
        // fail because position 1 holds kind 2.
        if (wave && Nibble(sequence, position) != kGLxStretchModifier) return false;
    }
    return true;
}

struct ModeAndFeatures {
    uint32_t mode;
    uint32_t features;
    bool combineValid;
};

ModeAndFeatures DeriveMode(const GLxMaterialPlan& plan) {
    // A fog pass has no features, whatever its flags say; GLX_MaterialModeAllows accepts the fog
    // mode with an empty set alone.
    if (plan.fogPass) return {static_cast<uint32_t>(GLxMaterialMode::kFog), 0, true};
    uint32_t features = 0;
    // Either the flag or a count in one of the bundles is enough, so the two need not agree.
    const bool modified = (plan.stageFlags & kGLxStageTexMods) || plan.texmods[0] > 0 || plan.texmods[1] > 0;
    if (modified) features |= kGLxFeatureTexmod;
    if (plan.stageFlags & kGLxStageEnvironment) features |= kGLxFeatureEnvironment;
    if (plan.stageFlags & kGLxStageDepthFragment) features |= kGLxFeatureDepthFragment;
    // Without the multitexture flag the combine is ignored and the stage is single.
    if (!(plan.stageFlags & kGLxStageMultitexture)) return {0, features, true};
    const auto combine = static_cast<uint32_t>(plan.combine);
    // Modes 0 and 5 exist too, so a combine of 0 or 5 could pass the mode check as single or fog.
    // This separate range test is what refuses them; a negative combine turns into a large
    // unsigned number and fails as well.
    const bool valid = combine >= kFirstModifierCombine && combine <= kLastModifierCombine;
    return {combine, features, valid};
}

uint32_t GeneratorReasons(const GLxMaterialPlan& plan) {
    uint32_t reasons = 0;
    if (Above(plan.rgbGen, kGLxLastColourSource)) reasons |= kGLxReasonRgbGen;
    if (Above(plan.alphaGen, kGLxLastAlphaSource)) reasons |= kGLxReasonAlphaGen;
    // A waveform is allowed just with the generator that reads it. An rgbWave of 3 passes with
    // rgbGen 8, but with rgbGen 2 it would split equal programs into different keys, so it is a
    // reason.
    if (Above(plan.rgbWave, kGLxLastWaveFunction) || (plan.rgbWave && plan.rgbGen != kGLxWaveColourSource)) {
        reasons |= kGLxReasonRgbWave;
    }
    if (Above(plan.alphaWave, kGLxLastWaveFunction) || (plan.alphaWave && plan.alphaGen != kGLxWaveAlphaSource)) {
        reasons |= kGLxReasonAlphaWave;
    }
    if (Above(plan.tcGen[0], kGLxLastCoordSource) || Above(plan.tcGen[1], kGLxLastCoordSource)) {
        reasons |= kGLxReasonTcGen;
    }
    if (Above(plan.fogAdjust, kGLxLastFogAdjust)) reasons |= kGLxReasonFogAdjust;
    return reasons;
}

uint32_t ModifierReasons(const GLxMaterialPlan& plan) {
    uint32_t reasons = 0;
    const bool countsInRange =
        !Above(plan.texmods[0], kGLxMaxBundleModifiers) && !Above(plan.texmods[1], kGLxMaxBundleModifiers);
    if (!countsInRange) reasons |= kGLxReasonTexmodCount;
    const bool kindsKnown = plan.types[0] < kGLxModifierKindLimit && plan.types[1] < kGLxModifierKindLimit;
    if (!kindsKnown) reasons |= kGLxReasonTexmodOpcode;
    // The counts are loop bounds for the nibble helpers below, so a count outside 0 to 5 must end
    // the check here, before it can shift past the word.
    if (!countsInRange) return reasons;
    for (size_t bundle = 0; bundle < 2; ++bundle) {
        const int count = plan.texmods[bundle];
        if (count > 0 && plan.types[bundle] == 0) reasons |= kGLxReasonMissingOpcode;
        // Comparing with a set that has unknown bits would add a second reason for the same cause.
        // A count of 2 with no kinds at all does give both the missing opcode and the sequence
        // reason.
        if (kindsKnown && !SequenceMatches(count, plan.types[bundle], plan.sequence[bundle])) {
            reasons |= kGLxReasonSequence;
        }
        if (!WavesMatch(count, plan.sequence[bundle], plan.wavefuncs[bundle])) reasons |= kGLxReasonTexmodWave;
    }
    return reasons;
}

}  // namespace

const char* GLX_MaterialReasonText(uint32_t reasons) {
    if (!reasons) return "none";
    // Adding 1 to the complement negates the word, which isolates its lowest set bit: 0x280 gives
    // 0x80, so the text is the one for tcGen and not for the modifier count.
    const uint32_t lowest = reasons & (~reasons + 1);
    for (const auto& [bit, text] : kReasonTexts) {
        if (bit == lowest) return text;
    }
    return "unsupported material language";
}

bool GLX_MaterialModeAllows(uint32_t mode, uint32_t features) {
    if (mode == static_cast<uint32_t>(GLxMaterialMode::kFog)) return features == 0;
    return mode < kGLxMaterialModes && features < kGLxFeatureSets;
}

const char* GLX_MaterialModeName(uint32_t mode) { return mode < kGLxMaterialModes ? kModeNames[mode] : "unknown"; }

// Gathers the reasons of all checks instead of stopping at the first, so a caller sees the whole
// set.
uint32_t GLX_ValidateMaterialLanguage(const GLxMaterialPlan& plan) {
    const ModeAndFeatures derived = DeriveMode(plan);
    uint32_t reasons = derived.combineValid ? 0u : uint32_t{kGLxReasonCombine};
    if (!GLX_MaterialModeAllows(derived.mode, derived.features)) reasons |= kGLxReasonFeatureSet;
    // The generator and modifier words of a fog pass are not checked, though
    // GLX_BuildMaterialLanguage still copies them into the key.
    if (plan.fogPass) return reasons;
    return reasons | GeneratorReasons(plan) | ModifierReasons(plan);
}

bool GLX_BuildMaterialLanguage(const GLxMaterialPlan& plan, GLxMaterialKey& key) {
    if (GLX_ValidateMaterialLanguage(plan)) return false;
    const ModeAndFeatures derived = DeriveMode(plan);
    // Sort and validity are left out, so stages that differ in them share a key. The combine
    // survives as the mode.
    key = {.mode = derived.mode,
           .features = derived.features,
           .stageFlags = plan.stageFlags,
           .state = plan.state,
           .rgbGen = plan.rgbGen,
           .alphaGen = plan.alphaGen,
           .rgbWave = plan.rgbWave,
           .alphaWave = plan.alphaWave,
           .tcGen = plan.tcGen,
           .texmods = plan.texmods,
           .types = plan.types,
           .sequence = plan.sequence,
           .wavefuncs = plan.wavefuncs,
           .fogAdjust = plan.fogAdjust,
           .fogPass = plan.fogPass};
    return true;
}

bool GLX_MaterialLanguageFromBlock(const GLxMaterialPlan& plan, GLxMaterialKey& key, uint32_t& reasons) {
    // Negative counts are treated as damage to the whole plan: the single invalid-plan bit is
    // reported and the other checks are skipped.
    const bool damaged = !plan.Valid() || plan.texmods[0] < 0 || plan.texmods[1] < 0;
    reasons = damaged ? kGLxReasonInvalidPlan : GLX_ValidateMaterialLanguage(plan);
    return reasons == 0 && GLX_BuildMaterialLanguage(plan, key);
}

GLxMaterialPlan GLX_MaterialPlanOfKey(const GLxMaterialKey& key) {
    // Single and fog keys give a combine of 0. DeriveMode ignores the combine for both, so the
    // plan still leads back to the same mode.
    const bool combined = key.mode >= kFirstModifierCombine && key.mode <= kLastModifierCombine;
    return {.stageFlags = key.stageFlags,
            .state = key.state,
            .rgbGen = key.rgbGen,
            .alphaGen = key.alphaGen,
            .rgbWave = key.rgbWave,
            .alphaWave = key.alphaWave,
            .tcGen = key.tcGen,
            .texmods = key.texmods,
            .types = key.types,
            .sequence = key.sequence,
            .wavefuncs = key.wavefuncs,
            .fogAdjust = key.fogAdjust,
            .combine = combined ? static_cast<int32_t>(key.mode) : 0,
            .fogPass = key.fogPass};
}

// Rebuilding derives mode and features afresh, so a key whose features disagree with its flags or
// counts comes out different and is refused, as is one that no longer validates.
bool GLX_MaterialKeyCanonical(const GLxMaterialKey& key) {
    GLxMaterialKey rebuilt;
    return GLX_BuildMaterialLanguage(GLX_MaterialPlanOfKey(key), rebuilt) && rebuilt == key;
}

void GLX_MaterialKeyName(const GLxMaterialKey& key, std::span<char> name) {
    B_Format(name, "%s/", GLX_MaterialModeName(key.mode));
    if (key.features == 0) {
        B_AppendFormat(name, "base");
        return;
    }
    bool named = false;
    for (const auto& [bit, word] : kFeatureNames) {
        if (!(key.features & bit)) continue;
        if (named) B_AppendFormat(name, "+");
        B_AppendFormat(name, "%s", word);
        named = true;
    }
    // Reached when the set holds bits but none that the table names, such as 0x8 alone.
    if (!named) B_AppendFormat(name, "unknown");
}

void GLX_MaterialKeyDescription(const GLxMaterialKey& key, std::span<char> description) {
    char name[kGLxMaterialNameSize];
    GLX_MaterialKeyName(key, name);
    // A longer buffer is cut to the fixed description size, so the text has the same limit
    // wherever it is written.
    B_Format(description.first(std::min(description.size(), kGLxMaterialDescriptionSize)),
             "%s flags%x state%x rgb%i:%i alpha%i:%i tc%i/%i tm%i:%x:%x/%i:%x:%x twf%x/%x fogadj%i fog%i", name,
             key.stageFlags, key.state, key.rgbGen, key.rgbWave, key.alphaGen, key.alphaWave, key.tcGen[0],
             key.tcGen[1], key.texmods[0], key.types[0], key.sequence[0], key.texmods[1], key.types[1], key.sequence[1],
             key.wavefuncs[0], key.wavefuncs[1], key.fogAdjust, key.fogPass ? 1 : 0);
}

// Validity keeps its default, so the result counts as filled. Values are copied unchecked; judging
// them is left to validation.
GLxMaterialPlan GLX_MaterialPlanOfStage(const GLxStageDescription& stage, int sort) {
    const auto number = [](auto value) { return static_cast<int32_t>(value); };
    return {.sort = sort,
            .stageFlags = stage.flags,
            .state = stage.stateBits,
            .rgbGen = number(stage.colorSource),
            .alphaGen = number(stage.alphaSource),
            .rgbWave = number(stage.colorWave),
            .alphaWave = number(stage.alphaWave),
            .tcGen = {number(stage.coordSources[0]), number(stage.coordSources[1])},
            .texmods = stage.modifierCounts,
            .types = stage.modifierKindBits,
            .sequence = stage.modifierKindNibbles,
            .wavefuncs = stage.stretchWaveNibbles,
            .fogAdjust = number(stage.fogAdjust),
            .combine = stage.environment,
            .fogPass = stage.fogPass ? 1 : 0};
}

/*
 * Turns what is known about a voice into the shapes of its two filters, direct and reverb send.
 * OpenALVoice::Decide first asks for the path levels, which depend on occlusion, distance and
 * surroundings but not on the class. It then has the sound classified and passes both results to
 * OpenAL_ShapeTone, which applies the class limits, then water, then heavy occlusion. Nothing here
 * keeps state or calls the runtime, so equal inputs give equal tones.
 */
#include "engine/sound/openal/voices/tone.h"

#include <algorithm>

namespace {

/// What full occlusion takes from each level, and adds to the reverb.
constexpr float kOccludedDirectLoss = 0.72f, kOccludedDirectHFLoss = 0.92f, kOccludedSendHFLoss = 0.42f,
                kOccludedWetGain = 0.35f;
constexpr float kMinHF = 0.08f;
/// A sound at the listener has this share of the reverb that one at the given distance has.
constexpr float kNearWetShare = 0.55f;
constexpr float kFullWetDistance = 512;

/// From this occlusion on, the low frequencies fade too.
constexpr float kHeavyOcclusion = 0.68f;
constexpr float kHeavyDirectLFLoss = 0.26f, kHeavySendLFLoss = 0.12f;

constexpr float kUnderwaterDirectLF = 0.7f;
constexpr float kUnderwaterDamping = 0.82f;

// The gain limits bound the direct path alone, while inWorld decides for both paths whether water
// and heavy occlusion apply.
struct ClassLimits {
    float maxLF = 1;
    float minHF = 0;
    float maxHF = 1;
    bool inWorld = true;  ///< Water and walls thin it out.
};

constexpr ClassLimits LimitsOf(SoundClass soundClass) {
    switch (soundClass) {
        case SoundClass::kWeapon: return {.maxLF = 0.98f, .minHF = 0.97f};
        case SoundClass::kVoice: return {.maxLF = 0.92f, .maxHF = 0.96f};
        case SoundClass::kItem: return {.maxLF = 0.94f};
        case SoundClass::kBody: return {.maxHF = 0.94f};
        case SoundClass::kSelf: return {.maxLF = 0.92f, .minHF = 1};
        case SoundClass::kLocal: return {.maxLF = 0.92f, .minHF = 1, .inWorld = false};
        case SoundClass::kAnnouncer: return {.maxLF = 0.9f, .minHF = 1, .inWorld = false};
        // Neutral, world, underwater, stereo and multichannel sounds end up here. Submersion is
        // read from the environment, not from the class.
        default: return {};
    }
}

struct ClassOfFolder {
    std::string_view folder;
    SoundClass soundClass;
};
constexpr ClassOfFolder kFolderClasses[] = {
    {"sound/weapons/", SoundClass::kWeapon}, {"sound/items/", SoundClass::kItem}, {"sound/player/", SoundClass::kBody}};

/// The simplest filter that has these gains.
FilterShape OpenAL_MakeFilterShape(FilterShape band, bool forceBand) {
    const bool cutsLows = band.gainLF < kTransparentGain;
    const bool cutsHighs = band.gainHF < kTransparentGain;
    if (forceBand || (cutsLows && cutsHighs)) return band;
    if (cutsLows) return {FilterKind::kHighPass, band.gain, band.gainLF, 1};
    // A loss of gain alone also needs a filter to carry it, so it becomes a low-pass with its
    // highs left at band.gainHF.
    if (cutsHighs || band.gain < kTransparentGain) return {FilterKind::kLowPass, band.gain, 1, band.gainHF};
    return {};
}

void LimitTo(float& gain, float limit) { gain = std::min(gain, limit); }

}  // namespace

// The first match wins: a listener's own weapon sound is kWeapon, not kSelf. OpenALVoice::ClassOf
// keeps the result until one of the three flags changes, so any new input that can vary during
// play must be noted there too.
SoundClass OpenAL_ClassifyVoice(const OpenALSample& sample, int channel, bool isListener, bool positional,
                                bool underwater) {
    if (sample.layout.channels > 1)
        return sample.layout.channels == 2 ? SoundClass::kStereo : SoundClass::kMultichannel;
    switch (channel) {
        case kChannelWeapon: return SoundClass::kWeapon;
        case kChannelVoice: return SoundClass::kVoice;
        case kChannelItem: return SoundClass::kItem;
        case kChannelBody: return SoundClass::kBody;
        case kChannelAnnouncer: return SoundClass::kAnnouncer;
    }
    if (IsNonSpatialChannel(channel) || sample.name.starts_with("sound/feedback/")) return SoundClass::kLocal;
    if (isListener) return SoundClass::kSelf;
    for (const auto& [folder, soundClass] : kFolderClasses) {
        if (sample.name.starts_with(folder)) return soundClass;
    }
    if (!positional) return SoundClass::kNeutral;
    return underwater ? SoundClass::kUnderwater : SoundClass::kWorld;
}

PathLevels OpenAL_PathLevels(const EnvironmentState& environment, float occlusion, float distance, float wetScale) {
    // The share grows evenly with distance: 0.55 at 0, 0.775 at 256, and 1 from 512 on.
    const float wetShare = Lerp(kNearWetShare, 1, B_ClampFloat(0, 1, distance / kFullWetDistance));
    return {
        .directGain = 1 - kOccludedDirectLoss * occlusion,
        .directHF = std::max((1 - kOccludedDirectHFLoss * occlusion) * environment.directHF, kMinHF),
        .wetGain = std::min(wetShare * environment.sendGain + kOccludedWetGain * occlusion, 1.0f) * wetScale,
        .sendHF = std::max((1 - kOccludedSendHFLoss * occlusion) * environment.wetHF, kMinHF),
        .occlusion = occlusion,
    };
}

VoiceTone OpenAL_ShapeTone(SoundClass soundClass, bool positional, const PathLevels& levels,
                           const EnvironmentState& environment) {
    // TellFilters picks the effect slot by the same threshold. The two must agree, as an empty
    // shape on an open slot would be a send at full strength.
    const bool sends = levels.wetGain > kMinWetGain;
    const float wetGain = std::min(levels.wetGain, 1.0f);
    if (!positional && (soundClass == SoundClass::kStereo || soundClass == SoundClass::kMultichannel)) {
        return {soundClass, {}, sends ? FilterShape{FilterKind::kLowPass, wetGain, 1, levels.sendHF} : FilterShape{}};
    }

    const ClassLimits limits = LimitsOf(soundClass);
    // The gain stays 1 because directGain already goes into the source's own gain. A weapon behind
    // a full wall keeps its highs at 0.97.
    FilterShape direct = {FilterKind::kBandPass, 1, std::min(environment.directLF, limits.maxLF),
                          B_ClampFloat(limits.minHF, limits.maxHF, levels.directHF)};
    FilterShape send = {FilterKind::kBandPass, wetGain, environment.wetLF, levels.sendHF};

    const bool submerged = limits.inWorld && environment.underwater;
    if (submerged) {
        LimitTo(direct.gainLF, kUnderwaterDirectLF);
        // These caps follow the class clamp and may undercut its minimum: with an environment
        // directHF of 0.5, a weapon drops from 0.97 to 0.41.
        LimitTo(direct.gainHF, kUnderwaterDamping * environment.directHF);
        LimitTo(send.gainLF, kUnderwaterDamping);
        LimitTo(send.gainHF, kUnderwaterDamping * environment.wetHF);
    }
    const bool walledOff = limits.inWorld && levels.occlusion >= kHeavyOcclusion;
    if (walledOff) {
        // Depth runs from 0 at the threshold to 1 at full occlusion. At 0.84 it is 0.5, which caps
        // the direct lows at 0.87 and the send's at 0.94.
        const float depth = (levels.occlusion - kHeavyOcclusion) / (1 - kHeavyOcclusion);
        LimitTo(direct.gainLF, 1 - kHeavyDirectLFLoss * depth);
        LimitTo(send.gainLF, 1 - kHeavySendLFLoss * depth);
    }
    const bool forceBand = submerged || walledOff;
    return {soundClass, OpenAL_MakeFilterShape(direct, forceBand),
            sends ? OpenAL_MakeFilterShape(send, forceBand) : FilterShape{}};
}

/*
 * Drives the effects extension of OpenAL: filters that damp the sound, and one reverb in one
 * effect slot that follows a blend of two environment presets. Probing has to come first, with a
 * context current, as it binds the functions and tries which filter types the runtime accepts.
 * Each filter is paired with a record of what it was told, and only differences from that record
 * are sent. After a refusal the record is emptied, so that the next call sends everything again.
 * The reverb likewise remembers the blend it was last given.
 */
#include "engine/sound/openal/device/effects.h"

#include <algorithm>
#include <utility>

#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/told.h"

namespace {

/// A smaller step of a transition is not worth setting up the reverb again.
constexpr float kReverbBlendStep = 0.015f;
// Takes the place of the standard name where the plain reverb lacks the property;
// applyEnvironmentReverb() skips such rows unless the EAX reverb is in use.
constexpr ALenum kOnlyInEaxReverb = 0;

// The columns follow the order of kEnvironmentPresetNames. A preset added there without a column
// here would get 0 for every property, without a compile error.
struct ReverbProperty {
    ALenum eaxName;
    ALenum standardName;
    float byPreset[kEnvironmentPresetNames.size()];
};

// clang-format off
constexpr ReverbProperty kReverbProperties[] = {
    //                                                                    small   room    stone   hallway hall    outdoor water
    {AL_EAXREVERB_DENSITY,               AL_REVERB_DENSITY,               {0.7f,   0.8f,   1,      1,      1,      0.25f,  1}},
    {AL_EAXREVERB_DIFFUSION,             AL_REVERB_DIFFUSION,             {0.6f,   0.7f,   0.85f,  0.78f,  0.92f,  0.3f,   1}},
    {AL_EAXREVERB_GAIN,                  AL_REVERB_GAIN,                  {0.28f,  0.32f,  0.36f,  0.33f,  0.35f,  0.18f,  0.2f}},
    {AL_EAXREVERB_GAINHF,                AL_REVERB_GAINHF,                {0.89f,  0.7f,   0.5f,   0.59f,  0.66f,  0.99f,  0.01f}},
    {AL_EAXREVERB_GAINLF,                kOnlyInEaxReverb,                {1,      1,      1,      1,      1,      0.9f,   1}},
    {AL_EAXREVERB_DECAY_TIME,            AL_REVERB_DECAY_TIME,            {0.9f,   1.4f,   2.2f,   1.8f,   3.1f,   1.6f,   1.5f}},
    {AL_EAXREVERB_DECAY_HFRATIO,         AL_REVERB_DECAY_HFRATIO,         {0.78f,  0.83f,  0.72f,  0.69f,  0.78f,  0.85f,  0.1f}},
    {AL_EAXREVERB_DECAY_LFRATIO,         kOnlyInEaxReverb,                {1,      1,      1.05f,  0.95f,  0.9f,   0.75f,  1.1f}},
    {AL_EAXREVERB_REFLECTIONS_GAIN,      AL_REVERB_REFLECTIONS_GAIN,      {0.2f,   0.25f,  0.45f,  0.42f,  0.5f,   0.05f,  0.59f}},
    {AL_EAXREVERB_REFLECTIONS_DELAY,     AL_REVERB_REFLECTIONS_DELAY,     {0.002f, 0.003f, 0.012f, 0.008f, 0.02f,  0.007f, 0.007f}},
    {AL_EAXREVERB_LATE_REVERB_GAIN,      AL_REVERB_LATE_REVERB_GAIN,      {1.1f,   1.2f,   1.45f,  1.35f,  1.55f,  0.28f,  1.18f}},
    {AL_EAXREVERB_LATE_REVERB_DELAY,     AL_REVERB_LATE_REVERB_DELAY,     {0.011f, 0.016f, 0.028f, 0.019f, 0.036f, 0.011f, 0.011f}},
    {AL_EAXREVERB_ECHO_TIME,             kOnlyInEaxReverb,                {0.25f,  0.25f,  0.25f,  0.25f,  0.25f,  0.25f,  0.25f}},
    {AL_EAXREVERB_ECHO_DEPTH,            kOnlyInEaxReverb,                {0,      0,      0.05f,  0.1f,   0.08f,  0.3f,   0}},
    {AL_EAXREVERB_MODULATION_TIME,       kOnlyInEaxReverb,                {0.25f,  0.25f,  0.25f,  0.25f,  0.25f,  0.25f,  1.18f}},
    {AL_EAXREVERB_MODULATION_DEPTH,      kOnlyInEaxReverb,                {0,      0,      0,      0,      0,      0,      0.35f}},
    {AL_EAXREVERB_AIR_ABSORPTION_GAINHF, AL_REVERB_AIR_ABSORPTION_GAINHF, {0.994f, 0.994f, 0.993f, 0.994f, 0.993f, 0.999f, 0.994f}},
    {AL_EAXREVERB_HFREFERENCE,           kOnlyInEaxReverb,                {5000,   5000,   5000,   5000,   5000,   5000,   5000}},
    {AL_EAXREVERB_LFREFERENCE,           kOnlyInEaxReverb,                {250,    250,    250,    250,    250,    250,    250}},
    {AL_EAXREVERB_ROOM_ROLLOFF_FACTOR,   AL_REVERB_ROOM_ROLLOFF_FACTOR,   {0,      0,      0,      0,      0,      0,      0}},
};
// clang-format on

/// A gain of a filter type, and where it is noted.
struct FilterGain {
    ALenum name;
    // Pointers to members let one loop compare and send the gains of every filter kind.
    float FilterShape::*wanted;
    std::optional<float> FilterSettings::*told;
};
constexpr FilterGain kLowPassGains[] = {{AL_LOWPASS_GAIN, &FilterShape::gain, &FilterSettings::gain},
                                        {AL_LOWPASS_GAINHF, &FilterShape::gainHF, &FilterSettings::gainHF}};
constexpr FilterGain kHighPassGains[] = {{AL_HIGHPASS_GAIN, &FilterShape::gain, &FilterSettings::gain},
                                         {AL_HIGHPASS_GAINLF, &FilterShape::gainLF, &FilterSettings::gainLF}};
constexpr FilterGain kBandPassGains[] = {{AL_BANDPASS_GAIN, &FilterShape::gain, &FilterSettings::gain},
                                         {AL_BANDPASS_GAINLF, &FilterShape::gainLF, &FilterSettings::gainLF},
                                         {AL_BANDPASS_GAINHF, &FilterShape::gainHF, &FilterSettings::gainHF}};

// The result is empty for kNone, so that a loop over it does nothing.
std::span<const FilterGain> GainsOfKind(FilterKind kind) {
    switch (kind) {
        case FilterKind::kLowPass: return kLowPassGains;
        case FilterKind::kHighPass: return kHighPassGains;
        case FilterKind::kBandPass: return kBandPassGains;
        case FilterKind::kNone: break;
    }
    return {};
}

}  // namespace

const char* FilterShape::KindName() const {
    // The order must match the values of FilterKind, which TellFilter() also passes on as the
    // OpenAL filter type.
    constexpr const char* kNames[] = {"none", "lowpass", "highpass", "bandpass"};
    return kNames[static_cast<int>(kind)];
}

// Tells whether the shape would change the sound noticeably. Only gains that the kind uses count:
// a gainLF of 0.2 makes a high-pass active, but is ignored on a low-pass.
bool OpenAL_FilterShapeActive(const FilterShape& shape) {
    const bool cutsLows = shape.kind == FilterKind::kHighPass || shape.kind == FilterKind::kBandPass;
    const bool cutsHighs = shape.kind == FilterKind::kLowPass || shape.kind == FilterKind::kBandPass;
    return shape.kind != FilterKind::kNone &&
           (shape.gain < kTransparentGain || (cutsLows && shape.gainLF < kTransparentGain) ||
            (cutsHighs && shape.gainHF < kTransparentGain));
}

// Has to run after the context was made current, because the functions are looked up through it.
// Filters and reverb are probed apart from each other, so a runtime that lacks the effect
// functions can still filter.
void OpenALEffects::probeEfx(ALCdevice* device) {
    available = al_.alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    if (!available) return;

// Binds the member that has the same name as the OpenAL function, and yields null if it is
// missing. In the chains below, the first missing function ends the lookup, and those after it are
// not bound.
#define ZARN_BIND(name) (name = reinterpret_cast<decltype(name)>(al_.alGetProcAddress(#name)))
    if (ZARN_BIND(alGenFilters) && ZARN_BIND(alDeleteFilters) && ZARN_BIND(alFilteri) && ZARN_BIND(alFilterf))
        ProbeFilters();
    const bool hasEffects = ZARN_BIND(alGenEffects) && ZARN_BIND(alDeleteEffects) && ZARN_BIND(alEffecti) &&
                            ZARN_BIND(alEffectf) && ZARN_BIND(alGenAuxiliaryEffectSlots) &&
                            ZARN_BIND(alDeleteAuxiliaryEffectSlots) && ZARN_BIND(alAuxiliaryEffectSloti);
#undef ZARN_BIND
    if (!hasEffects) return;
    // If the number cannot be read it counts as 0, and no reverb is made, since no source could
    // send to it.
    auxiliarySends = al_.queryDeviceInt(device, ALC_MAX_AUXILIARY_SENDS).value_or(0);
    // CreateReverb() may fail halfway; Release() then deletes what it had made.
    if (auxiliarySends > 0 && alCvars.reverb->integer && !CreateReverb()) Release();
}

// Offering each type to a scratch filter shows what the runtime accepts. If no filter can be made,
// the flags stay as they were.
void OpenALEffects::ProbeFilters() {
    const ALuint filter = al_.Generate(alGenFilters);
    if (!filter) return;
    const auto accepts = [&](ALint kind) { return al_.Try([&] { alFilteri(filter, AL_FILTER_TYPE, kind); }); };
    lowPass = accepts(AL_FILTER_LOWPASS);
    highPass = accepts(AL_FILTER_HIGHPASS);
    bandPass = accepts(AL_FILTER_BANDPASS);
    DeleteFilter(filter);
}

bool OpenALEffects::CreateReverb() {
    effect_ = al_.Generate(alGenEffects);
    if (!effect_) return false;
    const auto becomes = [&](ALint type) { return al_.Try([&] { alEffecti(effect_, AL_EFFECT_TYPE, type); }); };
    // The EAX reverb has more properties, so it is tried first. The answer also decides which
    // column of names applyEnvironmentReverb() uses.
    eaxReverb_ = becomes(AL_EFFECT_EAXREVERB);
    if (!eaxReverb_ && !becomes(AL_EFFECT_REVERB)) return false;

    slot_ = al_.Generate(alGenAuxiliaryEffectSlots);
    // A slot that cannot take the effect counts as failure, as the reverb would not be heard.
    return slot_ && al_.Try([&] { alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_)); });
}

// Can be called with half a reverb, with none, or twice: a name of 0 is skipped, which also avoids
// functions that were not bound. The slot goes before the effect that it was given.
void OpenALEffects::Release() {
    if (slot_) {
        alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        alDeleteAuxiliaryEffectSlots(1, &slot_);
    }
    if (effect_) alDeleteEffects(1, &effect_);
    slot_ = effect_ = 0;
}

// Returns 0 if no low-pass filter could be made. On success only the kind is recorded; the gains
// stay empty, so the first configuration sends them.
ALuint OpenALEffects::CreateFilter(FilterSettings& told) const {
    told = {};
    const ALuint filter = FiltersUsable() ? al_.Generate(alGenFilters) : 0;
    if (!filter) return 0;
    if (al_.Try([&] { alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS); })) {
        told.kind = FilterKind::kLowPass;
        return filter;
    }
    DeleteFilter(filter);
    return 0;
}

// Makes all the filters under a single error check, which spares a check for each one. Both spans
// must have the same length, as an index into one is used for the other.
void OpenALEffects::CreateFilters(std::span<ALuint> names, std::span<FilterSettings> told) const {
    std::ranges::fill(told, FilterSettings{});
    // If generating fails, the names are still 0 and DeleteFilters() passes over them, instead of
    // deleting whatever numbers the caller had there.
    std::ranges::fill(names, 0);
    if (!FiltersUsable()) return;
    const auto made = [&] {
        alGenFilters(static_cast<ALsizei>(names.size()), names.data());
        for (const ALuint filter : names) alFilteri(filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    };
    if (al_.Try(made)) {
        std::ranges::fill(told, FilterSettings{.kind = FilterKind::kLowPass});
        return;
    }
    // Which of them failed is not known: each is made again under a check of its own.
    DeleteFilters(names);
    for (size_t i = 0; i < names.size(); ++i) names[i] = CreateFilter(told[i]);
}

// The parameter is a copy, so the caller's own variable keeps the old name and has to be cleared
// there if it lives on.
void OpenALEffects::DeleteFilter(ALuint filter) const { DeleteFilters(std::span(&filter, 1)); }

// Moves the names that are not 0 to the front and deletes them in one call: 5, 0, 7 becomes 5, 7
// with a count of 2. This rearranges the caller's span, whose contents must not be used
// afterwards.
void OpenALEffects::DeleteFilters(std::span<ALuint> names) const {
    // 0 stands for no filter.
    const std::span named = names.first(names.size() - std::ranges::remove(names, ALuint{0}).size());
    // With nothing to delete the function is not called, as it may be null where the extension is
    // missing.
    if (!named.empty()) alDeleteFilters(static_cast<ALsizei>(named.size()), named.data());
}

// Only the first call of a round drops older errors. Dropping them again later would hide a
// refusal from a filter told earlier in the same round.
void FilterCheck::BeforeTelling() {
    if (!std::exchange(open_, true)) al_.alGetError();
}

// If nothing was told there is nothing to ask the runtime, and the answer is true. Otherwise this
// reads the error and ends the round, so that the next BeforeTelling() starts a new one.
bool FilterCheck::Passed() { return !std::exchange(open_, false) || al_.alGetError() == AL_NO_ERROR; }

// Checks one filter by itself. The errors can be read only after TellFilter() has sent everything,
// so a refusal takes back the result that it returned.
ConfiguredFilter OpenALEffects::configureFilter(ALuint filter, FilterShape shape, FilterSettings& told) const {
    FilterCheck check(al_);
    const ConfiguredFilter configured = TellFilter(filter, shape, told, check);
    if (check.Passed()) return configured;
    // What a filter that refused a value holds is not known.
    told = {};
    return {};
}

ConfiguredFilter OpenALEffects::TellFilter(ALuint filter, FilterShape shape, FilterSettings& told,
                                           FilterCheck& check) const {
    if ((shape.kind == FilterKind::kBandPass && !bandPass) || (shape.kind == FilterKind::kHighPass && !highPass)) {
        // A low-pass stands in for a kind that the runtime lacks, and the cut of the lows is lost:
        // a band-pass with gain 0.8, gainLF 0.3 and gainHF 0.5 becomes a low-pass with 0.8 and
        // 0.5.
        shape = {FilterKind::kLowPass, shape.gain, 1, shape.gainHF};
    }
    // Comes after the substitution, because a shape that cut only the lows may have nothing left
    // to do. The empty result means that no filter is to be used; the filter and its record stay
    // untouched.
    if (!filter || !OpenAL_FilterShapeActive(shape) || (shape.kind == FilterKind::kLowPass && !lowPass)) return {};

    // Another type starts from gains of its own.
    const bool retyped = OpenAL_Differs(told.kind, shape.kind);
    // Emptying the record makes every gain of the new type count as different, so that all of them
    // are sent.
    if (retyped) told = {};
    const std::span<const FilterGain> gains = GainsOfKind(shape.kind);
    const auto differs = [&](const FilterGain& gain) { return OpenAL_Differs(told.*gain.told, shape.*gain.wanted); };
    // A filter that is told nothing cannot refuse anything.
    if (!retyped && std::ranges::none_of(gains, differs)) return {filter, false};

    // Placed after the early returns, so that a filter with no news costs no call to the runtime
    // at all.
    check.BeforeTelling();
    // The type has to be set before the gains, because the names of the gains are valid only for
    // their own type.
    if (OpenAL_Changes(told.kind, shape.kind)) alFilteri(filter, AL_FILTER_TYPE, static_cast<ALint>(shape.kind));
    for (const FilterGain& gain : gains) {
        if (OpenAL_Changes(told.*gain.told, shape.*gain.wanted)) alFilterf(filter, gain.name, shape.*gain.wanted);
    }
    // A source works with a copy of the filter's values, so the true tells the caller that the
    // filter must be attached again to be heard.
    return {filter, true};
}

void OpenALEffects::applyEnvironmentReverb(const PresetBlend& presets) {
    if (!slot_) return;
    // The comparison is with the blend last sent, not the one last asked for, so small steps add
    // up: after 0.50 a call with 0.51 is skipped, but 0.52 is sent.
    if (applied_ && applied_->from == presets.from && applied_->to == presets.to &&
        B_AbsFloat(applied_->blend - presets.blend) < kReverbBlendStep) {
        return;
    }
    applied_ = presets;

    // A runtime that refuses a value keeps the one before; the reverb goes on either way.
    al_.Try([&] {
        for (const ReverbProperty& property : kReverbProperties) {
            const ALenum name = eaxReverb_ ? property.eaxName : property.standardName;
            if (name != kOnlyInEaxReverb) {
                // Each property is blended on its own: a quarter of the way from hall to water,
                // the decay time is 3.1 + (1.5 - 3.1) * 0.25 = 2.7 seconds.
                alEffectf(effect_, name,
                          Lerp(property.byPreset[presets.from], property.byPreset[presets.to], presets.blend));
            }
        }
        // A whole-number property with its own setter, so it cannot stand in the table of floats.
        alEffecti(effect_, eaxReverb_ ? AL_EAXREVERB_DECAY_HFLIMIT : AL_REVERB_DECAY_HFLIMIT, AL_TRUE);
        // A slot works with a copy of its effect.
        alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
    });
}

// Describes the blend last sent to the runtime, which may lag slightly behind the one asked for.
// It is pending while there is a slot but no environment has been applied yet.
std::string OpenALEffects::ReverbState() const {
    if (!slot_) return "disabled";
    if (!applied_) return "pending";
    const std::string to = kEnvironmentPresetNames[applied_->to];
    if (applied_->from == applied_->to || applied_->blend <= 0 || applied_->blend >= 1) return to;
    return kEnvironmentPresetNames[applied_->from] + ("->" + to);
}

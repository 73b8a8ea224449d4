#pragma once

#include "abi/sound/audio_zones.h"
#include "engine/sound/openal/device/library.h"

enum class FilterKind {
    kNone = AL_FILTER_NULL,
    kLowPass = AL_FILTER_LOWPASS,
    kHighPass = AL_FILTER_HIGHPASS,
    kBandPass = AL_FILTER_BANDPASS
};

/// Gains from here up leave a sound as it is.
constexpr float kTransparentGain = 0.985f;

/// How a path of a voice is coloured. The gains are 0..1; one that the kind does not have is 1.
struct FilterShape {
    FilterKind kind = FilterKind::kNone;
    float gain = 1;
    float gainLF = 1;
    float gainHF = 1;

    const char* KindName() const;
};

bool OpenAL_FilterShapeActive(const FilterShape& shape);

/// What a filter object was last told. The gains are those of its kind.
struct FilterSettings {
    std::optional<FilterKind> kind;
    std::optional<float> gain, gainLF, gainHF;
};

/// One error check for filters that are told their shapes one after another. The error is cleared before the first
/// of them is told anything, and read once after the last; it stays until it is read, so one that any of them raised
/// is seen then.
class FilterCheck {
public:
    explicit FilterCheck(const OpenALLibrary& al) : al_(al) {}

    void BeforeTelling();
    /// Also when none of them was told anything.
    bool Passed();

private:
    const OpenALLibrary& al_;
    bool open_ = false;
};

/// A filter that has been given a shape.
struct ConfiguredFilter {
    ALuint name = AL_FILTER_NULL;  ///< None when no filter is to be used.
    bool changed = false;          ///< It was told something, which a source that holds a copy of it has yet to take.
};

/// Between two presets, for the reverb.
struct PresetBlend {
    EnvironmentPreset from = kPresetSmallRoom;
    EnvironmentPreset to = kPresetSmallRoom;
    float blend = 1;  ///< The weight of `to`.
};

/// The filters of EFX, and the one reverb that every voice can send to. All of it is optional.
class OpenALEffects {
public:
    explicit OpenALEffects(const OpenALLibrary& al) : al_(al) {}

    void probeEfx(ALCdevice* device);
    /// While the context is still current.
    void Release();

    bool FiltersUsable() const { return lowPass || highPass || bandPass; }
    /// One that changes nothing; 0 without filters.
    ALuint CreateFilter(FilterSettings& told) const;
    /// As many as there are names, each as CreateFilter makes it, under one error check.
    void CreateFilters(std::span<ALuint> names, std::span<FilterSettings> told) const;
    void DeleteFilter(ALuint filter) const;
    /// Those that are not 0, in one call. The names are left in another order.
    void DeleteFilters(std::span<ALuint> names) const;
    /// Gives the filter that shape or the nearest that the runtime has. Sends only what differs from what the filter
    /// was told.
    ConfiguredFilter configureFilter(ALuint filter, FilterShape shape, FilterSettings& told) const;
    /// The same under a check that it shares with other filters. Until that check has passed, the filter is not known
    /// to hold its shape.
    ConfiguredFilter TellFilter(ALuint filter, FilterShape shape, FilterSettings& told, FilterCheck& check) const;

    /// 0 without reverb.
    ALuint ReverbSlot() const { return slot_; }
    void applyEnvironmentReverb(const PresetBlend& presets);
    const char* ReverbEffectName() const { return !slot_ ? "disabled" : eaxReverb_ ? "eaxreverb" : "reverb"; }
    std::string ReverbState() const;

    bool available = false;
    bool lowPass = false, highPass = false, bandPass = false;
    ALCint auxiliarySends = 0;

private:
    void ProbeFilters();
    bool CreateReverb();

    const OpenALLibrary& al_;
    ALuint effect_ = 0;
    ALuint slot_ = 0;
    bool eaxReverb_ = false;
    std::optional<PresetBlend> applied_;

    LPALGENEFFECTS alGenEffects = nullptr;
    LPALDELETEEFFECTS alDeleteEffects = nullptr;
    LPALEFFECTI alEffecti = nullptr;
    LPALEFFECTF alEffectf = nullptr;
    LPALGENFILTERS alGenFilters = nullptr;
    LPALDELETEFILTERS alDeleteFilters = nullptr;
    LPALFILTERI alFilteri = nullptr;
    LPALFILTERF alFilterf = nullptr;
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
};

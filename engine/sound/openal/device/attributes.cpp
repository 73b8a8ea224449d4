/*
 * Translates sound settings into the values that OpenAL expects. Text settings are matched against
 * tables of spellings, and numbers are clamped. The results that concern the context go through
 * RequestedAttributes, which holds only what the device supports, and end in a zero-terminated
 * attribute list, either for creating a context or for recovering a device.
 */
#include "engine/sound/openal/device/attributes.h"

#include <algorithm>
#include <array>

#include "base/math/scalar.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/sound/cvars.h"
#include "engine/sound/openal/cvars.h"

namespace {

constexpr int kMinRefresh = 20, kMaxRefresh = 1000;
constexpr int kMinMonoSources = 16, kMaxMonoSources = 256;
constexpr int kMaxStereoSources = 64;
// Clamping here keeps the values in bounds whatever the settings hold.
constexpr float kMaxDopplerFactor = 10;
constexpr float kMinSpeedOfSound = 1000, kMaxSpeedOfSound = 20000;

/// The first row of each table is the default.
struct Setting {
    ALint value;
    // Unused places are null. The first spelling must be present, as warnings print it as the name
    // of the default. A seventh spelling needs a larger array.
    std::array<const char*, 6> spellings;
};

constexpr Setting kHrtfRequests[] = {
    {ALC_DONT_CARE_SOFT, {"auto"}},
    {ALC_TRUE, {"on", "1", "true"}},
    {ALC_FALSE, {"off", "0", "false"}},
};

constexpr Setting kOutputModes[] = {
    {ALC_ANY_SOFT, {"auto"}},
    {ALC_STEREO_HRTF_SOFT, {"headphones", "headphone", "hrtf"}},
    {ALC_STEREO_BASIC_SOFT, {"speakers", "speaker", "stereo"}},
    {ALC_QUAD_SOFT, {"quad", "4.0", "surround4.0"}},
    {ALC_SURROUND_5_1_SOFT, {"surround", "5.1", "surround5.1"}},
    {ALC_SURROUND_6_1_SOFT, {"6.1", "surround6.1"}},
    {ALC_SURROUND_7_1_SOFT, {"7.1", "surround7.1"}},
};

constexpr Setting kDistanceModels[] = {
    {AL_INVERSE_DISTANCE_CLAMPED, {"inverse_clamped", "inverse-clamped", "inverseclamped", "inverse_clamp"}},
    {AL_NONE, {"none", "off", "0"}},
    {AL_INVERSE_DISTANCE, {"inverse"}},
    {AL_LINEAR_DISTANCE, {"linear"}},
    {AL_LINEAR_DISTANCE_CLAMPED, {"linear_clamped", "linear-clamped", "linearclamped", "linear_clamp"}},
    {AL_EXPONENT_DISTANCE, {"exponent", "exponential"}},
    {AL_EXPONENT_DISTANCE_CLAMPED,
     {"exponent_clamped", "exponent-clamped", "exponentclamped", "exponent_clamp", "exponential_clamped",
      "exponential-clamped"}},
};

// Returns the first match, ignoring case: "HRTF" in the output mode table gives
// ALC_STEREO_HRTF_SOFT. Empty text quietly gives the default, and unknown text gives it with a
// warning. The table must not be empty, since its first row is read.
ALint ParseSetting(const CvarRecord& cvar, std::span<const Setting> settings) {
    for (const Setting& setting : settings) {
        for (const char* spelling : setting.spellings) {
            if (spelling && B_SameTextNoCase(cvar.text, spelling)) return setting.value;
        }
    }
    if (*cvar.text)
        Com_ConsolePrintf("^3WARNING: unknown %s '%s', using %s\n", cvar.name, cvar.text, settings[0].spellings[0]);
    return settings[0].value;
}

// Accepts an index or a name. No value means that the attribute is left out, so that the runtime
// picks its default HRTF.
std::optional<ALCint> resolveHrtfId(const HrtfList& hrtfs) {
    const char* wanted = sndCvars.hrtfId->text;
    if (B_Trim(wanted).empty()) return std::nullopt;

    if (const std::optional<int> index = OpenAL_ParseIndex(wanted)) {
        // With a count of zero there is no range to check against, so the index is passed on as it
        // is. With a count of 3, index 2 is accepted, and index 3 is refused with the range 0-2 in
        // the warning.
        if (hrtfs.count == 0 || *index < hrtfs.count) return index;
        Com_ConsolePrintf("^3WARNING: s_alHrtfId %d is outside the available HRTF range 0-%d; using default HRTF\n",
                          *index, hrtfs.count - 1);
        return std::nullopt;
    }
    const auto named =
        std::ranges::find_if(hrtfs.names, [&](const std::string& name) { return B_SameTextNoCase(name, wanted); });
    // The position in the list serves as the HRTF id, so the names must stay in the order of the
    // device.
    if (named != hrtfs.names.end()) return static_cast<ALCint>(named - hrtfs.names.begin());
    if (hrtfs.names.empty()) {
        Com_ConsolePrintf("^3WARNING: s_alHrtfId '%s' cannot be resolved because the device did not expose HRTF names "
                          "before context creation; using default HRTF\n",
                          wanted);
    } else {
        Com_ConsolePrintf("^3WARNING: s_alHrtfId '%s' did not match an available HRTF; using default HRTF\n", wanted);
    }
    return std::nullopt;
}

int RequestedRefresh() { return std::clamp(sndCvars.refresh->integer, kMinRefresh, kMaxRefresh); }

// Appends the optional pairs to the fixed ones. An attribute without a value is omitted
// altogether, which leaves the choice to the runtime.
AttributeList Finished(AttributeList list, const RequestedAttributes& extras) {
    const auto add = [&](ALCint attribute, std::optional<ALCint> value) {
        if (value) list.insert(list.end(), {attribute, *value});
    };
    add(ALC_HRTF_SOFT, extras.hrtf);
    add(ALC_HRTF_ID_SOFT, extras.hrtfId);
    add(ALC_OUTPUT_MODE_SOFT, extras.outputMode);
    add(ALC_OUTPUT_LIMITER_SOFT, extras.limiter);
    // The list is read as pairs until a zero, so this has to come last.
    list.push_back(0);
    return list;
}

}  // namespace

RequestedAttributes OpenAL_RequestedAttributes(const OpenALCapabilities& capabilities, bool warnUnsupported) {
    const auto unsupported = [&](const CvarRecord& cvar, const char* extension) {
        // Empty text and "auto" ask for nothing in particular, so their lack of support is not
        // worth a warning.
        if (!warnUnsupported || !*cvar.text || B_SameTextNoCase(cvar.text, "auto")) return;
        Com_ConsolePrintf("^3WARNING: %s '%s' requested, but %s is unavailable on this device\n", cvar.name, cvar.text,
                          extension);
    };
    RequestedAttributes requested;
    if (capabilities.hrtf) {
        requested.hrtf = ParseSetting(*sndCvars.hrtf, kHrtfRequests);
        // An id has no use when HRTF is switched off, so it is not resolved and cannot cause
        // warnings.
        if (requested.hrtf != ALC_FALSE) requested.hrtfId = resolveHrtfId(capabilities.hrtfs);
    } else {
        unsupported(*sndCvars.hrtf, "ALC_SOFT_HRTF");
    }
    if (capabilities.outputMode) {
        // "auto" sends no output mode at all, unlike HRTF, where ALC_DONT_CARE_SOFT is sent as a
        // value.
        if (const ALint mode = ParseSetting(*sndCvars.outputMode, kOutputModes); mode != ALC_ANY_SOFT)
            requested.outputMode = mode;
    } else {
        unsupported(*sndCvars.outputMode, "ALC_SOFT_output_mode");
    }
    if (capabilities.outputLimiter) requested.limiter = sndCvars.outputLimiter->integer ? ALC_TRUE : ALC_FALSE;
    return requested;
}

int OpenAL_RequestedMixRate() { return std::clamp(sndCvars.frequency->integer, kMinMixRate, kMaxMixRate); }

float OpenAL_DopplerFactor() {
    // A factor of 0 turns the effect off in OpenAL. With s_doppler on, a value of 15 would be cut
    // to 10.
    return sndCvars.doppler->integer ? B_ClampFloat(0, kMaxDopplerFactor, alCvars.dopplerFactor->value) : 0;
}

// The lower limit also keeps the speed above zero, as OpenAL requires.
float OpenAL_SpeedOfSound() { return B_ClampFloat(kMinSpeedOfSound, kMaxSpeedOfSound, alCvars.dopplerSpeed->value); }

// The source counts are requests to the runtime, so the number that can really be generated may
// differ.
AttributeList buildContextAttributes(const RequestedAttributes& extras) {
    return Finished({ALC_FREQUENCY, OpenAL_RequestedMixRate(), ALC_REFRESH, RequestedRefresh(), ALC_MONO_SOURCES,
                     std::clamp(sndCvars.monoSources->integer, kMinMonoSources, kMaxMonoSources), ALC_STEREO_SOURCES,
                     std::clamp(sndCvars.stereoSources->integer, 0, kMaxStereoSources)},
                    extras);
}

// Asks for the same rate, refresh and extras as a new context, but leaves out the source counts.
AttributeList buildRecoveryAttributes(const RequestedAttributes& extras) {
    return Finished({ALC_FREQUENCY, OpenAL_RequestedMixRate(), ALC_REFRESH, RequestedRefresh()}, extras);
}

ALint OpenAL_ParseDistanceModel() { return ParseSetting(*sndCvars.distanceModel, kDistanceModels); }

std::optional<int> OpenAL_ParseIndex(std::string_view text) {
    const std::optional<int> index = B_ParseSignedDecimal(B_Trim(text));
    // An empty optional compares as less than 0, so text that is no number and negative numbers
    // both give no value. "3" gives 3, while "-1" gives nothing, and resolveHrtfId then looks it
    // up as a name.
    return index >= 0 ? index : std::nullopt;
}

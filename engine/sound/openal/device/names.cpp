/*
 * Turns OpenAL's numbers into fixed words for messages and reports. The functions differ only in
 * their tables and in the word for a value outside them; one shared search does the rest. The
 * results are string literals, so a caller may keep the pointer and must not free it.
 */
#include "engine/sound/openal/device/names.h"

#include <initializer_list>

namespace {

struct Name {
    ALint value;
    const char* text;
};

// An empty value gives "not-queried" before the table is looked at, so a value that was read as 0
// stays distinct from one that was not read. The first match wins; a value that no entry has gives
// `unknown`.
const char* NameOf(std::optional<ALint> value, std::initializer_list<Name> names, const char* unknown = "unknown") {
    if (!value) return "not-queried";
    for (const Name& name : names) {
        if (name.value == *value) return name.text;
    }
    return unknown;
}

}  // namespace

// The # operator takes the argument as it is written, so ZARN_NAMED(AL_NO_ERROR) becomes { 0,
// "AL_NO_ERROR" }. Passed through another macro first, the constant would already be expanded and
// the text would be its number.
#define ZARN_NAMED(value) \
    { value, #value }

// An error code is a plain number here, so the result is never "not-queried".
const char* OpenAL_AlcErrorName(ALCenum error) {
    return NameOf(error,
                  {ZARN_NAMED(ALC_NO_ERROR), ZARN_NAMED(ALC_INVALID_DEVICE), ZARN_NAMED(ALC_INVALID_CONTEXT),
                   ZARN_NAMED(ALC_INVALID_ENUM), ZARN_NAMED(ALC_INVALID_VALUE), ZARN_NAMED(ALC_OUT_OF_MEMORY)},
                  "ALC_UNKNOWN_ERROR");
}

const char* OpenAL_AlErrorName(ALenum error) {
    return NameOf(error,
                  {ZARN_NAMED(AL_NO_ERROR), ZARN_NAMED(AL_INVALID_NAME), ZARN_NAMED(AL_INVALID_ENUM),
                   ZARN_NAMED(AL_INVALID_VALUE), ZARN_NAMED(AL_INVALID_OPERATION), ZARN_NAMED(AL_OUT_OF_MEMORY)},
                  "AL_UNKNOWN_ERROR");
}

const char* OpenAL_HrtfStatusName(std::optional<ALCint> status) {
    return NameOf(status, {{ALC_HRTF_DISABLED_SOFT, "disabled"},
                           {ALC_HRTF_ENABLED_SOFT, "enabled"},
                           {ALC_HRTF_DENIED_SOFT, "denied"},
                           {ALC_HRTF_REQUIRED_SOFT, "required"},
                           {ALC_HRTF_HEADPHONES_DETECTED_SOFT, "headphones-detected"},
                           {ALC_HRTF_UNSUPPORTED_FORMAT_SOFT, "unsupported-format"}});
}

const char* OpenAL_OutputModeName(std::optional<ALCint> mode) {
    return NameOf(mode, {{ALC_MONO_SOFT, "mono"},
                         {ALC_STEREO_SOFT, "stereo"},
                         {ALC_QUAD_SOFT, "quad"},
                         {ALC_SURROUND_5_1_SOFT, "surround-5.1"},
                         {ALC_SURROUND_6_1_SOFT, "surround-6.1"},
                         {ALC_SURROUND_7_1_SOFT, "surround-7.1"},
                         {ALC_ANY_SOFT, "any"},
                         {ALC_STEREO_BASIC_SOFT, "stereo-basic"},
                         {ALC_STEREO_UHJ_SOFT, "stereo-uhj"},
                         {ALC_STEREO_HRTF_SOFT, "stereo-hrtf"}});
}

const char* OpenAL_DistanceModelName(std::optional<ALint> model) {
    return NameOf(model, {{AL_NONE, "none"},
                          {AL_INVERSE_DISTANCE, "inverse"},
                          {AL_INVERSE_DISTANCE_CLAMPED, "inverse_clamped"},
                          {AL_LINEAR_DISTANCE, "linear"},
                          {AL_LINEAR_DISTANCE_CLAMPED, "linear_clamped"},
                          {AL_EXPONENT_DISTANCE, "exponent"},
                          {AL_EXPONENT_DISTANCE_CLAMPED, "exponent_clamped"}});
}

const char* OpenAL_ConnectionName(std::optional<ALCint> connected) {
    return NameOf(connected, {{ALC_TRUE, "connected"}, {ALC_FALSE, "disconnected"}});
}

// This takes a plain number too, so NameOf cannot see that it was not read; a value outside the
// table is reported as "not-queried" instead of "unknown".
const char* OpenAL_EventSupportName(ALCenum support) {
    return NameOf(support, {{ALC_EVENT_SUPPORTED_SOFT, "supported"}, {ALC_EVENT_NOT_SUPPORTED_SOFT, "not-supported"}},
                  "not-queried");
}

const char* OpenAL_SwitchName(std::optional<ALCint> state) {
    return NameOf(state, {{ALC_FALSE, "off"}, {ALC_TRUE, "on"}, {ALC_DONT_CARE_SOFT, "auto"}});
}

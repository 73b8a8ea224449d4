#pragma once

#include <optional>

#include "engine/sound/openal/device/api.h"

// The words that the reports use for OpenAL's values. One that was not read is "not-queried".

const char* OpenAL_AlcErrorName(ALCenum error);
const char* OpenAL_AlErrorName(ALenum error);
const char* OpenAL_HrtfStatusName(std::optional<ALCint> status);
const char* OpenAL_OutputModeName(std::optional<ALCint> mode);
const char* OpenAL_DistanceModelName(std::optional<ALint> model);
const char* OpenAL_ConnectionName(std::optional<ALCint> connected);
const char* OpenAL_EventSupportName(ALCenum support);
/// "off", "on" or "auto".
const char* OpenAL_SwitchName(std::optional<ALCint> state);

constexpr const char* Availability(bool available) { return available ? "available" : "unavailable"; }
constexpr const char* Enablement(bool enabled) { return enabled ? "enabled" : "disabled"; }
constexpr const char* TextOr(const char* text, const char* fallback) { return *text ? text : fallback; }

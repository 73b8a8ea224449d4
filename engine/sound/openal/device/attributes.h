#pragma once

#include "engine/sound/openal/device/capabilities.h"

// Turns the "s_al" settings into what OpenAL is asked for.

/// Pairs of an attribute and its value, and then a zero.
using AttributeList = std::vector<ALCint>;

/// The wishes for rendering that the device has an extension for.
struct RequestedAttributes {
    std::optional<ALCint> hrtf, hrtfId, outputMode, limiter;
};

/// With `warnUnsupported`, also warns of the wishes that the device has no extension for.
RequestedAttributes OpenAL_RequestedAttributes(const OpenALCapabilities& capabilities, bool warnUnsupported);

AttributeList buildContextAttributes(const RequestedAttributes& extras);
/// Without the numbers of sources, which the context keeps.
AttributeList buildRecoveryAttributes(const RequestedAttributes& extras);

/// The rates that a mixer may be asked for, in Hz.
constexpr int kMinMixRate = 8000;
constexpr int kMaxMixRate = 192000;
int OpenAL_RequestedMixRate();

/// 0 while the effect is switched off.
float OpenAL_DopplerFactor();
/// In map units per second.
float OpenAL_SpeedOfSound();

ALint OpenAL_ParseDistanceModel();
/// A number that is not negative, with nothing but white space around it.
std::optional<int> OpenAL_ParseIndex(std::string_view text);

#pragma once

#include "engine/sound/openal/space/environment.h"

// Words for the listener's place that several reports share.

/// The transition between presets, 0..1.
float OpenAL_ShownBlend(const EnvironmentState& environment);
/// The share of the portal's neighbour, as far as it is heard.
float OpenAL_ShownPortalBlend(const EnvironmentState& environment);

std::string OpenAL_FormatEnvironmentLabel(const EnvironmentState& environment);
std::string OpenAL_FormatZoneLabel(const EnvironmentState& environment);

inline const char* OpenAL_MaterialLabel(const EnvironmentState& environment) {
    return environment.inZone ? kMaterialClassNames[environment.material] : "none";
}

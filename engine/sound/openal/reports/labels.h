#pragma once

#include "engine/sound/openal/space/environment.h"

// Words for the listener's place that several reports share.

std::string OpenAL_FormatEnvironmentLabel(const EnvironmentState& environment);
std::string OpenAL_FormatZoneLabel(const EnvironmentState& environment);

inline const char* OpenAL_MaterialLabel(const EnvironmentState& environment) {
    return environment.inZone ? kMaterialClassNames[environment.material] : "none";
}

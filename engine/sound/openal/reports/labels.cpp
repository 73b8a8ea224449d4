#include "engine/sound/openal/reports/labels.h"

#include "base/text/format.h"

namespace {

constexpr float kFinishedBlend = 0.995f;
constexpr float kNoticeablePortalBlend = 0.02f;

}  // namespace

std::string OpenAL_FormatEnvironmentLabel(const EnvironmentState& environment) {
    const char* to = kEnvironmentPresetNames[environment.to];
    if (environment.blend >= kFinishedBlend) return to;
    if (environment.from == environment.to) return B_FormatTemp("%s %.2f", to, environment.blend);
    return B_FormatTemp("%s->%s %.2f", kEnvironmentPresetNames[environment.from], to, environment.blend);
}

std::string OpenAL_FormatZoneLabel(const EnvironmentState& environment) {
    if (!environment.zoneName[0]) return "generic";
    if (environment.portalBlend <= kNoticeablePortalBlend || !environment.neighbourName[0])
        return environment.zoneName.data();
    return B_FormatTemp("%s->%s %.2f", environment.zoneName.data(), environment.neighbourName.data(),
                        environment.portalBlend);
}

/*
 * Turns the listener's environment into the short labels and clamped blend values that the console
 * reports and the voice overlay share.
 */
#include "engine/sound/openal/reports/labels.h"

#include "base/math/scalar.h"
#include "base/text/format.h"

namespace {

// From here on two decimals would print 1.00, so the transition counts as finished and only the
// target's name is shown.
constexpr float kFinishedBlend = 0.995f;
constexpr float kNoticeablePortalBlend = 0.02f;

}  // namespace

float OpenAL_ShownBlend(const EnvironmentState& environment) { return B_ClampFloat(0, 1, environment.blend); }

float OpenAL_ShownPortalBlend(const EnvironmentState& environment) {
    return B_ClampFloat(0, kMaxPortalBlend, environment.portalBlend);
}

std::string OpenAL_FormatEnvironmentLabel(const EnvironmentState& environment) {
    const char* to = kEnvironmentPresetNames[environment.to];
    if (environment.blend >= kFinishedBlend) return to;
    // No arrow between equal presets: "cave 0.40", not "cave->cave 0.40".
    if (environment.from == environment.to) return B_FormatTemp("%s %.2f", to, OpenAL_ShownBlend(environment));
    return B_FormatTemp("%s->%s %.2f", kEnvironmentPresetNames[environment.from], to, environment.blend);
}

std::string OpenAL_FormatZoneLabel(const EnvironmentState& environment) {
    if (!environment.inZone || !environment.zoneName[0]) return "generic";
    // A portal blend of 0.02 or less is left out, as is a neighbour without a name.
    if (environment.portalBlend <= kNoticeablePortalBlend || !environment.neighbourName[0])
        return environment.zoneName.data();
    return B_FormatTemp("%s->%s %.2f", environment.zoneName.data(), environment.neighbourName.data(),
                        OpenAL_ShownPortalBlend(environment));
}

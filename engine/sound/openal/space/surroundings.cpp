/*
 * Keeps the environment that the listener hears up to date. Each update first matches the zone
 * list to the map and the setting, then moves the running transition on. The place itself is
 * looked at again only when the zones changed, the interval ran out or the listener moved far
 * enough. A zone takes precedence over the guess from rays.
 */
#include "engine/sound/openal/space/surroundings.h"

#include "abi/sound/audio_zone_file.h"
#include "base/text/format.h"
#include "base/text/path.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/sound/host.h"
#include "engine/sound/openal/cvars.h"

namespace {

/// The listener's place is looked at again after this time, or this distance in map units.
constexpr int kProbeIntervalMs = 200;
constexpr float kProbeDistance = 48;

}  // namespace

void AudioZoneSet::load() {
    const FileContents contents(path.c_str());
    if (contents.Bytes().empty()) return Com_DeveloperPrintf("No audio zone sidecar found for %s\n", path.c_str());

    // Parsed into a local, so a rejected file leaves the zones empty, as syncAudioZones made them.
    AudioZoneFile file;
    if (std::string error; !AudioZone_ParseFile(contents.Bytes(), file, error)) {
        return Com_ConsolePrintf("^3WARNING: ignoring audio zone sidecar %s: %s\n", path.c_str(), error.c_str());
    }
    zones = std::move(file.zones);
    Com_ConsolePrintf("Loaded %lu audio zones from %s\n", static_cast<unsigned long>(zones.size()), path.c_str());
}

bool AudioZoneSet::syncAudioZones() {
    const bool enabled = alCvars.audioZones->integer != 0;
    const char* mapPath = Snd_Host().mapPath();
    if (followed_ && enabled == followedEnabled_ && followedMap_ == mapPath) return false;
    followed_ = true;
    followedEnabled_ = enabled;
    followedMap_ = mapPath;

    const std::string_view map = B_WithoutExtension(mapPath);
    char wanted[kMaxGamePath] = "";
    if (enabled && !map.empty()) B_Format(wanted, "%.*s.azb", ZARN_VIEW_ARGS(map));
    // A changed setting can still give the same path, as when zones are toggled without a map.
    // Nothing is reloaded then.
    if (path == wanted) return false;

    if (!enabled && !zones.empty()) Com_ConsolePrintf("Audio zones disabled\n");
    path = wanted;
    zones.clear();
    if (!path.empty()) load();
    return true;
}

void Surroundings::advanceTransition(int now) {
    // This also guards the division below: a transition of 0 ms has already ended when it starts.
    if (now >= transitionEndTime_) {
        current_ = target_;
        return;
    }
    const float progress =
        static_cast<float>(now - transitionStartTime_) / static_cast<float>(transitionEndTime_ - transitionStartTime_);
    current_ = OpenAL_BlendEnvironments(transitionStart_, target_, SmoothStep(progress));
}

void Surroundings::updateEnvironment(Vec3 listener, int now) {
    const bool zonesChanged = zoneSet_.syncAudioZones();
    advanceTransition(now);
    if (!zonesChanged && now < nextProbeTime_ && Distance(listener, probeOrigin_) < kProbeDistance) return;
    probeOrigin_ = listener;
    nextProbeTime_ = now + kProbeIntervalMs;

    const std::optional<EnvironmentState> zoned = OpenAL_FindZoneEnvironment(zoneSet_.zones, listener);
    const EnvironmentState place = zoned ? *zoned : OpenAL_ProbeEnvironment(listener);
    if (!OpenAL_EnvironmentsDiffer(place, target_)) return;

    target_ = place;
    // Starting from what is heard now, not from the old target, avoids a jump when a transition is
    // interrupted.
    transitionStart_ = current_;
    transitionStartTime_ = now;
    // If the current mix is already close enough to the target, the length is zero and the call
    // below adopts the target at once.
    transitionEndTime_ = now + (OpenAL_EnvironmentsDiffer(current_, target_) ? target_.transitionMs : 0);
    advanceTransition(now);
}

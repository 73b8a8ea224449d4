/*
 * Registers the software mixer's cvars and puts the sampling rate back to its default when it is
 * not one of the choices. Registration comes first, because the check reads the value through
 * mixerCvars.
 */
#include "engine/sound/legacy/cvars.h"

#include <algorithm>

#include "engine/common/print.h"

MixerCvars mixerCvars;

namespace {

// The help text and the warning below spell out the same list, so a change here has to be made
// there too.
constexpr int kKilohertzChoices[] = {8, 11, 22, 44, 48};

// While s_mixOffset is above 0, MixClock::LeadFrames uses it in place of s_mixPreStep. At its
// default of 0, the 0.05 seconds of s_mixPreStep apply.
constexpr CvarSpec kMixerCvars[] = {
    {&mixerCvars.kilohertz, "s_khz", "22", kCvarSoundRestart,
     "Specifies the sound sampling rate, (8, 11, 22, 44, 48) in kHz. Default value is 22.", IntegerRange("0", "48")},
    {&mixerCvars.mixAhead, "s_mixAhead", "0.2", kCvarArchiveIfChanged,
     "Amount of time to pre-mix sound data to avoid potential skips/stuttering in case of unstable framerate. Higher "
     "values add more CPU usage.",
     FloatRange("0.001", "0.5")},
    {&mixerCvars.mixOffset, "s_mixOffset", "0", kCvarArchiveIfChanged | kCvarDeveloper, nullptr,
     FloatRange("0", "0.5")},
    {&mixerCvars.mixPreStep, "s_mixPreStep", "0.05", kCvarArchiveIfChanged,
     "Retail BL-compatible amount of audio mixed ahead of the current DMA cursor, in seconds.",
     FloatRange("0", "0.25")},
    {&mixerCvars.show, "s_show", "0", kCvarCheat, "Debugging output (used sound files)."},
    {&mixerCvars.testSound, "s_testsound", "0", kCvarCheat,
     "Debugging tool that plays a simple sine wave tone to test the sound system."},
    {&mixerCvars.memoryMegs, "com_soundMegs", "8", kCvarArchive | kCvarLatched,
     "Amount of memory (RAM) assigned to the sound buffer (in MB).", IntegerRange("1", "512")},
};

}  // namespace

void S_RegisterMixerCvars() {
    Cvar_RegisterAll(kMixerCvars);
    // The range of 0 to 48 also admits values between the choices: 32 lies within it, is not in
    // the list and goes back to 22.
    if (std::ranges::count(kKilohertzChoices, mixerCvars.kilohertz->integer) == 0) {
        Com_ConsolePrintf("WARNING: cvar 's_khz' must be one of (8, 11, 22, 44, 48), setting to '%s'\n",
                          mixerCvars.kilohertz->defaultText);
        Cvar_ForceDefault("s_khz");
    }
}

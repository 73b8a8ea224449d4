/*
 * Declares the settings that belong to the OpenAL back end and registers them from one table. Each
 * row ties a console name, default, flags, help text and usually a range to a pointer in
 * `alCvars`. SndAL_Install registers them before it creates the back end, so that device setup can
 * already read them.
 */
#include "engine/sound/openal/cvars.h"

// The pointers are null until OpenAL_RegisterCvars has run. Static storage is what allows the
// constexpr table to hold the addresses of its members.
OpenALCvars alCvars;

namespace {

// Shared by the ordinary settings; the reverb switch and the source class debug switch use other
// flags.
constexpr CvarFlags kSaved = kCvarArchiveIfChanged;

// A new setting needs a pointer in OpenALCvars and a row here. The s_alDebugVoice row has no
// range. The ranges of s_alDopplerFactor and s_alDopplerSpeed match the limits in
// device/attributes.cpp, which clamps the values again, so change both places together.
constexpr CvarSpec kOpenALCvars[] = {
    {&alCvars.reverb, "s_alReverb", "1", kCvarSoundRestart,
     "Enables OpenAL environmental reverb sends when the active device supports EFX. Requires snd_restart to fully "
     "apply.",
     kBooleanRange},
    {&alCvars.occlusion, "s_alOcclusion", "1", kSaved,
     "Enables smoothed world-geometry occlusion checks for the OpenAL backend.", kBooleanRange},
    {&alCvars.reverbGain, "s_alReverbGain", "1.0", kSaved, "Scales wet reverb send level for the OpenAL backend.",
     FloatRange("0", "2")},
    {&alCvars.occlusionStrength, "s_alOcclusionStrength", "1.0", kSaved,
     "Scales how strongly world occlusion attenuates and muffles OpenAL sounds before smoothing.",
     FloatRange("0", "2")},
    {&alCvars.dopplerFactor, "s_alDopplerFactor", "1.0", kSaved,
     "Scales the OpenAL doppler effect from source and listener motion. Applies while s_doppler is enabled.",
     FloatRange("0", "10")},
    {&alCvars.dopplerSpeed, "s_alDopplerSpeed", "6000", kSaved,
     "Speed of sound in world units per second for OpenAL doppler.\n"
     "Lower values exaggerate pitch shifts; about 13500 matches real-world acoustics at Brask III scale.",
     FloatRange("1000", "20000")},
    {&alCvars.airAbsorption, "s_alAirAbsorption", "2.0", kSaved,
     "Scales distance-based high-frequency air absorption for positional sounds when EFX is available.\n"
     "0 disables it, 1 is physically neutral, higher values darken distant sounds more strongly.",
     FloatRange("0", "10")},
    {&alCvars.debugOverlay, "s_alDebugOverlay", "0", kSaved,
     "Draws OpenAL spatial audio debug overlay.\n0 disables the overlay.\n"
     "1 shows summary environment and selected voice state.\n"
     "2 adds environment, sample, gain, and tone-filter details for the selected voice.",
     IntegerRange("0", "2")},
    {&alCvars.debugVoice, "s_alDebugVoice", "-1", kSaved,
     "Selects which entity the OpenAL spatial audio debug tools inspect.\n"
     "Use -1 to automatically pick the nearest active voice."},
    {&alCvars.sourceClassDebug, "s_alSourceClassDebug", "0", kCvarDeveloper,
     "Adds per-source-class aggregate routing and gain summaries to s_alDebugDump.", kBooleanRange},
    {&alCvars.audioZones, "s_alAudioZones", "1", kSaved,
     "Enables optional maps/<map>.azb OpenAL audio-zone sidecars when present.", kBooleanRange},
    {&alCvars.autoRecover, "s_alAutoRecover", "1", kSaved,
     "Automatically tries to reopen the OpenAL device after the runtime reports that it disconnected.", kBooleanRange},
};

}  // namespace

void OpenAL_RegisterCvars() { Cvar_RegisterAll(kOpenALCvars); }

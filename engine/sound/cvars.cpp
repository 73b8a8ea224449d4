/*
 * Defines and registers the sound cvars that the back ends share, along with those that configure
 * OpenAL. A constant table ties a name, default, flags, help text and range to the pointer in
 * sndCvars that stands for the setting. Snd_RegisterCvars hands the whole table to the cvar
 * system, after which other sound code reads its settings through sndCvars. Registration therefore
 * has to come before the first such read.
 */
#include "engine/sound/cvars.h"

// As a global, this starts with all of its pointers null. Its static storage is also what lets the
// constant table below hold the addresses of its members.
SoundCvars sndCvars;

namespace {

// The rows may stand in any order, because a row names its own pointer. The one null pointer, for
// s_announcerVolume, goes with a cvar that has no member in SoundCvars; a setting that is to be
// read through sndCvars needs both a member and a row. Rows with kCvarSoundRestart are latched, so
// a change waits for the next sound restart, while the volume and mute rows lack that flag. Rows
// that take a word, such as s_backend and s_alHrtf, have no range here, so code that reads them
// must cope with text outside the documented choices.
constexpr CvarSpec kSoundCvars[] = {
    {&sndCvars.volume, "s_volume", "0.8", kCvarArchive, "Sets master volume for all game audio.", kVolumeRange},
    {&sndCvars.musicVolume, "s_musicVolume", "0.25", kCvarArchive, "Sets volume for in-game music only.", kVolumeRange},
    {&sndCvars.voiceVolume, "s_voiceVolume", "1.0", kCvarArchive,
     "Sets playback volume for remote Steam voice chat without affecting cinematics or music.", kVolumeRange},
    {&sndCvars.voiceStep, "s_voiceStep", "0.02", kCvarArchiveIfChanged,
     "Adds a small prebuffer delay to newly active remote voice lanes to reduce packet-boundary underruns.",
     FloatRange("0", "0.25")},
    {&sndCvars.doppler, "s_doppler", "1", kCvarArchiveIfChanged, "Enables doppler effect on moving projectiles.",
     kBooleanRange},
    {&sndCvars.pvs, "s_pvs", "0", kCvarArchiveIfChanged,
     "Optionally culls world sounds outside the listener's BSP visibility set, matching retail BL's compatibility "
     "control.",
     kBooleanRange},
    {&sndCvars.muteWhenUnfocused, "s_muteWhenUnfocused", "1", kCvarArchive,
     "Mutes all audio while game window is unfocused.", kBooleanRange},
    {&sndCvars.muteWhenMinimized, "s_muteWhenMinimized", "1", kCvarArchive, "Mutes all audio while game is minimized.",
     kBooleanRange},
    {&sndCvars.muteBackground, "s_muteBackground", "1", kCvarArchive,
     "Brask Live background mute switch. 0 keeps audio playing while the game window is unfocused or minimized; 1 "
     "defers to s_muteWhenUnfocused and s_muteWhenMinimized.",
     kBooleanRange},
    {nullptr, "s_announcerVolume", "1.0", kCvarArchive | kCvarProtected | kCvarUserSetting,
     "Brask Live announcer volume, applied by cgame to announcer sounds.", kVolumeRange},
    {&sndCvars.backend, "s_backend", "openal", kCvarSoundRestart,
     "Selects the sound backend to initialize.\nAvailable backends:\n"
     "  ^5openal^7 - default client backend with OpenAL spatial audio\n"
     "  ^5legacy^7 - original software mixer and platform device fallback\n"},
    {&sndCvars.backendActive, "s_backendActive", "none", kCvarReadOnly, "Reports the currently active sound backend."},
    {&sndCvars.device, "s_alDevice", "", kCvarSoundRestart,
     "Selects the OpenAL playback device when s_backend is set to openal.\nLeave blank to use the system default "
     "device."},
    {&sndCvars.hrtf, "s_alHrtf", "auto", kCvarSoundRestart,
     "Requests OpenAL Soft HRTF rendering for stereo/headphone output. Requires snd_restart.\nAvailable values:\n"
     "  ^5auto^7 - let OpenAL decide based on device/output\n"
     "  ^5on^7 - request HRTF and report if the device denies it\n"
     "  ^5off^7 - request non-HRTF rendering"},
    {&sndCvars.hrtfId, "s_alHrtfId", "", kCvarSoundRestart,
     "Preferred OpenAL Soft HRTF name or numeric index. Leave blank for the device default. Requires snd_restart."},
    {&sndCvars.outputMode, "s_alOutputMode", "auto", kCvarSoundRestart,
     "Requests the OpenAL Soft output mode. Requires snd_restart.\n"
     "Available values: auto, headphones, speakers, surround, quad, 5.1, 6.1, 7.1."},
    {&sndCvars.distanceModel, "s_alDistanceModel", "inverse_clamped", kCvarSoundRestart,
     "Requests the OpenAL distance attenuation model for world sounds. Requires snd_restart.\n"
     "Available values: none, inverse, inverse_clamped, linear, linear_clamped, exponent, exponent_clamped."},
    {&sndCvars.frequency, "s_alFrequency", "48000", kCvarSoundRestart,
     "Requests the OpenAL mix frequency in Hz. Requires snd_restart.", IntegerRange("8000", "192000")},
    {&sndCvars.refresh, "s_alRefresh", "100", kCvarSoundRestart,
     "Requests the OpenAL context refresh rate in Hz. Requires snd_restart.", IntegerRange("20", "1000")},
    {&sndCvars.monoSources, "s_alMonoSources", "64", kCvarSoundRestart,
     "Requests the number of OpenAL mono/3D source slots. Requires snd_restart.", IntegerRange("16", "256")},
    {&sndCvars.stereoSources, "s_alStereoSources", "8", kCvarSoundRestart,
     "Requests the number of OpenAL stereo source slots. Requires snd_restart.", IntegerRange("0", "64")},
    {&sndCvars.outputLimiter, "s_alOutputLimiter", "1", kCvarSoundRestart,
     "Requests OpenAL Soft output limiting when the device supports it. Requires snd_restart.", kBooleanRange},
    {&sndCvars.spatializeStereo, "s_alSpatializeStereo", "0", kCvarSoundRestart,
     "Allows two-channel world samples to use OpenAL positional routing instead of the authored direct path. Requires "
     "snd_restart.",
     kBooleanRange},
    {&sndCvars.initSound, "s_initsound", "1", 0, "Whether or not to startup the sound system."},
};

}  // namespace

// DumpSpatialDebug and Snd_PrintInfo follow pointers in sndCvars without a null check, so this has
// to run before those commands can be used.
void Snd_RegisterCvars() { Cvar_RegisterAll(kSoundCvars); }

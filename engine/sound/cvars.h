#pragma once

#include "engine/common/cvar/cvar.h"

/// The cvars that do not belong to one back end, and those that say how OpenAL is to be opened.
struct SoundCvars {
    CvarRecord* volume;
    CvarRecord* musicVolume;
    CvarRecord* voiceVolume;
    CvarRecord* voiceStep;  ///< Seconds that a voice lane waits before it begins to play.
    CvarRecord* doppler;
    CvarRecord* pvs;
    CvarRecord* muteWhenUnfocused;
    CvarRecord* muteWhenMinimized;
    CvarRecord* muteBackground;
    CvarRecord* backend;
    CvarRecord* backendActive;
    CvarRecord* initSound;

    CvarRecord* device;
    CvarRecord* hrtf;
    CvarRecord* hrtfId;
    CvarRecord* outputMode;
    CvarRecord* distanceModel;
    CvarRecord* frequency;
    CvarRecord* refresh;
    CvarRecord* monoSources;
    CvarRecord* stereoSources;
    CvarRecord* outputLimiter;
    CvarRecord* spatializeStereo;
};

extern SoundCvars sndCvars;

/// A setting that takes effect when sound is restarted.
constexpr CvarFlags kCvarSoundRestart = kCvarArchiveIfChanged | kCvarLatched;
constexpr CvarRange kVolumeRange = FloatRange("0", "2");

void Snd_RegisterCvars();

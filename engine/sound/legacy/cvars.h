#pragma once

#include "engine/sound/cvars.h"

struct MixerCvars {
    CvarRecord* kilohertz;
    CvarRecord* mixAhead;    ///< Seconds that each update mixes.
    CvarRecord* mixOffset;   ///< Takes the place of the pre-step when it is set.
    CvarRecord* mixPreStep;  ///< Seconds between what is playing and what is mixed.
    CvarRecord* show;        ///< A MixerTrace.
    CvarRecord* testSound;
    CvarRecord* memoryMegs;
};

enum MixerTrace { kTraceStarts = 1, kTraceChannels = 2 };

extern MixerCvars mixerCvars;

void S_RegisterMixerCvars();

/*
 * Gives the OpenAL code direct access to its settings through one global set of pointers, which
 * must be registered before it is read.
 */
#pragma once

#include "engine/sound/cvars.h"

struct OpenALCvars {
    CvarRecord* reverb;
    CvarRecord* occlusion;
    CvarRecord* reverbGain;
    CvarRecord* occlusionStrength;
    CvarRecord* dopplerFactor;
    CvarRecord* dopplerSpeed;
    CvarRecord* airAbsorption;
    CvarRecord* debugOverlay;
    CvarRecord* debugVoice;
    CvarRecord* sourceClassDebug;
    CvarRecord* audioZones;
    CvarRecord* autoRecover;
};

extern OpenALCvars alCvars;

void OpenAL_RegisterCvars();

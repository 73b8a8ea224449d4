#pragma once

#include "abi/common/cvar.h"
#include "base/time_units.h"

/// The server's settings. The table in cvars.cpp says what each is for.
struct ServerCvars {
    CvarRecord* hostname;
    CvarRecord* keywords;
    CvarRecord* serverType;
    CvarRecord* mapName;
    CvarRecord* gameType;
    CvarRecord* maxClients;
    CvarRecord* fps;
    CvarRecord* cheats;
    CvarRecord* pure;
    CvarRecord* timeout;
    CvarRecord* floodProtect;
    CvarRecord* minRate;
    CvarRecord* maxRate;
    CvarRecord* lanForceRate;
    CvarRecord* allowDownload;
    CvarRecord* downloadRate;
    CvarRecord* filterFile;
    CvarRecord* rconPassword;
    CvarRecord* killServer;
};

extern ServerCvars svCvars;

/// Registering again applies the latched values.
void SV_RegisterCvars();

/// The length of a game frame.
inline int SV_FrameMsec() { return kMsecPerSecond / svCvars.fps->integer; }

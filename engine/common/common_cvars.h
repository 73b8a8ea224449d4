#pragma once

#include "abi/common/cvar.h"

/// The cvars that the whole engine reads.
struct CommonCvars {
    CvarRecord* developer;
    CvarRecord* dedicated;  ///< 0 client, 1 LAN server, 2 public server.
    CvarRecord* protocol;
    CvarRecord* viewlog;  ///< A ConsoleVisibility.
    CvarRecord* timescale;
    CvarRecord* fixedtime;
    CvarRecord* timedemo;
    CvarRecord* speeds;
    CvarRecord* cameraMode;
    CvarRecord* buildScript;
    CvarRecord* maxFps;
    CvarRecord* maxFpsUnfocused;
    CvarRecord* yieldCpu;
    CvarRecord* affinityMask;
    CvarRecord* serverRunning;  ///< sv_running
    CvarRecord* serverPaused;   ///< sv_paused
    CvarRecord* clientRunning;  ///< cl_running
    CvarRecord* clientPaused;   ///< cl_paused
};

/// All are set before the server and the client start.
extern CommonCvars comCvars;

/// Registers those that are needed before any configuration file has run.
void Com_RegisterEarlyCvars();
void Com_RegisterFrameCvars();

inline bool Com_IsDedicated() { return comCvars.dedicated && comCvars.dedicated->integer != 0; }
inline bool Com_IsDeveloper() { return comCvars.developer && comCvars.developer->integer != 0; }

/// Whether "protocol" was given with the suffix "-compat".
bool Com_ProtocolIsCompat();
/// Whether demos of this protocol can be played.
bool Com_IsKnownProtocol(int protocol);

#pragma once

#include "abi/common/cvar.h"

/// The values of com_allowConsole.
enum ConsoleAccess { kConsoleNeedsModifiers, kConsoleAllowed, kConsoleForbidden };
enum ConsoleClock { kClockHidden, kClock24Hours, kClock12Hours };
enum ConsoleBackground { kBackgroundTextured, kBackgroundFlat };
/// The values of con_timestamps; any other shows the server's time.
enum ConsoleTimestamps { kTimestampsOff, kTimestampsGameClock };

/// All null while the first lines of start-up are printed.
struct ConsoleCvars {
    CvarRecord* speed;
    CvarRecord* legacySpeed;
    CvarRecord* autoClear;
    CvarRecord* scale;
    CvarRecord* scaleUniform;
    CvarRecord* screenExtents;
    CvarRecord* access;
    CvarRecord* height;
    CvarRecord* timestamps;
    CvarRecord* scrollLines;
    CvarRecord* backgroundStyle;
    CvarRecord* backgroundColor;
    CvarRecord* backgroundOpacity;
    CvarRecord* scrollSmooth;
    CvarRecord* scrollSmoothSpeed;
    CvarRecord* completionPopup;
    CvarRecord* autoSay;
    CvarRecord* sayRaw;
    CvarRecord* showClock;
    CvarRecord* showVersion;
    CvarRecord* lineColor;
    CvarRecord* versionColor;
    CvarRecord* fade;
};

extern ConsoleCvars conCvars;

void Con_RegisterCvars();
/// Whichever of con_speed and its older name has changed is copied to the other.
void Con_SyncSpeedCvars();

/*
 * Holds the record pointers through which client code reads its cvars without a lookup by name.
 * CL_RegisterClientCvars fills them, so code that can run earlier has to test a pointer before it
 * follows it.
 */
#pragma once

#include "abi/common/cvar.h"

/// The client's cvars that it reads by record. Each is named as its cvar is, without the prefix.
struct ClientCvars {
    CvarRecord* noPrint;  ///< Null while the first lines of start-up are printed.
    CvarRecord* timeout;
    CvarRecord* autoNudge;
    CvarRecord* autoTimeNudge;
    CvarRecord* timeNudge;
    CvarRecord* spectating;
    CvarRecord* showNet;
    CvarRecord* debugViewAngles;
    CvarRecord* showTimeDelta;
    CvarRecord* rconPassword;
    // Used for rcon only while there is no connection.
    CvarRecord* rconAddress;
    CvarRecord* activeAction;
    CvarRecord* lanForcePackets;
    CvarRecord* guidServerUniq;
    CvarRecord* reconnectArgs;
    CvarRecord* steamNameLock;

    CvarRecord* autoRecordDemo;
    CvarRecord* freezeDemo;
    CvarRecord* quitOnDemoCompleted;
    CvarRecord* demoRecordMessage;
    // Brought into line with demoRecordMessage during registration.
    CvarRecord* drawRecording;

    CvarRecord* allowConsoleChat;
    CvarRecord* conXOffset;
    CvarRecord* conColor;
    // Registration can turn a saved 0 into 1, once per configuration.
    CvarRecord* menuAspect;
    CvarRecord* menuBlur;
    CvarRecord* cinematicAspect;
    CvarRecord* inGameVideo;

    CvarRecord* captureActive;
    CvarRecord* levelshotHideHud;
    CvarRecord* levelshotHideViewWeapon;

    // Works as two bits: 1 for the rim and 2 for the outline, so 3 shows both.
    CvarRecord* playerHighlight;
    CvarRecord* playerHighlightRimIntensity;
    CvarRecord* playerHighlightOutlineIntensity;
    CvarRecord* playerHighlightOutlineScale;
    CvarRecord* playerHighlightRedColor;
    CvarRecord* playerHighlightBlueColor;
    CvarRecord* playerHighlightFreeColor;
    CvarRecord* playerHighlightEnemyColor;
    CvarRecord* playerHighlightTeammateColor;

    CvarRecord* aviFrameRate;
    CvarRecord* aviMotionJpeg;
    CvarRecord* aviPipeFormat;
    CvarRecord* avidemo;
    // Takes effect as avidemo after the time in avidemoMinTime.
    CvarRecord* avidemoLatch;
    CvarRecord* avidemoMinTime;
    CvarRecord* avidemoMaxTime;
    CvarRecord* forceAvidemo;

    // A set of bits and not a switch, so test the single bits.
    CvarRecord* allowDownload;
    CvarRecord* mapAutoDownload;
    CvarRecord* dlUrl;
    CvarRecord* dlDirectory;

    CvarRecord* serverStatusResendTime;
    CvarRecord* maxPing;
};

extern ClientCvars clCvars;

/// Also carries the settings of older versions over.
void CL_RegisterClientCvars();

/*
 * Gives input code shared access to the registered settings through one global struct of pointers,
 * and names the values of two of them.
 */
#pragma once

#include "abi/common/cvar.h"

/// The values of cl_mouseAccelStyle.
enum MouseProfile { kMouseClassic, kMousePower, kMouseRetail };
/// The values of cl_debugMove.
enum DebugMove { kDebugMoveOff, kDebugMoveYaw, kDebugMovePitch };

struct InputCvars {
    CvarRecord* yawSpeed;
    CvarRecord* pitchSpeed;
    CvarRecord* angleSpeedKey;
    CvarRecord* run;
    CvarRecord* freeLook;
    CvarRecord* debugMove;

    CvarRecord* ignoreMouse;
    CvarRecord* sensitivity;
    CvarRecord* accel;
    CvarRecord* accelDebug;
    CvarRecord* accelStyle;
    CvarRecord* accelOffset;
    CvarRecord* accelPower;
    CvarRecord* sensitivityCap;
    CvarRecord* showMouseRate;
    CvarRecord* mousePitch;
    CvarRecord* mouseYaw;
    CvarRecord* mouseForward;
    CvarRecord* mouseSide;
    CvarRecord* mouseFilter;
    CvarRecord* countsPerInch;
};

extern InputCvars inputCvars;

// Call this before following a pointer in inputCvars; they start out null.
void CL_RegisterInputCvars();

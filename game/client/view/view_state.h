#pragma once

#include "abi/renderer/scene.h"

/// A sudden change of the eyes' height, which the view smooths over.
struct ViewJolt {
    float change;
    int time;
};

/// The last hit taken.
struct DamageFeedback {
    int time;     ///< 0 for none.
    float x, y;   ///< Where it came from, on the screen: -1..1.
    float value;  ///< 5 to 10.
    float kickPitch, kickRoll;
    uint32_t colour;  ///< 0xRRGGBBAA.
};

enum class AmmoWarning { kNone, kLow, kEmpty };

struct ViewState {
    SceneDef scene;  ///< The frame's camera.
    Vec3 viewAngles;
    bool thirdPerson;
    int nextOrbitTime;

    ViewJolt step, duck, landing;
    bool oddBobCycle;   ///< Which foot is down.
    float bobFraction;  ///< 0..1
    float horizontalSpeed;

    bool zoomed;
    int zoomTime;  ///< Of the last change.
    float zoomSensitivity;
    int commandFov;  ///< Sent to the server, for those who follow this player.

    DamageFeedback damage;
    int attackerTime;  ///< When another client last hurt the player; 0 for never.
    AmmoWarning ammoWarning;
    bool testGun;  ///< A test model stands in for the view weapon.

    /// How items and markers are turned in this frame.
    Vec3 slowSpinAngles, fastSpinAngles;
    Axis slowSpinAxis, fastSpinAxis;
};

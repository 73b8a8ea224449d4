#pragma once

#include "base/fixed_vector.h"
#include "base/math/vec3.h"

struct Animation;

/// The animation and the swing of one part of a body.
struct LerpFrame {
    int previousFrame;
    int previousFrameTime;
    int frame;
    int frameTime;       ///< When `frame` is reached.
    float backFraction;  ///< 1 at `previousFrame`, 0 at `frame`.

    float yaw;
    bool yawSwinging;
    float pitch;
    bool pitchSwinging;

    int animationIndex;  ///< With its toggle bit.
    const Animation* animation;
    int animationStart;
};

/// The part of a ClientEntity that only a player uses.
struct PlayerPose {
    LerpFrame legs, torso, flag;

    int painTime;
    bool painDirection;  ///< To which side the head twitches.
    bool skipNextPain;   ///< A fall has already cried out for it.

    bool firingLoop;  ///< The weapon's firing sound is looping.
    Vec3 muzzlePoint;
    float barrelAngle;
    int barrelTime;
    bool barrelSpinning;

    FixedVector<Vec3, 10> skulls;  ///< Where those of Harvester float, the nearest first.
};

#pragma once

#include "abi/renderer/scene.h"
#include "base/fixed_vector.h"

enum RippleKind { kRippleBody, kRippleMissile };

struct RippleSample {
    RippleKind kind;
    Vec3 position;
    int time;
    int32_t flags;  ///< EntityStateFlag bits.
};

/// A missile can go in and out of a liquid in one step.
using Ripples = FixedVector<LiquidRipple, 2>;

/// Follows one thing through the collision world, and tells where it disturbs the surface of a liquid.
class RippleTracker {
public:
    /// Goes on from here without having moved.
    void Start(const RippleSample& sample);
    void Stop() { active_ = false; }
    Ripples Update(const RippleSample& sample);

private:
    Ripples Move(const RippleSample& sample, bool wet, float speed);
    Ripples Wade(const RippleSample& sample, float strength);
    void Mark(const RippleSample& sample);

    bool active_ = false;
    RippleSample last_ = {};
    bool wet_ = false;
    Vec3 markPosition_ = {};  ///< Wading is measured from here.
    int markTime_ = 0;
};

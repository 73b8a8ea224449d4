#pragma once

#include <optional>

#include "engine/sound/backend.h"

/// The listener, with a velocity that is smooth enough for the Doppler effect.
struct MovingListener : Listener {
    void updateListener(const Listener& placement, int now);

    Vec3 velocity = kVecZero;     ///< Map units per second.
    std::optional<int> placedAt;  ///< None until it is first placed.
};

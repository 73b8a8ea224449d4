#pragma once

#include "game/client/view/view_state.h"

/// Moves the camera from the player's origin to its eyes, with all the sway of walking, landing and being hit.
void CG_ApplyFirstPersonView();
/// Lets the eyes follow a step up gradually.
void CG_SmoothStep(float height);

constexpr int kDuckDuration = 100;
/// The part of a change that the view has not made up yet, when that takes `duration` ms.
float CG_JoltLeft(const ViewJolt& jolt, int duration);

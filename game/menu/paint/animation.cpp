/*
 * Moves items that orbit a point or glide to a target rectangle, one timed step per call at most
 * for each kind of motion. The steps change layoutRect, and Item_Place then derives the screen
 * rectangle from it.
 */
#include "game/menu/paint/animation.h"

#include "base/math/trig.h"
#include "game/menu/menus.h"
#include "game/menu/paint/colours.h"

namespace {

constexpr float kOrbitStepDegrees = 3;

void StepOrbit(MenuItem& item) {
    const auto [sine, cosine] = B_SinCos(kOrbitStepDegrees * kRadiansPerDegree);
    MenuRect& rect = item.layoutRect;
    // Where the corner is when the item's middle lies on the orbit's centre.
    const Vec2 pivot = {item.targetRect.x - rect.w / 2, item.targetRect.y - rect.h / 2};
    const Vec2 arm = Vec2{rect.x, rect.y} - pivot;
    rect.x = pivot.x + cosine * arm.x - sine * arm.y;
    rect.y = pivot.y + cosine * arm.y + sine * arm.x;
    Item_Place(item);
}

/// Whether the target is reached.
bool Approach(float& value, float target, float step) {
    // Snaps to the target once it is within a step, or the value would swing around it: from 10
    // towards 12 with a step of 5 it becomes 12, not 15.
    const bool arrives = B_AbsFloat(target - value) <= step;
    value = arrives ? target : value < target ? value + step : value - step;
    return arrives;
}

void StepTransition(MenuItem& item) {
    bool finished = true;
    for (const auto value : {&MenuRect::x, &MenuRect::y, &MenuRect::w, &MenuRect::h}) {
        // The &= does not short-circuit, so all four values move in every step, and the transition
        // ends when the last one has arrived.
        finished &= Approach(item.layoutRect.*value, item.targetRect.*value, item.stepSizes.*value);
    }
    Item_Place(item);
    if (finished) item.Clear(kWindowInTransition);
}

}  // namespace

void Item_Animate(MenuItem& item) {
    if (item.HasAny(kWindowOrbiting) && Window_TakeStep(item, item.stepInterval)) StepOrbit(item);
    if (item.HasAny(kWindowInTransition) && Window_TakeStep(item, item.stepInterval)) StepTransition(item);
}

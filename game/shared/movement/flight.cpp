/*
 * Runs the flight holdable: when it is engaged, its upward thrust and its fuel. Thrust needs the
 * use key held and refuelling needs it released. Fuel is counted in milliseconds of thrust.
 */
#include <algorithm>

#include "game/shared/items/items.h"
#include "game/shared/movement/move_step.h"

namespace {

/// The whole units that a rate per second gives in this step.
int32_t ShareOfSecond(const MoveStep& step, PlayerStat rate) {
    return B_FloatToInt(static_cast<float>(step.ps.stats[rate]) * step.frameTime);
}

void BurnFuel(MoveStep& step) {
    int32_t* stats = step.ps.stats;
    if (stats[kStatFuel] >= kEndlessFuel) return;
    // Raising the fuel to the step's length first keeps the result from going negative: 5 left in
    // an 8 ms step gives 8 - 8 = 0.
    stats[kStatFuel] = std::max(stats[kStatFuel], step.frameMsec) - step.frameMsec;
    // Without a refuel rate the empty holdable is used up. This is why PM_FlightEngaged checks the
    // fuel only when there is a rate.
    if (stats[kStatFuel] == 0 && stats[kStatRefuelRate] == 0) stats[kStatHoldable] = 0;
}

}  // namespace

bool PM_FlightEngaged(const MoveStep& step) {
    const int32_t* stats = step.ps.stats;
    return step.Has(kMoveUseHeld) && BG_HoldableTag(stats[kStatHoldable]) == kHoldableFlight &&
           step.ps.pm_type != kPlayerDead && (stats[kStatRefuelRate] == 0 || stats[kStatFuel] != 0);
}

void PM_FlightThrust(MoveStep& step) {
    if (!PM_FlightEngaged(step)) {
        step.ps.powerups[kPowerupFlight] = 0;
        return;
    }
    step.ps.powerups[kPowerupFlight] = kPowerupForever;
    step.ps.velocity.z += static_cast<float>(ShareOfSecond(step, kStatFlightThrust));
    BurnFuel(step);

    if (step.Has(kMoveCrouched)) {
        PM_ForceLegs(step, kLegsCrouchIdle);
    } else if (AnimationNumber(step.ps.legsAnim) != kLegsJump) {
        PM_ForceLegs(step, kLegsJump);
    }
}

void PM_Refuel(MoveStep& step) {
    int32_t* stats = step.ps.stats;
    if (stats[kStatRefuelRate] == 0 || step.Has(kMoveUseHeld)) return;
    stats[kStatFuel] =
        std::min(stats[kStatMaxFuel], B_WrappingAdd(stats[kStatFuel], ShareOfSecond(step, kStatRefuelRate)));
}

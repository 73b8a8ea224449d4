/*
 * Keeps what movement remembers about each bot between thinks, in one table reached by handle.
 * BotMove_SetupState overwrites the part that comes from the game, while the link being followed,
 * the counted tries and the avoid spots last until they are cleared. Functions that take a handle
 * do nothing when BotMove_RequireState finds no state for it.
 */
#include "engine/botlib/move/move_state.h"

#include "engine/botlib/move/move.h"
#include "engine/botlib/move/move_variables.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/support/handle_table.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr int kFlagsFromGame =
    MOVEFLAG_ONGROUND | MOVEFLAG_TELEPORTED | MOVEFLAG_WATERJUMP | MOVEFLAG_WALK | MOVEFLAG_GRAPPLEPULL;

/// A link that is chosen more often than this, each time within so many seconds of the last, is avoided.
constexpr int kToleratedTries = 4;
constexpr float kTryMemoryTime = 6;

constexpr int kAvoidSpotColor = 1;

Immortal<HandleTable<BotMoveState>> states;

}  // namespace

// Another link is ignored until the memory runs out, and a repeat extends it by 6 seconds.
// Starting afresh, choices of one link at 10, 15, 20, 25 and 30 seconds make 5 tries, so Forbids
// refuses it through second 36. An expired memory restarts at 1, even for the same link.
void AvoidedReachability::NoteTry(int chosen) {
    const bool expired = endTime < AAS_ClockSeconds();
    if (chosen != reachability && !expired) return;
    *this = {chosen, AAS_ClockSeconds() + kTryMemoryTime, expired ? 1 : tries + 1};
}

bool AvoidedReachability::Forbids(int candidate) const {
    return candidate == reachability && endTime >= AAS_ClockSeconds() && tries > kToleratedTries;
}

BotMoveState* BotMove_RequireState(int handle) { return states->Require(handle, "move state"); }

BotLibError BotMove_Setup() {
    BotMove_ClassifyModels();
    for (const MoveVariable& variable : kMoveVariables) BotLib_VarGet(variable.name, variable.defaultText);
    return kBotLibOk;
}

void BotMove_Shutdown() { states.Reset(); }

int BotMove_NewState() { return states->Create(); }

void BotMove_ReleaseState(int handle) {
    if (BotMove_RequireState(handle)) states->Release(handle);
}

void BotMove_ClearState(int handle) {
    // Clears the avoid spots and counted tries as well; the handle stays in use.
    if (BotMoveState* const state = BotMove_RequireState(handle)) *state = {};
}

void BotMove_SetupState(int handle, const BotMoveInit& init) {
    BotMoveState* const state = BotMove_RequireState(handle);
    if (!state) return;
    // Must come before the copy below, which overwrites moveFlags. A kept MOVEFLAG_BARRIERJUMP
    // stays set, while an old MOVEFLAG_ONGROUND goes if the game no longer reports it.
    const int flags = (state->moveFlags & ~kFlagsFromGame) | (init.moveFlags & kFlagsFromGame);
    static_cast<BotMoveInit&>(*state) = init;
    state->moveFlags = flags;
}

void BotMove_ClearAvoidReach(int handle) {
    if (BotMoveState* const state = BotMove_RequireState(handle)) state->avoided = {};
}

void BotMove_ClearLastAvoidReach(int handle) {
    BotMoveState* const state = BotMove_RequireState(handle);
    if (!state || state->avoided.endTime <= 0) return;
    // Forbids compares this time with the clock, so the link can be chosen again at once. A second
    // call without a new try changes nothing.
    state->avoided.endTime = 0;
    if (state->avoided.tries > 0) --state->avoided.tries;
}

void BotMove_MarkAvoidSpot(int handle, const Vec3& origin, float radius, int type) {
    BotMoveState* const state = BotMove_RequireState(handle);
    if (!state) return;
    // Origin and radius are ignored for this type.
    if (type == kAvoidSpotClearAll) {
        state->avoidSpots.clear();
    } else {
        state->avoidSpots.push_back({origin, radius, type});
    }
}

void BotMove_DebugShow(int handle) {
    const BotMoveState* const state = BotMove_RequireState(handle);
    if (!state) return;
    AAS_DeleteShownLines();
    for (const BotAvoidSpot& spot : state->avoidSpots) AAS_ShowCross(spot.origin, spot.radius, kAvoidSpotColor);
}

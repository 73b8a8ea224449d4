/*
 * Moves a bot in a wished direction without a route, one step per think. BotMove_InDirection swims
 * at once in liquid, steers at most a barrier jump in the air, and on the floor tries a barrier
 * jump before MoveOnGround. That one predicts the step and sends its commands after the last test,
 * so a refusal issues none. MOVEFLAG_ONGROUND is set here but not cleared, so BotMove_SetupState
 * has to refresh it first.
 */
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/move/probes.h"
#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/physics/queries.h"

namespace {

/// A bot that jumps a barrier moves on to it once it rises slower than this.
constexpr float kNearTopOfJump = 50;

constexpr float kLiftOffFloor = 0.5f;
constexpr int kWalkFrames = 2;
constexpr int kJumpFrames = 30;

// A jump gives its command for one frame and is followed for up to 30, until it hits the ground; a
// walk gives it for both of its 2 frames.
AasMoveQuery StepQuery(const BotMoveState& state, Vec3 wishedVelocity, int moveType) {
    const bool jumps = moveType & kBotMoveJump;
    return {
        .skipEntity = state.entity,
        .origin = state.origin + kVecUp * kLiftOffFloor,
        .onGround = true,
        .velocity = state.velocity,
        .commandMove = jumps ? wishedVelocity + kVecUp * kBotFullSpeed : wishedVelocity,
        .commandFrames = jumps ? 1 : kWalkFrames,
        .maxFrames = jumps ? kJumpFrames : kWalkFrames,
        .stopEvents = AAS_STOP_ENTERWATER | kHarmfulStops | (jumps ? AAS_STOP_HITGROUND : 0),
    };
}

// Tests the way the landing bot is drifting as well as the wished one, as the two can differ.
bool LandsBeforeGap(const AasClientMove& move, Vec3 direction, int entity) {
    return move.stopEvent & AAS_STOP_HITGROUND &&
           (BotMove_GapDistance(move.endPosition, Normalized(Horizontal(move.velocity)), entity) > 0 ||
            BotMove_GapDistance(move.endPosition, direction, entity) > 0);
}

bool MoveOnGround(const BotMoveState& state, Vec3 direction, float speed, int moveType) {
    // Read before a gap adds the jump bit, so a crouching bot that has to jump is still predicted
    // crouched.
    const bool staysLow = (moveType & (kBotMoveCrouch | kBotMoveJump)) == kBotMoveCrouch;
    if (!(moveType & kBotMoveJump) && BotMove_GapDistance(state.origin, direction, state.entity) > 0) {
        moveType |= kBotMoveJump;
    }
    AasMoveQuery query = StepQuery(state, direction * speed, moveType);
    if (staysLow) query.presenceType = AAS_PRESENCE_CROUCH;

    AasClientMove move;
    if (!PredictMovement(move, query) || move.stopEvent & kHarmfulStops) return false;
    if (moveType & kBotMoveJump && move.frames >= query.maxFrames) return false;
    if (LandsBeforeGap(move, direction, state.entity)) return false;
    // At speed 400 and thinkTime 0.1 the bot must get at least 20 units away.
    if (Length(Horizontal(move.endPosition - state.origin)) < speed * state.thinkTime / 2) return false;

    if (moveType & kBotMoveJump) BotAct_Jump(state.client);
    if (moveType & kBotMoveCrouch) BotAct_Crouch(state.client);
    BotAct_Move(state.client, direction, speed);
    return true;
}

}  // namespace

int BotMove_InDirection(int handle, const Vec3& direction, float speed, int moveType) {
    BotMoveState* const state = BotMove_RequireState(handle);
    if (!state) return false;
    if (AAS_InLiquid(state->origin)) {
        BotAct_Move(state->client, Normalized(direction), speed);
        return true;
    }

    if (AAS_StandsOnFloor(state->origin, state->presenceType, state->entity)) state->Set(MOVEFLAG_ONGROUND);
    if (!state->Has(MOVEFLAG_ONGROUND)) {
        // The barrier flag survives BotMove_SetupState, which is how later thinks know of the
        // jump.
        if (state->Has(MOVEFLAG_BARRIERJUMP) && state->velocity.z < kNearTopOfJump) {
            BotAct_Move(state->client, direction, speed);
        }
        return true;
    }

    if (BotMove_CheckBarrierJump(*state, direction, speed)) return true;
    state->Clear(MOVEFLAG_BARRIERJUMP);
    return MoveOnGround(*state, Normalized(Horizontal(direction)), speed, moveType);
}

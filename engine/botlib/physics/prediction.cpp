/*
 * Moves a player through the world frame by frame until a wanted stop event occurs or the frames
 * run out. Each frame turns gravity, friction and the command into a step, slides the player's box
 * along it, then looks at the liquid by the feet and at the footing. The footing found at the end
 * of one frame decides friction, jumping and crouching in the next, so the order of these stages
 * matters. A check that ends the prediction does so through Stop, which fills the result and
 * returns false, and that false travels up to Run.
 */
#include "engine/botlib/physics/prediction.h"

#include "abi/world/contents.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/physics/settings.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

/// Gravity and the force of a landing are reckoned for frames of this length, whatever the query's are.
constexpr float kUsualFrameTime = 0.1f;
constexpr float kStartLift = 0.25f;
constexpr int kMaxSlidesPerFrame = 20;

// The upward part of a command.
constexpr float kCrouchCommand = -300;
constexpr float kJumpCommand = 1;
/// Units that a jump gains in its first frame.
constexpr float kJumpBoost = 5;
constexpr int kFramesWithoutSteps = 2;

/// A trace that meets a wall head on stops a quarter of a unit before it; the probe for a step starts just past that.
constexpr float kStepProbeReach = 0.25f + 1.0f / 64;
constexpr float kLeastStepShown = 0.125f;
constexpr int kPathColor = 1;
constexpr int kStepColor = 3;

constexpr float kFloorAreaProbeHeight = 0.5f;
constexpr float kHarmfulFallDelta = 40;
/// A player who rises by more in a frame is leaving a liquid, not entering it.
constexpr float kFastRise = 10;
constexpr float kFeetDepth = 22;
constexpr float kGapProbeDepth = 48;

constexpr int kMaxAreasCrossed = 20;
// Events that need the list of areas along a trace; when none of them is wanted, CheckAreasCrossed
// skips that second trace.
constexpr int kAreaStops =
    AAS_STOP_ENTERAREA | AAS_STOP_TOUCHJUMPPAD | AAS_STOP_TOUCHTELEPORTER | AAS_STOP_TOUCHCLUSTERPORTAL;

// Pairs each liquid's stop event with its bit in the host's contents and its bit in an area's
// contents. The two sets of bits are separate, so each may be tested only against its own source.
constexpr struct {
    int event;
    int hostContents;
    int areaContents;
} kLiquids[] = {
    {AAS_STOP_ENTERLAVA, kContentsLava, AAS_CONTENTS_LAVA},
    {AAS_STOP_ENTERSLIME, kContentsSlime, AAS_CONTENTS_SLIME},
    {AAS_STOP_ENTERWATER, kContentsWater, AAS_CONTENTS_WATER},
};

/// A player in motion. The functions that return bool say whether it goes on.
class Prediction {
public:
    Prediction(const AasMoveQuery& query, AasClientMove& result)
        : query_(query), result_(result), frameTime_(query.frameTime > 0 ? query.frameTime : kUsualFrameTime) {}

    /// False when a frame could not be finished.
    bool Run() {
        // On a stop event the counter is not advanced, so the result names the frame that was
        // under way. After the last frame it equals maxFrames, and the event is 0. With maxFrames
        // at 0 the result is simply the lifted start.
        for (; frame_ < query_.maxFrames; ++frame_) {
            ApplyForces();
            // Both a stop event and an endless slide arrive here as false, and stuck_ tells them
            // apart. A stop has already filled the result and counts as success; a stuck slide has
            // filled nothing, so the result stays zeroed.
            if (!Slide() || !CheckLiquids() || !CheckFooting()) return !stuck_;
        }
        Stop(0);
        return true;
    }

private:
    bool Wants(int events) const { return query_.stopEvents & events; }
    AasTrace Trace(Vec3 from, Vec3 to) const { return AAS_TraceBoundingBox(from, to, presence_, query_.skipEntity); }

    bool Stop(int event) { return Stop(event, position_, AAS_PointAreaNum(position_)); }
    // Turns the step back into units per second: a step of 32 units in a frame of 0.1 seconds is
    // reported as 320. It returns false so that callers can pass its value straight on.
    bool Stop(int event, Vec3 position, int area, int contents = 0) {
        result_ = {position,  area,  step_ / frameTime_, trace_,
                   presence_, event, contents,           static_cast<float>(frame_) * frameTime_,
                   frame_};
        return false;
    }

    void ApplyForces() {
        swimming_ = AAS_InLiquid(position_);
        // This is a change of the step, not of the speed, hence both time factors: gravity 800
        // with a frame of 0.1 gives 800 * 0.1 * 0.1 = 8 units.
        const float pull = (swimming_ ? physics_.waterGravity : physics_.gravity) * kUsualFrameTime * frameTime_;
        step_.z -= pull;
        const bool dragsFeet = onGround_ && !(query_.takesOff && frame_ == 0);
        if (dragsFeet || swimming_) ApplyFriction(swimming_ ? physics_.waterFriction : physics_.friction);

        const bool commanded = frame_ < query_.commandFrames;
        const bool crouching = commanded && onGround_ && query_.commandMove.z < kCrouchCommand;
        if (commanded) ApplyCommand(crouching, pull);
        if (crouching) {
            // The presence is chosen before Slide, which traces with it. A crouched player stands
            // up only where the normal presence fits, so under a low ceiling it stays crouched
            // after the command has ended.
            presence_ = AAS_PRESENCE_CROUCH;
        } else if (presence_ == AAS_PRESENCE_CROUCH && AAS_PresenceAtPoint(position_) & AAS_PRESENCE_NORMAL) {
            presence_ = AAS_PRESENCE_NORMAL;
        }
    }

    // Brakes the horizontal part only. Below stopSpeed the loss is reckoned as if at stopSpeed,
    // which brings a slow player to a full halt instead of an ever slower creep. With friction 6,
    // stopSpeed 100 and a frame of 0.1, a speed of 320 loses 192 and keeps a share of 0.4, while a
    // speed of 50 would lose 60 and drops to 0.
    void ApplyFriction(float friction) {
        const float speed = Length(Horizontal(step_)) / frameTime_;
        // A player at rest would otherwise cause a division by zero below.
        if (speed == 0) return;
        const float share = std::max(0.0f, speed - std::max(speed, physics_.stopSpeed) * frameTime_ * friction) / speed;
        step_ = Multiply(step_, {share, share, 1});
    }

    // In a liquid the wish counts in all three axes. Elsewhere its upward part only triggers a
    // jump or a crouch, and just the horizontal part accelerates.
    void ApplyCommand(bool crouching, float pull) {
        const Vec3 wish = query_.commandMove;
        if (swimming_) return Accelerate(wish, physics_.maxSwimVelocity, physics_.swimAccelerate);
        const bool jumping = onGround_ && wish.z > kJumpCommand;
        if (jumping) {
            // Replaces whatever vertical motion there was, so this frame's pull has to be taken
            // off again. With the default settings and a frame of 0.1 that is 270 * 0.1 - 8 + 5 =
            // 24 units.
            step_.z = physics_.jumpVelocity * frameTime_ - pull + kJumpBoost;
            jumpFrame_ = frame_;
        }
        // The frame of the jump itself already counts as airborne and gets the weaker air
        // acceleration.
        Accelerate(Horizontal(wish), crouching ? physics_.maxCrouchVelocity : physics_.maxWalkVelocity,
                   onGround_ && !jumping ? physics_.walkAccelerate : physics_.airAccelerate);
    }

    // Adds speed only along the wished direction and only up to the wished speed; motion across
    // it, or already faster, is left alone. B_VecNormalize makes `wish` a unit vector and hands
    // back its former length. From rest, a wish of 320 at a frame of 0.1 gains min(320, 10 * 0.1 *
    // 320) = 320 when walking, a step of 32 units, but only 32 in the air, a step of 3.2.
    void Accelerate(Vec3 wish, float topSpeed, float acceleration) {
        const float wishedSpeed = std::min(B_VecNormalize(wish), topSpeed);
        const float lacking = wishedSpeed - Dot(step_, wish) / frameTime_;
        if (lacking > 0) step_ += wish * (std::min(lacking, acceleration * frameTime_ * wishedSpeed) * frameTime_);
    }

    // Repeats the trace with a redirected `rest` until one gets through unhindered.
    bool Slide() {
        Vec3 rest = step_;
        for (int slides = 1;; ++slides) {
            const Vec3 end = position_ + rest;
            trace_ = Trace(position_, end);
            if (query_.visualize) ShowTrace();
            // Both checks run while position_ is still the start of the trace, which they need as
            // the start of the line they test. Areas come first, so an area event wins over the
            // box on the same trace.
            if (!CheckAreasCrossed() || !CheckBox()) return false;
            position_ = trace_.endPosition;

            const bool blocked = trace_.fraction < 1;
            if (blocked && !MeetPlane(end, rest)) return false;
            // Reaching a twenty-first trace within one frame counts as stuck, which bounds the
            // loop in corners where the planes keep sending the player to and fro.
            stuck_ = slides > kMaxSlidesPerFrame;
            if (stuck_ || !blocked) return !stuck_;
        }
    }

    void ShowTrace() const {
        if (trace_.startsInSolid) BotLib_Message("PredictMovement: start solid\n");
        AAS_ShowDebugLine(position_, trace_.endPosition, kPathColor);
    }

    // The order of the tests is the priority when one area would raise several events; only one is
    // reported. Jump pads are ignored during the whole first frame, so a prediction may start on
    // one without ending at once.
    int EventOfEntering(int area) const {
        if (Wants(AAS_STOP_ENTERAREA) && area == query_.stopArea) return AAS_STOP_ENTERAREA;
        if (Wants(AAS_STOP_TOUCHJUMPPAD) && frame_ > 0 && AAS_AreaHasJumpPad(area)) return AAS_STOP_TOUCHJUMPPAD;
        if (Wants(AAS_STOP_TOUCHTELEPORTER) && AAS_AreaHasContents(area, AAS_CONTENTS_TELEPORTER))
            return AAS_STOP_TOUCHTELEPORTER;
        return AAS_AreaIsPortal(area) ? query_.stopEvents & AAS_STOP_TOUCHCLUSTERPORTAL : 0;
    }

    bool CheckAreasCrossed() {
        if (!Wants(kAreaStops)) return true;
        int areas[kMaxAreasCrossed];
        Vec3 entries[kMaxAreasCrossed];
        const int count = AAS_TraceAreas(position_, trace_.endPosition, areas, entries, kMaxAreasCrossed);
        for (int i = 0; i < count; ++i) {
            // The result takes the point of entry and the entered area, not the end of the trace,
            // which may lie areas further on.
            if (const int event = EventOfEntering(areas[i])) return Stop(event, entries[i], areas[i]);
        }
        return true;
    }

    bool CheckBox() {
        if (!Wants(AAS_STOP_HITBOX) ||
            !AAS_ClipLineToGrownBox(trace_, position_, trace_.endPosition, presence_, query_.stopBox))
            return true;
        // A hit has overwritten trace_, and Slide will not advance position_ after a stop, so it
        // is done here.
        position_ = trace_.endPosition;
        return Stop(AAS_STOP_HITBOX);
    }

    /// Turns `rest`, the way that is left of this frame, onto a step or along the plane that was hit.
    bool MeetPlane(Vec3 end, Vec3& rest) {
        const Vec3 normal = aasWorld->planes[trace_.stopPlane].normal;
        const bool isFloor = normal.z > physics_.maxSteepness;
        // The probe is raised half a unit to look up the area above the floor rather than on its
        // very surface.
        if (Wants(AAS_STOP_HITGROUNDAREA) && isFloor &&
            AAS_PointAreaNum(position_ + kVecUp * kFloorAreaProbeHeight) == query_.stopArea) {
            return Stop(AAS_STOP_HITGROUNDAREA, position_, query_.stopArea);
        }
        // Only an exactly vertical plane is tried as a step. After a step the horizontal velocity
        // is kept, whereas sliding removes the part that points into the wall.
        if (normal.z == 0 && StepUp(normal)) {
            rest = Horizontal(end - position_);
            return true;
        }

        // Must be saved before the projection below, since LandingHurts compares the vertical step
        // before and after the impact.
        const float formerRise = step_.z;
        rest -= normal * Dot(rest, normal);
        step_ -= normal * Dot(step_, normal);
        // Set before LandingHurts reads it; CheckFooting decides afresh at the end of the frame.
        if (isFloor) onGround_ = true;
        return Wants(AAS_STOP_HITGROUNDDAMAGE) && LandingHurts(formerRise) ? Stop(AAS_STOP_HITGROUNDDAMAGE) : true;
    }

    // Looks for a tread by tracing down, just beyond the wall, from maxStep above the present
    // height to that height. If a floor stops the trace, the player is lifted to it without moving
    // sideways. In the frame of a jump and the two after it no step is taken, so the rise of the
    // jump is not zeroed.
    bool StepUp(Vec3 wallNormal) {
        if (jumpFrame_ && frame_ - *jumpFrame_ <= kFramesWithoutSteps) return false;
        const Vec3 foot = position_ - wallNormal * kStepProbeReach;
        const AasTrace tread = Trace(foot + kVecUp * physics_.maxStep, foot);
        if (!AAS_HitFloor(tread)) return false;
        const Vec3 raised = {position_.x, position_.y, tread.endPosition.z};
        if (query_.visualize && raised.z - position_.z > kLeastStepShown)
            AAS_ShowDebugLine(position_, raised, kStepColor);
        position_ = raised;
        step_.z = 0;
        return true;
    }

    // Takes the vertical speed lost in the impact. A fall of 70 units per frame that ends on level
    // floor is 700 units per second, and 700 squared * 0.0001 = 49 exceeds 40, so it hurts; the
    // limit lies near 632. Off the floor, a braked fall counts with its whole former speed. A
    // swimmer is never hurt.
    bool LandingHurts(float formerRise) const {
        const bool brakedInAir = formerRise < 0 && step_.z > formerRise;
        const float change = onGround_ ? step_.z - formerRise : brakedInAir ? formerRise : 0;
        return !swimming_ && AAS_FallDelta(change / kUsualFrameTime) > kHarmfulFallDelta;
    }

    // Looks at the host's contents near the feet and at the area around the origin; either is
    // enough. Several liquids may match at once, and the result then carries each wanted bit.
    bool CheckLiquids() {
        if (step_.z > kFastRise) return true;
        const int contents = AAS_ContentsAtPoint(position_ - kVecUp * kFeetDepth);
        const int area = AAS_PointAreaNum(position_);
        int events = 0;
        for (const auto& liquid : kLiquids) {
            if (contents & liquid.hostContents || AAS_AreaHasContents(area, liquid.areaContents))
                events |= liquid.event;
        }
        return Wants(events) ? Stop(events & query_.stopEvents, position_, area, contents) : true;
    }

    // Refreshes onGround_ for the next frame. AAS_STOP_LEAVEGROUND fires whenever there is no
    // floor after a frame, even if the player began in the air, and when wanted it keeps the gap
    // probe from being reached.
    bool CheckFooting() {
        onGround_ = AAS_StandsOnFloor(position_, presence_, query_.skipEntity);
        if (onGround_) return Wants(AAS_STOP_HITGROUND) ? Stop(AAS_STOP_HITGROUND) : true;
        if (Wants(AAS_STOP_LEAVEGROUND)) return Stop(AAS_STOP_LEAVEGROUND);
        return Wants(AAS_STOP_GAP) && IsOverGap() ? Stop(AAS_STOP_GAP) : true;
    }

    // With the default settings the probe reaches 48 + 33 = 81 units down, and a drop of more than
    // 20 counts as a gap. Water at the full depth cancels it.
    bool IsOverGap() const {
        const float depth = kGapProbeDepth + physics_.maxBarrier;
        const AasTrace drop = AAS_TraceDown(position_, depth, AAS_PRESENCE_CROUCH);
        return !drop.startsInSolid && drop.endPosition.z < position_.z - physics_.maxStep - 1 &&
               !(AAS_ContentsAtPoint(position_ - kVecUp * depth) & kContentsWater);
    }

    const AasMoveQuery& query_;
    AasClientMove& result_;
    const AasPhysics& physics_ = AAS_Physics();
    // Members are initialised in the order of their declaration, and step_ below is computed from
    // this one, so it has to stay ahead.
    const float frameTime_;

    Vec3 position_ = query_.origin + kVecUp * kStartLift;
    Vec3 step_ = query_.velocity * frameTime_;  ///< The velocity, in units per frame.
    int presence_ = query_.presenceType;
    bool onGround_ = query_.onGround;
    bool swimming_ = false;
    bool stuck_ = false;
    int frame_ = 0;
    // Empty until the first jump; a plain 0 could not be told from a jump in frame 0.
    std::optional<int> jumpFrame_;
    AasTrace trace_{};
};

}  // namespace

// The result is cleared first, so it is zeroed both when no world is loaded and when the slide
// gets stuck.
bool PredictMovement(AasClientMove& move, const AasMoveQuery& query) {
    move = {};
    return AAS_WorldLoaded() && Prediction(query, move).Run();
}

// The query is taken by value, so the caller's own stop settings stay as they were.
bool AAS_PredictHitBox(AasClientMove& move, AasMoveQuery query, const Bounds& box) {
    query.stopEvents = AAS_STOP_HITBOX;
    query.stopArea = 0;
    query.stopBox = box;
    return PredictMovement(move, query);
}

// Turns the flat argument list into a query. takesOff and stopBox cannot be given here and keep
// their defaults, so a player on the ground is braked from the first frame on.
int AAS_PredictMove(AasClientMove& move, int skipEntity, const Vec3& origin, int presenceType, int onGround,
                    const Vec3& velocity, const Vec3& commandMove, int commandFrames, int maxFrames, float frameTime,
                    int stopEvents, int stopArea, int visualize) {
    return PredictMovement(move, {.skipEntity = skipEntity,
                                  .origin = origin,
                                  .presenceType = presenceType,
                                  .onGround = onGround != 0,
                                  .velocity = velocity,
                                  .commandMove = commandMove,
                                  .commandFrames = commandFrames,
                                  .maxFrames = maxFrames,
                                  .frameTime = frameTime,
                                  .stopEvents = stopEvents,
                                  .stopArea = stopArea,
                                  .visualize = visualize != 0});
}

#include <algorithm>

#include "base/math/angles.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// How well a bot sees an entity: walls hide it, liquid halves it, fog fades it with the square of its depth.

namespace {

/// Good enough to stop looking at the other points of the box.
constexpr float kClearSight = 0.95f;
/// Seeing through the surface of a liquid.
constexpr float kThroughLiquid = 0.5f;
/// Beyond a thousand squared units of fog, visibility falls as one over this times the squared depth.
constexpr float kFogFadePerSquaredUnit = 0.001f;

/// A sight line between two points, and the entity that it looks for at its far end.
struct SightLine {
    Vec3 start;
    Vec3 end;
    int pass;
    int target;
};

/// The distance through fog, squared, of a line from the eye that ends at `reached`.
float FogDepthSquared(Vec3 eye, bool eyeInFog, Vec3 reached, bool pointInFog) {
    if (eyeInFog && pointInFog) return DistanceSquared(eye, reached);
    BotTrace fog;
    if (eyeInFog) {
        BotWorldTrace(fog, reached, kVecZero, kVecZero, eye, kEntityNone, kContentsFog);
        return DistanceSquared(eye, fog.endPos);
    }
    if (pointInFog) {
        BotWorldTrace(fog, eye, kVecZero, kVecZero, reached, kEntityNone, kContentsFog);
        return DistanceSquared(fog.endPos, reached);
    }
    return 0;
}

/// The visibility of one point of the entity.
float PointVisibility(int viewer, Vec3 eye, int eyeContents, int entity, Vec3 point) {
    const int pointContents = G_SysNavContentsAt(point);
    const bool eyeInLiquid = eyeContents & kBotLiquidMask;
    const bool pointInLiquid = pointContents & kBotLiquidMask;
    int mask = kBotSightMask;
    if (pointInLiquid) mask |= kBotLiquidMask;
    // From inside a liquid the line is traced from the dry end, so that it meets the surface.
    SightLine line = {eye, point, viewer, entity};
    if (eyeInLiquid) {
        mask ^= kBotLiquidMask;
        if (!pointInLiquid) line = {point, eye, entity, viewer};
    }

    BotTrace trace;
    BotWorldTrace(trace, line.start, kVecZero, kVecZero, line.end, line.pass, mask);
    float liquidFactor = 1;
    if (trace.contents & kBotLiquidMask) {
        BotWorldTrace(trace, trace.endPos, kVecZero, kVecZero, line.end, line.pass, mask & ~kBotLiquidMask);
        liquidFactor = kThroughLiquid;
    }
    if (trace.fraction < 1 && trace.entityNum != line.target) return 0;

    const float fog = FogDepthSquared(eye, eyeContents & kContentsFog, trace.endPos, pointContents & kContentsFog);
    return liquidFactor / std::max(1.0f, fog * kFogFadePerSquaredUnit);
}

}  // namespace

float BotVisibility(int viewer, Vec3 eye, Vec3 viewAngles, float fieldOfView, int entity) {
    const AreaEntityInfo info = BotEntityInfo(entity);
    if (!info.valid) return 0;
    Vec3 point = info.origin + (info.mins + info.maxs) * 0.5f;
    if (!InViewCone(viewAngles, fieldOfView, VectorToAngles(point - eye))) return 0;

    const int eyeContents = G_SysNavContentsAt(eye);
    // The middle of the box, then its bottom and top.
    const float steps[] = {0, info.mins.z, info.maxs.z - info.mins.z};
    float best = 0;
    for (const float step : steps) {
        point.z += step;
        best = std::max(best, PointVisibility(viewer, eye, eyeContents, entity, point));
        if (best >= kClearSight) break;
    }
    return best;
}

bool InViewCone(Vec3 viewAngles, float fieldOfView, Vec3 angles) {
    for (const AngleIndex axis : {kPitch, kYaw}) {
        float difference = B_QuantizeAngle(angles[axis]) - B_QuantizeAngle(viewAngles[axis]);
        if (difference > 180) difference -= 360;
        if (difference < -180) difference += 360;
        if (B_AbsFloat(difference) > fieldOfView * 0.5f) return false;
    }
    return true;
}

Vec3 VectorToAngles(Vec3 vector) { return B_VecToAngles(vector); }

float BotVecLength(Vec3 vector) { return Length(vector); }

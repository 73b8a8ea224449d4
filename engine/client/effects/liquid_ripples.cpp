/*
 * Makes liquid ripples for players, missiles and the view, and passes them to the renderer.
 * FollowSnapshot keeps a table of the entities in the current snapshot; CL_UpdateEntityRipples
 * feeds their positions to one tracker per entity, and CL_UpdateViewRipples does the same for the
 * camera. The view stays silent while the player's own body is being followed, so that one
 * movement does not ripple twice. CL_ResetRippleState forgets all of this.
 */
#include "engine/client/effects/liquid_ripples.h"

#include <array>
#include <optional>

#include "engine/client/effects/ripple_tracker.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cvar/cvar.h"

namespace {

CvarLookup liquidCvar{"r_liquid"};
CvarLookup liquidRipplesCvar{"r_liquidRipples"};

constexpr int kMostRipplesAtOnce = 8;
/// For this long after the player's body was followed, the view makes no ripples of its own.
constexpr int kOwnBodyMsec = 100;

struct RippleEntity {
    bool present;
    RippleKind kind;
    int32_t flags;
};

struct Trackers {
    std::array<RippleTracker, kMaxGameEntities> entities;
    RippleTracker view;
    std::optional<int> ownBodyTime;
    // The time of the last ripple and how many were asked for at that time, for the limit in
    // CL_EmitLiquidRipple.
    std::optional<int> emitTime;
    int emitCount = 0;
};

struct SeenSnapshot {
    int32_t messageNum;
    bool restartToggle;
};

Trackers trackers;
std::array<RippleEntity, kMaxGameEntities> entities;
std::optional<SeenSnapshot> seen;
std::optional<int> supportFrame;
bool supported;

void CL_ClearRippleTrackers() { trackers = {}; }

// The answer is worked out once per frame and then reused. When it changes, the trackers are
// cleared, so that no movement from before the change is carried over.
bool CL_LiquidRipplesEnabled() {
    if (supportFrame == clStatic.frameCount) return supported;
    supportFrame = clStatic.frameCount;
    const bool now = clRenderer.RE_AddLiquidRipple && liquidCvar.IntOf() > 0 && liquidRipplesCvar.FloatOf() > 0;
    if (now != supported) CL_ClearRippleTrackers();
    return supported = now;
}

void ForgetSnapshot() {
    entities = {};
    seen.reset();
    CL_ClearRippleTrackers();
}

void FollowSnapshot() {
    const ClientSnapshot& snapshot = clActive.snapshot;
    if (!snapshot.valid) return ForgetSnapshot();
    const SeenSnapshot now = {snapshot.messageNum, (snapshot.flags & kSnapshotRestartToggle) != 0};
    // Many calls share a snapshot; the table is rebuilt only for a new one.
    if (seen && now.messageNum == seen->messageNum) return;
    // A restart or a message number that goes backwards breaks the continuity of positions, so old
    // tracks must not be joined to new ones.
    if (seen && (now.restartToggle != seen->restartToggle || now.messageNum < seen->messageNum))
        CL_ClearRippleTrackers();
    seen = now;

    entities = {};
    const auto enter = [](int number, RippleKind kind, int32_t flags) {
        if (B_InRange(number, kMaxGameEntities)) entities[number] = {true, kind, flags};
    };
    // The player's own entity is entered from the player state, whether or not the entity list has
    // it.
    enter(snapshot.player.clientNum, kRippleBody, snapshot.player.eFlags);
    for (int i = 0; i < snapshot.entityCount; ++i) {
        const entityState& state = clActive.EntityOf(snapshot, i);
        if (state.eType == ET_PLAYER) enter(state.number, kRippleBody, state.eFlags);
        if (state.eType == ET_MISSILE) enter(state.number, kRippleMissile, state.eFlags);
    }
    for (int number = 0; number < kMaxGameEntities; ++number) {
        if (!entities[number].present) trackers.entities[number].Stop();
    }
}

void CL_EmitLiquidRipple(const LiquidRipple& ripple) {
    // The limit is per ripple time: of ten ripples at time 5000 the last two are dropped, and one
    // at 5016 starts a new count.
    if (trackers.emitTime != ripple.time) trackers.emitCount = 0;
    trackers.emitTime = ripple.time;
    if (trackers.emitCount++ < kMostRipplesAtOnce) clRenderer.RE_AddLiquidRipple(&ripple);
}

void CL_RippleTrackerUpdate(RippleTracker& tracker, const RippleSample& sample) {
    for (const LiquidRipple& ripple : tracker.Update(sample)) CL_EmitLiquidRipple(ripple);
}

}  // namespace

void CL_UpdateEntityRipples(int entity, Vec3 origin) {
    if (!CL_LiquidRipplesEnabled() || !IsFinite(origin) || !B_InRange(entity, kMaxGameEntities)) return;
    // Has to run before the table is read, or the entity would be judged by an older snapshot.
    FollowSnapshot();
    const RippleEntity& known = entities[entity];
    if (!known.present) return;
    CL_RippleTrackerUpdate(trackers.entities[entity], {known.kind, origin, clActive.serverTime, known.flags});
    if (known.kind == kRippleBody && entity == clActive.snapshot.player.clientNum)
        trackers.ownBodyTime = clActive.serverTime;
}

void CL_UpdateViewRipples(const SceneDef* scene) {
    // A scene without the world is not the player's view, so it leaves the view's track untouched;
    // hyperspace or a broken origin stops it.
    if (!CL_LiquidRipplesEnabled() || !scene || (scene->flags & RDF_NOWORLDMODEL)) return;
    if ((scene->flags & kSceneHyperspace) || !IsFinite(scene->viewOrigin)) return trackers.view.Stop();

    const RippleSample sample = {kRippleBody, scene->viewOrigin, scene->time, 0};
    // The limit is inclusive: a body followed at 5000 keeps the view silent up to 5100, and the
    // view ripples again from 5101. The track is restarted at each of these positions, so it
    // resumes from the latest one.
    if (trackers.ownBodyTime && B_InRange(B_WrappingSub(scene->time, *trackers.ownBodyTime), kOwnBodyMsec + 1)) {
        return trackers.view.Start(sample);
    }
    CL_RippleTrackerUpdate(trackers.view, sample);
}

void CL_ResetRippleState() {
    ForgetSnapshot();
    // Forces the cvars and the renderer to be checked again, even within the same frame.
    supportFrame.reset();
}

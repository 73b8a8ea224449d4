/*
 * Decides whether a predicted state agrees with the server's state for the same command, so that
 * the saved states after it can be kept. A table of comparisons runs in order and stops at the
 * first mismatch. Some of them first copy server-owned values into all the saved states and then
 * compare what is left, so they are not mere tests. After a mismatch the caller in prediction.cpp
 * discards the whole list, half-updated states included. The first saved state is the one
 * compared, so the span must not be empty.
 */
#include "game/client/prediction/saved_states.h"

#include <algorithm>

#include "base/math/angles.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/prediction.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/animation.h"

namespace {

using Saved = std::span<playerState>;

// For each axis; a difference of exactly this much still passes.
constexpr float kViewAngleTolerance = 1;
/// A bit that this module gives no meaning, but that a server may set.
constexpr int32_t kEntityServerMark = 0x80000;
/// These change on the server alone.
constexpr int32_t kUnpredictedFlags =
    kEntityAwards | kEntityTalking | kEntityLagging | kEntitySpectator | kEntityServerMark;

// Level 2 of cg_showmiss prints the values behind a mismatch; the distances in VectorsDiffer need
// level 3.
bool Explains() { return cg_showmiss.integer > 1; }

// Takes pointers to members and compares those fields exactly, stopping at the first that differs.
template <auto... Fields>
bool Differ(const playerState& a, const playerState& b) {
    return ((a.*Fields != b.*Fields) || ...);
}

// Gives Differ the signature that the comparison table needs, so that a plain list of fields can
// be a row of it.
template <auto... Fields>
bool FieldsDiffer(Saved saved, const playerState& server) {
    return Differ<Fields...>(saved[0], server);
}

bool VectorsDiffer(const char* name, Vec3 a, Vec3 b) {
    // Both sides are squared: a tolerance of 0.0001 lets points up to 0.01 units apart count as
    // equal.
    if (DistanceSquared(a, b) <= kPredictionToleranceSquared) return false;
    if (name && cg_showmiss.integer > 2) CG_ConsolePrintf("%s delta: %.2f  ", name, Distance(a, b));
    return true;
}

// Reports the first difference only. The length is taken from `ours`, so `theirs` must be at least
// as long.
bool ArraysDiffer(const char* name, std::span<const int32_t> ours, std::span<const int32_t> theirs, const char* end) {
    for (size_t i = 0; i < ours.size(); ++i) {
        if (ours[i] == theirs[i]) continue;
        if (Explains()) CG_ConsolePrintf("%s[%i] %i => %i%s", name, static_cast<int>(i), ours[i], theirs[i], end);
        return true;
    }
    return false;
}

void AdoptStat(Saved saved, const playerState& server, PlayerStat stat) {
    for (playerState& state : saved) state.stats[stat] = server.stats[stat];
}

bool PhysicsDiffer(Saved saved, const playerState& server) {
    const playerState& ours = saved[0];
    using P = playerState;
    if (!Differ<&P::weaponTime, &P::gravity, &P::speed, &P::groundEntityNum>(ours, server) &&
        std::equal(ours.delta_angles, std::end(ours.delta_angles), server.delta_angles)) {
        return false;
    }
    // The delta angles are compared but not printed, so four equal pairs in this line mean that
    // the angles were what differed.
    if (Explains()) {
        CG_ConsolePrintf("%i %i %i %i => %i %i %i %i", ours.weaponTime, ours.gravity, ours.speed, ours.groundEntityNum,
                         server.weaponTime, server.gravity, server.speed, server.groundEntityNum);
    }
    return true;
}

bool AnimationsDiffer(Saved saved, const playerState& server) {
    // A gesture that the server reports and the client did not predict is taken over by all the
    // saved states. The leg animation and movement direction must still agree below.
    if (saved[0].torsoAnim != server.torsoAnim && AnimationNumber(server.torsoAnim) == kTorsoGesture) {
        for (playerState& state : saved) {
            state.torsoTimer = server.torsoTimer;
            state.torsoAnim = server.torsoAnim;
        }
    }
    using P = playerState;
    return Differ<&P::legsTimer, &P::legsAnim, &P::torsoTimer, &P::torsoAnim, &P::movementDir>(saved[0], server);
}

bool EntityFlagsDiffer(Saved saved, const playerState& server) {
    // The exclusive or leaves the bits that differ. If ours is 0 and the server's is 0x80000, that
    // bit is in the mask, so the saved states take it over and the flags then match. Each state
    // keeps its own predicted bits.
    if ((saved[0].eFlags ^ server.eFlags) & kUnpredictedFlags) {
        for (playerState& state : saved) {
            state.eFlags = (state.eFlags & ~kUnpredictedFlags) | (server.eFlags & kUnpredictedFlags);
        }
    }
    if (saved[0].eFlags == server.eFlags) return false;
    if (Explains()) CG_ConsolePrintf("eFlags %i => %i", saved[0].eFlags, server.eFlags);
    return true;
}

bool EventsDiffer(Saved saved, const playerState& server) {
    return ArraysDiffer("event", saved[0].events, server.events, "\n") ||
           ArraysDiffer("eventParms", saved[0].eventParms, server.eventParms, "\n");
}

bool ViewAnglesDiffer(Saved saved, const playerState& server) {
    const Vec3 apart = Abs(B_AnglesDelta(saved[0].viewangles, server.viewangles));
    return std::max({apart.x, apart.y, apart.z}) > kViewAngleTolerance;
}

bool DamageDiffers(Saved saved, const playerState& server) {
    const playerState& ours = saved[0];
    using P = playerState;
    if (!Differ<&P::damageEvent, &P::damageYaw, &P::damagePitch, &P::damageCount>(ours, server)) return false;
    if (Explains()) {
        CG_ConsolePrintf("dmg %i %i %i %i >= %i %i %i %i\n", ours.damageEvent, ours.damageYaw, ours.damagePitch,
                         ours.damageCount, server.damageEvent, server.damageYaw, server.damagePitch,
                         server.damageCount);
    }
    return true;
}

/// A surplus that is off by one means that the client's once-a-second clock is out of step with the server's.
void FollowDecay(Saved saved, const playerState& server, PlayerStat stat, int offset) {
    // With a maximum of 100, saved health of 120 against the server's 119 means that the server
    // has decayed first; for armour the offset is -1, so 119 against 120 means that the client
    // has. Both adopt the server's value and restart the clock from its command time. Below the
    // maximum nothing decays, so there the difference stands as a mismatch.
    if (saved[0].stats[stat] != server.stats[stat] + offset || server.stats[stat] < server.stats[kStatMaxHealth])
        return;
    cg.nextVitalsTick = server.commandTime + kVitalsTickInterval;
    AdoptStat(saved, server, stat);
}

bool StatsDiffer(Saved saved, const playerState& server) {
    // These adoptions must come before the comparison, or a clock slightly out of step would throw
    // the saved states away.
    FollowDecay(saved, server, kStatHealth, 1);
    FollowDecay(saved, server, kStatArmor, -1);
    AdoptStat(saved, server, kStatReadyMask);
    return ArraysDiffer("stats", saved[0].stats, server.stats, " ");
}

/// Team, spawn count and player events must agree; the rest the saved states take over from the server.
bool IsAdoptedPersistent(int slot) {
    return slot != kPersistTeam && slot != kPersistSpawnCount && slot != kPersistPlayerEvents;
}

// Has to be asked before PersistentDiffer runs, because the copying there wipes out the
// difference.
bool AdoptedPersistentDiffers(Saved saved, const playerState& server) {
    for (int slot = 0; slot < kPersistCount; ++slot) {
        if (IsAdoptedPersistent(slot) && saved[0].persistant[slot] != server.persistant[slot]) return true;
    }
    return false;
}

// Once the copying is done, of the slots below kPersistCount only the three that are not adopted
// can still differ.
bool PersistentDiffer(Saved saved, const playerState& server) {
    for (int slot = 0; slot < kPersistCount; ++slot) {
        if (!IsAdoptedPersistent(slot)) continue;
        for (playerState& state : saved) state.persistant[slot] = server.persistant[slot];
    }
    return ArraysDiffer("persistant", saved[0].persistant, server.persistant, " ");
}

// `differs` may write to the saved states as well as compare them, so calling it has effects
// beyond its answer.
struct Comparison {
    StateMismatch mismatch;
    bool (*differs)(Saved saved, const playerState& server);
};

using P = playerState;
using enum StateMismatch;

// The order here, not the number of the enumerator, decides which mismatch is reported when
// several apply: kMoveTimers is 21 but is tested first. Adoptions in rows after the mismatch do
// not take place.
constexpr Comparison kComparisons[] = {
    {kMoveTimers, FieldsDiffer<&P::jumpTime, &P::doubleJumped, &P::crouchTime, &P::crouchSlideTime, &P::weaponPrimary,
                               &P::fov, &P::location>},
    {kMoveState, FieldsDiffer<&P::pm_time, &P::pm_type, &P::pm_flags>},
    {kOrigin, [](Saved saved, const P& server) { return VectorsDiffer("origin", saved[0].origin, server.origin); }},
    {kVelocity,
     [](Saved saved, const P& server) { return VectorsDiffer("velocity", saved[0].velocity, server.velocity); }},
    {kPhysics, PhysicsDiffer},
    {kAnimation, AnimationsDiffer},
    {kGrapplePoint,
     [](Saved saved, const P& server) { return VectorsDiffer(nullptr, saved[0].grapplePoint, server.grapplePoint); }},
    {kEntityFlags, EntityFlagsDiffer},
    {kEventSequence, FieldsDiffer<&P::eventSequence>},
    {kEvents, EventsDiffer},
    {kExternalEvent, FieldsDiffer<&P::externalEvent, &P::externalEventParm, &P::externalEventTime>},
    {kWeapon, FieldsDiffer<&P::clientNum, &P::weapon, &P::weaponstate>},
    {kViewAngles, ViewAnglesDiffer},
    {kViewHeight, FieldsDiffer<&P::viewheight>},
    {kDamage, DamageDiffers},
    {kStats, StatsDiffer},
    {kPersistent, PersistentDiffer},
    {kAmmo, [](Saved saved, const P& server) { return ArraysDiffer("ammo", saved[0].ammo, server.ammo, " "); }},
    {kGeneric, FieldsDiffer<&P::generic1, &P::loopSound>},
    {kPowerups,
     [](Saved saved, const P& server) { return ArraysDiffer("powerups", saved[0].powerups, server.powerups, " "); }},
};

}  // namespace

Reconciliation CG_ReconcileSavedStates(std::span<playerState> saved, const playerState& server) {
    bool adopted = false;
    for (const Comparison& comparison : kComparisons) {
        const bool adopting = comparison.mismatch == kPersistent && AdoptedPersistentDiffers(saved, server);
        if (comparison.differs(saved, server)) return {comparison.mismatch, adopting};
        // Remembered past the kPersistent row, so that a change of score, for instance, is still
        // reported once the later rows have agreed too.
        adopted |= adopting;
    }
    return {kNone, adopted};
}

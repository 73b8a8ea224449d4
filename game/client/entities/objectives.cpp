/*
 * Draws the fixed team objects, choosing by game type between a flag base, an obelisk and a
 * harvester. CG_DrawTeamEntity prepares a base entity without a model, and the drawers fill in
 * copies of it. Only the obelisk keeps anything between frames: `miscTime` and
 * `respawnSoundPlayed` on its entity time its return, and both are cleared in every frame that
 * draws it undestroyed.
 */
#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// The `frame` of an obelisk.
enum ObeliskPhase { kObeliskStanding, kObeliskHit, kObeliskDestroyed };

constexpr float kTargetHeight = 56;
/// Of the time that an obelisk stays away, the part in which it grows back.
constexpr int kRegrowthSeconds = 5;
constexpr float kRegrowthSpin = 16;

// Takes the base by value, so one part's model, colour and lift do not carry over to the next. The
// lift is along the world's vertical, whatever the base's turn.
void AddPart(refEntity base, ModelHandle model, ByteColor colour, float lift = 0) {
    base.model = model;
    base.shaderColor = colour;
    base.origin.z += lift;
    CG_SysAddEntity(base);
}

void DrawRegrowingObelisk(ClientEntity& entity, refEntity base) {
    // Zero means that the clock is not running yet. It starts in the first frame that draws the
    // obelisk destroyed, so it counts from then and not from a time sent by the server.
    if (entity.miscTime == 0) entity.miscTime = cg.time;
    const int wait = (g_obeliskRespawnDelay.integer - kRegrowthSeconds) * 1000;
    const int growing = cg.time - entity.miscTime - wait;
    // Until `wait` has passed, `growing` is negative and the share is clamped to 0, so only the
    // darkened lights are drawn. A `wait` of zero or less gives the full share at once and avoids
    // dividing by zero.
    const float share = wait > 0 ? B_ClampFloat(0, 1, static_cast<float>(growing) / static_cast<float>(wait)) : 1;
    AddPart(base, cgs.media.overloadLightsModel, ToByteColor({share, share, share, share}));
    if (share == 0) return;

    if (!entity.respawnSoundPlayed) {
        CG_SysStartSound(&entity.drawOrigin, kEntityNone, kChannelBody, cgs.media.obeliskRespawnSound);
        entity.respawnSoundPlayed = true;
    }
    Vec3 angles = entity.current.angles;
    // The arc cosine runs from 0 to a quarter turn as the share goes from 0 to 1, so the target
    // turns by up to 16 * 90 = 1440 degrees, quickly at first and then slower. That is four whole
    // turns, so it ends at its own yaw and does not jump when the standing obelisk takes over.
    angles[kYaw] += B_ArcCos(1 - share) * kRegrowthSpin * kDegreesPerRadian;
    base.axis = B_AxisFromAngles(angles);
    // Only the axes shrink. The lift is added to the origin unscaled, so the target grows in place
    // at its full height.
    CG_ScaleAxis(base, share);
    AddPart(base, cgs.media.overloadTargetModel, kByteColorWhite, kTargetHeight);
}

void DrawObelisk(ClientEntity& entity, const refEntity& base) {
    AddPart(base, cgs.media.overloadBaseModel, {});
    if (entity.current.frame == kObeliskDestroyed) return DrawRegrowingObelisk(entity, base);
    entity.miscTime = 0;
    entity.respawnSoundPlayed = false;

    // The low byte of `modelindex2` dims green and blue: 255 leaves the parts white, 128 gives
    // {255, 128, 128, 255} and 0 is pure red.
    const uint8_t health = static_cast<uint8_t>(entity.current.modelindex2);
    const ByteColor reddened = {255, health, health, 255};
    if (entity.current.frame == kObeliskHit) AddPart(base, cgs.media.overloadEnergyModel, reddened);
    AddPart(base, cgs.media.overloadLightsModel, reddened);
    AddPart(base, cgs.media.overloadTargetModel, reddened, kTargetHeight);
}

void DrawFlagBase(refEntity base, int team) {
    const CGMedia& media = cgs.media;
    base.model = team == kTeamRed    ? media.redFlagBaseModel
                 : team == kTeamBlue ? media.blueFlagBaseModel
                                     : media.neutralFlagBaseModel;
    CG_SysAddEntity(base);
}

void DrawHarvester(refEntity base, int team) {
    base.model = IsRedOrBlue(team) ? cgs.media.harvesterModel : cgs.media.neutralObeliskModel;
    if (IsRedOrBlue(team))
        base.customSkin = team == kTeamRed ? cgs.media.harvesterRedSkin : cgs.media.harvesterBlueSkin;
    CG_SysAddEntity(base);
}

}  // namespace

void CG_NoteFlagPosition(int team, Vec3 origin) {
    // An origin that is not finite is dropped, and the last good position stays.
    if (IsFinite(origin)) cg.flagPositions[IsRedOrBlue(team) ? team : kFlagSlotNeutral] = {origin, true};
}

void CG_DrawTeamEntity(ClientEntity& entity) {
    const int team = entity.current.modelindex;
    CG_NoteFlagPosition(team, entity.drawOrigin);
    const refEntity base = CG_ModelAt(0, entity.drawOrigin, B_AxisFromAngles(entity.current.angles));
    switch (cgs.gameType) {
        case kGameCaptureTheFlag:
        case kGameOneFlag: return DrawFlagBase(base, team);
        case kGameOverload: return DrawObelisk(entity, base);
        case kGameHarvester: return DrawHarvester(base, team);
        default: return;
    }
}

// A player is three models: the legs carry the torso, and the torso the head.

#include "base/text/numbers.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/markers.h"
#include "game/client/players/body_motion.h"
#include "game/client/players/players.h"
#include "game/client/players/trimmings.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapons.h"
#include "game/shared/player_body.h"

namespace {

// Builds a player's legs, torso and head and hands them to the scene together with their powerup
// shells. CG_DrawPlayer settles the angles, animation and shadow first, then makes the parts in
// that order, because the torso hangs on a tag of the legs and the head on a tag of the torso.
// Render flags, lighting origin and shadow plane are set on the legs and passed on through
// CG_PartOf. A missing model handle ends the call partway, so the weapon and the powerup effects
// need all three models.
constexpr int kProjectedShadows = 3;
// How far a player's origin lies above the feet; the scaling below uses it to shift models
// vertically.
constexpr float kOriginHeight = -kPlayerMins.z;
/// Regeneration flashes for one such step in ten.
constexpr int kRegenerationStep = 100;

ByteColor PartColour(const entityState& state, Vec3 tint) {
    if (!cg_deadBodyDarken.integer || !(state.eFlags & kEntityDead)) return ToByteColor(Color::FromRgb(tint));
    ByteColor colour = ByteColor::FromPacked(CG_PackedColour(cg_deadBodyColor));
    if (B_TextToInt(CG_SysCvarText("r_colorCorrectActive")) != 0) return colour;
    // Without colour correction the configured colour is doubled, so a channel of 60 becomes 120.
    // Alpha is left as it was.
    for (uint8_t* channel : {&colour.r, &colour.g, &colour.b}) *channel = B_FloatToByte(*channel * 2.0f);
    return colour;
}

ShaderHandle IceShell(const entityState& state) {
    // The two-thirds bit is tested first, so it wins when both are set: it gives shell 0, the
    // one-third bit alone gives 1, and neither gives 2.
    return cgs.media.iceShells[state.generic1 & kThawTwoThirds ? 0 : state.generic1 & kThawOneThird ? 1 : 2];
}

refEntity Legs(const ClientEntity& entity, const ClientInfo& client, const Axis& axis, std::optional<float> floor) {
    refEntity legs = CG_ModelAt(client.legsModelHandle, entity.drawOrigin, axis);
    legs.customSkin = client.legsSkinHandle;
    legs.shaderColor = PartColour(entity.current, client.legsColour);
    // One lighting point for the whole body, so that the parts, whose own origins differ, are not
    // lit differently.
    legs.lightingOrigin = entity.drawOrigin;
    legs.shadowPlane = floor.value_or(0);
    legs.renderfx = kRenderLightingOrigin;
    // In first person the body is still submitted, so that the player can be seen in mirrors
    // without blocking the view.
    if (CG_IsOwnView(entity)) legs.renderfx |= kRenderMirrorsOnly;
    // The 0 stored above for a missing floor is harmless, because the shadow plane is switched on
    // just when a floor was found.
    if (floor && cg_shadows.integer == kProjectedShadows) legs.renderfx |= kRenderShadowPlane;
    if (!cg_noplayeranims.integer) CG_ShowLerpFrame(entity.pose.legs, legs);

    if (cg_scalePlayerModelsToBB.integer && client.modelScale != 0) {
        CG_ScaleAxis(legs, client.modelScale);
        // Scaling works about the origin and so lifts the feet. At a scale of 0.75 they would hang
        // a quarter of kOriginHeight too high, and the origin drops by that much to put them back
        // on the ground.
        legs.origin.z -= kOriginHeight * (1 - client.modelScale);
    }
    return legs;
}

refEntity Torso(const ClientEntity& entity, const ClientInfo& client, const Axis& axis, const refEntity& legs) {
    refEntity torso = CG_PartOf(legs, client.torsoModelHandle, axis);
    torso.customSkin = client.torsoSkinHandle;
    torso.shaderColor = PartColour(entity.current, client.torsoColour);
    if (!cg_noplayeranims.integer) CG_ShowLerpFrame(entity.pose.torso, torso);
    // The legs must be finished by now, with their frame and scale, since the torso takes its
    // place from them.
    CG_AttachToTag(torso, legs, legs.model, "tag_torso");
    return torso;
}

refEntity Head(const ClientEntity& entity, const ClientInfo& client, const Axis& axis, const refEntity& torso) {
    refEntity head = CG_PartOf(torso, client.headModelHandle, axis);
    head.customSkin = client.headSkinHandle;
    head.shaderColor = PartColour(entity.current, client.headColour);
    CG_AttachToTag(head, torso, torso.model, "tag_head");
    // Comes after the attachment, which sets the place that the shift starts from. A headScale and
    // headScaleOffset of 1 leave the head as it was; demos skip the step.
    if (!cg.demoPlayback) {
        CG_ScaleAxis(head, cgs.headScale);
        head.origin.z -= kOriginHeight * (1 - cgs.headScaleOffset);
    }
    return head;
}

}  // namespace

bool CG_IsOwnView(const ClientEntity& entity) { return entity.current.number == CG_ViewedClient() && !cg.thirdPerson; }

refEntity CG_PartOf(const refEntity& parent, ModelHandle model, const Axis& axis) {
    return {.reType = kRefModel,
            .renderfx = parent.renderfx,
            .model = model,
            .lightingOrigin = parent.lightingOrigin,
            .shadowPlane = parent.shadowPlane,
            .axis = axis,
            .axesScaled = parent.axesScaled};
}

// The part is taken by value, so the shader is replaced on a copy and the caller can go on to add
// further shells from the same part.
void CG_AddShell(refEntity part, ShaderHandle shader) {
    part.customShader = shader;
    if (shader) CG_SysAddEntity(part);
}

void CG_AddBodyPowerupShells(refEntity part, const entityState& state, int team) {
    const CGMedia& media = cgs.media;
    // This shell replaces the body and its other shells, on players other than the local one. When
    // its shader is missing, the normal drawing below goes on.
    if (CG_HasGameFlag(kCustomNoPlayerClip) && state.clientNum != cg.clientNum && media.noPlayerClipShell) {
        return CG_AddShell(part, media.noPlayerClipShell);
    }
    // Returns before the body itself is added, so an invisible player shows neither it nor any
    // further shell.
    if (CG_HasPowerup(state, kPowerupInvisibility)) return CG_AddShell(part, media.invisibilityShell);

    CG_SysAddEntity(part);
    if (CG_HasPowerup(state, kPowerupQuad)) CG_AddShell(part, team == kTeamRed ? media.redQuadShell : media.quadShell);
    // Integer division makes steps of 100 ms: from 12100 to 12199 the step is 121, whose remainder
    // is 1, so the shell shows; it is then gone until 13100.
    if (CG_HasPowerup(state, kPowerupRegeneration) && cg.time / kRegenerationStep % 10 == 1) {
        CG_AddShell(part, media.regenerationShell);
    }
    if (CG_HasPowerup(state, kPowerupBattleSuit)) CG_AddShell(part, media.battleSuitShell);
    if (CG_HasPowerup(state, kPowerupFrozen)) CG_AddShell(part, IceShell(state));
}

void CG_DrawPlayer(ClientEntity& entity) {
    const entityState& state = entity.current;
    // Has to precede the lookup below, which uses the number as an array index.
    if (!IsClientNumber(state.clientNum)) CG_Abort("Bad clientNum on player entity");
    ClientInfo& client = cgs.clients[state.clientNum];
    if (!client.valid) return;
    if (state.number == CG_ViewedClient() && cg.thirdPerson && com_cameraMode.integer) return;

    const BodyAxes axes = CG_PlayerBodyAngles(entity, client);
    // Runs before Legs and Torso, which copy their frames from entity.pose.
    if (!cg_noplayeranims.integer) CG_AnimatePlayerBody(entity, client);
    CG_ChoosePlayerSprite(entity, client);
    CG_QueueObjectiveMarkers(entity);
    const std::optional<float> floor = CG_DrawPlayerShadow(entity);
    CG_DrawPlayerWake(entity);

    const refEntity legs = Legs(entity, client, axes.legs, floor);
    // Takes the finished legs' render flags, so the trail can share the body's mirrors-only state.
    if (cgs.gameType == kGameHarvester) CG_DrawSkullTrail(entity, client, legs.renderfx);
    CG_AddBodyPowerupShells(legs, state, client.team);
    if (!client.legsModelHandle || !client.torsoModelHandle) return;

    const refEntity torso = Torso(entity, client, axes.torso, legs);
    CG_AddBodyPowerupShells(torso, state, client.team);
    CG_DrawCarriedModels(entity, client, torso);
    if (!client.headModelHandle) return;

    const refEntity head = Head(entity, client, axes.head, torso);
    CG_AddBodyPowerupShells(head, state, client.team);
    // Needs the head after it was attached and scaled, because the puff starts from its origin and
    // axes.
    CG_SpawnBreath(entity, client, head);
    CG_SpawnLandingDust(entity);
    CG_DrawPlayerWeapon(torso, nullptr, entity);
    CG_PlayerPowerupEffects(entity, client, torso);
}

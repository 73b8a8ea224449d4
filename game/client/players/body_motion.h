#pragma once

#include "abi/renderer/scene.h"
#include "game/client/players/client_info.h"
#include "game/client/state/client_entity.h"

// How the parts of a body turn, and which frames they show.

/// How an angle follows its target, in degrees.
struct SwingRule {
    float slack;  ///< It sets off once the target is further away than this.
    float limit;  ///< It is dragged along beyond this.
    float speed;  ///< For each ms.
};

void CG_SwingTowardAngle(float destination, const SwingRule& rule, float& angle, bool& swinging);
/// Runs an animation up to the frame's time, starting it when it is another than the last.
void CG_AdvanceLerpFrame(const PlayerModel& model, LerpFrame& lerp, int animation, float speedScale);
void CG_ShowLerpFrame(const LerpFrame& lerp, refEntity& part);

/// The torso's is relative to the legs, and the head's to the torso.
struct BodyAxes {
    Axis legs, torso, head;
};

BodyAxes CG_PlayerBodyAngles(ClientEntity& entity, const PlayerModel& model);
/// Advances the legs and the torso of the entity's pose.
void CG_AnimatePlayerBody(ClientEntity& entity, const PlayerModel& model);

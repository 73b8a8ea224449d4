/*
 * Keeps the movement limits and link costs in two shared structs, which a table ties to library
 * variables with their default texts. Both structs are zero until AAS_ReadMovementSettings has
 * run, so it must come before any prediction or jump reckoning, which divides by gravity. The
 * accessors hand out references to these same structs.
 */
#include "engine/botlib/physics/settings.h"

#include "engine/botlib/support/variables.h"

namespace {

AasPhysics physics;
AasLinkCosts costs;

// A new setting needs both a member and a row here; a member without a row would stay 0. The
// addresses can be constants because the two structs have static storage.
constexpr struct {
    const char* variable;
    const char* defaultText;
    float* value;
} kSettings[] = {
    {"phys_friction", "6", &physics.friction},
    {"phys_stopspeed", "100", &physics.stopSpeed},
    {"phys_gravity", "800", &physics.gravity},
    {"phys_waterfriction", "1", &physics.waterFriction},
    {"phys_watergravity", "400", &physics.waterGravity},
    {"phys_maxvelocity", "320", &physics.maxVelocity},
    {"phys_maxwalkvelocity", "320", &physics.maxWalkVelocity},
    {"phys_maxcrouchvelocity", "100", &physics.maxCrouchVelocity},
    {"phys_maxswimvelocity", "150", &physics.maxSwimVelocity},
    {"phys_walkaccelerate", "10", &physics.walkAccelerate},
    {"phys_airaccelerate", "1", &physics.airAccelerate},
    {"phys_swimaccelerate", "4", &physics.swimAccelerate},
    {"phys_maxstep", "19", &physics.maxStep},
    {"phys_maxsteepness", "0.7", &physics.maxSteepness},
    {"phys_maxwaterjump", "18", &physics.maxWaterJump},
    {"phys_maxbarrier", "33", &physics.maxBarrier},
    {"phys_jumpvel", "270", &physics.jumpVelocity},
    {"phys_falldelta5", "40", &physics.fallDelta5},
    {"phys_falldelta10", "60", &physics.fallDelta10},
    {"rs_waterjump", "400", &costs.waterJump},
    {"rs_teleport", "50", &costs.teleport},
    {"rs_barrierjump", "100", &costs.barrierJump},
    {"rs_startcrouch", "300", &costs.startCrouch},
    {"rs_startgrapple", "500", &costs.startGrapple},
    {"rs_startwalkoffledge", "70", &costs.startWalkOffLedge},
    {"rs_startjump", "300", &costs.startJump},
    {"rs_rocketjump", "500", &costs.rocketJump},
    {"rs_vozjump", "500", &costs.vozJump},
    {"rs_jumppad", "250", &costs.jumpPad},
    {"rs_aircontrolledjumppad", "300", &costs.airControlledJumpPad},
    {"rs_funcbob", "300", &costs.funcBob},
    {"rs_startelevator", "50", &costs.startElevator},
    {"rs_falldamage5", "300", &costs.fallDamage5},
    {"rs_falldamage10", "500", &costs.fallDamage10},
    {"rs_maxfallheight", "0", &costs.maxFallHeight},
    {"rs_maxjumpfallheight", "450", &costs.maxJumpFallHeight},
};

}  // namespace

// Copies the values, so a variable that changes later has no effect until this runs again. Code
// that holds a reference from the accessors then sees the new values without asking again.
void AAS_ReadMovementSettings() {
    for (const auto& setting : kSettings) *setting.value = BotLib_VarValue(setting.variable, setting.defaultText);
}

const AasPhysics& AAS_Physics() { return physics; }
const AasLinkCosts& AAS_LinkCosts() { return costs; }

/*
 * Declares the functions that the table in travel.cpp binds to link types. They take the bot by
 * const reference and report through the state and result that it refers to.
 */
#pragma once

#include "engine/botlib/move/travel.h"

// The two halves of each TravelRule.

void Travel_Walk(const Traveller& bot);
// Has no finishing half, like Travel_Teleport: the table holds null there, and a bot in the air is
// left alone.
void Travel_Crouch(const Traveller& bot);
void Travel_Ladder(const Traveller& bot);
void Travel_Swim(const Traveller& bot);
void Travel_Teleport(const Traveller& bot);
void Travel_WaterJump(const Traveller& bot);
void Travel_FinishWaterJump(const Traveller& bot);

void Travel_BarrierJump(const Traveller& bot);
void Travel_FinishBarrierJump(const Traveller& bot);
void Travel_Jump(const Traveller& bot);
void Travel_FinishJump(const Traveller& bot);
void Travel_WalkOffLedge(const Traveller& bot);
void Travel_FinishWalkOffLedge(const Traveller& bot);
void Travel_WeaponJump(const Traveller& bot);
void Travel_FinishWeaponJump(const Traveller& bot);
void Travel_JumpPad(const Traveller& bot);
void Travel_FinishJumpPad(const Traveller& bot);

void Travel_Elevator(const Traveller& bot);
void Travel_FinishElevator(const Traveller& bot);
void Travel_BobbingPlatform(const Traveller& bot);
void Travel_FinishBobbingPlatform(const Traveller& bot);

// Serves as both halves of its rule, as Travel_Walk, Travel_Ladder and Travel_Swim do.
void Travel_Grapple(const Traveller& bot);

#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/movement.h"

// A bot's hands on the controls. A number that is no client's is ignored.

BotLibError BotAct_Setup();
void BotAct_Shutdown();

/// These run at once, as one command of the client.
void BotAct_Command(int client, const char* command);
void BotAct_Say(int client, const char* text);
void BotAct_SayTeam(int client, const char* text);
void BotAct_Tell(int client, int toClient, const char* text);

/// Adds BotActionFlag bits.
void BotAct_SetActionBits(int client, int bits);
inline void BotAct_Attack(int client) { BotAct_SetActionBits(client, BOTACT_ATTACK); }
inline void BotAct_Use(int client) { BotAct_SetActionBits(client, BOTACT_USE); }
inline void BotAct_SetFlag0x8(int client) { BotAct_SetActionBits(client, BOTACT_FLAG8); }
inline void BotAct_SetFlag0x20(int client) { BotAct_SetActionBits(client, BOTACT_FLAG20); }
inline void BotAct_SetFlag0x100(int client) { BotAct_SetActionBits(client, BOTACT_FLAG100); }
inline void BotAct_Forward(int client) { BotAct_SetActionBits(client, BOTACT_FORWARD); }
inline void BotAct_Back(int client) { BotAct_SetActionBits(client, BOTACT_BACK); }
inline void BotAct_Left(int client) { BotAct_SetActionBits(client, BOTACT_LEFT); }
inline void BotAct_Right(int client) { BotAct_SetActionBits(client, BOTACT_RIGHT); }
inline void BotAct_Crouch(int client) { BotAct_SetActionBits(client, BOTACT_CROUCH); }
inline void BotAct_Talk(int client) { BotAct_SetActionBits(client, BOTACT_TALK); }
inline void BotAct_Gesture(int client) { BotAct_SetActionBits(client, BOTACT_GESTURE); }
inline void BotAct_Walk(int client) { BotAct_SetActionBits(client, BOTACT_WALK); }

/// After a think with a jump these two let go of the key, so that the next press counts as a new one.
void BotAct_Jump(int client);
void BotAct_DelayedJump(int client);

void BotAct_SelectWeapon(int client, int weapon);
void BotAct_Move(int client, const Vec3& direction, float speed);
void BotAct_View(int client, const Vec3& angles);

void BotAct_GetInput(int client, float thinkTime, BotInput& input);
/// Begins a think. The view and the weapon stay.
void BotAct_ResetInput(int client);

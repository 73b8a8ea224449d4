#pragma once

#include "abi/common/cvar.h"

// The cvars that only the bots' brains read. The game's own settings (bot_training, g_instaGib and the like) are
// in settings/cvars.h.

extern ModuleCvarHandle bot_thinktime;
extern ModuleCvarHandle bot_memorydump;
extern ModuleCvarHandle bot_saveroutingcache;
extern ModuleCvarHandle bot_pause;
extern ModuleCvarHandle bot_report;
extern ModuleCvarHandle bot_testsolid;
extern ModuleCvarHandle bot_testclusters;
extern ModuleCvarHandle bot_developer;
extern ModuleCvarHandle bot_interbreedchar;
extern ModuleCvarHandle bot_interbreedbots;
extern ModuleCvarHandle bot_interbreedcycle;
extern ModuleCvarHandle bot_interbreedwrite;

// Registered by each map's deathmatch set-up.
extern ModuleCvarHandle bot_rocketjump;
extern ModuleCvarHandle bot_grapple;
extern ModuleCvarHandle bot_fastchat;
extern ModuleCvarHandle bot_nochat;
extern ModuleCvarHandle bot_testrchat;
extern ModuleCvarHandle bot_challenge;
extern ModuleCvarHandle bot_predictobstacles;
extern ModuleCvarHandle g_spSkill;

/// At start-up.
void BotRegisterFrameCvars();
/// False while bots are off, and the cvars above hold nothing.
bool BotFrameCvarsRegistered();
/// At each map's deathmatch set-up.
void BotRegisterDeathmatchCvars();
/// The ones that every bot frame reads afresh.
void BotRefreshFrameCvars();

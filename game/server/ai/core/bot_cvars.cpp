/*
 * Binds the bots' cvars to global handles from two constant tables, one for start-up and one for
 * each map's deathmatch set-up. Both go through one helper, so a new cvar takes a handle, its
 * extern declaration and a table row. The per-frame refresh has its own list, which draws on both
 * tables; a handle left out of it is not synced here after it is bound.
 */
#include "game/server/ai/core/bot_cvars.h"

#include <span>

#include "base/prefetch.h"
#include "game/server/module/engine_calls.h"

ModuleCvarHandle bot_thinktime;
ModuleCvarHandle bot_memorydump;
ModuleCvarHandle bot_saveroutingcache;
ModuleCvarHandle bot_pause;
ModuleCvarHandle bot_report;
ModuleCvarHandle bot_testsolid;
ModuleCvarHandle bot_testclusters;
ModuleCvarHandle bot_developer;
ModuleCvarHandle bot_interbreedchar;
ModuleCvarHandle bot_interbreedbots;
ModuleCvarHandle bot_interbreedcycle;
ModuleCvarHandle bot_interbreedwrite;

ModuleCvarHandle bot_rocketjump;
ModuleCvarHandle bot_grapple;
ModuleCvarHandle bot_fastchat;
ModuleCvarHandle bot_nochat;
ModuleCvarHandle bot_testrchat;
ModuleCvarHandle bot_challenge;
ModuleCvarHandle bot_predictobstacles;
ModuleCvarHandle g_spSkill;

namespace {

// The handle is held by address so that the bind call receives the global itself. Defaults are
// text, even for numbers.
struct BotCvar {
    ModuleCvarHandle* handle;
    const char* name;
    const char* defaultText;
    CvarFlags flags;
};

constexpr BotCvar kFrameCvars[] = {
    {&bot_thinktime, "bot_thinktime", "100", kCvarCheat},
    {&bot_memorydump, "bot_memorydump", "0", kCvarCheat},
    {&bot_saveroutingcache, "bot_saveroutingcache", "0", kCvarCheat},
    {&bot_pause, "bot_pause", "0", kCvarCheat},
    {&bot_report, "bot_report", "0", kCvarCheat},
    {&bot_testsolid, "bot_testsolid", "0", kCvarCheat},
    {&bot_testclusters, "bot_testclusters", "0", kCvarCheat},
    {&bot_developer, "bot_developer", "0", kCvarCheat},
    {&bot_interbreedchar, "bot_interbreedchar", "", 0},
    {&bot_interbreedbots, "bot_interbreedbots", "10", 0},
    {&bot_interbreedcycle, "bot_interbreedcycle", "20", 0},
    {&bot_interbreedwrite, "bot_interbreedwrite", "", 0},
};

constexpr BotCvar kDeathmatchCvars[] = {
    {&bot_rocketjump, "bot_rocketjump", "1", 0},
    {&bot_grapple, "bot_grapple", "0", 0},
    {&bot_fastchat, "bot_fastchat", "0", 0},
    {&bot_nochat, "bot_nochat", "0", 0},
    {&bot_testrchat, "bot_testrchat", "0", 0},
    {&bot_challenge, "bot_challenge", "0", 0},
    {&bot_predictobstacles, "bot_predictobstacles", "1", 0},
    {&g_spSkill, "g_spSkill", "2", 0},
};

/// In the order in which every frame refreshes them.
ModuleCvarHandle* const kRefreshedEachFrame[] = {
    &bot_rocketjump, &bot_grapple,    &bot_fastchat,         &bot_nochat, &bot_testrchat,
    &bot_thinktime,  &bot_memorydump, &bot_saveroutingcache, &bot_pause,  &bot_report,
};

void Register(std::span<const BotCvar> cvars) {
    for (const BotCvar& cvar : cvars) G_SysCvarBind(cvar.handle, cvar.name, cvar.defaultText, cvar.flags);
}

}  // namespace

// Turns true once the whole frame table is bound; nothing in this file sets it back.
bool frameCvarsRegistered = false;

void BotRegisterFrameCvars() {
    Register(kFrameCvars);
    frameCvarsRegistered = true;
}

bool BotFrameCvarsRegistered() { return frameCvarsRegistered; }
void BotRegisterDeathmatchCvars() { Register(kDeathmatchCvars); }

// Syncs five handles from each table, so both registrations have to come before the first call.
// bot_challenge, bot_predictobstacles and g_spSkill are among those it leaves out.
void BotRefreshFrameCvars() {
    // The frame's other work has evicted the handles: all of them are fetched at once, then refreshed.
    for (const ModuleCvarHandle* handle : kRefreshedEachFrame) B_Prefetch(handle, kCvarHandleRefreshedBytes);
    // A second loop lets the fetches overlap; prefetching each handle right before its own sync
    // would gain almost nothing.
    for (ModuleCvarHandle* handle : kRefreshedEachFrame) G_SysCvarSync(handle);
}

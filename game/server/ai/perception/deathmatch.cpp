#include "game/server/ai/perception/deathmatch.h"

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_log.h"
#include "game/server/entities/entity.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr float kEnterGameChatWindow = 8;
constexpr float kGrenadeAvoidRadius = 160;
constexpr int kMaxUserinfo = 1024;
constexpr char kTeamCommand[] = "team %s";
/// Names no side, so the team logic places the bot where a new player would go.
constexpr char kAnySide[] = "free";

/// Training modes in which bots do not hunt with insta-gib.
bool InTraining() { return bot_training.integer >= 1 && bot_training.integer <= 3; }

/// A bot that comes back from a map change keeps the team of its session, unless a new game type cleared the
/// sessions and left it watching; in Duel the queue brings it in.
bool AsksForTeam(const BotState& bot) {
    if (G_SysCvarIntValue("g_gametype") == kGameDuel) return false;
    return !bot.mapRestart || bot.curPs.persistant[kPersistTeam] == kTeamSpectator;
}

/// The team a bot was added with belongs to the game type it was added in: after a change of game type the team
/// logic places it, or every bot added to a free-for-all would crowd onto the red side.
const char* TeamAskedFor(const BotState& bot) { return bot.mapRestart ? kAnySide : bot.settings.team; }

/// The bot says who it is and takes its team, once its first thinks have passed.
void CompleteSetup(BotState& bot) {
    char gender[kBotTraitTextSize];
    G_SysBotTraitText(bot.character, kTraitGender, gender, sizeof gender);
    char userinfo[kMaxUserinfo];
    B_strncpyz(userinfo, G_SysFetchUserinfo(bot.client));
    Info_SetValueForKey(userinfo, "sex", gender);
    G_SysStoreUserinfo(bot.client, userinfo);

    if (AsksForTeam(bot)) G_SysBotInputCommand(bot.client, B_FormatTemp(kTeamCommand, TeamAskedFor(bot)));

    const int chatGender = gender[0] == 'm' ? kChatMale : gender[0] == 'f' ? kChatFemale : kChatNeuter;
    G_SysBotChatGender(bot.chatState, chatGender);
    char name[kBotNameSize];
    G_SysBotChatName(bot.chatState, ClientName(bot.client, name, sizeof name), bot.client);

    bot.lastFrameHealth = bot.curPs.stats[kStatHealth];
    bot.lastHitCount = bot.curPs.persistant[kPersistHits];
    bot.setupCount = 0;
    BotSetupAltRouteGoals();
}

bool HoldsMineBreaker(const BotState& bot) {
    const int* const inventory = bot.inventory;
    return (inventory[kInvPlasmaGun] > 0 && inventory[kInvCells] > 0) ||
           (inventory[kInvRocketLauncher] > 0 && inventory[kInvRockets] > 0) ||
           (inventory[kInvVoz] > 0 && inventory[kInvVozAmmo] > 0);
}

void NoteMissile(BotState& bot, const entityState& state) {
    if (state.weapon == kWeaponGrenadeLauncher) {
        G_SysBotAvoidSpotAdd(bot.moveState, state.pos.trBase, kGrenadeAvoidRadius, kAvoidSpotAlways);
    } else if (state.weapon == kWeaponProxLauncher && state.generic1 != BotTeamOf(bot) && HoldsMineBreaker(bot)) {
        G_SysBotAvoidSpotAdd(bot.moveState, state.pos.trBase, kGrenadeAvoidRadius, kAvoidSpotAlways);
        if (bot.numProxMines < kMaxProxMines) bot.proxMines[bot.numProxMines++] = state.number;
    }
}

void SenseWorld(BotState& bot) {
    if ((bot.curPs.eFlags ^ bot.lastEFlags) & kEntityTeleportToggle) bot.teleportTime = floatTime;
    bot.lastEFlags = bot.curPs.eFlags;
    BotRefreshInventory(bot);
    G_SysBotAvoidSpotAdd(bot.moveState, bot.origin, 0, kAvoidSpotClearAll);
    bot.kamikazeBody = 0;
    bot.numProxMines = 0;

    entityState state;
    for (int sequence = 0; (sequence = BotNextSnapshotEntity(bot.client, sequence, state)) >= 0;) {
        BotProcessEvents(bot, state);
        if (state.eType == ET_MISSILE) NoteMissile(bot, state);
        if ((state.eFlags & kEntityKamikaze) && (state.eFlags & kEntityDead)) bot.kamikazeBody = state.number;
    }
    state = gameEntities[bot.entityNum].state;
    state.event = bot.curPs.externalEvent;
    state.eventParm = bot.curPs.externalEventParm;
    BotProcessEvents(bot, state);

    const bool eyeInLiquid = G_SysContentsAt(bot.eye, bot.entityNum) & kBotLiquidMask;
    if (bot.inventory[kInvBattleSuit] > 0 || !eyeInLiquid) bot.lastAirTime = floatTime;
}

bool ShouldHuntInstaGib(const BotState& bot) {
    return !BotDead(bot) && !BotSpectating(bot) && !BotInIntermission(bot) && !bot.activateStack && !InTraining() &&
           !bot_followMe.integer && !bot_gauntletOnly.integer && g_instaGib.integer && bot.ltgType != kLtgInstaGib &&
           bot.enemy < 0;
}

void TryEnterGameChat(BotState& bot) {
    if (bot.enterGameChat || bot.enterGameTime <= floatTime - kEnterGameChatWindow) return;
    if (BotChatOnEnter(bot)) {
        bot.standTime = floatTime + BotChatDelay(bot);
        BotEnterStand(bot, "BotDeathmatchAI: chat enter game");
    }
    bot.enterGameChat = true;
}

void ReportUnsettledNodes(const BotState& bot) {
    G_SysBotGoalStackDump(bot.goalState);
    G_SysBotAvoidGoalsDump(bot.goalState);
    BotDumpNodeLog(bot);
    char name[kBotNameSize];
    BotPrintTyped(kBotPrintError, "%s at %1.1f switched more than %d AI nodes\n",
                  ClientName(bot.client, name, sizeof name), floatTime, kMaxNodeRuns);
}

}  // namespace

void BotDeathmatchAI(BotState& bot) {
    if (bot.setupCount > 0) {
        if (--bot.setupCount > 0) return;
        CompleteSetup(bot);
    }
    bot.flags &= ~kBotIdealViewSet;
    // What the bot hears gathers over all the events of one think; a later event must not make it forget an earlier
    // one.
    bot.heardClients = 0;
    if (!BotInIntermission(bot)) SenseWorld(bot);
    BotCheckConsoleMessages(bot);
    if (!BotInIntermission(bot) && !BotSpectating(bot)) BotTeamThink(bot);
    if (ShouldHuntInstaGib(bot)) BotEnterInstaGib(bot);
    if (!bot.aiNode) BotEnterSeekLongTermGoal(bot, "BotDeathmatchAI: no ai node");
    TryEnterGameChat(bot);

    BotResetNodeLog();
    int runs = 0;
    while (runs < kMaxNodeRuns && !bot.aiNode(bot)) ++runs;
    if (!bot.inUse) return;
    if (runs == kMaxNodeRuns) ReportUnsettledNodes(bot);
    bot.lastFrameHealth = bot.curPs.stats[kStatHealth];
    bot.lastHitCount = bot.curPs.persistant[kPersistHits];
}

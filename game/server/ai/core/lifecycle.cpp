/*
 * Takes bots and the bot library through their lives: start, map load, set-up, clearing and
 * release. A connecting bot is set up at once when the navigation data is ready, or is parked by
 * client number until the frame code calls for the waiting bots. Set-up loads a character and the
 * library states that depend on it; release gives them all back and empties the record. Across a
 * map restart the library keeps running, and a bot's last team orders travel in a cvar for its
 * client number.
 */
#include "game/server/ai/core/lifecycle.h"

#include <array>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/core/bot_pool.h"
#include "game/server/ai/core/breeding.h"
#include "game/server/clients/client.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

namespace {

constexpr int kSetupThinks = 4;
constexpr size_t kMapNameSize = 64;
constexpr size_t kLibraryValueSize = 256;
constexpr char kLibraryDefine[] = "EXPANSIONSET";
constexpr char kSessionCvar[] = "botsession%i";
// Eight integers and nine floats, in the order in which WriteSession prints and ReadSession scans
// them. A change to one of the three needs the same change in the others.
constexpr char kSessionFormat[] = "%i %i %i %i %i %i %i %i %f %f %f %f %f %f %f %f %f";

/// How a library variable takes its value from a cvar.
enum class Rule {
    kCvarOrDefault,   ///< The cvar's text, or `value` when it is empty.
    kCvarWhenSet,     ///< Only when the cvar has a text.
    kFixed,           ///< Always `value`.
    kValueWhenSet,    ///< `value`, but only when the cvar has a text.
    kSameAsGameType,  ///< Whatever g_gametype was given.
};

// `cvar` is null for rules that read no cvar; the set-up loop then skips the lookup.
struct LibraryVariable {
    const char* variable;
    const char* cvar;
    Rule rule;
    const char* value = "";
};

// Order matters for one pair: the g_gametype row must come before the row with kSameAsGameType,
// which reuses the text that the former stored.
constexpr LibraryVariable kLibraryVariables[] = {
    {"maxclients", "sv_maxclients", Rule::kCvarOrDefault, "8"},
    {"maxentities", nullptr, Rule::kFixed, "1024"},
    {"sv_mapChecksum", "sv_mapChecksum", Rule::kCvarWhenSet},
    {"max_aaslinks", "max_aaslinks", Rule::kCvarWhenSet},
    {"max_levelitems", "max_levelitems", Rule::kCvarWhenSet},
    {"g_gametype", "g_gametype", Rule::kCvarOrDefault, "0"},
    {"bot_developer", "bot_developer", Rule::kCvarOrDefault},
    {"log", nullptr, Rule::kSameAsGameType},
    {"nochat", "bot_nochat", Rule::kValueWhenSet, "0"},
    {"bot_visualizejumppads", "bot_visualizejumppads", Rule::kCvarWhenSet},
    {"forceclustering", "bot_forceclustering", Rule::kCvarWhenSet},
    {"forcereachability", "bot_forcereachability", Rule::kCvarWhenSet},
    {"forcewrite", "bot_forcewrite", Rule::kCvarWhenSet},
    {"aasoptimize", "bot_aasoptimize", Rule::kCvarWhenSet},
    {"saveroutingcache", "bot_saveroutingcache", Rule::kCvarWhenSet},
    {"bot_reloadcharacters", "bot_reloadcharacters", Rule::kCvarOrDefault, "0"},
    {"basedir", "fs_basepath", Rule::kCvarWhenSet},
    {"homedir", "fs_homepath", Rule::kCvarWhenSet},
    {"gamedir", "fs_game", Rule::kCvarWhenSet},
};

char mapName[kMapNameSize];
/// The level began with a map restart, the only start after which the bots' sessions hold their own last orders.
/// Bots that the engine carries over a map change connect with the restart flag too, and must not take up the
/// orders of an earlier restart.
bool levelRestarted = false;
/// The library is building the map's navigation data; bots that connect meanwhile wait for it.
bool navigationPending = false;

/// A bot that connected before the navigation data was ready.
struct WaitingBot {
    bool waiting;
    bool restart;
    BotSettings settings;
};
// Indexed by client number. An entry counts just while `waiting` is set; its other fields may be
// left over from an earlier bot.
std::array<WaitingBot, kMaxBots> waitingBots;

// Hands the variables over before starting the library, so that it starts with them. With
// sv_maxclients at 16 the library is given 16, and with that cvar empty it is given 8.
int BotAISetupLibrary() {
    char gameType[kLibraryValueSize] = "";
    for (const LibraryVariable& entry : kLibraryVariables) {
        char text[kLibraryValueSize] = "";
        if (entry.cvar) G_SysCvarStringInto(entry.cvar, text);
        const char* value = nullptr;
        switch (entry.rule) {
            case Rule::kCvarOrDefault: value = text[0] ? text : entry.value; break;
            case Rule::kCvarWhenSet: value = text[0] ? text : nullptr; break;
            case Rule::kFixed: value = entry.value; break;
            case Rule::kValueWhenSet: value = text[0] ? entry.value : nullptr; break;
            case Rule::kSameAsGameType: value = gameType; break;
        }
        // Null means that the rule has nothing to say, and the library's variable is left
        // untouched.
        if (!value) continue;
        if (B_SameText(entry.variable, "g_gametype")) B_strncpyz(gameType, value);
        G_SysBotLibrarySetVar(entry.variable, value);
    }
    G_SysBotLibraryDefine(kLibraryDefine);
    return G_SysBotLibraryStart();
}

void ReadTraitText(const BotState& bot, int trait, std::span<char> text) {
    G_SysBotTraitText(bot.character, trait, text.data(), static_cast<int>(text.size()));
}

// Just the first letter decides, in either case: "female" and "F" give kChatFemale, while an empty
// text or another letter gives kChatNeuter.
int ChatGenderOf(const char* gender) {
    switch (gender[0]) {
        case 'f':
        case 'F': return kChatFemale;
        case 'm':
        case 'M': return kChatMale;
        default: return kChatNeuter;
    }
}

// Zero stands for a handle not held, so this can be called at any stage of loading. The handles
// are zeroed afterwards so that nothing frees or resets them again. The move state is not among
// them, because SetUpNow takes it after loading has succeeded.
void FreeLibraryStates(BotState& bot) {
    if (bot.chatState) G_SysBotChatStateFree(bot.chatState);
    if (bot.goalState) G_SysBotGoalStateFree(bot.goalState);
    if (bot.weaponState) G_SysBotWeaponStateFree(bot.weaponState);
    if (bot.character) G_SysBotCharacterFree(bot.character);
    bot.chatState = bot.goalState = bot.weaponState = bot.character = 0;
}

/// False, with everything that it took freed again, when the character or one of its files fails to load.
bool LoadBrain(BotState& bot, int client, const BotSettings& settings) {
    // The character comes first, since the names of the weight and chat files are read from its
    // traits.
    bot.character = G_SysBotCharacterLoad(settings.characterFile, settings.skill);
    if (!bot.character) {
        BotPrintTyped(kBotPrintFatal, "couldn't load skill %f from %s\n", settings.skill, settings.characterFile);
        return false;
    }
    bot.settings = settings;

    char file[kBotTraitTextSize];
    bot.goalState = G_SysBotGoalStateNew(client);
    ReadTraitText(bot, kTraitItemWeights, file);
    if (G_SysBotItemWeightsLoad(bot.goalState, file) != kBotLibOk) {
        FreeLibraryStates(bot);
        return false;
    }
    bot.weaponState = G_SysBotWeaponStateNew();
    ReadTraitText(bot, kTraitWeaponWeights, file);
    if (G_SysBotWeaponWeightsLoad(bot.weaponState, file) != kBotLibOk) {
        FreeLibraryStates(bot);
        return false;
    }
    bot.chatState = G_SysBotChatStateNew();
    char chatName[kBotTraitTextSize];
    ReadTraitText(bot, kTraitChatFile, file);
    ReadTraitText(bot, kTraitChatName, chatName);
    if (G_SysBotChatFileLoad(bot.chatState, file, chatName) != kBotLibOk) {
        FreeLibraryStates(bot);
        return false;
    }
    char gender[kBotTraitTextSize];
    ReadTraitText(bot, kTraitGender, gender);
    G_SysBotChatGender(bot.chatState, ChatGenderOf(gender));
    return true;
}

// Saves the last team orders under the client number, so a bot finds them again just when it
// returns in the same slot.
void WriteSession(const BotState& bot) {
    const GoalRecord& goal = bot.lastGoalTeamGoal;
    char text[kMaxStringChars];
    B_Format(text, kSessionFormat, bot.lastGoalDecisionMaker, bot.lastGoalLtgType, bot.lastGoalTeammate, goal.area,
             goal.entity, goal.flags, goal.itemInfo, goal.number, goal.origin.x, goal.origin.y, goal.origin.z,
             goal.mins.x, goal.mins.y, goal.mins.z, goal.maxs.x, goal.maxs.y, goal.maxs.z);
    G_SysCvarAssign(B_FormatTemp(kSessionCvar, bot.client), text);
}

void ReadSession(BotState& bot) {
    const EngineText text = G_SysCvarText(B_FormatTemp(kSessionCvar, bot.client));
    GoalRecord& goal = bot.lastGoalTeamGoal;
    B_ScanNumbers(text, bot.lastGoalDecisionMaker, bot.lastGoalLtgType, bot.lastGoalTeammate, goal.area, goal.entity,
                  goal.flags, goal.itemInfo, goal.number, goal.origin.x, goal.origin.y, goal.origin.z, goal.mins.x,
                  goal.mins.y, goal.mins.z, goal.maxs.x, goal.maxs.y, goal.maxs.z);
}

// Loads the brain before marking the record as in use, so a failed load leaves no half-made bot
// for the frame loops to find. The caller must have checked the client number, that the slot is
// free and that the navigation data is ready.
bool SetUpNow(int client, const BotSettings& settings, bool restart) {
    BotState& bot = BotTakeState(client);
    if (!LoadBrain(bot, client, settings)) return false;

    bot.inUse = true;
    bot.client = bot.entityNum = client;
    bot.enemy = bot.flagCarrier = -1;
    bot.setupCount = kSetupThinks;
    bot.mapRestart = restart;
    bot.enterGameTime = floatTime;
    bot.moveState = G_SysBotMoveStateNew();
    bot.walker = BotTraitShare(bot, kTraitWalker);
    // Counted before the think times are spread below, because the spread divides by BotCount.
    BotCountSetUp();

    if (G_SysCvarIntValue("bot_testichat")) {
        G_SysBotLibrarySetVar("bot_testichat", "1");
        BotChatSelfTest(bot);
    }
    BotSpreadThinkTimes(bot_thinktime.integer);
    // Bots may share a character file; mutation lets their item weights differ.
    if (BotBreedingOn()) BotMutateItemWeights(bot.goalState);
    if (restart && levelRestarted) ReadSession(bot);
    return true;
}

}  // namespace

const char* BotMapName() { return mapName; }

// On a restart the library is still running, as BotAIEndSession stops it just for a full end, so
// registering the cvars is enough. Otherwise the pool and the waiting list are emptied before the
// library starts.
bool BotAIStartup(bool restart) {
    BotRegisterFrameCvars();
    if (restart) return true;
    BotEmptyPool();
    waitingBots = {};
    return BotAISetupLibrary() == kBotLibOk;
}

bool BotAIPrepareMap(bool restart) {
    B_strncpyz(mapName, Info_Find(G_SysFetchServerinfo(), "mapname"));
    levelRestarted = restart;
    // A restart keeps the map's navigation data and loads nothing. If the load fails, nothing is
    // pending, and bots that connect are refused instead of waiting.
    if (!restart) navigationPending = G_SysBotLibraryLoadMap(mapName) == kBotLibOk;
    for (BotState& bot : BotsInUse()) {
        BotClearState(bot);
        // BotClearState has just zeroed the count, so it is set again for bots that stay over the
        // change.
        bot.setupCount = kSetupThinks;
    }
    BotDeathmatchSetup();
    return true;
}

// Before a restart the bots are released one by one with their orders saved, while the library
// lives on. A full end stops the library and saves no orders.
bool BotAIEndSession(bool restart) {
    if (restart) {
        BotReleaseAllBots(true);
    } else {
        G_SysBotLibraryStop();
    }
    return true;
}

// Returns a bot to a fresh state without losing its identity. The client number, player state,
// settings, enter time and library handles are copied out, the record is wiped, and they are put
// back; a new field that must survive has to be added on both sides.
void BotClearState(BotState& bot) {
    // The waypoints go back first, since the wipe below would lose the lists.
    BotReleaseWaypoints(bot.checkpoints);
    BotReleaseWaypoints(bot.patrolPoints);

    const BotState& kept = bot;
    const bool inUse = kept.inUse;
    const int client = kept.client;
    const playerState ps = kept.curPs;
    const BotSettings settings = kept.settings;
    const float enterGameTime = kept.enterGameTime;
    // The positions here must match the indices used below. Dropping a handle would leave its
    // library state with no one to free it.
    const int handles[] = {kept.character, kept.moveState, kept.goalState, kept.chatState, kept.weaponState};

    bot = {};
    bot.inUse = inUse;
    bot.client = bot.entityNum = client;
    bot.curPs = ps;
    bot.settings = settings;
    bot.enterGameTime = enterGameTime;
    bot.character = handles[0];
    bot.moveState = handles[1];
    bot.goalState = handles[2];
    bot.chatState = handles[3];
    bot.weaponState = handles[4];
    // No client is an enemy or a carrier until one is seen.
    bot.enemy = bot.flagCarrier = -1;

    // The handles survive, but what the library remembers behind them is reset too. A zero handle
    // has no state to reset.
    if (bot.moveState) G_SysBotMoveStateReset(bot.moveState);
    if (bot.goalState) G_SysBotGoalStateReset(bot.goalState);
    if (bot.weaponState) G_SysBotWeaponStateReset();
    if (bot.goalState) G_SysBotAvoidGoalsReset(bot.goalState);
    if (bot.moveState) G_SysBotAvoidReachReset(bot.moveState);
}

// True means that the bot was accepted, not that it is ready: while navigation data is being
// built, the settings are stored and set-up follows later. A bad number, a slot in use or missing
// data with no load pending gives false.
bool BotAISetupClient(int clientNum, const BotSettings& settings, bool restart) {
    if (clientNum < 0 || clientNum >= kMaxBots) return false;
    if (BotStateOf(clientNum)) {
        BotPrintTyped(kBotPrintFatal, "BotAISetupClient: client %d already setup\n", clientNum);
        return false;
    }
    if (!G_SysNavReady()) {
        if (navigationPending) {
            waitingBots[clientNum] = {.waiting = true, .restart = restart, .settings = settings};
            return true;
        }
        BotPrintTyped(kBotPrintFatal, "AAS not initialized\n");
        return false;
    }
    return SetUpNow(clientNum, settings, restart);
}

// Called from the frame code once the navigation data is ready, so nothing is pending from here
// on. The call repeats with each library frame, and costs little when no entry is waiting.
void BotSetUpWaitingBots() {
    navigationPending = false;
    for (int client = 0; client < kMaxBots; ++client) {
        WaitingBot& entry = waitingBots[client];
        if (!entry.waiting) continue;
        // Cleared before the attempt, so that a bot whose set-up fails is not tried again in the
        // next frame.
        entry.waiting = false;
        // The client may have left while its bot was waiting.
        if (gameClients[client].connectionState == kClientFree) continue;
        // BotAISetupClient already answered true for this bot, so a failure now can be settled
        // just by disconnecting it.
        if (!SetUpNow(client, entry.settings, entry.restart)) G_SysDisconnectClient(client, "BotAISetupClient failed");
    }
}

bool BotAIReleaseClient(int clientNum, bool saveSession) {
    // A bot that leaves while still waiting has no record in use, so its entry is dropped before
    // the lookup, and the result is then false.
    if (clientNum >= 0 && clientNum < kMaxBots) waitingBots[clientNum].waiting = false;
    BotState* const found = BotStateOf(clientNum);
    if (!found) return false;
    BotState& bot = *found;

    // The orders and the exit chat both need the record, and the chat needs its library state, so
    // they come before the frees.
    if (saveSession) WriteSession(bot);
    if (BotChatOnExit(bot)) G_SysBotChatEnter(bot.chatState, 0, kChatToAll);
    G_SysBotMoveStateFree(bot.moveState);
    G_SysBotGoalStateFree(bot.goalState);
    G_SysBotChatStateFree(bot.chatState);
    G_SysBotWeaponStateFree(bot.weaponState);
    G_SysBotCharacterFree(bot.character);
    BotReleaseWaypoints(bot.checkpoints);
    BotReleaseWaypoints(bot.patrolPoints);
    BotClearActivateStack(bot);

    // The wipe also clears inUse and the freed handles, which takes the bot out of the loops over
    // bots in use.
    bot = {};
    BotCountReleased();
    return true;
}

void BotReleaseAllBots(bool saveSession) {
    // Releasing inside the loop works because the iterator holds a slot number and the emptied
    // record stays in the pool; the next step just looks for the next slot in use.
    for (BotState& bot : BotsInUse()) BotAIReleaseClient(bot.client, saveSession);
}

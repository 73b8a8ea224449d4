/*
 * Builds a level when the engine starts the game module and winds it up at the end. Start-up
 * registers the cvars, clears the shared `level`, then clears the entity and client records, and
 * only then spawns the map's entities and sets up the match, since the later stages read what the
 * earlier ones leave. Shutdown reports an unfinished match, closes the log and saves the sessions
 * for the next level. The log's handle lives in `level`, so the log can be opened only after
 * `level` is cleared.
 */
#include "game/server/level/lifecycle.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/math/random.h"
#include "base/text/numbers.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/bots/bots.h"
#include "game/server/bots/definitions.h"
#include "game/server/clients/corpses.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/ip_filters.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/shader_remaps.h"
#include "game/server/entities/spawn.h"
#include "game/server/items/item_registry.h"
#include "game/server/items/quad_hog.h"
#include "game/server/items/runes.h"
#include "game/server/level/level.h"
#include "game/server/level/rotation.h"
#include "game/server/level/session.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/intermission.h"
#include "game/server/match/match_clock.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/race.h"
#include "game/server/modes/rounds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/module/memory_pool.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/settings/settings.h"

namespace {

constexpr char kLogRule[] = "------------------------------------------------------------\n";
/// What counts as the length of the frame before the first.
constexpr int kFirstFrameMsec = 100;

// Wipes `level` as a whole, so anything stored there earlier is lost. The cvars have to be
// registered by now, because the client count comes from sv_maxclients, held within 1 to
// kMaxClients.
void ResetLevel(int levelTime) {
    G_ResetMemoryPool();
    G_ClearShaderRemaps();
    level = {};
    level.levelTime = level.previousTime = level.startTime = levelTime;
    level.frameMsec = kFirstFrameMsec;
    level.maxClients = std::clamp(sv_maxclients.integer, 1, kMaxClients);
    // 0 is a valid client number, so "nobody" has to be -1.
    level.firstPlayer = level.secondPlayer = -1;
    level.autoShuffleArmed = true;

    char answer[kMaxCvarText];
    // Without the extension the flag keeps the 0 from the reset above.
    if (G_ExtensionValue(answer, kSelfPortalExtension)) level.selfPortalFlag = B_TextToInt(answer);
}

// The entities are cleared before the clients, or the class names set through Entity() would be
// wiped again. ResetLevel must have run, since G_ClientSlots takes its length from
// level.maxClients.
void ResetRecords() {
    for (GameEntity& entity : gameEntities) entity = {};
    for (GameClient& client : gameClients) {
        client = {};
        client.Entity().classname = "clientslot";
    }
    for (GameClient& client : G_ClientSlots()) client.Entity().client = &client;
    // Counts all kMaxClients slots as used, even when maxClients is lower, so the count does not
    // start inside the clients' range.
    level.entityCount = kMaxClients;
    G_SysShareGameRecords();
}

void RegisterLiquidSounds() {
    level.frySound = G_SoundConfigIndex("sound/player/fry.wav");
    G_SoundConfigIndex("sound/player/gurp1.wav");
    G_SoundConfigIndex("sound/player/gurp2.wav");
}

void OpenLog() {
    if (g_log.text[0] == '\0') return G_ConsolePrintf("Not logging to disk.\n");
    G_SysFileOpenMode(g_log.text, &level.logFile, g_logSync.integer ? kFileAppendSync : kFileAppend);
    if (level.logFile == kNoFile) return G_ConsolePrintf("WARNING: Couldn't open logfile: %s\n", g_log.text);
    G_LogLine("%s", kLogRule);
    G_LogLine("InitGame: %s\n", G_SysFetchServerinfo().text);
}

void CloseLog() {
    if (level.logFile == kNoFile) return;
    G_LogLine("ShutdownGame:\n");
    G_LogLine("%s", kLogRule);
    G_SysFileCloseHandle(level.logFile);
    // A second call then finds no log and returns at once.
    level.logFile = kNoFile;
}

void ClearRoundConfigstrings() {
    const GameType type = G_GameType();
    // kGameAttackDefend keeps all three strings; Red Rover with g_rrInfected set keeps only the
    // round status.
    if (!G_IsRoundBasedType(type) || type == kGameAttackDefend) return;
    if (type != kGameRedRover || !g_rrInfected.integer)
        G_SysStoreConfigstring(kConfigRoundStatus, "\\time\\-1\\round\\0");
    G_SysStoreConfigstring(kConfigRedAlive, "");
    G_SysStoreConfigstring(kConfigBlueAlive, "");
}

/// A match keeps the identifier of its warm-up.
void NameMatch() {
    if (g_restarted.integer) return;
    char guid[kMaxMatchGuidChars];
    G_SysNewMatchGuid(guid, sizeof guid);
    G_SysStoreConfigstring(kConfigMatchGuid, guid);
}

// The order matters: the item registry is emptied before the entities spawn and saved after them,
// and the steps that link teams or look for flag bases, spawn points and the intermission point
// need the entities to exist.
void PopulateWorld() {
    G_CreateCorpseRing();
    G_ResetItemRegistry();
    G_RaceLevelInit();
    SpawnEntities();
    G_LinkEntityTeams();
    if (IsTeamGame(G_GameType())) G_CheckTeamItemsPresent();
    G_RecordFlagBases();
    G_SaveItemRegistry();
    G_FindSpawnPoints();
    G_FindIntermissionPoint();
}

// ResetLevel left both pause times at 0, so publishing them also clears a pause that the previous
// level had announced.
void PrepareMatch() {
    G_PublishTimeoutsLeft();
    G_StoreConfigInt(kConfigPauseEnd, level.timeoutEnd);
    G_StoreConfigInt(kConfigPauseStart, level.timeoutStart);
    G_RoundInit();
    if (G_GameType() == kGameCaptureTheFlag) G_InitFlagStates();
}

void StartBots(bool restart) {
    BotAIStartup(restart);
    BotAIPrepareMap(restart);
    G_LoadDefinitionLists();
}

void StartRotationOnFirstMap() {
    // The index becomes 1 even when no rotation can be used, so the next map does not come past
    // this line again.
    if (G_SysCvarIntValue(kRotationIndexCvar) != 0) return;
    G_SysCvarAssignInt(kRotationIndexCvar, 1);
    // Set before the call below, because it makes CanRestartInPlace refuse: the rotation's first
    // map is then loaded with "map" even if it is the one already running.
    level.rotationJustStarted = true;
    G_AdvanceMapRotation();
}

}  // namespace

void G_InitializeGame(int levelTime, int randomSeed, bool restart) {
    G_ConsolePrintf("------- Game Initialization -------\n");
    G_ConsolePrintf("gamename: %s\n", kGameName);
    G_ConsolePrintf("gamedate: %s\n", __DATE__);

    BG_SeedRand15(static_cast<uint32_t>(randomSeed));
    G_RegisterSettings();
    G_LoadIPFilters();
    ResetLevel(levelTime);
    G_ApplySettings();
    G_SysCvarAssignInt("g_levelStartTime", G_SysWallClock());
    RegisterLiquidSounds();
    OpenLog();
    ClearRoundConfigstrings();
    // Sets a flag in `level`, so it has to follow ResetLevel.
    G_CheckSessionGametype();
    G_LoadAccessList();
    ResetRecords();
    G_LagHistoryInit();
    NameMatch();
    PopulateWorld();
    PrepareMatch();
    G_ConsolePrintf("-----------------------------------\n");

    if (G_SysCvarIntValue("com_buildScript")) G_ModelConfigIndex("models/mapobjects/podium/podium4.md3");
    if (G_BotsEnabled()) StartBots(restart);
    G_ApplyTeamShaderRemaps();
    StartRotationOnFirstMap();
    G_QuadHogSpawn();
    G_PlaceRunes();
}

void G_ShutdownModule(bool restart) {
    G_ConsolePrintf("==== ShutdownGame ====\n");
    // Comes before the sessions are saved and the log is closed. At level time 0 nothing is
    // reported, and G_ReportAbortedMatch itself skips a match whose report has gone out.
    if (level.levelTime != 0) G_ReportAbortedMatch(restart);
    CloseLog();
    G_SaveSessionData();
    G_SaveAccessList();
    if (G_BotsEnabled()) BotAIEndSession(restart);
}

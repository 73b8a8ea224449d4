/*
 * Starts and stops the bot library, loads maps into it and drives it frame by frame. A successful
 * start raises isSetUp, and map loading, frames and entity updates refuse to run without it, while
 * the variable functions work at any time. The world data of a new map may be incomplete, so each
 * frame does another piece of the building until clusters and routing are in place. Requests made
 * through library variables are served in the same frame call.
 */
#include "engine/botlib/library.h"

#include "engine/botlib/chat/chat.h"
#include "engine/botlib/goals/goals.h"
#include "engine/botlib/goals/level_items.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/move/movers.h"
#include "engine/botlib/personality/character.h"
#include "engine/botlib/personality/weapons.h"
#include "engine/botlib/personality/weights.h"
#include "engine/botlib/reach/clusters.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/routing/cache_file.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/script/script_handles.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/compact.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/world.h"
#include "engine/botlib/world/world_file.h"

namespace {

// Run in this order by BotLib_Start, which stops at the first error and returns it.
constexpr BotLibError (*kSetupSteps[])() = {
    AAS_PrepareWorld, BotAct_Setup, BotWeapon_Setup, BotGoal_Setup, BotChat_Setup, BotMove_Setup,
};

// Run in this order by BotLib_Stop. The log is closed last, after the other steps have finished
// with it.
constexpr void (*kShutdownSteps[])() = {
    BotChat_Shutdown, BotMove_Shutdown, BotGoal_Shutdown,  BotWeapon_Shutdown,       Weight_FreeCache, BotChar_FreeAll,
    AAS_ReleaseWorld, BotAct_Shutdown,  BotLib_VarFreeAll, Script_FreeGlobalDefines, BotLib_LogClose,
};

bool isSetUp;

bool CheckSetUp(const char* caller) {
    if (!isSetUp) BotLib_Error("%s: bot library used before being setup\n", caller);
    return isSetUp;
}

/// True once for each time that the game sets the variable.
bool TakeRequest(std::string_view variable) {
    // Setting the variable back to 0 is what makes a request count once; otherwise it would be
    // served again each frame.
    if (BotLib_VarGetValue(variable) == 0) return false;
    BotLib_VarSet(variable, "0");
    return true;
}

void WriteWorldBack() {
    // Compaction has to come before the write, so that the file holds the compacted data.
    if (BotLib_VarValue("aasoptimize", "0") != 0) AAS_CompactWorldData();
    if (AAS_WriteAreaFile(aasWorld->fileName)) {
        BotLib_Message("%s written successfully\n", aasWorld->fileName);
    } else {
        BotLib_Error("couldn't write %s\n", aasWorld->fileName);
    }
}

void ContinueBuildingWorld() {
    // While AAS_ReachabilityStep returns true there is more to do, and the rest waits for a later
    // frame. Once it returns false, the clusters, the optional file and the routing are all done
    // within this one frame.
    if (!AAS_WorldLoaded() || AAS_DataReady() || AAS_ReachabilityStep()) return;
    AAS_BuildClusters();
    if (aasWorld->needsSaving || BotLib_VarGetValue("forcewrite") != 0) WriteWorldBack();
    AAS_SetupRouting();
    // Raised last, when clusters and routing exist.
    aasWorld->initialized = true;
    BotLib_Message("AAS initialized.\n");
}

void ServeRequests() {
    if (botLibSettings.developer) {
        if (TakeRequest("showcacheupdates")) AAS_PrintRoutingStats();
        // The host keeps the account of the memory, so these two are only acknowledged.
        TakeRequest("showmemoryusage");
        TakeRequest("memorydump");
    }
    // Readiness is tested first, so a request made too early is not used up but waits until the
    // world is ready.
    if (AAS_DataReady() && TakeRequest("saveroutingcache")) AAS_SaveRouteCacheFile();
}

}  // namespace

BotLibError BotLib_Start() {
    // Lowered first, so that a start that fails at some step leaves the entry points refusing
    // calls.
    isSetUp = false;
    // This assignment replaces the whole settings object, so the two limits must be read after it.
    // They must also be there before the steps run, since BotAct_Setup sizes its array by
    // maxclients.
    botLibSettings = {.developer = B_FloatToInt(BotLib_VarGetValue("bot_developer")) != 0};
    if (botLibSettings.developer) BotLib_LogOpen("botlib.log");
    BotLib_Message("------- BotLib Initialization -------\n");
    botLibSettings.maxclients = BotLib_VarInt("maxclients", "64");
    botLibSettings.maxentities = BotLib_VarInt("maxentities", "1024");

    for (const auto setUp : kSetupSteps) {
        if (const BotLibError error = setUp()) return error;
    }
    isSetUp = true;
    return kBotLibOk;
}

BotLibError BotLib_Stop() {
    if (!isSetUp) return kBotLibNotSetUp;
    for (const auto shutDown : kShutdownSteps) shutDown();
    isSetUp = false;
    Script_ReportOpenSources();
    return kBotLibOk;
}

BotLibError BotLib_SetVariable(const char* name, const char* text) {
    BotLib_VarSet(B_TextOrEmpty(name), B_TextOrEmpty(text));
    return kBotLibOk;
}

BotLibError BotLib_VariableText(const char* name, char* buffer, int size) {
    BotLib_CopyOut(buffer, size, BotLib_VarGetText(B_TextOrEmpty(name)));
    return kBotLibOk;
}

BotLibError BotLoadMap(const char* mapName) {
    if (!CheckSetUp(__func__)) return kBotLibNotSetUp;
    BotLib_Message("------------ Map Loading ------------\n");
    // On failure the items and movers are left alone, as both are derived from the world loaded
    // here.
    if (const BotLibError error = AAS_LoadWorldForMap(mapName)) return error;
    BotGoal_InitLevelItems();
    BotMove_ClassifyModels();
    BotLib_Message("-------------------------------------\n");
    return kBotLibOk;
}

BotLibError BotStartFrame(float time) {
    if (!CheckSetUp(__func__)) return kBotLibNotSetUp;
    aasWorld->time = time;
    // Unlinking comes before the marks are cleared, so it still sees them as the updates since the
    // last frame left them.
    AAS_UnlinkStaleEntities();
    AAS_ClearEntityValidity();
    ContinueBuildingWorld();
    ServeRequests();
    ++aasWorld->frameCount;
    return kBotLibOk;
}

BotLibError BotUpdateEntity(int entity, const BotEntityState* state) {
    if (!CheckSetUp(__func__)) return kBotLibNotSetUp;
    if (B_InRange(entity, botLibSettings.maxentities)) return AAS_UpdateEntity(entity, state);
    BotLib_Error("%s: invalid entity number %d, [0, %d]\n", __func__, entity, botLibSettings.maxentities);
    return kBotLibInvalidEntity;
}

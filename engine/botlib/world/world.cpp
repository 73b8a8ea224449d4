/*
 * Takes the one global area world through its life: prepared when the library starts, filled anew
 * for each map, released at the end. A load first drops the reachability and routing work of the
 * old map, then reads the area file, and sets up links and detour tables only once that file is
 * in.
 */
#include "engine/botlib/world/world.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/botlib/physics/settings.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/routing/detours.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/world_file.h"

BotLibError AAS_PrepareWorld() {
    BotLib_VarGet("maxclients", "128");
    BotLib_VarGet("saveroutingcache", "0");
    AAS_SetupEntityTable(BotLib_VarInt("maxentities", "1024"));
    aasWorld->frameCount = 0;
    return kBotLibOk;
}

BotLibError AAS_LoadWorldForMap(const char* mapName) {
    if (!mapName) return kBotLibOk;
    // From here on AAS_DataReady answers no; nothing in this function sets the flag again, so even
    // a successful load leaves it false.
    aasWorld->initialized = false;
    AAS_AbandonReachability();
    AAS_ReleaseRouting();
    B_strncpyz(aasWorld->mapName, mapName);
    AAS_ClearEntityLinkHeads();
    AAS_ReadMapEntities();

    char path[kMaxGamePath];
    B_Format(path, "maps/%s.aas", mapName);
    // A failed read leaves the tables empty, so the set-up below must not run.
    if (const BotLibError error = AAS_ReadAreaFile(path)) return error;
    BotLib_Message("loaded %s\n", path);
    B_strncpyz(aasWorld->fileName, path);

    AAS_ReadMovementSettings();
    AAS_SetupLinkHeap();
    AAS_SetupAreaLinks();
    AAS_BeginReachability();
    AAS_SetupDetourTables();
    return kBotLibOk;
}

void AAS_FreeWorldData() {
    // Assigning through the base class replaces the tables alone: the clock, the frame count and
    // the names stay.
    static_cast<AasTables<BotArray>&>(*aasWorld) = {};
    aasWorld->loaded = aasWorld->initialized = aasWorld->needsSaving = false;
}

void AAS_ReleaseWorld() {
    AAS_ReleaseDetourTables();
    AAS_ReleaseMapEntities();
    AAS_ReleaseRouting();
    AAS_AbandonReachability();
    AAS_ReleaseLinkHeap();
    AAS_ReleaseAreaLinks();
    AAS_ReleaseEntityTable();
    aasWorld.Reset();
    BotLib_Message("AAS shutdown.\n");
}

void AAS_ReportWorldError(const char* format, ...) {
    char text[1024];
    ZARN_FORMAT_INTO(text, format);
    BotLib_Fatal("%s", text);
}

/*
 * Loads, restarts and shuts down the level, carrying connected clients from one to the next.
 * SV_SpawnMap does the whole sequence, and its order matters: the old game stops, memory is
 * cleared, the world is loaded, the new game starts and settles, and only then do clients return.
 * SV_RestartMap keeps the loaded world unless the game type or slot count no longer fits it.
 * SV_ShutdownWithMessage ends in ForgetServer, which returns the shared server state to its
 * beginnings.
 */
#include "engine/server/level/level.h"

#include <string>
#include <vector>

#include "base/math/random.h"
#include "base/scope_exit.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/pure.h"
#include "engine/common/hooks.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/admin/countries.h"
#include "engine/server/admin/filter.h"
#include "engine/server/admin/operator_commands.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/pure.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/online/game_server.h"
#include "engine/server/online/statistics.h"
#include "engine/server/server.h"
#include "engine/server/snapshots/delivery.h"
#include "engine/server/snapshots/demos.h"
#include "engine/server/snapshots/world_frames.h"
#include "engine/server/state.h"
#include "engine/server/world/world.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/rotation/rotation.h"
#include "engine/services/zmq/zmq_services.h"

namespace {

/// Items fall into place and movers find their partners during a level's first frames.
constexpr int kSettlingFrames = 3;
constexpr int kSettlingFrameMsec = 100;
/// Nobody will ask for the last message again.
constexpr int kFinalMessageCopies = 3;

std::vector<ServerClient> slots;
std::string entityOverride;
/// What the level was loaded with.
int loadedGameType;
int loadedMaxClients;

/// Nobody loses a slot to a smaller sv_maxclients.
void SizeSlots() {
    auto count = static_cast<size_t>(svCvars.maxClients->integer);
    // Raises the count to cover the highest connected slot. With sv_maxclients at 8 and a client
    // in slot 11, the count becomes 12, which is also written back to the cvar. Slots beyond the
    // count in a lower state are cut off.
    for (size_t slot = count; slot < slots.size(); ++slot) {
        if (slots[slot].state >= kSlotConnected) count = slot + 1;
    }
    slots.resize(count);
    // Set again after each resize, because resizing can move the elements to new memory.
    server.clients = slots;
    Cvar_StoreInt("sv_maxclients", static_cast<int>(count));
    loadedMaxClients = static_cast<int>(count);
}

void StartServer() {
    Cvar_Store("sv_running", "1");
    Cvar_Store("sv_killserver", "0");
    SV_AddDedicatedCommands();
}

void ChooseChecksumFeed() {
    // In a lockstep session the feed comes from the session's own seeding, and neither the clock
    // nor random bytes are drawn on here.
    if (Lockstep_IsActive()) return Lockstep_SeedModuleRandom(&server.checksumFeed);
    BG_SeedRand15(static_cast<uint32_t>(Com_CurrentTime()));
    uint8_t random[sizeof(server.checksumFeed)];
    Com_RandomBytes(random);
    server.checksumFeed = ByteReader(random).I32();
}

void LoadWorld(const std::string& map) {
    // The old pure list is lifted before the map is looked up, and the reference flags are reset
    // so that those gathered from here on belong to this level.
    FS_SetPureList("", "");
    FS_Reinitialize(server.checksumFeed);
    FS_ResetPakReferenceFlags(kPakUsedByAnything);

    int checksum = 0;
    CM_LoadMap(("maps/" + map + ".bsp").c_str(), false, &checksum);
    Cvar_Store("mapname", map.c_str());
    Cvar_StoreInt("sv_mapChecksum", checksum);

    const std::string overridePath = "maps/" + map + ".ent";
    // Without any text here, SV_EntityText falls back to the entities inside the map itself.
    entityOverride = FileContents(overridePath.c_str()).Text();
    if (!entityOverride.empty()) Com_ConsolePrintf("Using the entities of %s\n", overridePath.c_str());
    SV_ClearWorld();
}

void RunSettlingFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
        // Time moves before the call. Starting from 0, three frames run the game at 100, 200 and
        // 300.
        server.gameTime += kSettlingFrameMsec;
        SV_CallGame(kGameRunFrame, server.gameTime);
    }
}

/// False, and the client is dropped, when the game will not have it any more.
bool Readmit(ServerClient& client) {
    const char* refusal = SV_OfferClientToGame(client, false);
    if (refusal) SV_DropClient(client, refusal);
    // Judged by the state and not by the refusal, so a client that was dropped during the offer
    // also counts as gone.
    return client.state >= kSlotConnected;
}

/// Everyone leaves the old level before the new game can send anything to them.
void TakeClientsOutOfLevel() {
    for (ServerClient& client : server.clients) {
        SV_StopServerDemo(client);
        client.entity = nullptr;
        client.enteredLevel = false;
        // Clients that had got further than connected fall back to it and must enter the new level
        // afresh. Lower states stay as they are.
        if (client.state <= kSlotConnected) continue;
        SV_LogClientStateChange(client, kSlotConnected);
        client.state = kSlotConnected;
    }
}

/// A client with a connection gets its game state when it is next heard from.
void CarryClientsOver() {
    for (ServerClient& client : server.clients) {
        if (client.state < kSlotConnected || !Readmit(client)) continue;
        // Time spent loading must not count as silence on the client's part.
        client.lastPacketTime = server.realTime;
        if (!client.IsBot()) continue;
        // A bot has no connection to be heard from, so it is primed and activated right here.
        SV_PrimeClient(client);
        SV_ActivateClient(client, nullptr);
    }
}

void SendFinalMessage(const char* message) {
    // A client game runs commands only when a newer snapshot comes with them.
    server.gameTime += SV_FrameMsec();
    for (ServerClient& client : server.clients) {
        if (client.state >= kSlotConnected && client.HasConnection()) SV_SendDisconnect(client, message);
    }
    for (int copy = 0; copy < kFinalMessageCopies; ++copy) SV_SendToZombies();
}

void ForgetServer() {
    // Must come before the assignment below, which discards the list of clients.
    for (ServerClient& client : server.clients) SV_ReleaseClientResources(client);
    // The server id survives so that the next SV_SpawnMap counts on from it and does not publish
    // an id already used.
    server = {.realTime = server.realTime, .serverId = server.serverId};
    slots = {};
    entityOverride = {};
    SV_ClearConfigstrings();
    SV_ClearWorldFrames();
    SV_RemoveDedicatedCommands();
    SV_ForgetMatchStatistics();
    SV_StopSteamGameServerWithMap();
    Rotation_ResetState();
    ZMQ_CloseStatsSocket();
    Cvar_Store("sv_running", "0");
    Cvar_Store("sv_paused", "0");
}

}  // namespace

const char* SV_EntityText() { return entityOverride.empty() ? CM_EntityText() : entityOverride.c_str(); }

void SV_SpawnMap(std::string_view mapName, bool cheats) {
    // Copied because the view may point into a cvar's text, as it does from SV_ReloadMap, and
    // LoadWorld stores the map name anew.
    const std::string map(mapName);
    SV_ShutdownGameModule();
    Com_ConsolePrintf("------ Server Initialization ------\nServer: %s\n", map.c_str());
    // The game module and the client's subsystems are stopped before the hunk is cleared, so that
    // nothing is left using its memory.
    Com_Client().LocalMapLoading();
    Com_Client().ShutdownSubsystems();
    Hunk_Clear();
    CM_ResetMapState();

    SV_RegisterCvars();
    if (server.runState == kServerStopped) StartServer();
    server.runState = kServerLoading;
    SizeSlots();
    TakeClientsOutOfLevel();
    Cvar_Store("cl_paused", "0");
    Cvar_StoreInt("sv_cheats", cheats);
    if (!cheats) Cvar_EnforceCheatDefaults();

    server.gameTime = server.pendingMsec = server.restartTime = 0;
    // The bit is flipped, not set, so that each load or restart shows as a change from the one
    // before.
    server.snapshotToggle ^= kSnapshotRestartToggle;
    Cvar_StoreInt("sv_serverid", ++server.serverId);
    // The feed has to be chosen before LoadWorld, which hands it to the file system.
    ChooseChecksumFeed();
    LoadWorld(map);
    SV_LoadFilter();
    SV_LoadCountries();
    // Cleared before the game module starts, so that the strings it sets while starting are kept.
    SV_ClearConfigstrings();
    SV_ClearWorldFrames();

    SV_StartGameModule();
    // Remembered for SV_RestartMap, which compares it with the value at that time.
    loadedGameType = svCvars.gameType->integer;
    RunSettlingFrames(kSettlingFrames);
    // Taken after the settling frames, when the entities have come to rest, and before any client
    // is carried over.
    SV_RecordBaselines();
    CarryClientsOver();
    RunSettlingFrames(1);

    SV_PublishPakLists();
    Rotation_UpdateNextMap();
    // Publishes every group whatever its modified flag, since the texts were cleared above.
    SV_SetCvarConfigstrings(true);
    // Until this point SV_LevelIsRunning answers false, and a shutdown sends no final message.
    server.runState = kServerRunning;
    Sys_ConsoleStatusLine("Server is running %s", map.c_str());
    SV_StartSteamGameServer();
    ZMQ_StartStatsPublisher();

    Hunk_SetMark();
    Com_ConsolePrintf("-----------------------------------\n");
    Com_Client().StartSubsystems();
    Com_ResetFrameClock();
}

void SV_ReloadMap() { SV_SpawnMap(svCvars.mapName->text, svCvars.cheats->integer); }

void SV_RestartMap() {
    // Also ends a delayed restart, so that map_restart can schedule another.
    server.restartTime = 0;
    // A latched text is a change still waiting to take effect; the comparisons catch one that
    // already has. A level loaded with 8 slots is loaded again if the cvar now says 12.
    if (svCvars.maxClients->latchedText || svCvars.gameType->latchedText ||
        svCvars.maxClients->integer != loadedMaxClients || svCvars.gameType->integer != loadedGameType) {
        Com_ConsolePrintf("Loading the map again: the game type or sv_maxclients has changed.\n");
        return SV_ReloadMap();
    }

    server.snapshotToggle ^= kSnapshotRestartToggle;
    SV_RestartGameModule();
    RunSettlingFrames(kSettlingFrames);
    for (ServerClient& client : server.clients) {
        if (client.state < kSlotConnected) continue;
        // Queued before the client is readmitted, so that it precedes any command the game sends
        // during readmission.
        if (client.state == kSlotActive) SV_AddServerCommand(client, "map_restart");
        // Clients that are not yet active are offered to the game again but left to enter in their
        // own time.
        if (Readmit(client) && client.state == kSlotActive) SV_ActivateClient(client, nullptr);
    }
    RunSettlingFrames(1);
    Rotation_UpdateNextMap();
}

void SV_ShutdownWithMessage(const char* message) {
    if (server.runState == kServerStopped) return;
    const std::string reason(B_Trim(message));
    Com_ConsolePrintf("----- Server Shutdown (%s) -----\n", reason.c_str());
    {
        // An error in the game's own shutdown must not leave half a server behind.
        const ScopeExit forget(ForgetServer);
        Lockstep_OnServerShutdown();
        if (server.runState == kServerRunning) SendFinalMessage(reason.c_str());
        SV_ShutdownGameModule();
    }
    Sys_ConsoleStatusLine(kServerStoppedStatus);
    Com_ConsolePrintf("---------------------------\n");
}

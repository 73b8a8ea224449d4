/*
 * Keeps the one loaded game module and carries calls between the server and it. Starting creates
 * the module with the import table and then runs kGameInit, during which the module has to report
 * where its entity and client records lie. From then on the server reads those records in place,
 * by number, through the stored address and stride. The optional queries are answered by the
 * module when it exports the whole set, and by fixed defaults otherwise. Everything known about
 * the module sits in one struct that unloading resets.
 */
#include "engine/server/game/game_module.h"

#include <cstring>
#include <utility>

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "engine/common/clock.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/module/vm.h"
#include "engine/server/bots/bots.h"
#include "engine/server/game/imports.h"
#include "engine/server/level/level.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "engine/server/world/world.h"
#include "engine/services/lockstep/lockstep.h"

namespace {

/// How many entries of a native module's export table are looked at to find where the module lies.
constexpr size_t kModuleAddressEntries = 8;

/// An array of the module's records, which begin with what the engine knows.
struct RecordArray {
    // Number is not checked against any count, so callers must pass one that exists and must do so
    // only after the module has shared its records.
    template <typename Head>
    Head& At(int number) const {
        // The step is the module's record size, not sizeof(Head), because its records may continue
        // past the engine's part. With a stride of 800, number 3 lies 2400 bytes after first.
        // Widening before the multiplication keeps large products from overflowing an int.
        return *reinterpret_cast<Head*>(first + static_cast<ptrdiff_t>(number) * stride);
    }

    uint8_t* first = nullptr;
    // In bytes, and at least the size of the engine's part of the record.
    int stride = 0;
};

struct LoadedGame {
    vm_instance_t* instance = nullptr;
    const GameExportTable* queries = nullptr;  ///< Null unless it has them all.
    RecordArray entities;
    RecordArray clients;
    int entityCount = 0;
    // True while SV_CallGame is on the stack, at any depth.
    bool inCall = false;
};

LoadedGame game;
// The read position in the map's entity text, shared by successive calls of SV_NextEntityToken and
// rewound at every start of a level.
TextCursor entityText(nullptr);

// It is all seven or none, so that the query functions below need to test only one pointer.
bool HasAllQueries(const GameExportTable* exports) {
    return exports && exports->QueryPlayerVisible && exports->QueryHideFromViewer && exports->QueryObjective &&
           exports->QueryVoiceBlocked && exports->QueryIsAdmin && exports->QueryEnemies && exports->QueryScore;
}

// Runs the level's start in a module that is already loaded, for a first start and a restart
// alike. The entity text is rewound first because the module reads it during kGameInit.
void SV_InitGameModule(bool restart) {
    entityText = TextCursor(SV_EntityText());
    const GameExportTable* exports = game.instance->Exports<GameExportTable>();
    // Hooked before the first entry runs, so that the numbers drawn during initialization are
    // covered too.
    if (Lockstep_IsActive() && exports) Lockstep_HookModuleRand(SV_GameModuleAddress(*exports));

    SV_CallGame(kGameInit, server.gameTime, Lockstep_IsActive() ? Lockstep_NextPinnedValue() : Com_CurrentTime(),
                restart);
    // The module shares its records by calling SV_LocateGameData through its import table, and the
    // server cannot go on without them.
    if (!SV_GameRecordsExist()) Com_RaiseError(kErrorDrop, "SV_InitGameModule: the game did not share its records");
}

void Unload() {
    VM_Free(game.instance);
    FS_CloseOwnerHandles(kOwnerServerGame);
    game = {};
    entityText = TextCursor(nullptr);
}

}  // namespace

const void* SV_GameModuleAddress(const GameExportTable& exports) {
    const void* entries[kModuleAddressEntries];
    static_assert(sizeof(exports) >= sizeof(entries));
    std::memcpy(entries, &exports, sizeof(entries));
    // An entry may be null, so the first one that is filled is taken.
    for (const void* entry : entries)
        if (entry) return entry;
    return nullptr;
}

vm_instance_t* SV_GameModule() { return game.instance; }

void SV_StartGameModule() {
    SV_LatchBotSettings();
    const auto creation = static_cast<ModuleCreation>(Cvar_IntOf("vm_game"));
    game.instance =
        VM_Create(kModuleServerGame, SV_DispatchGameCall, creation, &SV_BuildGameImports(), kGameApiVersion);
    if (!game.instance) Com_RaiseError(kErrorDrop, "The server game could not be loaded");

    const GameExportTable* exports = game.instance->Exports<GameExportTable>();
    // With an incomplete set the pointer stays null and the defaults answer.
    if (HasAllQueries(exports)) game.queries = exports;
    if (exports && exports->RegisterCvars) exports->RegisterCvars();
    SV_InitGameModule(false);
}

// The same instance stays loaded. The module is shut down before its files are closed, so it can
// still write to them, and the world is emptied before the new level links its entities.
void SV_RestartGameModule() {
    SV_CallGame(kGameShutdown, true);
    FS_CloseOwnerHandles(kOwnerServerGame);
    SV_ResetWorld();
    SV_InitGameModule(true);
}

void SV_ShutdownGameModule() {
    if (!game.instance) return;
    // Leaving the running state first keeps SV_GameCommand from calling into a module that is
    // shutting down.
    server.runState = kServerLoading;
    // Runs after the shutdown call, when this function is left.
    const ScopeExit unload(Unload);
    SV_CallGame(kGameShutdown, false);
}

intptr_t SV_CallGame(GameEntry entry, int first, int second, int third) {
    if (!game.instance) return 0;
    // The earlier value is restored instead of false, since calls can nest. An inner call saves
    // true and puts true back; only the end of the outermost one makes it false.
    const ScopeExit leave([outer = std::exchange(game.inCall, true)] { game.inCall = outer; });
    return VM_Call(game.instance, entry, first, second, third);
}

bool SV_InsideGameCall() { return game.inCall; }
void* SV_GameToHostPointer(intptr_t address) { return reinterpret_cast<void*>(address); }
bool SV_GameCommand() {
    return server.runState == kServerRunning && static_cast<int>(SV_CallGame(kGameConsoleCommand));
}

// The token is consumed even when out is empty.
bool SV_NextEntityToken(std::span<char> out) {
    const char* token = entityText.AtEnd() ? "" : B_NextTokenAnyLine(entityText);
    if (!out.empty()) B_strncpyz(out, token);
    // An empty token in the middle of the text still counts as true, because text remains after
    // it.
    return *token || !entityText.AtEnd();
}

// Reached from the module through ShareGameRecords. All checks come before the first assignment,
// so a rejected call leaves the earlier values in place.
void SV_LocateGameData(SharedEntity* entities, int entityCount, int entitySize, playerState* clients, int clientSize) {
    if (entityCount < 1 || entityCount > kMaxGameEntities)
        Com_RaiseError(kErrorDrop, "%s: bad entity count %i", __func__, entityCount);
    if (entitySize < static_cast<int>(sizeof(SharedEntity)))
        Com_RaiseError(kErrorDrop, "%s: bad entity size %i", __func__, entitySize);
    if (clientSize < static_cast<int>(sizeof(playerState)))
        Com_RaiseError(kErrorDrop, "%s: bad game client size %i", __func__, clientSize);
    game.entities = {reinterpret_cast<uint8_t*>(entities), entitySize};
    game.clients = {reinterpret_cast<uint8_t*>(clients), clientSize};
    game.entityCount = entityCount;
}

bool SV_GameRecordsExist() { return game.entities.first && game.clients.first; }
int SV_GameEntityCount() { return game.entityCount; }
SharedEntity& SV_GameEntityByNumber(int number) { return game.entities.At<SharedEntity>(number); }
playerState& SV_GameClientByNumber(int number) { return game.clients.At<playerState>(number); }

int SV_NumberOfGameEntity(const SharedEntity* entity) {
    // Unsigned, so a pointer that lies before the array wraps to a huge offset and fails the same
    // comparison as one behind it.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(entity) - reinterpret_cast<uintptr_t>(game.entities.first);
    const auto stride = static_cast<uintptr_t>(game.entities.stride);
    // The limit is the greatest possible number of entities, not the module's current count.
    // Before any records are shared the stride is 0, which makes every offset fail here and keeps
    // the division below from dividing by zero.
    if (!entity || offset >= stride * kMaxGameEntities) Com_RaiseError(kErrorDrop, "SV_SvEntityForGentity: bad gEnt");
    // Rounds down: with a stride of 800, offsets 2400 and 2404 both give entity 3.
    return static_cast<int>(static_cast<uint32_t>(offset) / static_cast<uint32_t>(stride));
}

bool SV_GameHasQueryExports() { return game.queries; }
bool SV_GameQueryAdmin(int client) { return game.queries && game.queries->QueryIsAdmin(client); }
int SV_GameQueryScore(int client, int fallback) { return game.queries ? game.queries->QueryScore(client) : fallback; }
bool SV_GameQueryPlayerVisible(int viewer, int player) {
    return game.queries && game.queries->QueryPlayerVisible(viewer, player);
}
// Note the swapped order: the module is asked about speaker first, and its answer means blocked.
// Without queries everyone hears everyone but themselves.
bool SV_GameQueryVoice(int listener, int speaker) {
    return game.queries ? !game.queries->QueryVoiceBlocked(speaker, listener) : listener != speaker;
}
// Without queries any two different clients count as enemies.
bool SV_GameQueryEnemies(int a, int b) { return game.queries ? game.queries->QueryEnemies(a, b) : a != b; }
bool SV_GameQueryObjective(int entity) { return game.queries && game.queries->QueryObjective(entity); }
bool SV_GameQueryHidden(int viewer, int entity) {
    return game.queries && game.queries->QueryHideFromViewer(viewer, entity);
}

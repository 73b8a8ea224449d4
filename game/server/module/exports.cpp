/*
 * Builds the table of functions through which the engine runs the game, and hands it over once the
 * engine's own table is in place. Small adapters fit the game's functions to the signatures of the
 * slots.
 */
#include "game/server/module/exports.h"

#include "game/server/ai/bot_ai.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/think.h"
#include "game/server/commands/client_commands.h"
#include "game/server/commands/console_commands.h"
#include "game/server/level/lifecycle.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/module/queries.h"
#include "game/server/settings/settings.h"

namespace {

void RegisterCvars() {
    // Init probes as well, so neither entry relies on the other having run first.
    G_ExtensionProbe();
    G_RegisterSettings();
}

void Init(int levelTime, int randomSeed, int restart) {
    G_ExtensionProbe();
    G_InitializeGame(levelTime, randomSeed, restart);
}

const char* Connect(int client, int firstTime, int isBot) { return ClientConnect(client, firstTime, isBot); }

/// The table's truth values are whole integers.
template <auto Function, typename... Arguments>
int AsInteger(Arguments... arguments) {
    // A bool result becomes 0 or 1 here. The wrapper is needed because a pointer to a function
    // returning bool does not convert to one returning int.
    return Function(arguments...);
}

// Constant and of static storage, so the reference given out by G_BindEngine stays valid while the
// module is loaded.
constexpr GameExportTable kExports = {
    .Shutdown = [](int restart) { G_ShutdownModule(restart); },
    .RunFrame = G_GameFrame,
    .RegisterCvars = RegisterCvars,
    .Init = Init,
    .ConsoleCommand = AsInteger<G_ServerConsoleCommand>,
    .ClientUserinfoChanged = [](int client) { ClientUserinfoChanged(client); },
    .ClientThink = G_ClientThink,
    .ClientDisconnect = ClientDisconnect,
    .ClientConnect = Connect,
    .ClientCommand = G_ClientCommand,
    .ClientBegin = ClientBegin,
    .BotFrame = AsInteger<BotAIRunFrame>,
    .QueryPlayerVisible = AsInteger<G_QueryPlayerVisible>,
    .QueryHideFromViewer = AsInteger<G_QueryHideFromViewer>,
    .QueryObjective = AsInteger<G_QueryObjective>,
    .QueryVoiceBlocked = AsInteger<G_QueryVoiceBlocked>,
    .QueryIsAdmin = AsInteger<G_QueryIsAdmin>,
    .QueryEnemies = AsInteger<G_QueryEnemies>,
    .QueryScore = G_QueryScore,
};

}  // namespace

const GameExportTable& G_BindEngine(const GameImportTable& imports) {
    // Comes first, so that the engine calls work before the engine can reach any function in the
    // table.
    G_UseImports(imports);
    return kExports;
}

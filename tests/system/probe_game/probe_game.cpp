// A game module without a game, for the tests of the server's services. It shows what the engine hands it, and its
// console commands make the calls that a real game makes rarely or never.

#include <cstdlib>
#include <string>

#include "abi/game/configstrings.h"
#include "abi/game/game_api.h"
#include "abi/game/limits.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"

namespace {

constexpr int kMarkerEntity = kMaxClients;
constexpr int kEveryClient = -1;
constexpr int kWeaponInHand = 5;

const GameImportTable* engine;
SharedEntity entities[kMarkerEntity + 1];
playerState players[kMaxClients];

std::string Argument(int index) {
    char text[1024];
    engine->CmdArgAt(index, text, sizeof(text));
    return text;
}

void Repeat(void (*action)()) {
    for (int count = B_TextToInt(Argument(1)); count > 0; --count) action();
}

std::string Userinfo(int client) {
    char info[kMaxInfoString];
    engine->FetchUserinfo(client, info, sizeof(info));
    return info;
}

void Init(int, int seed, int) {
    engine->ShareGameRecords(entities, std::size(entities), sizeof(SharedEntity), players, sizeof(playerState));
    entities[kMarkerEntity].state.number = kMarkerEntity;
    char guid[64];
    engine->NewMatchGuid(guid, sizeof(guid));
    engine->StoreConfigstring(kConfigMotd, B_FormatTemp("%d %s %d", seed, guid, std::rand()));
}

void RunFrame(int) {
    CalendarTime now;
    const int seconds = engine->WallClock(&now);
    engine->StoreConfigstring(kConfigLevelTitle, B_FormatTemp("%d %d %d-%d-%d %d:%d:%d", engine->MsecClock(), seconds,
                                                              now.yearsSince1900 + kCalendarBaseYear, now.dayOfYear,
                                                              now.dayOfWeek, now.hour, now.minute, now.second));
}

const char* ClientConnect(int client, int, int) {
    return Info_IntForKey(Userinfo(client), "unwelcome") ? "not today" : nullptr;
}

void ClientUserinfoChanged(int client) { engine->StoreConfigstring(kConfigPlayers + client, Userinfo(client).c_str()); }

void ClientBegin(int client) {
    players[client].weapon = kWeaponInHand;
    ClientUserinfoChanged(client);
}

void ClientThink(int client) {
    usercmd command;
    engine->FetchUsercmd(client, command);
    players[client].commandTime = command.serverTime;
}

void ClientCommand(int client) {
    engine->CommandToClient(kEveryClient, B_FormatTemp("print \"%d said %s\"", client, Argument(1).c_str()));
}

void Publish() {
    int file = 0;
    std::string json(engine->FileOpenMode(Argument(2).c_str(), &file, 0), '\0');
    engine->FileReadBytes(json.data(), static_cast<int>(json.size()), file);
    engine->FileCloseHandle(file);
    engine->StatsEventJson(0, 0, Argument(1).c_str(), json.c_str());
}

void Achieve() {
    engine->AddClientStat(0, 3, 7);
    engine->HasAchievement(0, 4);
    engine->AwardAchievement(0, 4);
}

const std::pair<std::string_view, void (*)()> kCommands[] = {
    {"probe_link", [] { engine->WorldLink(&entities[kMarkerEntity]); }},
    {"probe_unlink", [] { engine->WorldUnlink(&entities[kMarkerEntity]); }},
    {"probe_achieve", Achieve},
    {"probe_flood_commands", [] { Repeat([] { engine->CommandToClient(7, "x"); }); }},
    {"probe_flood_stats", [] { Repeat([] { engine->HasAchievement(0, 0); }); }},
    {"probe_print", [] { Repeat([] { engine->ConsolePrint("123456789\n"); }); }},
    {"probe_publish", Publish},
    {"probe_error", [] { engine->RaiseError("the probe gave up"); }},
};

int ConsoleCommand() {
    for (const auto& [name, run] : kCommands) {
        if (Argument(0) != name) continue;
        run();
        return true;
    }
    return false;
}

constexpr GameExportTable kExports = {
    .Shutdown = [](int) {},
    .RunFrame = RunFrame,
    .RegisterCvars = [] {},
    .Init = Init,
    .ConsoleCommand = ConsoleCommand,
    .ClientUserinfoChanged = ClientUserinfoChanged,
    .ClientThink = ClientThink,
    .ClientDisconnect = [](int) {},
    .ClientConnect = ClientConnect,
    .ClientCommand = ClientCommand,
    .ClientBegin = ClientBegin,
    .BotFrame = [](int) { return 0; },
    .QueryPlayerVisible = [](int viewer, int player) -> int { return viewer < player; },
    .QueryHideFromViewer = [](int viewer, int) -> int { return viewer == 1; },
    .QueryObjective = [](int entity) -> int { return entity == kMarkerEntity; },
    .QueryVoiceBlocked = [](int speaker, int) -> int { return speaker == 1; },
    .QueryIsAdmin = [](int client) -> int { return client == 0; },
    .QueryEnemies = [](int a, int b) -> int { return a != b; },
    .QueryScore = [](int client) { return client - 1; },
};

}  // namespace

ZARN_EXPORT void dllEntry(const GameExportTable** exports, const GameImportTable* imports, int* api) {
    engine = imports;
    *exports = &kExports;
    *api = kGameApiVersion;
}

ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo() {
    static constexpr ModuleInfoRecord kInfo =
        MakeModuleInfo(kServerGameKindName, "", kModuleRetailParity, kGameApiVersion);
    return &kInfo;
}

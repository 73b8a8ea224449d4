/*
 * Serves the game's import table from in-memory containers that a test fills and inspects. The
 * callbacks carry no context, so they reach their data through the namespace-scope pointer
 * `engine`, which the constructor sets before it fills the table, hands the table to the game and
 * resets the global level state. Cvar writes raise a modification count, and a handle copies the
 * new text only when its own count differs. Traces and point queries build a temporary world from
 * the test's static blocks and the entities linked at that moment.
 */
#include "tests/unit/game/server/support/fake_engine.h"

#include <algorithm>

#include "abi/common/module.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/memory_pool.h"
#include "game/server/settings/cvars.h"
#include "game/server/settings/settings.h"

namespace {

constexpr int kWallClock = 1800000000;

FakeEngine* engine = nullptr;

void CopyOut(std::string_view text, char* buffer, int size) { B_strncpyz(std::span(buffer, size), text); }

std::span<GameEntity> Entities() { return std::span(gameEntities, level.entityCount); }

// Stores the bounds one unit wider on each side, so a cube from -32 to 32 at the origin gets -33
// to 33. They are a snapshot: an entity that moves keeps its old bounds for QueryBox until it is
// linked again, while BoxOf follows its current origin.
void Link(SharedEntity* entity) {
    entity->linked = true;
    ++entity->linkCount;
    entity->absMin = entity->currentOrigin + entity->mins - Splat(1);
    entity->absMax = entity->currentOrigin + entity->maxs + Splat(1);
}

Bounds BoxOf(const SharedEntity& entity) { return Bounds{entity.mins, entity.maxs}.Moved(entity.currentOrigin); }

// Works on a copy, so the test's own blocks never gain entities. The passed entity and whatever it
// owns are left out.
BoxWorld WorldWithEntities(int passEntity) {
    BoxWorld world = engine->world;
    for (const GameEntity& entity : Entities()) {
        // Without the check for kEntityNone, a trace that passes nobody would skip each entity
        // whose owner is kEntityNone, and AddPlayer gives that owner to its players.
        const bool passed =
            passEntity != kEntityNone && (entity.Number() == passEntity || entity.ownerNum == passEntity);
        if (entity.linked && !passed) world.blocks.push_back({BoxOf(entity), entity.contents, 0, entity.Number()});
    }
    return world;
}

// A null mins or maxs counts as zero, which turns the sweep into that of a point.
void Sweep(TraceResult& result, const Vec3& start, const Vec3* mins, const Vec3* maxs, const Vec3& end, int passEntity,
           int mask) {
    result = WorldWithEntities(passEntity).Sweep(start, mins ? *mins : kVecZero, maxs ? *maxs : kVecZero, end, mask);
}

// Compares against the widened bounds from the last link, in slot order. Matches beyond the
// capacity are dropped, so the result never exceeds it.
int QueryBox(const Vec3& mins, const Vec3& maxs, int* list, int capacity) {
    int count = 0;
    for (const GameEntity& entity : Entities()) {
        if (count < capacity && entity.linked && Bounds{mins, maxs}.Overlaps({entity.absMin, entity.absMax})) {
            list[count++] = entity.Number();
        }
    }
    return count;
}

// Answers with the call number as text. For an unknown name it returns 0 and leaves the buffer as
// it was.
int GetValue(char* buffer, int size, const char* name) {
    const std::map<std::string, int> values = {{kStatsReportExtension, kGameCallStatsReport},
                                               {kStatsEventExtension, kGameCallStatsEvent}};
    if (!values.contains(name)) return 0;
    CopyOut(std::to_string(values.at(name)), buffer, size);
    return 1;
}

}  // namespace

FakeEngine::FakeEngine() {
    engine = this;
    OfferConsoleAndCvars();
    OfferFiles();
    OfferClients();
    OfferWorld();
    OfferOnlineServices();
    G_UseImports(imports);
    G_ResetMemoryPool();
    // Registration has to come before the level is set up, because the number of client slots is
    // read from a cvar below.
    G_RegisterSettings();

    // These arrays and the level are globals that outlive an engine, so whatever an earlier test
    // left in them is wiped here.
    for (GameEntity& entity : gameEntities) entity = {};
    for (GameClient& client : gameClients) client = {};
    level = {};
    level.levelTime = level.previousTime = level.startTime = kStartTime;
    level.maxClients = sv_maxclients.integer;
    // Entities() ends at this count, so starting it at kMaxClients lets traces and box queries
    // find linked players before there is any other entity.
    level.entityCount = kMaxClients;
    for (GameClient& client : G_ClientSlots()) client.Entity().client = &client;
    G_ApplySettings();
}

// Gives each name a lasting index, the first one 0. A name that is already known keeps its text,
// and the default is ignored. Callers keep the index and not a reference, since a later push_back
// may move the variables.
int FakeEngine::VariableIndex(const std::string& name, const std::string& defaultText) {
    const auto [entry, isNew] = variableIndexes_.emplace(name, static_cast<int>(variables_.size()));
    if (isNew) variables_.push_back({name, defaultText});
    return entry->second;
}

void FakeEngine::SetLater(const std::string& name, const std::string& text) {
    Variable& variable = variables_[VariableIndex(name, text)];
    // Counts only real changes, so the comparison must come before the assignment. A variable
    // created by this very call already holds the text and stays at its initial count of 1.
    variable.modifications += variable.text != text;
    variable.text = text;
}

void FakeEngine::Set(const std::string& name, const std::string& text) {
    SetLater(name, text);
    G_RefreshSettings();
}

std::string FakeEngine::Cvar(const std::string& name) const {
    return variableIndexes_.contains(name) ? variables_[variableIndexes_.at(name)].text : "";
}

void FakeEngine::SetEntityText(std::string text) {
    // The cursor is made from the member's characters, so the text has to be stored first. Each
    // call starts the reading over.
    entityText_ = std::move(text);
    entityCursor_ = TextCursor(entityText_.c_str());
}

// Takes the first free slot and needs one to exist. The entity is not linked, so traces and box
// queries miss the player until something links it.
GameClient& FakeEngine::AddPlayer(Team team, int score) {
    GameClient& client = *std::ranges::find(gameClients, kClientFree, &GameClient::connectionState);
    client.connectionState = kClientConnected;
    client.currentTeam = team;
    client.ps.clientNum = client.Number();
    client.ps.persistant[kPersistTeam] = team;
    client.ps.persistant[kPersistScore] = score;
    B_Format(client.playerName, "Player%i", client.Number());
    userinfos[client.Number()] = B_FormatTemp("\\name\\%s\\color1\\1", client.playerName);

    GameEntity& entity = client.Entity();
    entity.inUse = true;
    entity.classname = "player";
    entity.state.number = client.Number();
    // With an owner of 0 the player would count as client 0's property, and a trace that passes
    // client 0 would go through it.
    entity.ownerNum = kEntityNone;
    return client;
}

bool FakeEngine::Sent(std::string_view text) const {
    return std::ranges::any_of(commands,
                               [&](const Command& command) { return command.text.find(text) != std::string::npos; });
}

void FakeEngine::OfferConsoleAndCvars() {
    imports.ConsolePrint = [](const char* text) { engine->console += text; };
    imports.AppendCommandText = [](const char* text) { engine->commandBuffer += text; };
    // Throwing unwinds out of the game's code, so a test can catch the error and the game does not
    // run on past it.
    imports.RaiseError = [](const char* text) { throw GameError(text); };
    // The clock is the level's own time, so it stands still unless the level advances.
    imports.MsecClock = [] { return level.levelTime; };
    imports.WallClock = [](CalendarTime* calendar) {
        // Calendar and return value describe the same moment: 1800000000 seconds are 20833 whole
        // days and 8 hours, hence the hour of 8 with no minutes or seconds. Change them together.
        if (calendar)
            *calendar = {.second = 0, .minute = 0, .hour = 8, .dayOfMonth = 15, .month = 0, .yearsSince1900 = 127};
        return kWallClock;
    };
    imports.CmdArgTotal = [] { return static_cast<int>(engine->arguments.size()); };
    imports.CmdArgAt = [](int index, char* buffer, int size) {
        CopyOut(B_InRange(index, std::ssize(engine->arguments)) ? engine->arguments[index] : "", buffer, size);
    };

    imports.CvarValue = [](const char* name) { return B_TextToFloat(engine->Cvar(name)); };
    imports.CvarStringInto = [](const char* name, char* buffer, int size) {
        CopyOut(engine->Cvar(name), buffer, size);
    };
    imports.CvarAssign = [](const char* name, const char* text) { engine->SetLater(name, text); };
    imports.CvarSync = [](ModuleCvarHandle* handle) {
        const Variable& variable = engine->variables_[handle->handle];
        // Equal counts mean the handle already has this text, so the two number conversions and
        // the copy are skipped.
        if (handle->modificationCount == variable.modifications) return;
        handle->modificationCount = variable.modifications;
        handle->value = B_TextToFloat(variable.text);
        handle->integer = B_TextToInt(variable.text);
        B_strncpyz(handle->text, variable.text);
    };
    imports.CvarBind = [](ModuleCvarHandle* handle, const char* name, const char* defaultText, int) {
        const int index = engine->VariableIndex(name, defaultText);
        // A null handle still registers the variable, with its default if it is new.
        if (!handle) return;
        *handle = {.handle = index};
        // The handle was just reset to a count of 0 and a variable starts at 1, so this sync
        // always copies the current text.
        engine->imports.CvarSync(handle);
    };
}

void FakeEngine::OfferFiles() {
    imports.FileOpenMode = [](const char* path, int* handle, int mode) {
        if (handle) *handle = kNoFile;
        if (mode == kFileRead && !engine->files.contains(path)) return -1;
        // Only kFileWrite empties the file. In a mode other than reading, the lookups by path also
        // create a missing one.
        if (mode == kFileWrite) engine->files[path].clear();
        engine->openFiles_.push_back(path);
        // A handle is the position in openFiles_ plus one, so the first is 1. Entries are never
        // removed, and closing a file does not free its number.
        if (handle) *handle = static_cast<int>(engine->openFiles_.size());
        return static_cast<int>(engine->files[path].size());
    };
    // Each file is read in one go.
    imports.FileReadBytes = [](void* buffer, int length, int handle) {
        engine->files[engine->openFiles_.at(handle - 1)].copy(static_cast<char*>(buffer), length);
    };
    imports.FileWriteBytes = [](const void* buffer, int length, int handle) {
        engine->files[engine->openFiles_.at(handle - 1)].append(static_cast<const char*>(buffer), length);
    };
    imports.FileCloseHandle = [](int) {};
    imports.FileListDir = [](const char*, const char*, char*, int) { return 0; };
    imports.NextEntityToken = [](char* buffer, int size) -> int {
        CopyOut(B_NextTokenAnyLine(engine->entityCursor_), buffer, size);
        // An empty token alone does not end the reading: a quoted empty string in the middle of
        // the text still returns 1, because the cursor is not at the end.
        return buffer[0] != '\0' || !engine->entityCursor_.AtEnd();
    };
}

void FakeEngine::OfferClients() {
    imports.ShareGameRecords = [](SharedEntity*, int, int, playerState*, int) {};
    imports.DisconnectClient = [](int client, const char* reason) { engine->disconnects.push_back({client, reason}); };
    imports.CommandToClient = [](int client, const char* text) { engine->commands.push_back({client, text}); };
    imports.StoreConfigstring = [](int index, const char* text) { engine->configstrings[index] = text; };
    imports.FetchConfigstring = [](int index, char* buffer, int size) {
        // Looking up an index that was never stored adds an empty entry to the map.
        CopyOut(engine->configstrings[index], buffer, size);
    };
    imports.ReissueConfigstring = [](int) {};
    imports.FetchUserinfo = [](int client, char* buffer, int size) {
        CopyOut(engine->userinfos[client], buffer, size);
    };
    imports.StoreUserinfo = [](int client, const char* text) { engine->userinfos[client] = text; };
    imports.FetchServerinfo = [](char* buffer, int size) {
        CopyOut("\\mapname\\" + engine->Cvar("mapname"), buffer, size);
    };
    imports.FetchUsercmd = [](int client, usercmd& command) { command = engine->usercmds[client]; };
}

void FakeEngine::OfferWorld() {
    imports.SweepBox = imports.SweepCapsule = Sweep;
    imports.WorldLink = Link;
    imports.WorldUnlink = [](SharedEntity* entity) { entity->linked = false; };
    imports.WorldBoxQuery = QueryBox;
    imports.ContentsAt = [](const Vec3& point, int passEntity) {
        return WorldWithEntities(passEntity).ContentsAt(point);
    };
    imports.WorldTouchTest = [](const Vec3& mins, const Vec3& maxs, const SharedEntity* entity) -> int {
        // Uses the exact box, so an entity that QueryBox lists thanks to its extra unit may still
        // fail this test.
        return BoxOf(*entity).Overlaps({mins, maxs});
    };
    imports.PotentiallyVisible = [](const Vec3&, const Vec3&) { return 1; };
    imports.SetAreaPortalOpen = [](SharedEntity*, int) {};
    // Every inline model is a cube of 64 units.
    imports.BindBrushModel = [](SharedEntity* entity, const char*) {
        entity->mins = Splat(-32);
        entity->maxs = Splat(32);
        entity->isBrushModel = true;
        entity->contents = kMaskAll;
        Link(entity);
    };
}

void FakeEngine::OfferOnlineServices() {
    // SetLater rather than Set, because this runs before the game has its imports and settings,
    // and Set would refresh them at once.
    SetLater(kGetValueCvar, std::to_string(kGetValueCall));
    imports.GetValue = GetValue;
    imports.StatsReportJson = [](const char* json) { engine->documents.push_back({"", json}); };
    imports.StatsEventJson = [](uint32_t, uint32_t, const char* type, const char* json) {
        engine->documents.push_back({type, json});
    };
    imports.RageQuit = [](int) {};
    imports.ClientAccountNumber = [](int client) {
        return engine->accounts.contains(client) ? engine->accounts.at(client) : uint64_t{0};
    };
    imports.AddClientStat = [](int, int, int) {};
    imports.NewMatchGuid = [](char* buffer, int size) {
        CopyOut("00000000-0000-4000-8000-000000000001", buffer, size);
    };
    imports.AwardAchievement = [](int client, int number) { engine->achievements.emplace_back(client, number); };
    imports.HasAchievement = [](int client, int number) -> int {
        return std::ranges::count(engine->achievements, std::pair(client, number)) != 0;
    };
}

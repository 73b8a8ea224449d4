/*
 * Carries the game's calls to the engine through one table of function pointers, gameImports, for
 * the calls that need more than a plain pass-through. G_UseImports must run before the rest,
 * because the wrappers read that pointer without testing it. The wrappers turn spans, references
 * and default values into what the table's slots take, and two of them allow for a slot that is
 * empty.
 */
#include "game/server/module/engine_calls.h"

#include <bit>

#include "base/host.h"
#include "base/text/format.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/extensions.h"

const GameImportTable* gameImports = nullptr;

namespace {

TraceResult Sweep(GameSweep sweep, Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask) {
    TraceResult result;
    sweep(result, start, &mins, &maxs, end, passEntity, contentsMask);
    return result;
}

}  // namespace

void G_UseImports(const GameImportTable& imports) {
    // Only the address is kept, so the table must outlive its use here.
    gameImports = &imports;
    G_ForgetExtensions();
    B_SetHost({.print = imports.ConsolePrint, .error = G_SysRaiseError, .overflowIsError = true});
}

void G_SysRaiseError(const char* text) { RaiseErrorThrough<gameImports>(text); }

EngineText G_SysCmdArgAt(int index) { return FetchEngineText(gameImports->CmdArgAt, index); }
EngineText G_SysCvarText(const char* name) { return FetchEngineText(gameImports->CvarStringInto, name); }
EngineText G_SysFetchConfigstring(int index) { return FetchEngineText(gameImports->FetchConfigstring, index); }
EngineText G_SysFetchUserinfo(int clientNum) { return FetchEngineText(gameImports->FetchUserinfo, clientNum); }
EngineText G_SysFetchServerinfo() { return FetchEngineText(gameImports->FetchServerinfo); }

void G_SysCvarAssignInt(const char* name, int value) { G_SysCvarAssign(name, B_FormatTemp("%i", value)); }

void G_SysCvarStringInto(const char* name, std::span<char> out) {
    gameImports->CvarStringInto(name, out.data(), static_cast<int>(out.size()));
}

int G_SysCvarIntValue(const char* name) { return B_FloatToInt(gameImports->CvarValue(name)); }

void G_SysShareGameRecords() {
    // Passes the address of the first player state with the size of a whole GameClient as the
    // stride, because the states lie inside the client records. The entity count is taken at the
    // moment of the call, so a later change to it needs another call.
    gameImports->ShareGameRecords(gameEntities, level.entityCount, sizeof(GameEntity), &gameClients[0].ps,
                                  sizeof(GameClient));
}

bool G_SysNextEntityToken(std::span<char> out) {
    return gameImports->NextEntityToken(out.data(), static_cast<int>(out.size()));
}

TraceResult G_SysSweepBox(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask) {
    return Sweep(gameImports->SweepBox, start, mins, maxs, end, passEntity, contentsMask);
}

TraceResult G_SysSweepCapsule(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask) {
    return Sweep(gameImports->SweepCapsule, start, mins, maxs, end, passEntity, contentsMask);
}

bool G_SysIsKnownFactory(const char* name) {
    // The slot itself may be null, in which case no factory is known.
    return name && name[0] != '\0' && gameImports->IsKnownFactory && gameImports->IsKnownFactory(name);
}

bool G_SysIsMapUnsupported(const char* map, const char* factory) {
    return gameImports->IsMapUnsupported && gameImports->IsMapUnsupported(map, factory ? factory : "");
}

void G_SysBotMoveTowardGoal(BotMoveResult& result, int moveState, const GoalRecord* goal, int travelFlags) {
    // A NaN that no computation produces.
    constexpr uint32_t kUnwritten = 0x7fc0d1e5;
    result = {};
    // Marks the direction before the call, to tell afterwards whether the engine wrote one.
    result.moveDirection.x = std::bit_cast<float>(kUnwritten);
    gameImports->BotMoveTowardGoal(result, moveState, goal, travelFlags);
    // Compared as bits, since a NaN is never equal to itself as a float. If the mark is still
    // there, the direction becomes the unit vector along x.
    if (std::bit_cast<uint32_t>(result.moveDirection.x) == kUnwritten) result.moveDirection = {1, 0, 0};
}

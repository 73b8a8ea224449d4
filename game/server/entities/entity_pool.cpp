#include "game/server/entities/entity_pool.h"

#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

/// A slot rests this long, or clients would blend its old entity into its new one.
constexpr int kRestMsec = 1000;
/// When the array is full the rest is shortened by this much at a time.
constexpr int kRestStepMsec = 250;
/// No client has seen what was freed this early in a level.
constexpr int kSettlingMsec = 2000;

GameEntity* FindRestedSlot(int restMsec) {
    for (int number = kMaxClients; number < level.entityCount; ++number) {
        GameEntity& entity = gameEntities[number];
        if (entity.inUse) continue;
        const int64_t releasedAt = entity.releasedAt;
        if (releasedAt - level.startTime <= kSettlingMsec || level.levelTime - releasedAt >= restMsec) return &entity;
    }
    return nullptr;
}

GameEntity& TakeSlot() {
    if (GameEntity* rested = FindRestedSlot(kRestMsec)) return *rested;
    if (level.entityCount < kEntityWorld) {
        GameEntity& fresh = gameEntities[level.entityCount++];
        G_SysShareGameRecords();
        return fresh;
    }
    for (int rest = kRestMsec - kRestStepMsec; rest >= 0; rest -= kRestStepMsec) {
        if (GameEntity* rested = FindRestedSlot(rest)) return *rested;
    }
    G_PrintEntitySlots();
    G_RaiseError("G_Spawn: no free entities");
}

}  // namespace

bool GameEntity::IsClass(std::string_view name) const { return classname && B_SameTextNoCase(classname, name); }

GameEntity& G_Spawn() {
    GameEntity& entity = TakeSlot();
    // A stale pointer may have written to the slot while it was free.
    entity = {};
    G_InitEntity(entity);
    return entity;
}

void G_InitEntity(GameEntity& entity) {
    entity.inUse = true;
    entity.classname = "noclass";
    entity.state.number = entity.Number();
    entity.ownerNum = kEntityNone;
    entity.placedByGame = false;
}

void G_ReleaseEntity(GameEntity& entity) {
    G_SysWorldUnlink(entity);
    if (entity.neverFree) return;
    entity = {};
    entity.classname = "freed";
    entity.releasedAt = level.levelTime;
}

bool G_HasFreeEntity() { return FindRestedSlot(0) != nullptr; }

bool G_CanSpawnEntity() { return level.entityCount < kEntityWorld || G_HasFreeEntity(); }

void G_RunEntityThink(GameEntity& entity) {
    if (entity.frameAction) entity.frameAction(entity);
    if (entity.thinkTime <= 0 || entity.thinkTime > level.levelTime) return;
    entity.thinkTime = 0;
    if (!entity.think) G_RaiseError("NULL ent->think");
    entity.think(entity);
}

void G_PrintEntitySlots() {
    for (const GameEntity& entity : gameEntities) {
        G_ConsolePrintf("%4i: %s\n", entity.Number(), entity.classname ? entity.classname : "(null)");
    }
}

/*
 * Tells clients about events in two ways: on a temporary entity spawned for the purpose, or on the
 * state of an entity or player that already exists. G_SpawnEventEntity is the base of the first
 * way; the broadcast, team sound and entity sound calls spawn through it and then fill in a flag
 * or `eventParm`. G_AddEvent and G_AddPlayerEvent take the second.
 */
#include "game/server/entities/events.h"

#include "game/server/entities/entity_pool.h"
#include "game/server/entities/placement.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/shared/player_events.h"

namespace {

// Steps the toggle bits on from the previous value, so the same event raised twice running still
// gives a different number.
int32_t NextEvent(int32_t previous, int event) { return event | ((previous + kEventToggleStep) & kEventToggleBits); }

}  // namespace

GameEntity& G_SpawnEventEntity(Vec3 origin, int event) {
    GameEntity& entity = G_Spawn();
    entity.classname = "tempEntity";
    // The event is part of the type itself and needs no toggle bits, as each one gets a newly
    // spawned entity.
    entity.state.eType = ET_EVENT_BASE + event;
    entity.eventStartedAt = level.levelTime;
    entity.releaseAfterEvent = true;
    G_PlaceEntityAt(entity, Truncated(origin));
    G_SysWorldLink(entity);
    return entity;
}

GameEntity& G_BroadcastEvent(Vec3 origin, int event) {
    GameEntity& entity = G_SpawnEventEntity(origin, event);
    entity.serverFlags |= kSendBroadcast;
    return entity;
}

GameEntity& G_TeamSoundEvent(TeamSound sound, Vec3 origin) {
    GameEntity& entity = G_BroadcastEvent(origin, EV_GLOBAL_TEAM_SOUND);
    entity.state.eventParm = sound;
    return entity;
}

void G_AddEvent(GameEntity& entity, int event, int parm) {
    if (event == EV_NONE) return G_ConsolePrintf("G_AddEvent: zero event added for entity %i\n", entity.state.number);
    if (entity.client) {
        playerState& player = entity.client->ps;
        player.externalEvent = NextEvent(player.externalEvent, event);
        player.externalEventParm = parm;
        player.externalEventTime = level.levelTime;
    } else {
        entity.state.event = NextEvent(entity.state.event, event);
        entity.state.eventParm = parm;
    }
    entity.eventStartedAt = level.levelTime;
}

void G_AddPlayerEvent(GameEntity& entity, int event, int parm) {
    if (entity.client) BG_PushPlayerEvent(event, parm, entity.client->ps);
}

void G_EntitySound(const GameEntity& entity, int soundIndex) {
    G_SpawnEventEntity(entity.currentOrigin, EV_GENERAL_SOUND).state.eventParm = soundIndex;
}

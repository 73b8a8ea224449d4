/*
 * Finds out which entities carry an event that has not been played, and passes each to its
 * handler. CG_CheckEntityEvents takes the event, brings the entity's position up to date and calls
 * CG_HandleEntityEvent, which searches the four tables of handlers. The rest are helpers that
 * those handlers share for sounds, news and following a carrier.
 */
#include "game/client/events/events.h"

#include "base/math/random.h"
#include "base/text/format.h"
#include "game/client/entities/entities.h"
#include "game/client/events/handlers.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"
#include "game/shared/names.h"
#include "game/shared/trajectory.h"

namespace {

// Both ends of a row's range count, and the first match wins, so an event in two tables would
// reach only the earlier one.
const EventHandler* FindHandler(int event) {
    for (const auto& table :
         {CG_BodyEventHandlers(), CG_WorldEventHandlers(), CG_ItemEventHandlers(), CG_MatchEventHandlers()}) {
        for (const EventHandler& handler : table) {
            if (event >= handler.first && event <= handler.last) return &handler;
        }
    }
    return nullptr;
}

/// Whether the entity has an event that is new, which is then its `event`.
bool TakeNewEvent(ClientEntity& entity) {
    entityState& state = entity.current;
    // An ordinary entity keeps its event from one snapshot to the next. The raw value is compared,
    // not its EventNumber, so a repeat of the same event counts as new if the rest of the value
    // has changed.
    if (state.eType <= ET_EVENT_BASE) {
        if (state.event == entity.previousEvent) return false;
        entity.previousEvent = state.event;
        return EventNumber(state.event) != EV_NONE;
    }
    // An entity made only for an event is played once, and here previousEvent is just a mark that
    // this was done.
    if (entity.previousEvent != 0) return false;
    entity.previousEvent = 1;
    // The type itself encodes the event: ET_EVENT_BASE + 5 stands for event 5.
    state.event = state.eType - ET_EVENT_BASE;
    if (!(state.eFlags & kEntityPlayerEvent)) return true;
    if (!IsEntityNumber(state.otherEntityNum)) return false;
    // Handlers then see the player's number, so sounds follow that player and OnViewedPlayer can
    // match.
    state.number = state.otherEntityNum;
    return true;
}

}  // namespace

void CG_CheckEntityEvents(ClientEntity& entity) {
    if (!TakeNewEvent(entity)) return;
    // Must precede the handler, which places effects at drawOrigin and starts sounds that follow
    // the entity.
    entity.drawOrigin = BG_EvaluateTrajectory(entity.current.pos, cg.snap->serverTime);
    CG_UpdateEntitySoundOrigin(entity);
    CG_HandleEntityEvent(entity, entity.drawOrigin, kNoItemEntity);
}

void CG_HandleEntityEvent(ClientEntity& entity, Vec3 position, int itemEntity) {
    const int event = EventNumber(entity.current.event);
    if (cg_debugevents.integer && BG_EventName(event)) {
        CG_ConsolePrintf("ent:%3i  event:%3i %s\n", entity.current.number, event, BG_EventName(event));
    }
    if (event == EV_NONE) return;
    const EventHandler* handler = FindHandler(event);
    // A number that no table covers ends in an abort, so a new event needs a row even if it should
    // do nothing.
    if (!handler) CG_Abort("Unknown event: %i", event);
    handler->play({static_cast<EntityEvent>(event), entity, entity.current, position, itemEntity});
}

void EventContext::Play(SoundHandle sound, SoundChannel channel) const {
    CG_SysStartSound(nullptr, state.number, channel, sound);
}

void EventContext::PlayOwn(const char* name, SoundChannel channel) const {
    Play(CG_ClientSound(state.number, name), channel);
}

void EventContext::PlayAnyOf(std::span<const SoundHandle> sounds, SoundChannel channel) const {
    // The set must not be empty, as its size is the divisor. With four samples, a random 4097
    // picks index 1.
    Play(sounds[static_cast<size_t>(BG_Rand15()) % sounds.size()], channel);
}

// Tied to the viewed client, so the listener's distance from the cause does not matter.
void CG_PlayGlobalSound(SoundHandle sound) { CG_SysStartSound(nullptr, CG_ViewedClient(), kChannelAuto, sound); }

void CG_PlayInterfaceSound(SoundHandle sound) {
    if (sound) CG_SysStartLocalSound(sound, kChannelInterface);
}

void CG_ShowMatchNews(const char* text) {
    constexpr int kNewsY = 90;
    constexpr int kNewsCharacterWidth = 16;
    CG_ShowCenterText(text, kNewsY, kNewsCharacterWidth);
}

void CG_FollowCarrier(int clientNum, bool ofPowerup) {
    constexpr int kFollowAndReturn = 2;
    if (!cg_followPowerup.integer || !IsClientNumber(clientNum)) return;
    // The snapshot must show a spectator and the local client must itself be on the spectators'
    // team.
    if (cg.snap->player.pm_type != kPlayerSpectator || cgs.clients[cg.clientNum].team != kTeamSpectator) return;
    // With the setting at 2, a powerup taken by client 3 sends "follow 3 pw"; otherwise it is
    // "follow 3".
    const bool temporary = ofPowerup && cg_followPowerup.integer == kFollowAndReturn;
    CG_SysQueueReliableCommand(B_FormatTemp("follow %d%s", clientNum, temporary ? " pw" : ""));
}

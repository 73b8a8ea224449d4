#pragma once

#include <span>

#include "abi/game/events.h"
#include "game/client/state/state.h"

/// One event as it is being played.
struct EventContext {
    EntityEvent event;
    ClientEntity& entity;
    const entityState& state;  ///< The entity's, with the event's arguments.
    Vec3 position;
    int itemEntity;  ///< Of a predicted pickup, or kNoItemEntity.

    /// The client that the entity belongs to, or 0.
    int Client() const { return IsClientNumber(state.clientNum) ? state.clientNum : 0; }
    bool OnViewedPlayer() const { return state.number == CG_ViewedClient(); }

    /// A sound that follows the entity.
    void Play(SoundHandle sound, SoundChannel channel = kChannelAuto) const;
    /// The same for a sound of the entity's player model, named with a '*'.
    void PlayOwn(const char* name, SoundChannel channel = kChannelVoice) const;
    void PlayAnyOf(std::span<const SoundHandle> sounds, SoundChannel channel) const;
};

/// Plays the events from `first` to `last`, or only `first`.
struct EventHandler {
    EntityEvent first;
    void (*play)(const EventContext& event);
    EntityEvent last = first;
};

/// A player's body: steps, falls, water, pain, death and taunts.
std::span<const EventHandler> CG_BodyEventHandlers();
/// Taking and using items, and what powerups do.
std::span<const EventHandler> CG_ItemEventHandlers();
/// Weapons, impacts and other effects in the world.
std::span<const EventHandler> CG_WorldEventHandlers();
/// News of the match.
std::span<const EventHandler> CG_MatchEventHandlers();

/// Heard equally well everywhere.
void CG_PlayGlobalSound(SoundHandle sound);
/// A sound of the HUD. Ignores one that the game type has not registered.
void CG_PlayInterfaceSound(SoundHandle sound);
void CG_ShowMatchNews(const char* text);
/// Lets a spectator who wants that follow whoever has taken a powerup or a flag.
void CG_FollowCarrier(int clientNum, bool ofPowerup);

void CG_HandleTeamSound(const entityState& state);
/// `winner` is red, blue, or kTeamFree when the scores must tell.
void CG_HandleGameOver(Team winner);
void CG_AnnounceRoundEnd(bool draw);
void CG_Obituary(const ClientEntity& event);

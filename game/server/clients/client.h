#pragma once

#include "abi/game/player_state.h"
#include "game/server/clients/client_state.h"
#include "game/server/entities/entity.h"
#include "game/server/modes/mode_state.h"
#include "game/server/stats/stats_state.h"

/// The engine reads the player state from the start of each client record.
struct ClientHead {
    playerState ps;
};

/// Everything that a spawn clears.
struct ClientLife : ClientThinking, ClientCombat, ClientItems, ClientModeLife, ClientHistory {};

/// One player, human or bot. Each of its parts can be cleared alone: `client.Clear<MatchStatistics>()`.
struct GameClient : ClientHead,
                    ClientConnection,
                    ClientSession,
                    ClientVoting,
                    ClientTeamPlay,
                    ClientCombatRecord,
                    MatchStatistics,
                    RaceRun,
                    ClientLife {
    /// The slot, which `ps.clientNum` is not while the client follows another.
    int Number() const;
    GameEntity& Entity() const { return gameEntities[Number()]; }

    /// In the world, and not merely connecting.
    bool IsConnected() const { return connectionState == kClientConnected; }
    /// On the spectator team. A dead player who watches until the next round is not.
    bool IsSpectator() const { return currentTeam == kTeamSpectator; }
    /// Without a body: a spectator, or a player who waits for the next round or for a free spawn point.
    bool IsWatching() const { return IsSpectator() || ps.pm_type == kPlayerSpectator; }
    /// A player keeps its `specMode` while alive, so as to watch the same team-mate after its next death.
    bool IsFollowing() const { return specMode == kSpectateFollow && IsWatching(); }
    bool IsBot() const { return Entity().IsBot(); }
    bool HasPowerup(int powerup) const { return ps.powerups[powerup] != 0; }
    bool CarriesFlag() const {
        return HasPowerup(kPowerupRedFlag) || HasPowerup(kPowerupBlueFlag) || HasPowerup(kPowerupNeutralFlag);
    }
    int Score() const { return ps.persistant[kPersistScore]; }

    template <typename Part>
    void Clear() {
        static_cast<Part&>(*this) = Part{};
    }
};

extern GameClient gameClients[kMaxClients];

inline int GameClient::Number() const { return static_cast<int>(this - gameClients); }

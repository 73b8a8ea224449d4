#pragma once

#include <span>

#include "base/fixed_vector.h"
#include "game/server/clients/client.h"
#include "game/server/match/match_state.h"
#include "game/shared/movement/settings.h"

/// The part of the LevelState that keeps time, in ms.
struct LevelClock {
    int levelTime;
    int previousTime;  ///< Of the frame before.
    int startTime;     ///< Of the match; a timeout moves it along.
    int frameMsec;
    int frameNumber;
    int frameEndClock;  ///< The engine's clock at the end of the last frame.
};

/// The part of the LevelState that lists where players can appear.
struct SpawnPointRegistry {
    FixedVector<GameEntity*, kMaxGameEntities - kMaxClients> spawnPoints;
    int deathmatchPointCount;
    int teamPointCount;
    GameEntity* intermissionEntity;  ///< Or null.
};

/// All that the game knows about the running map besides its entities and clients. Each map starts it from zeros.
struct LevelState : LevelClock,
                    MatchProgress,
                    Standings,
                    RoundLevelState,
                    ObjectiveLevelState,
                    VoteLevelState,
                    LevelStatistics,
                    ItemLevelState,
                    WorldState,
                    SpawnPointRegistry {
    int maxClients;
    int entityCount;  ///< One past the highest slot ever used.
    int logFile;      ///< Or 0.
    bool newSession;  ///< The game type has changed since the clients' sessions were stored.
    bool restarted;   ///< Another map or a restart is on its way; nothing more happens in this level.
    bool leaving;     ///< The next map has been asked for, and the clients wait for it as if connecting.
    bool rotationJustStarted;
    bool trainingMap;
    int frySound;        ///< Loops on a player in lava or slime.
    int selfPortalFlag;  ///< The engine's send flag for a predicted eye point, or 0 when it has none.
    MovementSettings movement;
};

extern LevelState level;

/// The level time plus some ms, kept within 1 to INT32_MAX so that it never reads as "not scheduled".
int G_LevelTimePlus(int64_t msec);
/// The length of a server frame in whole ms; 0 when sv_fps is not positive.
int G_ServerFrameMsec();

GameType G_GameType();
constexpr bool G_IsRoundBasedType(int type) { return IsRoundGame(type); }
/// The types that one team wins: not Red Rover, where players change sides.
constexpr bool G_IsTeamGameType(int type) { return (type < 0 || IsTeamGame(type)) && type != kGameRedRover; }

/// Waiting for players, or counting down.
inline bool G_InWarmup() { return level.warmupStamp != kWarmupOver; }
inline bool G_WaitingForPlayers() { return level.warmupStamp < kWarmupOver; }
inline bool G_CountingDown() { return level.warmupStamp > kWarmupOver; }
inline bool G_InTimeout() { return level.timeoutStart != 0; }
inline bool G_InIntermission() { return level.intermissionStartedAt != 0; }
/// The intermission is queued or running.
inline bool G_MatchEnded() { return level.intermissionPending != 0 || G_InIntermission(); }

/// The slots of a range that pass a test, for a range-based for. Each is tested when the loop reaches it.
template <typename Slot, bool (*Test)(const Slot&)>
class SlotFilter {
public:
    explicit SlotFilter(std::span<Slot> slots) : next_(slots.data()), end_(slots.data() + slots.size()) { Skip(); }

    SlotFilter begin() const { return *this; }
    std::nullptr_t end() const { return nullptr; }
    bool operator!=(std::nullptr_t) const { return next_ != end_; }
    Slot& operator*() const { return *next_; }
    void operator++() {
        ++next_;
        Skip();
    }

private:
    void Skip() {
        while (next_ != end_ && !Test(*next_)) ++next_;
    }

    Slot* next_;
    Slot* end_;
};

namespace slot_tests {
inline bool Present(const GameClient& client) { return client.connectionState != kClientFree; }
inline bool Connected(const GameClient& client) { return client.IsConnected(); }
inline bool Playing(const GameClient& client) { return client.IsConnected() && !client.IsSpectator(); }
inline bool InUse(const GameEntity& entity) { return entity.inUse; }
}  // namespace slot_tests

inline bool G_IsClientSlot(int64_t number) { return B_InRange(number, level.maxClients); }

/// Every slot, free ones too.
inline std::span<GameClient> G_ClientSlots() { return {gameClients, static_cast<size_t>(level.maxClients)}; }
/// Connecting or connected.
inline auto G_PresentClients() { return SlotFilter<GameClient, slot_tests::Present>(G_ClientSlots()); }
inline auto G_ConnectedClients() { return SlotFilter<GameClient, slot_tests::Connected>(G_ClientSlots()); }
/// Connected, and not on the spectator team.
inline auto G_PlayingClients() { return SlotFilter<GameClient, slot_tests::Playing>(G_ClientSlots()); }

/// The entities in use from a slot on. Those that the loop itself adds beyond the count are not visited.
inline auto G_EntitiesInUse(int first = 0) {
    return SlotFilter<GameEntity, slot_tests::InUse>({gameEntities + first, gameEntities + level.entityCount});
}
/// The entities in use among the clients' slots; each has a `client`.
inline auto G_ClientEntities() {
    return SlotFilter<GameEntity, slot_tests::InUse>({gameEntities, static_cast<size_t>(level.maxClients)});
}

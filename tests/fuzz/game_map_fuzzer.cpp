// A map's entities, spawned and then used, touched and shot while the level runs. The first byte is the game type.

#include "game/server/clients/connection.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/search.h"
#include "game/server/level/lifecycle.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

// Twelve frames of 150 ms let the level run for 1.8 seconds.
constexpr int kFrames = 12;
constexpr int kFrameMsec = 150;

// Touches only linked entities that have contents and a handler, and uses only those with a target
// name. The last argument of the use is the player on odd frames and null on even ones, so
// handlers meet both.
void Provoke(GameEntity& entity, GameEntity& player) {
    if (entity.linked && entity.contents && entity.touchAction) entity.touchAction(entity, player);
    if (entity.targetname) G_UseEntity(entity, &player, level.frameNumber % 2 ? &player : nullptr);
    G_ApplyDamage(entity, {.attacker = &player, .damage = 1000, .means = MOD_RAILGUN});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FakeEngine engine;
    engine.Set("g_gametype", std::to_string(data[0] % kGameTypeCount));
    // The fixed entities come first, so that there is a world and a spawn point whatever the input
    // holds.
    engine.SetEntityText(R"({ "classname" "worldspawn" } { "classname" "info_player_deathmatch" })" +
                         std::string(data + 1, data + size));
    try {
        G_InitializeGame(FakeEngine::kStartTime, 1, false);
        engine.userinfos[0] = "\\name\\Visitor";
        if (ClientConnect(0, true, false)) return 0;
        // Set between connecting and beginning, so that the visitor enters as a player of the game
        // type and not as a spectator.
        gameClients[0].currentTeam = IsTeamGame(G_GameType()) ? kTeamRed : kTeamFree;
        gameClients[0].specMode = kSpectateNone;
        ClientBegin(0);
        for (int frame = 0; frame < kFrames; ++frame) {
            G_GameFrame(level.levelTime + kFrameMsec);
            for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) Provoke(entity, gameEntities[0]);
        }
    } catch (const GameError&) {
    }
    return 0;
}

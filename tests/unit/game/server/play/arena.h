#pragma once

#include <gmock/gmock.h>

#include <algorithm>

#include "game/server/clients/vitals.h"
#include "game/server/combat/death.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/spawn.h"
#include "game/server/items/dropped_items.h"
#include "game/server/module/engine_calls.h"
#include "game/server/weapons/hook.h"
#include "game/server/weapons/missiles.h"
#include "game/server/world/movers.h"
#include "game/shared/player_body.h"
#include "tests/unit/game/server/support/fake_engine.h"

/// A running match in which the players stand still, so that only what is tested changes them.
class Arena : public testing::Test {
protected:
    static constexpr int kFrameMsec = 25;

    void Play(GameType type) { engine.Set("g_gametype", std::to_string(type)); }

    void SpawnMap(const std::string& entities) {
        engine.SetEntityText(R"({ "classname" "worldspawn" })"
                             "\n" +
                             entities);
        SpawnEntities();
        G_LinkEntityTeams();
        level.warmupStamp = kWarmupOver;
    }

    /// It looks along the x axis from its origin, not from its eyes.
    GameEntity& Player(Vec3 origin, int health = 100, Team team = kTeamFree) {
        GameClient& client = engine.AddPlayer(team);
        client.ps.origin = origin;
        client.ps.stats[kStatMaxHealth] = 100;
        client.ps.groundEntityNum = kEntityWorld;
        GameEntity& player = client.Entity();
        player.state.eType = ET_PLAYER;
        player.mins = kPlayerMins;
        player.maxs = kPlayerMaxs;
        player.contents = kContentsBody;
        player.takeDamage = true;
        player.dieAction = G_PlayerDie;
        G_SetHealth(player, health);
        G_PlaceEntityAt(player, origin);
        G_SysWorldLink(player);
        return player;
    }

    /// Lets time pass for everything but the players.
    void Run(int msec) {
        for (int elapsed = 0; elapsed < msec; elapsed += kFrameMsec) {
            level.previousTime = level.levelTime;
            level.frameMsec = kFrameMsec;
            level.levelTime += kFrameMsec;
            for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
                switch (entity.state.eType) {
                    case ET_MISSILE: G_AdvanceMissile(entity); break;
                    case ET_MOVER: G_AdvanceMover(entity); break;
                    case ET_GRAPPLE: G_HookThink(entity); break;
                    case ET_ITEM: G_ItemRunFrame(entity); break;
                    default:
                        if (!entity.releaseAfterEvent) G_RunEntityThink(entity);
                }
            }
        }
    }

    /// The event entities of one kind that have not been freed.
    static int EventEntities(EntityEvent event) {
        int count = 0;
        for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
            count += entity.state.eType == ET_EVENT_BASE + int{event};
        }
        return count;
    }

    /// A target named "t" that shows every use of it on the screens, as Firings() counts them.
    static constexpr char kFiredTarget[] = R"({ "classname" "target_print" "targetname" "t" "message" "fired" })";

    /// The uses of kFiredTarget, as the first player's screen shows them.
    int Firings() const {
        return static_cast<int>(std::ranges::count_if(engine.commands, [](const FakeEngine::Command& command) {
            return command.client == 0 && command.text.find("fired") != std::string::npos;
        }));
    }

    FakeEngine engine;
};

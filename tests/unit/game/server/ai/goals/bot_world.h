#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "abi/bot/weapons.h"
#include "game/server/ai/bot_brain.h"
#include "tests/unit/game/server/support/fake_engine.h"

/// A game engine with as much of a bot library as the goal and fighting code asks for: entities as the library sees
/// them, traits, travel times, camp spots and weapons, and a record of the bot's actions. One bot, in slot 0.
class BotWorld {
public:
    BotWorld();
    ~BotWorld();

    /// A player the bot library has seen, standing at the point and looking along the yaw.
    AreaEntityInfo& AddPlayer(int client, Vec3 origin, Team team = kTeamFree, float yaw = 0);
    void SetGameType(GameType type);
    /// From the bot's area to any other; 0 means no way.
    void SetTravelTime(int time) { travelTime = time; }

    FakeEngine engine;
    std::unique_ptr<BotState> ownedState = std::make_unique<BotState>();
    BotState& bot = *ownedState;
    std::map<int, AreaEntityInfo> entities;
    std::map<int, float> traits;
    std::vector<GoalRecord> campSpots;
    int travelTime = 50;
    WeaponInfo weapon{};
    /// The weapon numbers that the library was asked about.
    std::vector<int> weaponQueries;

    /// Whether the kill chat fires, where the chat events are stood in for.
    bool killChatFires = false;

    // What the bot did.
    int uses = 0;
    int attacks = 0;
    std::vector<int> actionBits;
    std::vector<std::string> voiceChats;

    static BotWorld* current;
};

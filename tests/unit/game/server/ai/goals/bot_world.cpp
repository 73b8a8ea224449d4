/*
 * Builds the little world that the bot tests run in: the constructor fills the engine's import
 * table with answers taken from the world's own maps and lists, and with calls that record what
 * the bot does. AddPlayer enters a client in both the game's tables and the library's view of it,
 * and SetGameType runs the bots' map setup. The imports reach the one living world through
 * `current`, so two worlds cannot be used side by side.
 */
#include "tests/unit/game/server/ai/goals/bot_world.h"

#include <cstdio>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"

BotWorld* BotWorld::current = nullptr;

namespace {

BotWorld& World() { return *BotWorld::current; }

}  // namespace

BotWorld::BotWorld() {
    current = this;
    // A time well past zero, so that a time field left at 0 lies 100 seconds back.
    floatTime = 100;
    bot.inUse = true;
    // No enemy; 0 would be a client slot.
    bot.enemy = -1;
    bot.character = 1;
    bot.goalState = 1;
    bot.moveState = 1;
    bot.weaponState = 1;
    bot.settings.skill = 4;
    bot.areaNum = 1;

    GameImportTable& imports = engine.imports;
    imports.NavEntityInfo = [](int entity, AreaEntityInfo& info) {
        const auto found = World().entities.find(entity);
        if (found != World().entities.end()) info = found->second;
    };
    // A trait that no test has set counts as 0 and is then raised to the minimum: with bounds 0.1
    // and 1 it reads 0.1.
    imports.BotTraitBoundedFloat = [](int, int trait, float minimum, float maximum) {
        const auto found = World().traits.find(trait);
        return B_ClampFloat(minimum, maximum, found == World().traits.end() ? 0.0f : found->second);
    };
    // Any area but 0 is the same time away, from wherever the bot stands.
    imports.NavTravelTime = [](int, const Vec3*, int area, int) { return area ? World().travelTime : 0; };
    imports.NavAreaOfPoint = [](const Vec3&) { return 1; };
    imports.NavAreaHasReach = [](int area) { return area != 0 ? 1 : 0; };
    imports.NavContentsAt = [](const Vec3& point) { return World().engine.world.ContentsAt(point); };
    imports.NavInWater = [](const Vec3&) { return 0; };
    imports.NavNextMapEntity = [](int) { return 0; };
    imports.NavEntityKeyText = [](int, const char*, char* buffer, int) {
        buffer[0] = '\0';
        return 0;
    };
    imports.BotGoalForItemName = [](int, const char*, GoalRecord&) { return -1; };
    imports.BotGoalTop = [](int, GoalRecord&) { return 0; };
    imports.BotGoalSecond = [](int, GoalRecord&) { return 0; };
    // Each answer is the index to ask with next. With one spot, 0 gives that spot and 1, and 1
    // gives 0, the end; a negative index starts from the first.
    imports.BotNextCampGoal = [](int index, GoalRecord& goal) {
        const auto& spots = World().campSpots;
        if (index < 0) index = 0;
        if (index >= static_cast<int>(spots.size())) return 0;
        goal = spots[index];
        return index + 1;
    };
    // The question is recorded even when no valid weapon is set; the caller's record is then left
    // as it was.
    imports.BotWeaponDetails = [](int, int weapon, WeaponInfo& info) {
        World().weaponQueries.push_back(weapon);
        if (World().weapon.valid) info = World().weapon;
    };
    imports.BotInputUse = [](int) { ++World().uses; };
    imports.BotInputAttack = [](int) { ++World().attacks; };
    imports.BotInputAction = [](int, int bits) { World().actionBits.push_back(bits); };
    imports.BotInputCommand = [](int, const char* command) { World().voiceChats.emplace_back(command); };
    imports.BotInputWeapon = [](int, int) {};
    imports.BotInputView = [](int, const Vec3&) {};
    imports.BotInputCrouch = [](int) {};

    // Left until the imports are in place, since the map setup in SetGameType runs bot code that
    // can call them.
    AddPlayer(0, kVecZero);
    SetGameType(kGameFreeForAll);
}

BotWorld::~BotWorld() { current = nullptr; }

AreaEntityInfo& BotWorld::AddPlayer(int client, Vec3 origin, Team team, float yaw) {
    GameEntity& entity = gameEntities[client];
    entity.inUse = true;
    entity.client = &gameClients[client];
    entity.mins = {-15, -15, -24};
    entity.maxs = {15, 15, 32};
    gameClients[client].currentTeam = team;
    gameClients[client].ps.pm_type = kPlayerNormal;
    // Gives, for client 2 on team 1, the text n\player2\t\1.
    engine.configstrings[kConfigPlayers + client] =
        "n\\player" + std::to_string(client) + "\\t\\" + std::to_string(static_cast<int>(team));

    AreaEntityInfo& info = entities[client];
    // Starts the record afresh, so adding a client again moves it and drops the powerups it
    // carried.
    info = {};
    info.valid = 1;
    info.type = ET_PLAYER;
    info.number = client;
    info.origin = info.previousOrigin = origin;
    info.angles = {0, yaw, 0};
    info.mins = entity.mins;
    info.maxs = entity.maxs;
    info.updateInterval = 0.1f;
    // The bot's own slot also moves the bot, with its eye 26 units above the origin.
    if (client == bot.client) {
        bot.origin = origin;
        bot.eye = origin + kVecUp * 26;
    }
    return info;
}

void BotWorld::SetGameType(GameType type) {
    // Written first, so that the setup can read the new type.
    engine.Set("g_gametype", std::to_string(static_cast<int>(type)));
    BotDeathmatchSetup();
}

// The team-play routines belong to another part of the bots' brains. These stand in for them where that part is not
// linked; a real definition replaces them.
#define STAND_IN __attribute__((weak))
STAND_IN int BotChatContext(const BotState&) { return 0; }
STAND_IN float BotChatDelay(const BotState&) { return 2; }
STAND_IN bool BotChatOnDeath(BotState&) { return false; }
STAND_IN bool BotChatOnEnemySuicide(BotState&) { return false; }
STAND_IN bool BotChatOnEnter(BotState&) { return false; }
STAND_IN bool BotChatOnExit(BotState&) { return false; }
STAND_IN bool BotChatOnHitNoKill(BotState&) { return false; }
STAND_IN bool BotChatOnHitSurvived(BotState&) { return false; }
STAND_IN bool BotChatOnHitWhileTalking(BotState&) { return false; }
// The one chat hook whose answer a test can choose.
STAND_IN bool BotChatOnKill(BotState&) { return World().killChatFires; }
STAND_IN bool BotChatOnLevelEnd(BotState&) { return false; }
STAND_IN bool BotChatOnLevelStart(BotState&) { return false; }
STAND_IN bool BotChatRandom(BotState&) { return false; }
STAND_IN void BotChatSelfTest(BotState&) {}
STAND_IN void BotCheckConsoleMessages(BotState&) {}
STAND_IN bool BotLeaderIsBot(const BotState&) { return false; }
STAND_IN void BotTeamThink(BotState&) {}
STAND_IN bool BotVoiceCommand(BotState&, int, const char*) { return false; }
// Orders go out as vtell, while BotVoiceToClient below uses votell; both end in `voiceChats`,
// where tests read them, for example as "vtell 5 no".
STAND_IN void BotVoiceOrder(BotState& bot, int client, const char* voiceChat) {
    G_SysBotInputCommand(bot.client, B_FormatTemp("vtell %d %s", client, voiceChat));
}
STAND_IN void BotVoiceToClient(BotState& bot, int client, const char* voiceChat) {
    G_SysBotInputCommand(bot.client, B_FormatTemp("votell %d %s", client, voiceChat));
}
STAND_IN const char* ClientName(int client, char* buffer, size_t size) {
    std::snprintf(buffer, size, "player%d", client);
    return buffer;
}
STAND_IN const char* ClientShortName(int client, char* buffer, size_t size) { return ClientName(client, buffer, size); }
STAND_IN int ClientNumberFromName(const char*) { return -1; }

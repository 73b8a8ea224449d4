/*
 * Turns the words and numbers of a chat order into context bits, distances, odds and durations.
 * The functions work from their arguments alone and ask neither a bot nor the engine, which is why
 * the random draw is passed in too.
 */
#include "abi/game/game_type.h"
#include "base/time_units.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/team_chat.h"

namespace {

constexpr float kUnitsPerFoot = 9.7536f;
constexpr float kUnitsPerNumber = 32;
constexpr float kNearestFormation = 48;
constexpr float kFarthestFormation = 500;
constexpr float kUsualFormation = 100;

constexpr float kForeverSeconds = 100000000;
constexpr float kLongTimeSeconds = 1800;
constexpr float kWhileSeconds = 600;

}  // namespace

int BotChatContextFor(int gameType, int team) {
    const bool red = team == kTeamRed;
    switch (gameType) {
        case kGameCaptureTheFlag:
        case kGameOneFlag:
        case kGameAttackDefend: return kContextEveryBot | (red ? kContextCtfRedTeam : kContextCtfBlueTeam);
        case kGameOverload: return kContextEveryBot | (red ? kContextObeliskRedTeam : kContextObeliskBlueTeam);
        case kGameHarvester: return kContextEveryBot | (red ? kContextHarvesterRedTeam : kContextHarvesterBlueTeam);
        default: return kContextEveryBot;
    }
}

float BotFormationDistance(float number, bool feet) {
    const float distance = number * (feet ? kUnitsPerFoot : kUnitsPerNumber);
    // A distance out of range becomes the usual 100, not the nearest limit. Five feet is 48.8
    // units and stays; four feet is 39 and becomes 100, as does 60 feet at 585.
    return distance < kNearestFormation || distance > kFarthestFormation ? kUsualFormation : distance;
}

bool BotTakesUnaddressedOrder(int teamSize, float draw) {
    // In a team of five a bot takes the order when its draw is below 0.25. The size test comes
    // first and keeps the divisor above zero.
    return teamSize <= 2 || draw < 1.0f / static_cast<float>(teamSize - 1);
}

float BotOrderSeconds(int kind, float number) {
    switch (kind) {
        case kMatchKindForever: return kForeverSeconds;
        case kMatchKindForAWhile: return kWhileSeconds;
        case kMatchKindForALongTime: return kLongTimeSeconds;
        case kMatchKindMinutes: return number > 0 ? number * kSecondsPerMinute : 0;
        case kMatchKindSeconds: return number > 0 ? number : 0;
        default: return 0;
    }
}

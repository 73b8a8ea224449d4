#pragma once

#include <cstddef>

#include "base/math/vec3.h"

// All that the rest of the game asks of the bots' brains.

constexpr size_t kMaxBotSettingText = 144;

struct BotSettings {
    char characterFile[kMaxBotSettingText];
    float skill;  ///< 1 to 5.
    char team[kMaxBotSettingText];
};

bool BotAIStartup(bool restart);
bool BotAIPrepareMap(bool restart);
bool BotAIEndSession(bool restart);
bool BotAIRunFrame(int levelTime);
void BotAIBreedAfterMatch();

bool BotAISetupClient(int clientNum, const BotSettings& settings, bool restart);
/// False when the client had no brain.
bool BotAIReleaseClient(int clientNum, bool saveSession);
/// With bot_testsolid or bot_testclusters, prints what the navigation data says about a point.
void BotAIProbeArea(Vec3 point);

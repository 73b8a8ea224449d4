#include "base/math/scalar.h"
#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/game_type_goals.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "game/server/module/bot_calls.h"

// When a bot uses what it holds: the teleporter and medkit to survive, the kamikaze and invulnerability to win.

namespace {

constexpr int kTeleportAwayHealth = 40;
constexpr int kMedkitHealth = 60;
/// A bot tries a kamikaze or an invulnerability at most this often.
constexpr float kItemTrySeconds = 0.2f;
constexpr float kKamikazeRange = 1024;
/// The obelisk must be well inside the blast.
constexpr float kKamikazeObeliskShare = 0.9f;
constexpr int kKamikazeLeastEnemies = 2;
constexpr float kInvulnerabilityFlagRange = 200;
constexpr float kInvulnerabilityObeliskRange = 300;

void Use(BotState& bot) { G_SysBotInputUse(bot.client); }

/// Carries what the game type scores with, which a teleport would drop.
bool CarriesObjective(const BotState& bot) {
    return BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot) || BotCarriesCubes(bot);
}

bool Within(const BotState& bot, Vec3 point, float range) { return DistanceSquared(bot.origin, point) < Square(range); }

/// A visible client within range, on the bot's side or the other, that carries what the test looks for.
bool SeesCarrierWithin(BotState& bot, bool teammate, bool (*carries)(const AreaEntityInfo&), float range) {
    for (int client = 0; client < level.maxClients; ++client) {
        if (client == bot.client || BotOnSameTeam(bot, client) != teammate) continue;
        const AreaEntityInfo info = BotEntityInfo(client);
        if (info.valid && carries(info) && Within(bot, info.origin, range) && BotSeesAround(bot, client)) return true;
    }
    return false;
}

enum class Choice { kUndecided, kUse, kKeep };

/// The game types' own reasons to use a kamikaze or to keep it.
Choice KamikazeForObjective(BotState& bot) {
    switch (BotGameType()) {
        case kGameCaptureTheFlag:
        case kGameAttackDefend:
        case kGameOneFlag:
            if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot)) return Choice::kKeep;
            if (SeesCarrierWithin(bot, true, EntityHoldsFlag, kKamikazeRange)) return Choice::kKeep;
            return SeesCarrierWithin(bot, false, EntityHoldsFlag, kKamikazeRange) ? Choice::kUse : Choice::kUndecided;
        case kGameOverload: {
            const GoalRecord& obelisk = BotEnemyObeliskGoal(bot);
            const bool inBlast = Within(bot, obelisk.origin, kKamikazeRange * kKamikazeObeliskShare);
            return inBlast && BotSeesGoal(bot, obelisk) ? Choice::kUse : Choice::kUndecided;
        }
        case kGameHarvester:
            if (BotCarriesCubes(bot) || SeesCarrierWithin(bot, true, EntityHoldsCubes, kKamikazeRange)) {
                return Choice::kKeep;
            }
            return SeesCarrierWithin(bot, false, EntityHoldsCubes, kKamikazeRange) ? Choice::kUse : Choice::kUndecided;
        default: return Choice::kUndecided;
    }
}

/// Worth it when it takes out several more enemies than team mates.
bool KamikazeForCrowd(BotState& bot) {
    int teammates = 0;
    int enemies = 0;
    for (int client = 0; client < level.maxClients; ++client) {
        if (client == bot.client) continue;
        const AreaEntityInfo info = BotEntityInfo(client);
        if (!info.valid || !Within(bot, info.origin, kKamikazeRange) || !BotSeesAround(bot, client)) continue;
        ++(BotOnSameTeam(bot, client) ? teammates : enemies);
    }
    return enemies > kKamikazeLeastEnemies && enemies > teammates + 1;
}

/// The enemy's base is near and in sight.
bool CloseToEnemyBase(const BotState& bot, const GoalRecord& base, float range) {
    return Within(bot, base.origin, range) && BotSeesGoal(bot, base);
}

}  // namespace

bool BotIsObelisk(int entity) {
    return entity >= kMaxClients && (entity == redObeliskGoal.entity || entity == blueObeliskGoal.entity);
}

bool BotSeesGoal(const BotState& bot, const GoalRecord& goal) {
    BotTrace trace;
    BotWorldTrace(trace, bot.eye, kVecZero, kVecZero, goal.origin + kVecUp, bot.entityNum, kMaskSolid);
    return trace.fraction >= 1 || trace.entityNum == goal.entity;
}

void BotUseBattleItems(BotState& bot) {
    const int health = bot.inventory[kInvHealth];
    if (health < kTeleportAwayHealth && bot.inventory[kInvTeleporter] > 0 && !CarriesObjective(bot)) Use(bot);
    if (health < kMedkitHealth && bot.inventory[kInvMedkit] > 0) Use(bot);
    BotTryKamikaze(bot);
    BotTryInvulnerability(bot);
}

void BotTryKamikaze(BotState& bot) {
    if (bot.inventory[kInvKamikaze] <= 0 || bot.kamikazeTime > floatTime) return;
    bot.kamikazeTime = floatTime + kItemTrySeconds;
    const Choice choice = KamikazeForObjective(bot);
    if (choice == Choice::kKeep) return;
    if (choice == Choice::kUse || KamikazeForCrowd(bot)) Use(bot);
}

void BotTryInvulnerability(BotState& bot) {
    if (bot.inventory[kInvInvulnerability] <= 0 || bot.invulnerabilityTime > floatTime) return;
    bot.invulnerabilityTime = floatTime + kItemTrySeconds;
    const int type = BotGameType();
    if (BotIsCaptureGame(type) || type == kGameOneFlag) {
        if (BotCarriesEnemyFlag(bot) || BotCarriesNeutralFlag(bot) || BotSeesEnemyFlagCarrier(bot) >= 0) return;
        if (CloseToEnemyBase(bot, BotEnemyFlagGoal(bot), kInvulnerabilityFlagRange)) Use(bot);
    } else if (type == kGameOverload) {
        if (CloseToEnemyBase(bot, BotEnemyObeliskGoal(bot), kInvulnerabilityObeliskRange)) Use(bot);
    } else if (type == kGameHarvester) {
        if (BotCarriesCubes(bot) || BotSeesEnemyCubeCarrier(bot) >= 0) return;
        if (CloseToEnemyBase(bot, BotEnemyObeliskGoal(bot), kInvulnerabilityFlagRange)) Use(bot);
    }
}

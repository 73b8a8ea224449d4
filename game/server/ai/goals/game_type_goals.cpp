/*
 * Sets a bot's long-term task from what its team and the enemy hold. A carrier is dealt with first
 * and switched to rushing to base. Other bots either react to a taken flag or, when nothing binds
 * them, make a weighted random choice between attack, defence and roaming. A task is a set of
 * fields written together: ltgType, its goal or team mate, and teamGoalTime as its end, while
 * ordered and decisionMaker tell whose idea it was. Orders can be remembered here and later
 * restored, and a restored order comes before a free choice.
 */
#include "game/server/ai/goals/game_type_goals.h"

#include <cstdint>
#include <initializer_list>

#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// How a bot that no order holds chooses its task in the objective game types.

namespace {

constexpr float kRushBaseSeconds = 120;
constexpr float kLongTaskSeconds = 600;
constexpr float kRoamSeconds = 60;
constexpr float kRestoredOrderSeconds = 300;
constexpr float kRememberedOrderExtension = 60;
constexpr float kHarvestSeconds = 120;
/// An order given less than this long ago is refused out loud when the bot takes another task.
constexpr float kFreshOrderSeconds = 10;
/// A decision of the bot's own holds this long, in whole seconds.
constexpr float kOwnDecisionSeconds = 5;
constexpr float kAnnounceDelaySpread = 2;
constexpr float kFollowFormationDistance = 112;
/// A carrier whose own flag is taken holds its ground this close to its base.
constexpr float kCarrierHoldsNearBase = 1000;
/// A carrier this close to where it took the flag takes a detour home.
constexpr float kCarrierDetourReach = 128;
constexpr int kFitToChoose = 50;

/// A set of long-term goal kinds, one bit for each.
using KindSet = uint32_t;

// Kinds({1, 3}) gives 2 + 8 = 10. Each kind must lie in 0 to 31, since a shift by the full width
// of the set is undefined.
constexpr KindSet Kinds(std::initializer_list<int> kinds) {
    KindSet set = 0;
    for (int kind : kinds) set |= KindSet{1} << kind;
    return set;
}

// Both ends are included: Range(1, 3) gives 2 + 4 + 8 = 14.
constexpr KindSet Range(int first, int last) {
    KindSet set = 0;
    for (int kind = first; kind <= last; ++kind) set |= KindSet{1} << kind;
    return set;
}

// The bounds come first, so that a kind outside the set's 32 bits is answered with false and is
// not used as a shift count.
constexpr bool Holds(KindSet set, int kind) { return kind >= 0 && kind < 32 && (set >> kind) & 1; }

// The tasks that each choice leaves alone. Kinds 14 and 15 belong to no task that this module knows; they are kept
// out of the choice as the game types ask.
constexpr KindSet kCtfFreeKept = Range(1, 6) | Range(8, 10) | Kinds({14, 15});
// Kinds 3 and 5 are kept in the free choice but not here, so a bot on either gives it up once its
// own flag is taken.
constexpr KindSet kCtfEnemyHoldsFlagKept = Kinds({1, 2, 4, 6, 8, 9, 10});
// With both flags gone, any other task gives way, even an ordered one.
constexpr KindSet kCtfBothTakenKept = Kinds({kLtgReturnFlag, kLtgAccompany});
constexpr KindSet kOneFlagTeamHoldsKept = Range(1, 5) | Range(8, 10) | Range(13, 15);
constexpr KindSet kOneFlagEnemyHoldsKept = Range(1, 3) | Range(8, 10);
constexpr KindSet kObjectiveFreeKept = Range(1, 6) | Range(8, 10) | Range(13, 15);
constexpr KindSet kHarvesterFreeKept = Range(1, 4) | Range(8, 10) | Range(12, 15);

/// How likely the bot is to attack, and to attack or defend, by what it likes to do.
struct TaskOdds {
    float attack;
    float attackOrDefend;
};

// The second number is cumulative: 0.7 and 0.9 mean 70% attack, 20% defend and 10% roam. Offence
// is tested first and wins when both preferences are set.
TaskOdds OddsFor(const BotState& bot) {
    if (bot.teamTaskPreference & kTaskPrefersOffence) return {0.7f, 0.9f};
    if (bot.teamTaskPreference & kTaskPrefersDefence) return {0.2f, 0.9f};
    return {0.4f, 0.7f};
}

enum class Pick { kAttack, kDefend, kRoam };

Pick DrawTask(const BotState& bot) {
    const TaskOdds odds = OddsFor(bot);
    // One draw serves both tests. With odds of 0.4 and 0.7, a draw of 0.5 misses attack and gives
    // defend.
    const float draw = BotRandom();
    if (draw < odds.attack) return Pick::kAttack;
    return draw < odds.attackOrDefend ? Pick::kDefend : Pick::kRoam;
}

bool IsObeliskGame(int type) { return type == kGameOverload || type == kGameHarvester; }

bool OwnDecisionHasRun(const BotState& bot) { return floatTime > static_cast<float>(bot.ownDecisionTime); }

void TakeItself(BotState& bot) {
    bot.decisionMaker = bot.client;
    bot.ordered = false;
}

// The refusal must come first: it reads ordered and decisionMaker, which TakeItself overwrites.
void TakeOver(BotState& bot) {
    BotDeclineOrder(bot);
    TakeItself(bot);
}

void Decided(BotState& bot) { bot.ownDecisionTime = static_cast<int32_t>(floatTime + kOwnDecisionSeconds); }
// The random delay spreads out the messages of bots that choose at the same moment.
void AnnounceLater(BotState& bot) { bot.teamMessageTime = floatTime + kAnnounceDelaySpread * BotRandom(); }

// When no detour is known toward that base, the choice fails and the bot keeps whatever detour it
// had before.
void TakeDetourToEnemy(BotState& bot) { BotChooseAltRoute(bot, BotEnemyTeamOf(bot)); }

void RushToBase(BotState& bot) {
    TakeOver(bot);
    bot.ltgType = kLtgRushBase;
    bot.rushBaseAwayTime = 0;
    bot.teamGoalTime = floatTime + kRushBaseSeconds;
}

void FollowCarrier(BotState& bot, int carrier) {
    bot.teammate = carrier;
    // Zero means that no announcement is pending, which also cancels one set just before by
    // AnnounceLater.
    bot.teamMessageTime = 0;
    bot.arriveTime = 1;  // No arrival message.
    bot.teammateVisibleTime = floatTime;
    BotVoiceToClient(bot, carrier, "onfollow");
    bot.ltgType = kLtgAccompany;
    bot.formationDist = kFollowFormationDistance;
    bot.teamGoalTime = floatTime + kLongTaskSeconds;
}

void DefendOwnBase(BotState& bot) {
    bot.teamGoal = IsObeliskGame(BotGameType()) ? BotOwnObeliskGoal(bot) : BotOwnFlagGoal(bot);
    bot.ltgType = kLtgDefendKeyArea;
    bot.defendAwayTime = 0;
    bot.teamGoalTime = floatTime + kLongTaskSeconds;
}

// Leaves ordered and decisionMaker as they were. Until ctfRoamTime has passed, the free choice is
// refused, so roaming lasts up to a minute unless another rule steps in.
void Roam(BotState& bot) {
    bot.ltgType = kLtgNone;
    bot.ctfRoamTime = floatTime + kRoamSeconds;
}

void GetFlag(BotState& bot) {
    TakeItself(bot);
    bot.ltgType = kLtgGetFlag;
    bot.teamGoalTime = floatTime + kLongTaskSeconds;
}

/// Ends an accompany task of the bot's own choosing once the team mate no longer carries what made it worth it.
void DropStaleEscort(BotState& bot, bool (*carries)(const AreaEntityInfo&)) {
    // An ordered escort is left alone here even after the carrier has lost its load.
    if (bot.ltgType != kLtgAccompany || bot.ordered) return;
    if (!carries(BotEntityInfo(bot.teammate))) bot.ltgType = kLtgNone;
}

/// The rules of a choice that no order holds, after the test of the team leader.
struct FreeChoice {
    // Bits of the ltgType values that the free choice must not replace.
    KindSet kept;
    bool forgetsRememberedTask;  ///< A remembered order first makes the current task give way.
    bool waitsForOwnDecision;
};

// The tests run in a fixed order because some of them change the bot. A false result means either
// that the present task stands or that a remembered order has just been put in its place.
bool FreeToChooseAfterLeader(BotState& bot, const FreeChoice& rules) {
    if (rules.forgetsRememberedTask && bot.lastGoalLtgType) {
        bot.teamGoalTime += kRememberedOrderExtension;
        // Clearing the bot's own task lets it pass the kept test below, so that the remembered
        // order can be restored over it.
        if (!bot.ordered) bot.ltgType = kLtgNone;
    }
    if (Holds(rules.kept, bot.ltgType)) return false;
    // The restored order is now the task, so a free choice must not overwrite it.
    if (BotRestoreLastOrder(bot)) return false;
    if (rules.waitsForOwnDecision && floatTime < static_cast<float>(bot.ownDecisionTime)) return false;
    if (floatTime < bot.ctfRoamTime) return false;
    return BotFightReadiness(bot) >= kFitToChoose;
}

bool FreeToChoose(BotState& bot, const FreeChoice& rules) {
    return !BotLeaderIsBot(bot) && FreeToChooseAfterLeader(bot, rules);
}

// An area of zero marks a goal that the bots cannot use on this map.
bool HasBothFlags() { return redFlagGoal.area && blueFlagGoal.area; }
bool HasBothObelisks() { return redObeliskGoal.area && blueObeliskGoal.area; }

/// What a game type lets a freely chosen task do on this map.
struct TaskChoices {
    bool canAttack;
    void (*attack)(BotState& bot);
    bool canDefend;  ///< Both bases are on the map.
};

/// An attack with nothing to attack becomes a defence, and a defence without bases a roam.
void CarryOut(BotState& bot, Pick pick, const TaskChoices& choices) {
    // An attack that is not possible falls through to the next test, so it ends as a defence if
    // both bases exist and as a roam if not.
    if (pick == Pick::kAttack && choices.canAttack) return choices.attack(bot);
    if (pick == Pick::kRoam || !choices.canDefend) return Roam(bot);
    TakeItself(bot);
    DefendOwnBase(bot);
}

void RaidEnemyFlag(BotState& bot) {
    GetFlag(bot);
    TakeDetourToEnemy(bot);
}

void AttackEnemyObelisk(BotState& bot) {
    TakeItself(bot);
    bot.teamGoal = BotEnemyObeliskGoal(bot);
    bot.ltgType = kLtgAttackEnemyBase;
    bot.teamGoalTime = floatTime + kLongTaskSeconds;
    TakeDetourToEnemy(bot);
}

void Harvest(BotState& bot) {
    TakeItself(bot);
    BotStartHarvest(bot);
}

// Status is 2 or 3 when the bot's own flag is away.
void CaptureTheFlagCarrier(BotState& bot, int status) {
    const bool ownFlagTaken = status >= 2;
    // Near its own base, the carrier keeps its present task while its own flag is away. Squared
    // distances are compared, which gives the same answer without a square root.
    if (ownFlagTaken && IsRedOrBlue(BotTeamOf(bot)) &&
        DistanceSquared(bot.origin, BotOwnFlagGoal(bot).origin) < kCarrierHoldsNearBase * kCarrierHoldsNearBase) {
        return;
    }
    if (bot.ltgType == kLtgRushBase) {
        // Once the bot's own flag is back, a wait that still runs is cut short.
        if (bot.rushBaseAwayTime > floatTime && !ownFlagTaken) bot.rushBaseAwayTime = 0;
        return;
    }
    RushToBase(bot);
    if (IsRedOrBlue(BotTeamOf(bot)) &&
        DistanceSquared(bot.origin, BotEnemyFlagGoal(bot).origin) < kCarrierDetourReach * kCarrierDetourReach) {
        TakeDetourToEnemy(bot);
    } else {
        // A zero area switches off a detour left from an earlier task, which BotAltRoute would
        // otherwise still follow.
        bot.altRouteGoal.area = 0;
    }
    BotVoiceToClient(bot, -1, "ihaveflag");
}

void CaptureTheFlagGoals(BotState& bot) {
    const bool red = BotTeamOf(bot) == kTeamRed;
    const int ownStatus = red ? bot.redFlagStatus : bot.blueFlagStatus;
    const int enemyStatus = red ? bot.blueFlagStatus : bot.redFlagStatus;
    // Packs both flags into one number: 0 for both at their stands, 1 for the enemy flag taken, 2
    // for the bot's own flag taken, 3 for both.
    const int status = 2 * ownStatus + enemyStatus;

    if (bot.inventory[kInvRedFlag] >= 1 || bot.inventory[kInvBlueFlag] >= 1) {
        CaptureTheFlagCarrier(bot, status);
        return;
    }
    DropStaleEscort(bot, EntityHoldsFlag);

    switch (status) {
        case 1: {
            if (!OwnDecisionHasRun(bot)) return;
            // A bot that guards either flag stays there and does not join the escort.
            const bool defendsAFlag = bot.ltgType == kLtgDefendKeyArea && (bot.teamGoal.number == redFlagGoal.number ||
                                                                           bot.teamGoal.number == blueFlagGoal.number);
            if (defendsAFlag) return;
            const int carrier = BotSeesTeamFlagCarrier(bot);
            // With no carrier in sight the present task goes on. An escort of a different team
            // mate is switched to the carrier that was seen.
            if (carrier < 0 || (bot.ltgType == kLtgAccompany && bot.teammate == carrier)) return;
            TakeOver(bot);
            FollowCarrier(bot, carrier);
            Decided(bot);
            return;
        }
        case 2:
            if (!OwnDecisionHasRun(bot) || Holds(kCtfEnemyHoldsFlagKept, bot.ltgType)) return;
            TakeOver(bot);
            // An even chance splits the bots between fetching the enemy flag and recovering their
            // own.
            bot.ltgType = BotRandom() < 0.5f ? kLtgGetFlag : kLtgReturnFlag;
            bot.teamMessageTime = 0;
            bot.teamGoalTime = floatTime + kLongTaskSeconds;
            TakeDetourToEnemy(bot);
            Decided(bot);
            return;
        case 3: {
            if (!OwnDecisionHasRun(bot) || Holds(kCtfBothTakenKept, bot.ltgType)) return;
            const int carrier = BotSeesTeamFlagCarrier(bot);
            TakeOver(bot);
            // A visible carrier is worth an escort; otherwise the bot goes after its own flag.
            if (carrier >= 0) {
                FollowCarrier(bot, carrier);
            } else {
                bot.ltgType = kLtgReturnFlag;
                AnnounceLater(bot);
                bot.teamGoalTime = floatTime + kReturnFlagSeconds;
                TakeDetourToEnemy(bot);
            }
            Decided(bot);
            return;
        }
        default:
            if (!FreeToChoose(bot, {kCtfFreeKept, true, true})) return;
            AnnounceLater(bot);
            CarryOut(bot, DrawTask(bot), {HasBothFlags(), RaidEnemyFlag, HasBothFlags()});
            Decided(bot);
            return;
    }
}

void OneFlagGoals(BotState& bot) {
    if (bot.inventory[kInvNeutralFlag] > 0) {
        if (bot.ltgType == kLtgRushBase) return;
        RushToBase(bot);
        TakeDetourToEnemy(bot);
        BotVoiceToClient(bot, -1, "ihaveflag");
        return;
    }
    DropStaleEscort(bot, EntityHoldsFlag);

    switch (bot.neutralFlagStatus) {
        case kBotFlagTaken: {
            if (!OwnDecisionHasRun(bot)) return;
            // A bot that already escorts someone does not look for another carrier, unlike in
            // capture the flag.
            if (bot.ltgType != kLtgAccompany) {
                const int carrier = BotSeesTeamFlagCarrier(bot);
                if (carrier >= 0) {
                    TakeOver(bot);
                    FollowCarrier(bot, carrier);
                    Decided(bot);
                    return;
                }
            }
            if (Holds(kOneFlagTeamHoldsKept, bot.ltgType)) return;
            TakeOver(bot);
            // With no carrier to follow, the bot presses on the enemy base.
            bot.teamGoal = BotEnemyFlagGoal(bot);
            bot.ltgType = kLtgAttackEnemyBase;
            bot.teamGoalTime = floatTime + kLongTaskSeconds;
            Decided(bot);
            return;
        }
        case kBotFlagHeldByEnemy:
            if (!OwnDecisionHasRun(bot) || Holds(kOneFlagEnemyHoldsKept, bot.ltgType)) return;
            TakeOver(bot);
            DefendOwnBase(bot);
            Decided(bot);
            return;
        default:
            if (!FreeToChoose(bot, {kObjectiveFreeKept, true, true})) return;
            AnnounceLater(bot);
            CarryOut(bot, DrawTask(bot), {neutralFlagGoal.area != 0, GetFlag, HasBothFlags()});
            Decided(bot);
            return;
    }
}

void OverloadGoals(BotState& bot) {
    // No pause follows a decision here. The kept kinds and the roam time are what stop a new draw
    // on each call.
    if (!FreeToChoose(bot, {kObjectiveFreeKept, false, false})) return;
    AnnounceLater(bot);
    CarryOut(bot, DrawTask(bot), {HasBothObelisks(), AttackEnemyObelisk, HasBothObelisks()});
}

void HarvesterGoals(BotState& bot) {
    if (BotCarriesCubes(bot)) {
        if (bot.ltgType == kLtgRushBase) return;
        RushToBase(bot);
        TakeDetourToEnemy(bot);
        return;
    }
    // Tested here and not through FreeToChoose, so that under a bot leader even a stale escort is
    // left as it is.
    if (BotLeaderIsBot(bot)) return;
    DropStaleEscort(bot, EntityHoldsCubes);
    if (!FreeToChooseAfterLeader(bot, {kHarvesterFreeKept, false, false})) return;

    AnnounceLater(bot);
    // Escorting a cube carrier comes before the random draw. FollowCarrier then drops the
    // announcement set above.
    const int carrier = BotSeesTeamCubeCarrier(bot);
    if (carrier >= 0) {
        TakeItself(bot);
        FollowCarrier(bot, carrier);
        return;
    }
    CarryOut(bot, DrawTask(bot), {HasBothObelisks(), Harvest, HasBothObelisks()});
}

/// While retreating only a carrier acts: it heads home.
void RetreatGoals(BotState& bot) {
    const int type = BotGameType();
    // A rush already under way is not started again, which would renew its time limit on each
    // call.
    if (bot.ltgType == kLtgRushBase) return;
    if (BotIsCaptureGame(type) && (bot.inventory[kInvRedFlag] > 0 || bot.inventory[kInvBlueFlag] > 0)) {
        RushToBase(bot);
    } else if (type == kGameOneFlag && bot.inventory[kInvNeutralFlag] > 0) {
        RushToBase(bot);
        TakeDetourToEnemy(bot);
    } else if (BotCarriesCubes(bot)) {
        RushToBase(bot);
    }
}

}  // namespace

void BotGameTypeGoals(BotState& bot, bool retreat) {
    if (retreat) {
        RetreatGoals(bot);
    } else {
        switch (BotGameType()) {
            case kGameCaptureTheFlag:
            case kGameAttackDefend: CaptureTheFlagGoals(bot); break;
            case kGameOneFlag: OneFlagGoals(bot); break;
            case kGameOverload: OverloadGoals(bot); break;
            case kGameHarvester: HarvesterGoals(bot); break;
            default: break;
        }
    }
    // Cleared on every path, so an order can be refused aloud only in the first pass after it was
    // given.
    bot.orderTime = 0;
}

void BotDeclineOrder(BotState& bot) {
    // An order given at 50 is still refused at 59, but at 60 it is dropped silently.
    if (!bot.ordered || bot.orderTime == 0 || bot.orderTime <= floatTime - kFreshOrderSeconds) return;
    // A task the bot gave itself is dropped without a word: there is nobody to refuse.
    if (bot.decisionMaker != bot.client) {
        G_SysBotInputAction(bot.client, BOTACT_NEGATIVE);
        BotVoiceOrder(bot, bot.decisionMaker, "no");
    }
    bot.orderTime = 0;
}

void BotRememberOrder(BotState& bot) {
    // The bot's own tasks are not stored, so an earlier remembered order survives them.
    if (!bot.ordered) return;
    bot.lastGoalDecisionMaker = bot.decisionMaker;
    bot.lastGoalLtgType = bot.ltgType;
    bot.lastGoalTeammate = bot.teammate;
    bot.lastGoalTeamGoal = bot.teamGoal;
}

bool BotRestoreLastOrder(BotState& bot) {
    const bool capture = BotIsCaptureGame(BotGameType());
    if (capture && bot.lastGoalLtgType == kLtgReturnFlag) {
        const int ownStatus = BotTeamOf(bot) == kTeamRed ? bot.redFlagStatus : bot.blueFlagStatus;
        // The flag is back at its stand, so the order to return it has been met and is forgotten.
        if (ownStatus == kBotFlagAtStand) bot.lastGoalLtgType = kLtgNone;
    }
    if (bot.lastGoalLtgType == kLtgNone) return false;

    bot.decisionMaker = bot.lastGoalDecisionMaker;
    bot.ltgType = bot.lastGoalLtgType;
    bot.teammate = bot.lastGoalTeammate;
    bot.teamGoal = bot.lastGoalTeamGoal;
    // The task counts as an order again, so the bot's own escort cleanup leaves it alone. The
    // remembered copy stays and can be restored once more.
    bot.ordered = true;
    bot.teamGoalTime = floatTime + kRestoredOrderSeconds;
    // The detour is taken only while the enemy flag is farther than the bot's own. A travel time
    // of 0 means no way, so an unreachable enemy flag gives no detour.
    if (capture && bot.ltgType == kLtgGetFlag &&
        BotTravelTime(bot, BotEnemyFlagGoal(bot).area) > BotTravelTime(bot, BotOwnFlagGoal(bot).area)) {
        TakeDetourToEnemy(bot);
    }
    return true;
}

// Does not touch ordered or decisionMaker; the caller must settle who gave the task.
void BotStartHarvest(BotState& bot) {
    bot.teamGoal = BotEnemyObeliskGoal(bot);
    bot.ltgType = kLtgHarvest;
    bot.harvestAwayTime = 0;
    bot.teamGoalTime = floatTime + kHarvestSeconds;
}

/*
 * Decides for each event whether the bot reacts, prepares the line and notes whom it is for and
 * when it was made. Every handler starts with MaySpeak and a gate set, then weighs what applies to
 * it of game type, trait and position, and calls BotBeginChat before Prepared. Prepared writes
 * lastChatTime, which the recent-chat gate of later events reads. A false result means that no
 * line was prepared, though a taunt may have gone out; in team games true can also come back
 * without a line.
 */
#include "game/server/ai/chat/chat_events.h"
#include "abi/game/game_type.h"
#include "abi/game/means_of_death.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_event_choice.h"
#include "game/server/ai/chat/chat_lines.h"
#include "game/server/ai/core/bot_cvars.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/ai/team/order_taking.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

// What a bot says about what happens to it. Each event decides whether the bot speaks and prepares the line; the
// node that asked sends it once the bot has stood still for the chat's time.

namespace {

constexpr float kChatSeconds = 2;
/// Apart from its death chat, a bot keeps this long between two lines.
constexpr float kQuietSeconds = 25;
constexpr float kRandomChatsPerThinkSecond = 0.1f;
constexpr float kRandomChatChance = 0.25f;

/// What keeps a bot from speaking about an event.
enum ChatGate : int {
    kGateNoChat = 0x1,         ///< bot_nochat.
    kGateInstaGib = 0x2,       ///< g_instaGib.
    kGateGauntletOnly = 0x4,   ///< bot_gauntletOnly.
    kGateTrainingSteps = 0x8,  ///< bot_training 1 or 2.
    kGateTraining = 0x10,      ///< Any bot_training.
    kGateFollowMe = 0x20,      ///< bot_followMe.
    kGateTrainingMap = 0x40,   ///< g_training.
    kGateObserver = 0x80,      ///< The bot is spectating.
    kGateRecentChat = 0x100,   ///< The bot spoke less than kQuietSeconds ago.
};

// The recent-chat gate is left out, so a bot may remark on its death right after another line.
// That remark still sets lastChatTime and so holds back the events that do test the gate.
constexpr int kGatesDeath = kGateNoChat | kGateInstaGib | kGateGauntletOnly | kGateTrainingSteps;
// The enter, level start, level end and random sets build on this one, so a gate added here
// reaches them too, but not the death and exit sets.
constexpr int kGatesQuick = kGateNoChat | kGateInstaGib | kGateRecentChat;
constexpr int kGatesEnter = kGatesQuick | kGateGauntletOnly | kGateTraining | kGateFollowMe;
constexpr int kGatesExit = kGateNoChat | kGateRecentChat;
constexpr int kGatesLevelStart = kGatesQuick | kGateObserver;
constexpr int kGatesLevelEnd = kGatesEnter | kGateObserver;
constexpr int kGatesRandom = kGatesLevelEnd | kGateTrainingMap;

constexpr int kTrainingFirstStep = 1;
constexpr int kTrainingSecondStep = 2;

struct GateRow {
    int gate;
    bool (*holds)(const BotState& bot);
};

// A gate works only through its row here: a flag without one would never hold. The lambdas capture
// nothing, so they convert to plain function pointers and the table can be constant.
constexpr GateRow kGateTests[] = {
    {kGateNoChat, [](const BotState&) { return bot_nochat.integer != 0; }},
    {kGateInstaGib, [](const BotState&) { return g_instaGib.integer != 0; }},
    {kGateGauntletOnly, [](const BotState&) { return bot_gauntletOnly.integer != 0; }},
    {kGateTrainingSteps,
     [](const BotState&) {
         return bot_training.integer == kTrainingFirstStep || bot_training.integer == kTrainingSecondStep;
     }},
    {kGateTraining, [](const BotState&) { return bot_training.integer != 0; }},
    {kGateFollowMe, [](const BotState&) { return bot_followMe.integer != 0; }},
    {kGateTrainingMap, [](const BotState&) { return g_training.integer != 0; }},
    {kGateObserver, [](const BotState& bot) { return BotSpectating(bot); }},
    {kGateRecentChat, [](const BotState& bot) { return bot.lastChatTime > floatTime - kQuietSeconds; }},
};

/// True when one of the gates holds.
bool Gated(const BotState& bot, int gates) {
    for (const GateRow& row : kGateTests) {
        // The mask is tested first, so conditions that the caller did not ask about are not
        // evaluated.
        if ((gates & row.gate) && row.holds(bot)) return true;
    }
    return false;
}

/// The bot may speak: no gate holds and somebody else is playing.
bool MaySpeak(const BotState& bot, int gates) { return !Gated(bot, gates) && BotActivePlayerCount() > 1; }

/// A draw against the trait, which bot_fastchat always passes.
bool ChanceAllows(float chance) { return bot_fastchat.integer || BotRandom() <= chance; }

bool InTeamGame() { return IsTeamGame(BotGameType()); }
bool InDuel() { return BotGameType() == kGameDuel; }

/// The bot's lines name people without their clan tags.
struct ShortName {
    explicit ShortName(int client) { ClientShortName(client, text, sizeof(text)); }
    operator const char*() const { return text; }
    char text[kBotNameSize];
};

// The same kind of holder filled by ClientName instead, for the lines about hits.
struct FullName {
    explicit FullName(int client) { ClientName(client, text, sizeof(text)); }
    operator const char*() const { return text; }
    char text[kBotNameSize];
};

// Called once the line has been begun; it sends nothing itself. It returns true so that a handler
// can end with it.
bool Prepared(BotState& bot, int chatTo) {
    bot.chatTo = chatTo;
    // Starts the quiet time: after a line at time 100 the recent-chat gate holds until floatTime
    // reaches 125, where 100 > 125 - 25 is no longer true.
    bot.lastChatTime = floatTime;
    return true;
}

// Goes out as a client command and leaves lastChatTime alone, so a taunt starts no quiet time.
void Taunt(const BotState& bot) { BotClientCommand(bot, "vtaunt"); }

// The kamikaze types may have no lines in the bot's chat file; the choice then falls back to
// insult or praise.
bool HasKamikazeLines(const BotState& bot, const char* type) { return G_SysBotChatCount(bot.chatState, type) > 0; }

bool QuietSpot(const BotState& bot) { return BotChatPositionOk(bot) && !BotEnemyInSight(bot); }

int LastAttacker(const BotState& bot) { return BotLastHurtBy(bot.client); }
int LastHurtMeans(int client) { return BotLastHurtMeans(client); }

bool EnemyFiring(const BotState& bot) {
    // A negative number means no enemy and must not reach the entity lookup.
    if (bot.enemy < 0) return false;
    AreaEntityInfo info;
    BotAreaEntityInfo(bot.enemy, info);
    return EntityFiring(info);
}

/// Hits are remarked on in games of everyone for himself, by chance against half the trait.
bool MayRemarkOnHit(const BotState& bot, int trait) {
    if (!MaySpeak(bot, kGatesQuick) || InTeamGame() || InDuel()) return false;
    // A trait share of 0.6 lets a remark through on draws up to 0.3. bot_fastchat skips this draw,
    // but the position must still be fit for typing.
    return ChanceAllows(BotTraitShare(bot, trait) / 2) && BotChatPositionOk(bot);
}

/// Someone else who hurt the bot; -1 when there is nobody.
int Attacker(const BotState& bot) {
    const int attacker = LastAttacker(bot);
    // A bot that hurt itself has no attacker to name, and neither has one hurt by something that
    // is not a client.
    return IsClientNumber(attacker) && attacker != bot.client ? attacker : -1;
}

void BeginHitChat(BotState& bot, const char* type, int attacker) {
    BotBeginChat(bot, type, {FullName(attacker), BotWeaponNameOfDeath(LastHurtMeans(bot.client))});
}

// Passes the variables in the order that the subject calls for. An opponent line ignores both the
// killer and the means of death.
void BeginEventChat(BotState& bot, const EventChat& chat, const char* killer, int meansOfDeath) {
    switch (chat.subject) {
        case ChatSubject::kOpponent: return BotBeginChat(bot, chat.type, {BotPickOpponentName(bot)});
        case ChatSubject::kKiller: return BotBeginChat(bot, chat.type, {killer});
        case ChatSubject::kKillerAndWeapon:
            return BotBeginChat(bot, chat.type, {killer, BotWeaponNameOfDeath(meansOfDeath)});
    }
}

// Must test lastKilledBy again, because the storage holds the name of slot 0 when the killer is
// not a client. The result may point into the storage, which has to outlive it.
const char* KillerName(const BotState& bot, ShortName& storage) {
    return IsClientNumber(bot.lastKilledBy) ? storage.text : "[world]";
}

}  // namespace

float BotChatDelay(const BotState&) { return kChatSeconds; }

// No trait decides whether the bot speaks here: once the gates are passed, only a team game death
// by the bot's own hand stays without a reaction.
bool BotChatOnDeath(BotState& bot) {
    if (!MaySpeak(bot, kGatesDeath)) return false;
    // Slot 0 only keeps the name lookup on a valid client; KillerName answers "[world]" in that
    // case.
    ShortName killerName(IsClientNumber(bot.lastKilledBy) ? bot.lastKilledBy : 0);
    const char* killer = KillerName(bot, killerName);
    if (InTeamGame()) {
        // In Red Rover a killer from the bot's own team is answered with a taunt too, not with the
        // team mate line.
        if (!BotOnSameTeam(bot, bot.lastKilledBy) || BotGameType() == kGameRedRover) {
            Taunt(bot);
            // True although nothing was prepared: chatTo and lastChatTime keep their old values.
            return true;
        }
        if (bot.lastKilledBy == bot.client) return false;
        BotBeginChat(bot, "death_teammate", {killer});
        return Prepared(bot, kChatToTeam);
    }
    // Both draws are made whether or not the choice uses them. The first is the coin for a weapon
    // line, the second decides between insult and praise.
    const EventChat chat = BotDeathChatChoice(bot.botDeathType, bot.botSuicide, HasKamikazeLines(bot, "death_kamikaze"),
                                              BotRandom(), BotRandom(), BotTraitShare(bot, kTraitChatInsult));
    BeginEventChat(bot, chat, killer, bot.botDeathType);
    return Prepared(bot, kChatToAll);
}

bool BotChatOnKill(BotState& bot) {
    if (!MaySpeak(bot, kGatesQuick) || !ChanceAllows(BotTraitShare(bot, kTraitChatKill)) || InDuel()) return false;
    // Killing itself is not a kill to boast of, and a living bot needs a quiet spot before it
    // types.
    if (bot.lastKilledPlayer == bot.client || !QuietSpot(bot)) return false;
    const ShortName victim(bot.lastKilledPlayer);
    if (InTeamGame()) {
        if (!BotOnSameTeam(bot, bot.lastKilledPlayer)) {
            Taunt(bot);
            // The taunt has already gone out, so false tells the caller that no line is waiting.
            return false;
        }
        BotBeginChat(bot, "kill_teammate", {victim});
        return Prepared(bot, kChatToTeam);
    }
    // The line is chosen by how this kill was made: the bot's own death is another matter.
    const char* type = BotKillChatChoice(bot.enemyDeathType, HasKamikazeLines(bot, "kill_kamikaze"), BotRandom(),
                                         BotTraitShare(bot, kTraitChatInsult));
    BotBeginChat(bot, type, {victim});
    return Prepared(bot, kChatToAll);
}

bool BotChatOnEnemySuicide(BotState& bot) {
    if (!MaySpeak(bot, kGatesQuick) || InTeamGame() || InDuel()) return false;
    if (!ChanceAllows(BotTraitShare(bot, kTraitChatEnemySuicide)) || !QuietSpot(bot)) return false;
    // Slot 0 again only keeps the lookup valid: its name never reaches the line, since the next
    // statement tests bot.enemy once more.
    const ShortName enemy(IsClientNumber(bot.enemy) ? bot.enemy : 0);
    BotBeginChat(bot, "enemy_suicide", {IsClientNumber(bot.enemy) ? enemy.text : ""});
    return Prepared(bot, kChatToAll);
}

// Unlike the other two hit remarks, this one is made even with an enemy in sight or firing.
bool BotChatOnHitWhileTalking(BotState& bot) {
    if (!MayRemarkOnHit(bot, kTraitChatHitTalking)) return false;
    const int attacker = Attacker(bot);
    if (attacker < 0) return false;
    BeginHitChat(bot, "hit_talking", attacker);
    return Prepared(bot, kChatToAll);
}

bool BotChatOnHitSurvived(BotState& bot) {
    if (!MayRemarkOnHit(bot, kTraitChatHitNoDeath)) return false;
    const int attacker = Attacker(bot);
    // The attacker and bot.enemy may be different clients: the line names the attacker, while the
    // firing test looks at bot.enemy.
    if (attacker < 0 || BotEnemyInSight(bot) || EnemyFiring(bot)) return false;
    BeginHitChat(bot, "hit_nodeath", attacker);
    return Prepared(bot, kChatToAll);
}

bool BotChatOnHitNoKill(BotState& bot) {
    if (!MayRemarkOnHit(bot, kTraitChatHitNoKill)) return false;
    if (!IsClientNumber(bot.enemy) || BotEnemyInSight(bot) || EnemyFiring(bot)) return false;
    // The weapon is taken from what last hurt the enemy, not from what last hurt the bot as in
    // BeginHitChat.
    BotBeginChat(bot, "hit_nokill", {FullName(bot.enemy), BotWeaponNameOfDeath(LastHurtMeans(bot.enemy))});
    return Prepared(bot, kChatToAll);
}

namespace {

bool EnterOrExit(BotState& bot, const char* type, int gates, bool needsQuietSpot) {
    if (!MaySpeak(bot, gates) || InTeamGame() || InDuel()) return false;
    if (!ChanceAllows(BotTraitShare(bot, kTraitChatEnterExit))) return false;
    if (needsQuietSpot && !BotChatPositionOk(bot)) return false;
    // Chat variables are known by position. The two invalid entries hold places 2 and 3, so that
    // the map name stays at 4, where the level end lines have it as well.
    BotBeginChat(
        bot, type,
        {ShortName(bot.client), BotPickOpponentName(bot), kInvalidChatVariable, kInvalidChatVariable, BotMapName()});
    return Prepared(bot, kChatToAll);
}

}  // namespace

bool BotChatOnEnter(BotState& bot) { return EnterOrExit(bot, "game_enter", kGatesEnter, true); }

// Leaving needs no quiet spot, and its gates ignore g_instaGib, training, gauntlet-only play and
// bot_followMe.
bool BotChatOnExit(BotState& bot) { return EnterOrExit(bot, "game_exit", kGatesExit, false); }

bool BotChatOnLevelStart(BotState& bot) {
    if (!MaySpeak(bot, kGatesLevelStart)) return false;
    // In a team game the taunt comes without a trait draw, and false reports that there is no line
    // to send.
    if (InTeamGame()) {
        Taunt(bot);
        return false;
    }
    if (InDuel() || !ChanceAllows(BotTraitShare(bot, kTraitChatLevelStartEnd))) return false;
    BotBeginChat(bot, "level_start", {ShortName(bot.client)});
    return Prepared(bot, kChatToAll);
}

bool BotChatOnLevelEnd(BotState& bot) {
    if (!MaySpeak(bot, kGatesLevelEnd)) return false;
    if (InTeamGame()) {
        if (BotIsLeading(bot)) Taunt(bot);
        // True whether or not the bot leads and taunted.
        return true;
    }
    if (InDuel() || !ChanceAllows(BotTraitShare(bot, kTraitChatLevelStartEnd))) return false;
    const bool leads = BotIsLeading(bot);
    const bool trailed = BotSomeoneTrails(bot);
    // With scores 10, 5 and 2, a bot on 5 gets "level_end" with both names filled. A bot on 2 gets
    // "level_end_lose" and no trailer, since that would be itself; a bot on 10 gets
    // "level_end_victory" and no leader.
    const char* leader = leads ? kInvalidChatVariable : BotLeaderName();
    const char* trailer = leads || trailed ? BotTrailerName() : kInvalidChatVariable;
    BotBeginChat(bot, BotLevelEndChatChoice(leads, trailed),
                 {ShortName(bot.client), BotPickOpponentName(bot), leader, trailer, BotMapName()});
    return Prepared(bot, kChatToAll);
}

bool BotChatRandom(BotState& bot) {
    if (!MaySpeak(bot, kGatesRandom)) return false;
    // A bot busy with one of these goals does not chatter.
    if (bot.ltgType == kLtgHelp || bot.ltgType == kLtgAccompany || bot.ltgType == kLtgRushBase) return false;
    // Scaling by the think time keeps the rate much the same however often the bot thinks: with a
    // thinkTime of 0.1 the draw must be 0.01 or less.
    if (BotRandom() > bot.thinkTime * kRandomChatsPerThinkSecond) return false;
    if (!bot_fastchat.integer) {
        // Both draws have to pass, so a trait share of 0.8 leaves about 0.8 * 0.25 = 0.2.
        // bot_fastchat skips these two, but not the think time draw above.
        if (BotRandom() > BotTraitShare(bot, kTraitChatRandom) || BotRandom() > kRandomChatChance) return false;
    }
    if (!QuietSpot(bot)) return false;
    const ShortName victim(bot.lastKilledPlayer);
    // When the last player it killed was the bot itself, an opponent stands in, so that it does
    // not talk about itself.
    const char* name = bot.lastKilledPlayer == bot.client ? BotPickOpponentName(bot) : victim.text;
    // Tested only after the draws and the quiet spot, so random taunts in team games are as rare
    // as random lines elsewhere.
    if (InTeamGame()) {
        Taunt(bot);
        return false;
    }
    const char* type = BotRandom() < BotTraitShare(bot, kTraitChatMisc) ? "random_misc" : "random_insult";
    BotBeginChat(bot, type,
                 {BotPickOpponentName(bot), name, kInvalidChatVariable, kInvalidChatVariable, BotMapName(),
                  BotPickWeaponName(BotRandom())});
    return Prepared(bot, kChatToAll);
}

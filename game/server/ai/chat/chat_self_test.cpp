/*
 * Runs through a table of chat types and says as many lines of each as the bot's chat file holds.
 * Names are gathered once at the start, then each line is begun with the variables of its type and
 * entered to all. The events' gates, chances and position tests are not asked, and neither chatTo
 * nor lastChatTime is set here.
 */
#include "abi/bot/chat.h"
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/chat/chat_event_choice.h"
#include "game/server/ai/chat/chat_events.h"
#include "game/server/ai/team/game_records.h"
#include "game/server/module/bot_calls.h"

// With bot_testichat a new bot says every line of its chat file once, each filled as its event would fill it.

namespace {

/// The variables that a chat type's event gives.
enum class TestVariables {
    kEnterExit,
    kLevelStart,
    kLevelEnd,
    kOpponent,
    kKiller,
    kKillerAndWeapon,
    kVictim,
    kEnemy,
    kAttacker,
    kRandom
};

struct SelfTestRow {
    const char* type;
    TestVariables variables;
};

// Only types with a row are spoken. The second column has to agree with the variables that the
// event code passes for the type, or the test would show other text than the game does.
constexpr SelfTestRow kSelfTestTypes[] = {
    {"game_enter", TestVariables::kEnterExit},
    {"game_exit", TestVariables::kEnterExit},
    {"level_start", TestVariables::kLevelStart},
    {"level_end_victory", TestVariables::kLevelEnd},
    {"level_end_lose", TestVariables::kLevelEnd},
    {"level_end", TestVariables::kLevelEnd},
    {"death_drown", TestVariables::kOpponent},
    {"death_slime", TestVariables::kOpponent},
    {"death_lava", TestVariables::kOpponent},
    {"death_cratered", TestVariables::kOpponent},
    {"death_suicide", TestVariables::kOpponent},
    {"death_telefrag", TestVariables::kKiller},
    {"death_gauntlet", TestVariables::kKillerAndWeapon},
    {"death_rail", TestVariables::kKillerAndWeapon},
    {"death_voz", TestVariables::kKillerAndWeapon},
    {"death_insult", TestVariables::kKillerAndWeapon},
    {"death_praise", TestVariables::kKillerAndWeapon},
    {"kill_gauntlet", TestVariables::kVictim},
    {"kill_rail", TestVariables::kVictim},
    {"kill_telefrag", TestVariables::kVictim},
    {"kill_insult", TestVariables::kVictim},
    {"kill_praise", TestVariables::kVictim},
    {"enemy_suicide", TestVariables::kEnemy},
    {"hit_talking", TestVariables::kAttacker},
    {"hit_nodeath", TestVariables::kAttacker},
    {"hit_nokill", TestVariables::kAttacker},
    {"random_misc", TestVariables::kRandom},
    {"random_insult", TestVariables::kRandom},
};

// Copies all names into its own buffers, so the pointers passed on for each line stay valid during
// the whole run. A number that is not a client falls back to the name of slot 0.
struct Names {
    explicit Names(const BotState& bot) {
        ClientShortName(bot.client, self, sizeof(self));
        ClientShortName(IsClientNumber(bot.lastKilledBy) ? bot.lastKilledBy : 0, killer, sizeof(killer));
        ClientShortName(IsClientNumber(bot.lastKilledPlayer) ? bot.lastKilledPlayer : 0, victim, sizeof(victim));
        ClientShortName(IsClientNumber(bot.enemy) ? bot.enemy : 0, enemy, sizeof(enemy));
        const int attacker = BotLastHurtBy(bot.client);
        // The local number hides the member of the same name, so the buffer needs `this->`.
        ClientName(IsClientNumber(attacker) ? attacker : 0, this->attacker, sizeof(this->attacker));
    }
    char self[kBotNameSize];
    char killer[kBotNameSize];
    char victim[kBotNameSize];
    char enemy[kBotNameSize];
    char attacker[kBotNameSize];
};

void BeginTestLine(BotState& bot, const SelfTestRow& row, const Names& names) {
    // The name of slot 0 must not pass for the killer when the world dealt the death; the events
    // use the same text.
    const char* killer = IsClientNumber(bot.lastKilledBy) ? names.killer : "[world]";
    const char* hurtBy = BotWeaponNameOfDeath(BotLastHurtMeans(bot.client));
    switch (row.variables) {
        case TestVariables::kEnterExit:
            // Keeps the positions used by EnterOrExit, with the map name at index 4.
            return BotBeginChat(
                bot, row.type,
                {names.self, BotPickOpponentName(bot), kInvalidChatVariable, kInvalidChatVariable, BotMapName()});
        case TestVariables::kLevelStart: return BotBeginChat(bot, row.type, {names.self});
        case TestVariables::kLevelEnd:
            // Leader and trailer are both filled whatever the bot's standing, while the real event
            // leaves one invalid for a bot that leads or comes last.
            return BotBeginChat(
                bot, row.type, {names.self, BotPickOpponentName(bot), BotLeaderName(), BotTrailerName(), BotMapName()});
        // The opponent is drawn anew for each line, so names may change from one line to the next.
        case TestVariables::kOpponent: return BotBeginChat(bot, row.type, {BotPickOpponentName(bot)});
        case TestVariables::kKiller: return BotBeginChat(bot, row.type, {killer});
        case TestVariables::kKillerAndWeapon:
            return BotBeginChat(bot, row.type, {killer, BotWeaponNameOfDeath(bot.botDeathType)});
        case TestVariables::kVictim: return BotBeginChat(bot, row.type, {names.victim});
        case TestVariables::kEnemy: return BotBeginChat(bot, row.type, {names.enemy});
        case TestVariables::kAttacker: return BotBeginChat(bot, row.type, {names.attacker, hurtBy});
        case TestVariables::kRandom:
            return BotBeginChat(bot, row.type,
                                {BotPickOpponentName(bot), names.victim, kInvalidChatVariable, kInvalidChatVariable,
                                 BotMapName(), BotPickWeaponName(BG_RandomFraction())});
    }
}

}  // namespace

void BotChatSelfTest(BotState& bot) {
    const Names names(bot);
    for (const SelfTestRow& row : kSelfTestTypes) {
        // A type that the chat file lacks counts 0 and is passed over.
        const int lines = G_SysBotChatCount(bot.chatState, row.type);
        // The index only counts repetitions and is not handed on: which line of the type comes up
        // is left to BotBeginChat.
        for (int line = 0; line < lines; ++line) {
            BeginTestLine(bot, row, names);
            // Must follow the begin call at once, because the next round begins another line in
            // the same chat state.
            G_SysBotChatEnter(bot.chatState, 0, kChatToAll);
        }
    }
}

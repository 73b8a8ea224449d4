#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "abi/bot/chat.h"
#include "abi/bot/goals.h"
#include "abi/game/game_type.h"
#include "game/server/ai/bot_state.h"
#include "tests/unit/game/server/support/fake_engine.h"

/// The bot library as the bots' chat and team orders use it: match templates are given as whole messages, the
/// console queue is a list, and every chat line and command that a bot makes is kept. Making one also prepares the
/// map for the game type. Only one may exist at a time.
class FakeBotLibrary {
public:
    explicit FakeBotLibrary(FakeEngine& engine, GameType gameType);

    /// A template that the whole message matches in any of the contexts, with its variables as parts of it.
    void AddMatch(const std::string& message, int context, int type, int subtype,
                  std::vector<std::pair<int, std::string>> variables);
    /// A player in the client slot, named "Player<slot>", with a player configstring the bots read.
    GameClient& AddPlayer(Team team, bool isBot = false);
    /// A brain for a bot in the slot.
    BotState& Brain(int client);
    void QueueLine(int type, const std::string& text, float time);

    struct Chat {
        std::string type;
        std::vector<std::string> variables;
    };
    struct Sent {
        int client;
        int sendType;
    };

    FakeEngine& engine;
    std::vector<std::pair<std::string, ChatMatch>> matches;
    std::vector<int> matchContexts;
    std::map<std::string, GoalRecord> items;
    std::map<std::string, int> chatLineCounts;
    std::deque<ConsoleLine> console;
    std::vector<ConsoleLine> queuedByBot;
    std::vector<Chat> chats;
    std::vector<Sent> sent;
    std::vector<std::string> commands;
    std::vector<std::string> teamSays;
    std::vector<int> actions;
    int navArea = 7;
    std::set<int> hidden;         ///< Entities that the library knows nothing of.
    std::map<int, int> powerups;  ///< By entity: the powerup bits that the library sees it carry.

private:
    std::map<int, BotState> brains_;
    int nextLine_ = 1;
};

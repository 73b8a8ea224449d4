#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "abi/game/game_api.h"
#include "base/text/tokens.h"
#include "game/server/level/level.h"
#include "tests/support/box_world.h"

/// What the game's errors are thrown as.
struct GameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// As much of an engine as the server game needs, with everything open to a test. Making one connects the game to
/// it, registers the cvars and leaves an empty level of eight slots at kStartTime. Only one may exist at a time.
class FakeEngine {
public:
    static constexpr int kStartTime = 10000;

    FakeEngine();

    /// The game sees the value at once.
    void Set(const std::string& name, const std::string& text);
    /// The game sees the value when it next refreshes its settings.
    void SetLater(const std::string& name, const std::string& text);
    std::string Cvar(const std::string& name) const;
    void SetEntityText(std::string text);
    /// Fills a slot as if a player had entered the world, without running the game's own steps for that.
    GameClient& AddPlayer(Team team, int score = 0);

    /// Whether any server command so far holds the text.
    bool Sent(std::string_view text) const;
    bool Printed(std::string_view text) const { return console.find(text) != std::string::npos; }

    struct Command {
        int client;
        std::string text;
    };
    struct Document {
        std::string type;  ///< Empty for the match report.
        std::string json;
    };

    // What the test provides.
    GameImportTable imports{};
    BoxWorld world;  ///< Sweeps also meet the boxes of the linked entities.
    std::map<std::string, std::string> files;
    std::map<int, std::string> userinfos;
    std::map<int, usercmd> usercmds;
    std::map<int, uint64_t> accounts;  ///< By client; a client without one has account 0.
    std::vector<std::string> arguments;

    // What the game has done.
    std::string console;
    std::string commandBuffer;
    std::vector<Command> commands;
    std::vector<Command> disconnects;
    std::map<int, std::string> configstrings;
    std::vector<Document> documents;
    std::vector<std::pair<int, int>> achievements;  ///< Client and number.

private:
    struct Variable {
        std::string name;
        std::string text;
        int modifications = 1;
    };

    int VariableIndex(const std::string& name, const std::string& defaultText);
    void OfferConsoleAndCvars();
    void OfferFiles();
    void OfferClients();
    void OfferWorld();
    void OfferOnlineServices();

    std::vector<Variable> variables_;
    std::map<std::string, int> variableIndexes_;
    std::vector<std::string> openFiles_;
    std::string entityText_;
    TextCursor entityCursor_{""};
};

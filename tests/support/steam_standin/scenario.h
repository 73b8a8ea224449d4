#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What the stand-in plays: one account on one machine, and the Steam world around it. Read from the text file that
// the environment variable ZARN_STEAM_SCENARIO names; one directive a line, `#` starts a comment.

namespace standin {

/// An avatar: one colour over the whole picture, at each of Steam's three sizes.
struct Avatar {
    /// Red, green, blue and alpha, 0 to 255 each.
    uint8_t rgba[4] = {};
};

/// The game that a friend plays, as Steam reports it.
struct GamePlayed {
    uint64_t gameId = 0;
    uint32_t ip = 0;
    uint16_t port = 0;
    uint64_t lobby = 0;
};

struct Friend {
    uint64_t id = 0;
    std::string name;
    /// Steam's persona state: 0 offline, 1 online, 2 busy, 3 away.
    int32_t state = 0;
    std::map<std::string, std::string> presence;
    /// Set when the friend is in a game.
    GamePlayed game;
};

/// A server of the Internet list; `player` and `rule` lines after it belong to it.
struct ListedServer {
    uint32_t ip = 0;
    uint16_t port = 0;
    int32_t players = 0;
    int32_t maxPlayers = 0;
    std::string map;
    std::string name;
    /// The players that a players query answers: score and name.
    std::vector<std::pair<int32_t, std::string>> roster;
    /// The rules that a rules query answers.
    std::vector<std::pair<std::string, std::string>> rules;
};

struct WorkshopItem {
    uint64_t id = 0;
    /// The pak that a download installs, resolved against the scenario's folder.
    std::filesystem::path pak;
    std::string title;
    bool subscribed = false;
};

struct Scenario {
    /// The signed-in account; 0 when Steam runs without one, and the client API does not start.
    uint64_t user = 0;
    std::string persona;
    std::string country = "ZZ";
    bool overlay = false;
    /// A game server that does not reach Steam reports a connection failure instead of its logon.
    bool serverLogsOn = true;
    std::vector<Friend> friends;
    /// Pictures of the account and its friends, by account.
    std::map<uint64_t, Avatar> avatars;
    std::vector<ListedServer> servers;
    /// The ticket that this account hands to a game server.
    std::string ticket;
    /// The tickets that this machine's game server accepts; any other is refused.
    std::set<std::string> goodTickets;
    /// Stats as the account starts with them; stored ones are read back from `statsFile`.
    std::map<std::string, int32_t> stats;
    std::map<std::string, std::string> achievementNames;
    std::vector<WorkshopItem> items;
    /// Where processes on this machine leave each other packets, voice and lobbies.
    std::filesystem::path sharedFolder;
    std::filesystem::path statsFile;
    /// Where downloaded Workshop items are installed, one folder for each.
    std::filesystem::path installFolder;

    const Friend* FindFriend(uint64_t id) const;
    Friend* FindFriend(uint64_t id) { return const_cast<Friend*>(std::as_const(*this).FindFriend(id)); }
    const ListedServer* FindServer(uint32_t ip, uint16_t port) const;
    WorkshopItem* FindItem(uint64_t id);
};

/// Reads the scenario that the environment names; an empty one when none is named or it cannot be read. Unknown
/// directives are reported on standard error and skipped.
Scenario LoadScenario();

}  // namespace standin

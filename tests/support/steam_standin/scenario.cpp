#include "tests/support/steam_standin/scenario.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string_view>

namespace standin {

namespace {

constexpr const char* kScenarioVariable = "ZARN_STEAM_SCENARIO";
constexpr int kColourChannels = 4;
constexpr int kBitsPerChannel = 8;

/// The rest of a line after the words already read, without its leading blanks.
std::string Rest(std::istringstream& words) {
    std::string rest;
    std::getline(words >> std::ws, rest);
    return rest;
}

uint32_t ParseIp(const std::string& dotted) {
    uint32_t ip = 0;
    std::istringstream parts(dotted);
    std::string part;
    while (std::getline(parts, part, '.')) ip = ip << kBitsPerChannel | (std::stoul(part) & 0xFF);
    return ip;
}

Friend& FriendOf(Scenario& scenario, uint64_t id) {
    for (Friend& known : scenario.friends)
        if (known.id == id) return known;
    scenario.friends.push_back({.id = id});
    return scenario.friends.back();
}

struct Context {
    Scenario& scenario;
    std::filesystem::path folder;
};

using Directive = std::function<void(Context&, std::istringstream&)>;

/// `name words…`: each directive and how its words are read.
const std::map<std::string_view, Directive>& Directives() {
    static const std::map<std::string_view, Directive> table = {
        {"user", [](Context& c, std::istringstream& w) { w >> c.scenario.user, c.scenario.persona = Rest(w); }},
        {"country", [](Context& c, std::istringstream& w) { w >> c.scenario.country; }},
        {"overlay", [](Context& c, std::istringstream& w) { w >> c.scenario.overlay; }},
        {"server-logon", [](Context& c, std::istringstream& w) { w >> c.scenario.serverLogsOn; }},
        {"friend",
         [](Context& c, std::istringstream& w) {
             uint64_t id = 0;
             int32_t state = 0;
             w >> id >> state;
             Friend& known = FriendOf(c.scenario, id);
             known.state = state;
             known.name = Rest(w);
         }},
        {"presence",
         [](Context& c, std::istringstream& w) {
             uint64_t id = 0;
             std::string key;
             w >> id >> key;
             FriendOf(c.scenario, id).presence[key] = Rest(w);
         }},
        {"avatar",
         [](Context& c, std::istringstream& w) {
             uint64_t id = 0;
             Avatar avatar;
             std::string colour;
             w >> id >> colour;
             const unsigned long value = std::stoul(colour, nullptr, 16);
             for (int channel = 0; channel < kColourChannels; ++channel)
                 avatar.rgba[channel] = (value >> ((kColourChannels - 1 - channel) * kBitsPerChannel)) & 0xFF;
             c.scenario.avatars[id] = avatar;
         }},
        {"playing",
         [](Context& c, std::istringstream& w) {
             uint64_t id = 0;
             GamePlayed game;
             std::string ip;
             w >> id >> game.gameId >> ip >> game.port >> game.lobby;
             game.ip = ParseIp(ip);
             FriendOf(c.scenario, id).game = game;
         }},
        {"server",
         [](Context& c, std::istringstream& w) {
             ListedServer server;
             std::string ip;
             w >> ip >> server.port >> server.players >> server.maxPlayers >> server.map;
             server.ip = ParseIp(ip);
             server.name = Rest(w);
             c.scenario.servers.push_back(server);
         }},
        {"player",
         [](Context& c, std::istringstream& w) {
             int32_t score = 0;
             w >> score;
             if (!c.scenario.servers.empty()) c.scenario.servers.back().roster.emplace_back(score, Rest(w));
         }},
        {"rule",
         [](Context& c, std::istringstream& w) {
             std::string key;
             w >> key;
             if (!c.scenario.servers.empty()) c.scenario.servers.back().rules.emplace_back(key, Rest(w));
         }},
        {"ticket", [](Context& c, std::istringstream& w) { w >> c.scenario.ticket; }},
        {"good-ticket",
         [](Context& c, std::istringstream& w) {
             std::string ticket;
             w >> ticket;
             c.scenario.goodTickets.insert(ticket);
         }},
        {"stat",
         [](Context& c, std::istringstream& w) {
             std::string name;
             int32_t value = 0;
             w >> name >> value;
             c.scenario.stats[name] = value;
         }},
        {"achievement",
         [](Context& c, std::istringstream& w) {
             std::string name;
             w >> name;
             c.scenario.achievementNames[name] = Rest(w);
         }},
        {"item",
         [](Context& c, std::istringstream& w) {
             WorkshopItem item;
             std::string pak;
             w >> item.id >> item.subscribed >> pak;
             item.pak = c.folder / pak;
             item.title = Rest(w);
             c.scenario.items.push_back(item);
         }},
        {"shared", [](Context& c, std::istringstream& w) { c.scenario.sharedFolder = c.folder / Rest(w); }},
        {"stats-file", [](Context& c, std::istringstream& w) { c.scenario.statsFile = c.folder / Rest(w); }},
        {"install", [](Context& c, std::istringstream& w) { c.scenario.installFolder = c.folder / Rest(w); }},
        // Read by the tool that makes a copy of this library without those exports.
        {"absent", [](Context&, std::istringstream&) {}},
    };
    return table;
}

}  // namespace

const Friend* Scenario::FindFriend(uint64_t id) const {
    for (const Friend& known : friends)
        if (known.id == id) return &known;
    return nullptr;
}

const ListedServer* Scenario::FindServer(uint32_t ip, uint16_t port) const {
    for (const ListedServer& server : servers)
        if (server.ip == ip && server.port == port) return &server;
    return nullptr;
}

WorkshopItem* Scenario::FindItem(uint64_t id) {
    for (WorkshopItem& item : items)
        if (item.id == id) return &item;
    return nullptr;
}

Scenario LoadScenario() {
    Scenario scenario;
    const char* const path = std::getenv(kScenarioVariable);
    if (!path || !*path) return scenario;
    std::ifstream file(path);
    Context context{scenario, std::filesystem::path(path).parent_path()};
    std::string line;
    while (std::getline(file, line)) {
        if (const size_t comment = line.find('#'); comment != std::string::npos) line.resize(comment);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name)) continue;
        const auto directive = Directives().find(name);
        if (directive == Directives().end()) {
            std::fprintf(stderr, "steam stand-in: unknown scenario line: %s\n", line.c_str());
            continue;
        }
        try {
            directive->second(context, words);
        } catch (const std::exception&) {
            std::fprintf(stderr, "steam stand-in: unreadable scenario line: %s\n", line.c_str());
        }
    }
    return scenario;
}

}  // namespace standin

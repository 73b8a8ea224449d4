#include "tests/support/steam_standin/lobbies.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "tests/support/steam_standin/world.h"

namespace standin {

namespace {

/// Lobbies of a process that shares no folder.
std::map<uint64_t, std::string> privateLobbies;

/// How long a process waits for another to release a lobby before it takes the lock as abandoned.
constexpr auto kLockPatience = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(1);

std::filesystem::path FileOf(uint64_t id) { return TheWorld().scenario.sharedFolder / "lobbies" / std::to_string(id); }

/// One lobby's lock between the processes of the machine: a folder beside its file, since making a folder either
/// succeeds or finds it there, on every system.
class LobbyLock {
public:
    explicit LobbyLock(uint64_t id) : path_(FileOf(id)) {
        path_ += ".lock";
        std::error_code error;
        std::filesystem::create_directories(path_.parent_path(), error);
        const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
        while (!std::filesystem::create_directory(path_, error)) {
            // A folder that cannot be made at all is no lock to wait for.
            if (error) return;
            if (std::chrono::steady_clock::now() > deadline) {
                // Its holder ended without letting go.
                std::filesystem::remove(path_, error);
                continue;
            }
            std::this_thread::sleep_for(kLockRetry);
        }
    }
    ~LobbyLock() {
        std::error_code error;
        std::filesystem::remove(path_, error);
    }
    LobbyLock(const LobbyLock&) = delete;
    LobbyLock& operator=(const LobbyLock&) = delete;

private:
    std::filesystem::path path_;
};

std::string Write(const Lobby& lobby) {
    std::ostringstream text;
    text << "owner " << lobby.owner << "\nlimit " << lobby.memberLimit << '\n';
    for (const uint64_t member : lobby.members) text << "member " << member << '\n';
    for (const auto& [key, value] : lobby.data) text << "data " << ToHex(key) << ' ' << ToHex(value) << '\n';
    return text.str();
}

Lobby Read(uint64_t id, const std::string& contents) {
    Lobby lobby{.id = id};
    std::istringstream lines(contents);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, key, value;
        words >> name;
        if (name == "owner") words >> lobby.owner;
        if (name == "limit") words >> lobby.memberLimit;
        if (name == "member") lobby.members.push_back(0), words >> lobby.members.back();
        if (name == "data" && words >> key >> value) lobby.data.emplace_back(FromHex(key), FromHex(value));
    }
    return lobby;
}

}  // namespace

bool Lobby::Has(uint64_t member) const { return std::find(members.begin(), members.end(), member) != members.end(); }

void Lobby::SetData(const std::string& key, const std::string& value) {
    for (auto& entry : data) {
        if (entry.first != key) continue;
        entry.second = value;
        return;
    }
    data.emplace_back(key, value);
}

std::optional<Lobby> LoadLobby(uint64_t id) {
    if (TheWorld().scenario.sharedFolder.empty()) {
        const auto found = privateLobbies.find(id);
        if (found == privateLobbies.end()) return std::nullopt;
        return Read(id, found->second);
    }
    std::error_code error;
    if (!std::filesystem::exists(FileOf(id), error)) return std::nullopt;
    return Read(id, ReadWhole(FileOf(id)));
}

std::optional<Lobby> ChangeLobby(uint64_t id, const std::function<bool(Lobby&)>& change) {
    std::optional<LobbyLock> lock;
    if (!TheWorld().scenario.sharedFolder.empty()) lock.emplace(id);
    std::optional<Lobby> lobby = LoadLobby(id);
    if (lobby && change(*lobby)) SaveLobby(*lobby);
    return lobby;
}

void SaveLobby(const Lobby& lobby) {
    const bool gone = lobby.members.empty();
    if (TheWorld().scenario.sharedFolder.empty()) {
        if (gone) {
            privateLobbies.erase(lobby.id);
        } else {
            privateLobbies[lobby.id] = Write(lobby);
        }
        return;
    }
    std::error_code error;
    if (gone) {
        std::filesystem::remove(FileOf(lobby.id), error);
    } else {
        WriteWhole(FileOf(lobby.id), Write(lobby));
    }
}

}  // namespace standin

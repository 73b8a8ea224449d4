#include "tests/support/steam_standin/lobbies.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "tests/support/steam_standin/file_lock.h"
#include "tests/support/steam_standin/world.h"

namespace standin {

namespace {

/// Lobbies of a process that shares no folder.
std::map<uint64_t, std::string> privateLobbies;

constexpr const char* kLockEnding = ".lock";

bool Shared() { return !TheWorld().scenario.sharedFolder.empty(); }

std::filesystem::path FileOf(uint64_t id) { return TheWorld().scenario.sharedFolder / "lobbies" / std::to_string(id); }

/// The right to read or change a lobby's file: this machine's lock on the lobby, held for as long as this lives, so
/// that a reader never meets a file being replaced and a change never undoes another. A process that shares no folder
/// keeps its lobbies to itself and needs no lock.
class LobbyAccess {
public:
    explicit LobbyAccess(uint64_t id) {
        if (!Shared()) return;
        std::filesystem::path lockFile = FileOf(id);
        lockFile += kLockEnding;
        std::error_code error;
        std::filesystem::create_directories(lockFile.parent_path(), error);
        lock_.emplace(lockFile);
    }

    bool Granted() const { return !lock_ || lock_->Held(); }

private:
    std::optional<FileLock> lock_;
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

/// The lobby as stored; the caller holds its access.
std::optional<Lobby> ReadStored(uint64_t id) {
    if (!Shared()) {
        const auto found = privateLobbies.find(id);
        if (found == privateLobbies.end()) return std::nullopt;
        return Read(id, found->second);
    }
    std::error_code error;
    if (!std::filesystem::exists(FileOf(id), error)) return std::nullopt;
    return Read(id, ReadWhole(FileOf(id)));
}

/// Stores a lobby, or removes it once it has no members; the caller holds its access.
void Store(const Lobby& lobby) {
    const bool gone = lobby.members.empty();
    if (!Shared()) {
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
    const LobbyAccess access(id);
    if (!access.Granted()) return std::nullopt;
    return ReadStored(id);
}

void SaveLobby(const Lobby& lobby) {
    const LobbyAccess access(lobby.id);
    if (access.Granted()) Store(lobby);
}

std::optional<Lobby> ChangeLobby(uint64_t id, const std::function<bool(Lobby&)>& change) {
    const LobbyAccess access(id);
    if (!access.Granted()) return std::nullopt;
    std::optional<Lobby> lobby = ReadStored(id);
    if (lobby && change(*lobby)) Store(*lobby);
    return lobby;
}

}  // namespace standin

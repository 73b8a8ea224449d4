#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A lobby as every process on the machine sees it: one file in the shared folder, or kept in memory without one.

namespace standin {

struct Lobby {
    uint64_t id = 0;
    uint64_t owner = 0;
    int32_t memberLimit = 0;
    std::vector<uint64_t> members;
    std::vector<std::pair<std::string, std::string>> data;

    bool Has(uint64_t member) const;
    void SetData(const std::string& key, const std::string& value);
};

/// The lobby as it stands, read while this machine's lock on it is held; none when there is no such lobby.
std::optional<Lobby> LoadLobby(uint64_t id);
/// Stores a new lobby, under the same lock.
void SaveLobby(const Lobby& lobby);
/// Reads, changes and stores a lobby while this machine's lock on it is held, so that two processes changing it at
/// once do not undo each other's change. `change` returns false to store nothing; a lobby left without members is
/// removed. Returns the lobby as it now stands, or none when there is no such lobby.
std::optional<Lobby> ChangeLobby(uint64_t id, const std::function<bool(Lobby&)>& change);

}  // namespace standin

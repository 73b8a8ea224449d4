#pragma once

#include <cstdint>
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

std::optional<Lobby> LoadLobby(uint64_t id);
/// Stores a lobby; one without members is removed.
void SaveLobby(const Lobby& lobby);

}  // namespace standin

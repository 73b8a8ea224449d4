#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Writes small resource packs for the tests: version 5, a manifest naming the files, then the files.
namespace zarn::webrt::testing {

inline void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

/// The manifest (resource 0) that names files 1..n.
inline std::vector<uint8_t> Manifest(const std::vector<std::string>& names) {
    std::vector<uint8_t> manifest;
    PutU32(manifest, 0);
    PutU32(manifest, 0);
    // The first record's id names nothing; each name belongs to the id of the record after it.
    for (size_t i = 0; i < names.size(); ++i) {
        PutU32(manifest, 0);
        PutU32(manifest, static_cast<uint32_t>(i == 0 ? 1 : i));
        PutU32(manifest, static_cast<uint32_t>(names[i].size()));
        for (char c : names[i]) PutU16(manifest, static_cast<uint8_t>(c));
        while (manifest.size() % 4) manifest.push_back(0);
    }
    PutU32(manifest, 0);  // filler, so that the names end before the last eight bytes
    PutU32(manifest, static_cast<uint32_t>(names.size()));
    return manifest;
}

inline std::vector<uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.first);
    std::vector<std::vector<uint8_t>> resources = {Manifest(names)};
    for (const auto& file : files) resources.emplace_back(file.second.begin(), file.second.end());
    std::vector<uint8_t> pack;
    PutU32(pack, 5);
    PutU32(pack, 1);  // text encoding and padding
    PutU16(pack, static_cast<uint32_t>(resources.size()));
    PutU16(pack, 0);
    uint32_t offset = static_cast<uint32_t>(12 + (resources.size() + 1) * 6);
    for (size_t i = 0; i <= resources.size(); ++i) {
        PutU16(pack, static_cast<uint32_t>(i));
        PutU32(pack, offset);
        if (i < resources.size()) offset += static_cast<uint32_t>(resources[i].size());
    }
    for (const auto& resource : resources) pack.insert(pack.end(), resource.begin(), resource.end());
    return pack;
}

}  // namespace zarn::webrt::testing

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pages of the menus ship in a resource pack: a table of numbered resources, and a manifest (resource 0) that
// names the files. The pack is read whole and checked once; its file names are indexed for lookups by path.
namespace zarn::webrt::pack {

/// Packs above this size are refused.
constexpr uint32_t kMaxPackBytes = 512u << 20;
/// File names in the manifest are at most this long.
constexpr size_t kMaxNameLength = 63;

class DataPack {
public:
    /// The pack in the file, or nothing (with the reason) when it cannot be read or is not a valid pack.
    static std::unique_ptr<DataPack> Open(const std::string& path, std::string& error);
    /// The pack in the bytes, which it takes.
    static std::unique_ptr<DataPack> FromBytes(std::vector<uint8_t> bytes, std::string& error);

    /// The file of that path: lower case, forward slashes, no leading slash.
    std::optional<std::span<const uint8_t>> Find(std::string_view path) const;
    size_t FileCount() const { return names_.size(); }

private:
    struct Resource {
        uint16_t id;
        uint32_t begin, end;
    };
    struct Name {
        std::string path;
        uint16_t resourceId;
    };

    bool ReadTables(std::string& error);
    bool IndexManifest(std::string& error);
    const Resource* FindResource(uint16_t id) const;

    std::vector<uint8_t> bytes_;
    std::vector<Resource> resources_;
    /// Alias id and the index of the resource it stands for.
    std::vector<std::pair<uint16_t, uint16_t>> aliases_;
    std::vector<Name> names_;
};

/// The pack path of the path part of an address ("css/Menu.CSS?x" gives "css/menu.css"), with "%XX" escapes
/// decoded, or nothing when it is no path that a pack can hold.
std::optional<std::string> PackPathOf(std::string_view addressPath);

}  // namespace zarn::webrt::pack

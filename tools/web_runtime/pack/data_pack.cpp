#include "tools/web_runtime/pack/data_pack.h"

#include <algorithm>
#include <fstream>

#include "abi/webui/web_pack_format.h"
#include "base/bytes/byte_reader.h"
#include "base/text/text.h"

namespace zarn::webrt::pack {
namespace {

constexpr uint32_t kRecordAlignment = 4;
constexpr uint32_t kWordBytes = 4;

bool IsNameCharacter(uint16_t unit) { return unit >= 0x20 && unit < 0x7F; }

/// A path may not leave the pack's tree or name a drive.
bool IsSafePath(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find(':') == std::string_view::npos;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = B_ToLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::unique_ptr<DataPack> DataPack::Open(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot open " + path;
        return nullptr;
    }
    const std::streamoff size = file.tellg();
    if (size <= 0 || size > static_cast<std::streamoff>(kMaxPackBytes)) {
        error = "unusable size of " + path;
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "short read of " + path;
        return nullptr;
    }
    return FromBytes(std::move(bytes), error);
}

std::unique_ptr<DataPack> DataPack::FromBytes(std::vector<uint8_t> bytes, std::string& error) {
    std::unique_ptr<DataPack> pack(new DataPack());
    pack->bytes_ = std::move(bytes);
    if (pack->bytes_.size() > kMaxPackBytes) {
        error = "pack too large";
        return nullptr;
    }
    if (!pack->ReadTables(error) || !pack->IndexManifest(error)) return nullptr;
    return pack;
}

bool DataPack::ReadTables(std::string& error) {
    ByteReader reader(bytes_);
    const uint32_t version = reader.U32();
    uint32_t resourceCount = 0, aliasCount = 0;
    if (version == kWebPackVersionWithoutAliases) {
        resourceCount = reader.U32();
        reader.Skip(1);  // text encoding
    } else if (version == kWebPackVersionWithAliases) {
        reader.Skip(4);  // text encoding and padding
        resourceCount = reader.U16();
        aliasCount = reader.U16();
    } else {
        error = reader.Ok() ? "unsupported pack version" : "truncated pack header";
        return false;
    }
    if (!reader.Ok()) return error = "truncated pack header", false;
    if (resourceCount == 0 || resourceCount > kWebPackMaxResourceCount) return error = "invalid resource count", false;
    const size_t tableStart = reader.Position();
    if (!reader.Holds(static_cast<int64_t>(tableStart), resourceCount + 1, kWebPackResourceEntryBytes)) {
        return error = "truncated pack tables", false;
    }
    const size_t tablesEnd =
        tableStart + (resourceCount + 1) * kWebPackResourceEntryBytes + aliasCount * kWebPackAliasEntryBytes;
    if (tablesEnd > bytes_.size()) return error = "truncated pack tables", false;

    std::vector<std::pair<uint16_t, uint32_t>> entries;
    for (uint32_t i = 0; i <= resourceCount; ++i) {
        const uint16_t id = reader.U16();
        entries.emplace_back(id, reader.U32());
    }
    for (uint32_t i = 0; i <= resourceCount; ++i) {
        const uint32_t offset = entries[i].second;
        const bool belowPrevious = i > 0 && offset < entries[i - 1].second;
        if (offset > bytes_.size() || belowPrevious || (i == 0 && offset < tablesEnd)) {
            return error = "invalid resource offset", false;
        }
        if (i > 0 && i < resourceCount && entries[i].first <= entries[i - 1].first) {
            return error = "unsorted resource ids", false;
        }
    }
    for (uint32_t i = 0; i < resourceCount; ++i) {
        resources_.push_back({entries[i].first, entries[i].second, entries[i + 1].second});
    }
    for (uint32_t i = 0; i < aliasCount; ++i) {
        const uint16_t id = reader.U16();
        const uint16_t index = reader.U16();
        if (i > 0 && id <= aliases_.back().first) return error = "unsorted alias ids", false;
        if (index >= resourceCount) return error = "invalid alias target", false;
        aliases_.emplace_back(id, index);
    }
    return true;
}

const DataPack::Resource* DataPack::FindResource(uint16_t id) const {
    const auto found = std::lower_bound(resources_.begin(), resources_.end(), id,
                                        [](const Resource& resource, uint16_t wanted) { return resource.id < wanted; });
    if (found != resources_.end() && found->id == id) return &*found;
    const auto alias = std::lower_bound(aliases_.begin(), aliases_.end(), id,
                                        [](const auto& entry, uint16_t wanted) { return entry.first < wanted; });
    if (alias != aliases_.end() && alias->first == id) return &resources_[alias->second];
    return nullptr;
}

bool DataPack::IndexManifest(std::string& error) {
    error = "invalid manifest";
    if (resources_.size() < 2) return error = "the pack has no files", false;
    const Resource* manifest = FindResource(kWebPackManifestId);
    if (!manifest || manifest->end - manifest->begin < kWebPackManifestSmallest) return false;
    ByteReader reader(std::span<const uint8_t>(bytes_).subspan(manifest->begin, manifest->end - manifest->begin));
    const uint32_t length = static_cast<uint32_t>(reader.Size());
    // The first word only has to lie within the manifest; the last one names the last file.
    if (reader.U32() > length - kWordBytes) return false;
    reader.Seek(length - kWordBytes);
    const uint32_t lastId = reader.U32();
    if (lastId > kWebPackMaxResourceCount || !FindResource(static_cast<uint16_t>(lastId))) return false;

    // Each name belongs to the id of the record after it; the last one to the manifest's final word.
    std::string previousName;
    bool havePrevious = false;
    for (uint32_t at = kWebPackManifestFirstRecord;
         at + kWebPackManifestRecordHeadBytes <= length - kWebPackManifestTailBytes;) {
        reader.Seek(at);
        reader.Skip(kWordBytes);  // unused
        const uint32_t id = reader.U32();
        const uint32_t nameLength = reader.U32();
        if (id > kWebPackMaxResourceCount || !FindResource(static_cast<uint16_t>(id))) return false;
        if (nameLength < 1 || nameLength > kMaxNameLength) return false;
        const uint32_t nameEnd = at + kWebPackManifestRecordHeadBytes + nameLength * 2;
        if (nameEnd > length - kWebPackManifestTailBytes) return false;
        std::string name;
        for (uint32_t i = 0; i < nameLength; ++i) {
            const uint16_t unit = reader.U16();
            if (!IsNameCharacter(unit)) return false;
            const char c = static_cast<char>(unit);
            name += c == '\\' ? '/' : B_ToLower(c);
        }
        if (!reader.Ok() || !IsSafePath(name) || name.find("::") != std::string::npos) return false;
        if (havePrevious) names_.push_back({previousName, static_cast<uint16_t>(id)});
        previousName = std::move(name);
        havePrevious = true;
        at = (nameEnd + kRecordAlignment - 1) / kRecordAlignment * kRecordAlignment;
        if (at > length - kWebPackManifestTailBytes) return false;
    }
    if (!havePrevious) return false;
    names_.push_back({previousName, static_cast<uint16_t>(lastId)});
    if (names_.size() > resources_.size() - 1) return false;
    std::sort(names_.begin(), names_.end(), [](const Name& a, const Name& b) { return a.path < b.path; });
    for (size_t i = 1; i < names_.size(); ++i) {
        if (names_[i].path == names_[i - 1].path) return error = "two files of one name", false;
    }
    error.clear();
    return true;
}

std::optional<std::span<const uint8_t>> DataPack::Find(std::string_view path) const {
    const auto found = std::lower_bound(names_.begin(), names_.end(), path,
                                        [](const Name& name, std::string_view wanted) { return name.path < wanted; });
    if (found == names_.end() || found->path != path) return std::nullopt;
    const Resource* resource = FindResource(found->resourceId);
    if (!resource) return std::nullopt;
    return std::span<const uint8_t>(bytes_).subspan(resource->begin, resource->end - resource->begin);
}

std::optional<std::string> PackPathOf(std::string_view addressPath) {
    std::string path;
    for (size_t at = 0; at < addressPath.size(); ++at) {
        char c = addressPath[at];
        if (c == '?' || c == '#') break;
        if (c == '%') {
            const int high = at + 2 < addressPath.size() ? HexValue(addressPath[at + 1]) : -1;
            const int low = high >= 0 ? HexValue(addressPath[at + 2]) : -1;
            if (low < 0) return std::nullopt;
            c = static_cast<char>(high << 4 | low);
            at += 2;
        }
        if (!IsNameCharacter(static_cast<uint8_t>(c))) return std::nullopt;
        path += c == '\\' ? '/' : B_ToLower(c);
        if (path.size() > kMaxNameLength) return std::nullopt;
    }
    if (!IsSafePath(path) || path.find("::") != std::string::npos) return std::nullopt;
    return path;
}

}  // namespace zarn::webrt::pack

/*
 * Builds a web pack, a table of resources followed by their bytes, and the manifest that gives
 * them names. WriteWebPak numbers the files, has the manifest made from those numbers and hands
 * both to WriteWebPakResources, which can also be called alone for the older layout or for
 * aliases.
 */
#include "tools/datagen/formats/web_pak_writer.h"

#include "abi/webui/web_pack_format.h"
#include "base/bytes/byte_writer.h"

namespace datagen {

namespace {

constexpr uint8_t kTextEncodingUtf8 = 1;

}  // namespace

Bytes WriteWebPakResources(uint32_t version, const std::vector<WebPakResource>& resources,
                           const std::vector<WebPakAlias>& aliases) {
    // Any other version number gets the layout with aliases.
    const bool hasAliases = version != kWebPackVersionWithoutAliases;
    ByteWriter out;
    out.U32(version);
    if (hasAliases) {
        out.U8(kTextEncodingUtf8);
        out.Zeros(3);
        out.U16(static_cast<uint16_t>(resources.size()));
        out.U16(static_cast<uint16_t>(aliases.size()));
    } else {
        out.U32(static_cast<uint32_t>(resources.size()));
        out.U8(kTextEncodingUtf8);
    }
    const uint32_t header = hasAliases ? kWebPackVersion5HeaderBytes : kWebPackVersion4HeaderBytes;
    // The bytes start after the header, the table and the aliases. The table has one entry more
    // than there are resources.
    uint32_t offset = header + static_cast<uint32_t>(resources.size() + 1) * kWebPackResourceEntryBytes +
                      (hasAliases ? static_cast<uint32_t>(aliases.size()) * kWebPackAliasEntryBytes : 0);
    for (const WebPakResource& resource : resources) {
        out.U16(resource.id);
        out.U32(offset);
        offset += static_cast<uint32_t>(resource.bytes.size());
    }
    // The closing entry holds the end of the last resource, so a length is the next offset minus
    // its own. Resources of 10 and 4 bytes at offset b give b, b + 10 and b + 14.
    out.U16(0);
    out.U32(offset);
    if (hasAliases) {
        for (const WebPakAlias& alias : aliases) {
            out.U16(alias.id);
            out.U16(alias.entryIndex);
        }
    }
    for (const WebPakResource& resource : resources) out.Bytes(resource.bytes);
    return out.Take();
}

Bytes WriteWebPakManifest(const std::vector<WebPakName>& names) {
    ByteWriter out;
    out.U32(0);
    out.U32(0);
    // Each record carries the identifier of the name before it; the first names nothing and carries the manifest's.
    uint16_t carried = kWebPackManifestId;
    for (const WebPakName& name : names) {
        out.U32(0);
        out.U32(carried);
        // Counts characters, not bytes: a name of three takes 6 bytes and then 2 of padding. The
        // path is widened byte by byte, which is right for ASCII.
        out.U32(static_cast<uint32_t>(name.path.size()));
        for (const char c : name.path) out.U16(static_cast<uint8_t>(c));
        out.Align(4);
        carried = name.resourceId;
    }
    // The reader wants the names to end a word before the identifier of the last one.
    out.U32(0);
    // For two files with identifiers 1 and 2, the records carry 0 and 1, and this word carries 2.
    out.U32(carried);
    return out.Take();
}

Bytes WriteWebPak(const FileSet& files) {
    std::vector<WebPakName> names;
    // The manifest holds the table's first place, as the lowest identifier, but stays empty until
    // the files have their numbers.
    std::vector<WebPakResource> resources{{kWebPackManifestId, {}}};
    uint16_t id = kWebPackManifestId;
    for (const auto& [path, bytes] : files) {
        names.push_back({path, ++id});
        resources.push_back({id, bytes});
    }
    resources.front().bytes = WriteWebPakManifest(names);
    return WriteWebPakResources(5, resources);
}

}  // namespace datagen

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/pipeline/file_set.h"

namespace datagen {

/// One resource of a web pack, by its identifier.
struct WebPakResource {
    uint16_t id;
    Bytes bytes;
};

/// Another identifier for the resource at a place of the table.
struct WebPakAlias {
    uint16_t id;
    uint16_t entryIndex;
};

/// A name of the launcher manifest, and the resource that it names.
struct WebPakName {
    std::string path;
    uint16_t resourceId;
};

/// A pack of these resources as given, which must be sorted by identifier: version 4 has no aliases.
Bytes WriteWebPakResources(uint32_t version, const std::vector<WebPakResource>& resources,
                           const std::vector<WebPakAlias>& aliases = {});
/// The launcher manifest that names these resources.
Bytes WriteWebPakManifest(const std::vector<WebPakName>& names);
/// A version-5 pack whose manifest, resource 0, names each file; the files take identifiers from 1 in path order.
Bytes WriteWebPak(const FileSet& files);

}  // namespace datagen

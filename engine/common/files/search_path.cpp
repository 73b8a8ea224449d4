/*
 * Finds which mounted directory or pak supplies a game path. FS_Locate cleans and checks the path,
 * then asks the readable nodes in order through FS_LocateIn, and FileLocation::Open opens the hit.
 * A location points at its node and does not own it, so use it before the search path changes.
 */
#include "engine/common/files/search_path.h"

#include <algorithm>

#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/console/config_files.h"
#include "engine/common/files/paths.h"
#include "engine/platform/system.h"

namespace {

std::vector<SearchPathNode> searchPath;

bool IsStartupScript(std::string_view path) {
    return std::any_of(std::begin(kStartupScripts), std::end(kStartupScripts),
                       [&](const char* script) { return B_SameTextNoCase(path, script); });
}

}  // namespace

std::vector<SearchPathNode>& FS_SearchPath() { return searchPath; }

std::unique_ptr<ByteSource> FileLocation::Open() const {
    return entry ? node->pak->Open(*entry) : FS_OpenDiskFile(systemPath.c_str());
}

std::optional<FileLocation> FS_LocateIn(SearchPathNode& node, std::string_view path) {
    if (node.pak) {
        const ZipEntry* entry = node.pak->Find(path);
        return entry ? std::optional(FileLocation{&node, entry, {}, entry->size}) : std::nullopt;
    }
    bool exists;
    std::string systemPath = FS_JoinExistingPath(node.directory, path, &exists);
    // Opened to learn the size and to prove that it can be read; FileLocation::Open opens it anew.
    const std::unique_ptr<ByteSource> file = exists ? FS_OpenDiskFile(systemPath.c_str()) : nullptr;
    return file ? std::optional(FileLocation{&node, nullptr, std::move(systemPath), file->Size()}) : std::nullopt;
}

std::optional<FileLocation> FS_Locate(std::string_view givenPath) {
    const std::string path = FS_NormalizePath(givenPath);
    if (!FS_IsSafePath(path)) return std::nullopt;
    const bool looseAllowed = FS_LooseFileIsReadable(path);
    const bool foreignAllowed = !IsStartupScript(path);
    for (SearchPathNode* node : FS_ReadableNodes()) {
        // A barred node is passed over without ending the search: a start-up script in a
        // downloaded pak does not hide one in a later node that is not foreign.
        if ((!node->pak && !looseAllowed) || (node->foreign && !foreignAllowed)) continue;
        if (std::optional<FileLocation> location = FS_LocateIn(*node, path)) return location;
    }
    return std::nullopt;
}

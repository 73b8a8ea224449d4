/*
 * Lists directories and opens files on top of the Native_ calls. A listing is gathered depth first
 * into one shared Listing, which tests each name as it arrives, and is sorted afterwards so that
 * the system's own order does not show.
 */
#include <algorithm>

#include "abi/common/files.h"
#include "base/text/path.h"
#include "engine/common/util/names.h"
#include "engine/common/util/wildcard.h"
#include "engine/platform/system.h"
#include "engine/platform/system/directory.h"
#include "engine/platform/system/native.h"

namespace {

constexpr size_t kMaxListedNames = 20480;

struct Listing {
    std::string directory;
    std::string_view extension;
    std::string_view filter;
    std::vector<std::string> names;

    // Directories and files are never mixed in one listing. A filter takes the place of the
    // extension test and sees the path relative to the listed directory.
    bool Wants(const std::string& name, bool isDirectory) const {
        if (isDirectory != (extension == kListDirectories)) return false;
        if (!filter.empty()) return Com_WildcardMatchPath(filter, name);
        return isDirectory || Sys_NameHasExtension(name, extension);
    }
};

bool IsDotName(std::string_view name) { return name == "." || name == ".."; }

/// `prefix` is the way from the listed directory to this one, ending with a separator.
void Sys_CollectDirectoryEntries(Listing& listing, const std::string& prefix, int depth) {
    const std::vector<DirectoryEntry> entries =
        Sys_ReadDirectory((listing.directory + kSystem.pathSeparator + prefix).c_str());
    for (const DirectoryEntry& entry : entries) {
        // Following "." or ".." would visit the same directories again. At depth 0 only the
        // directory itself is read.
        if (depth <= 0 || !entry.isDirectory || IsDotName(entry.name)) continue;
        Sys_CollectDirectoryEntries(listing, prefix + entry.name + kSystem.pathSeparator, depth - 1);
    }
    for (const DirectoryEntry& entry : entries) {
        // The limit is shared by the whole recursion, and subdirectories are collected first, so
        // they use it up before their parent's own entries.
        if (listing.names.size() == kMaxListedNames) return;
        if (listing.Wants(prefix + entry.name, entry.isDirectory)) listing.names.push_back(prefix + entry.name);
    }
}

}  // namespace

bool Sys_NameHasExtension(std::string_view name, std::string_view extension) {
    if (!Com_HasWildcards(extension)) return B_HasSuffix(name, extension);
    if (extension.starts_with('.')) extension.remove_prefix(1);
    const size_t dot = name.rfind('.');
    // The pattern ".dm_*" and the name "demo.dm_68" are compared as "dm_*" and "dm_68". A name
    // without a dot never matches a pattern.
    return dot != name.npos && Com_WildcardMatch(extension, name.substr(dot + 1));
}

std::vector<std::string> Sys_ListDirectory(const char* directory, const char* extension, const char* filter,
                                           int depth) {
    Listing listing{directory, B_TextOrEmpty(extension), B_TextOrEmpty(filter)};
    Sys_CollectDirectoryEntries(listing, "", depth);

    std::vector<std::string>& names = listing.names;
    std::sort(names.begin(), names.end());  // Names that differ only in case get the same order everywhere.
    Com_SortStringList(names);
    // Puts the dot names last: ".", "..", "a" becomes "a", ".", "..".
    if (names.size() > 2 && names[0] == "." && names[1] == "..")
        std::rotate(names.begin(), names.begin() + 2, names.end());
    // The move is explicit because names refers to a member, which a return would otherwise copy.
    return std::move(names);
}

std::FILE* Sys_OpenFileChecked(const char* path, const char* mode) {
    const std::string_view name = B_TextOrEmpty(path);
    // Windows ignores a trailing space or dot, so "a.cfg." could open "a.cfg" under a second name.
    return name.empty() || name.back() == ' ' || name.back() == '.' ? nullptr : Native_OpenFile(path, mode);
}

const char* Sys_ExecutableDirectory() {
    // Worked out on the first call and kept, so the returned pointer stays valid.
    static const std::string directory = [] {
        const std::string path = Native_ExecutablePath();
        const size_t separator = path.rfind(kSystem.pathSeparator);
        return separator == path.npos ? Native_WorkingDirectory() : path.substr(0, separator);
    }();
    return directory.c_str();
}

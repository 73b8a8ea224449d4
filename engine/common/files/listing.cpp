/*
 * Lists files and mods by merging what the readable nodes of the search path hold. Pak entries and
 * loose directories yield names relative to the asked directory, which FS_ListFiles gathers,
 * sorts, rids of duplicates and passes through the optional filter. The other two forms, an array
 * in zone memory and a packed buffer, are made from that result. The buffer form also serves the
 * list of mods, which looks at the root folders and not at the search path.
 */
#include "engine/common/files/listing.h"

#include <algorithm>
#include <cstring>

#include "abi/common/files.h"
#include "engine/common/files/files.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/search_path.h"
#include "engine/common/memory/zone.h"
#include "engine/common/util/names.h"
#include "engine/platform/system.h"
#include "engine/platform/system/directory.h"

namespace {

constexpr char kModDescriptionFile[] = "description.txt";
constexpr int kMaxModDescription = 48;

using Names = std::vector<std::string>;

// Null means that no name is held back.
bool (*listFilter)(const char*);

/// Paks hold no directories of their own; those are read off the names of the files in them.
void AddPakDirectories(std::string_view name, int depth, Names& names) {
    // Depth 0 still allows one round: "a/b/c.txt" gives "a" at depth 0, and "a" and "a/b" at depth
    // 1.
    for (size_t slash = name.find('/'); slash != name.npos && depth-- >= 0; slash = name.find('/', slash + 1)) {
        // Only repeats that follow each other are dropped here; the sorting in FS_ListFiles
        // removes the others.
        if (names.empty() || names.back() != name.substr(0, slash)) names.emplace_back(name.substr(0, slash));
    }
}

void ListPak(const PakRecord& pak, const std::string& prefix, const char* extension, int depth, Names& names) {
    for (const ZipEntry& entry : pak.EntriesWithPrefix(prefix)) {
        // The depth is the number of slashes left after the prefix. Under "maps/" at depth 0,
        // "maps/a.bsp" is listed as "a.bsp", while "maps/old/b.bsp" still has a slash and is left
        // out.
        const std::string_view name = std::string_view(entry.name).substr(prefix.size());
        if (B_SameText(extension, kListDirectories)) {
            AddPakDirectories(name, depth, names);
        } else if (std::count(name.begin(), name.end(), '/') <= depth && Sys_NameHasExtension(name, extension)) {
            names.emplace_back(name);
        }
    }
}

void ListLoose(const std::string& root, const std::string& prefix, const char* extension, int depth, Names& names) {
    const std::string directory = FS_JoinExistingPath(root, prefix);
    for (const std::string& found : Sys_ListDirectory(directory.c_str(), extension, nullptr, depth)) {
        std::string name = FS_NormalizePath(found);
        const bool readable = B_SameText(extension, kListDirectories) || FS_LooseFileIsReadable(name);
        // Names that end with a dot are left out, which covers the entries "." and "..".
        if (readable && !name.ends_with('.')) names.push_back(std::move(name));
    }
}

std::string ModDescription(const std::string& mod) {
    FileHandle handle;
    FS_SV_FOpenFileRead((mod + '/' + kModDescriptionFile).c_str(), &handle);
    const ScopedFile file(handle);
    // Zero-filled and one byte longer than what is read, so the text is terminated. If the file
    // cannot be opened it stays empty, and the directory name is returned instead.
    char text[kMaxModDescription + 1] = "";
    FS_Read(text, kMaxModDescription, handle);
    // "My Mod\r\nby me" gives "My Mod".
    const std::string_view firstLine = B_Trim(std::string_view(text, std::strcspn(text, "\r\n")));
    return firstLine.empty() ? mod : std::string(firstLine);
}

/// A mod is a directory beside the base game's that holds a pak.
Names ListMods() {
    Names mods;
    for (const std::string& root : FS_Roots()) {
        for (const std::string& name : Sys_ListDirectory(root.c_str(), kListDirectories, nullptr, 0)) {
            if (FS_IsUnsafeDirName(name.c_str()) || !FS_PathsDiffer(name, FS_BaseGameDir())) continue;
            if (!Sys_ListDirectory(FS_JoinPath(root, name).c_str(), kPakExtension, nullptr, 0).empty())
                mods.push_back(name);
        }
    }
    // A mod that is found under several roots is listed once.
    Com_SortUnique(mods);
    return mods;
}

}  // namespace

std::vector<std::string> FS_ListFiles(const char* directory, const char* extension, int depth) {
    std::string prefix = FS_NormalizePath(B_TextOrEmpty(directory));
    if (!prefix.empty() && !FS_IsSafePath(prefix)) return {};
    // Without the slash, "maps" would also match files in "maps_old".
    if (!prefix.empty() && !prefix.ends_with('/')) prefix += '/';
    if (!extension) extension = "";

    Names names;
    for (const SearchPathNode* node : FS_ReadableNodes()) {
        if (node->pak) {
            ListPak(*node->pak, prefix, extension, depth, names);
        } else {
            ListLoose(node->directory, prefix, extension, depth, names);
        }
    }
    Com_SortUnique(names);
    if (listFilter) std::erase_if(names, [](const std::string& name) { return !listFilter(name.c_str()); });
    return names;
}

char** FS_CollectFiles(const char* directory, const char* extension, int* count) {
    const Names names = FS_ListFiles(directory, extension);
    // The extra cleared element is the null that ends the array.
    auto** list = static_cast<char**>(Z_AllocCleared((names.size() + 1) * sizeof(char*)));
    std::transform(names.begin(), names.end(), list, Z_CopyText);
    if (count) *count = static_cast<int>(names.size());
    return list;
}

void FS_FreeNameList(char** names) {
    for (char** name = names; name && *name; ++name) Z_Free(*name);
    Z_Free(names);
}

int FS_FillFileListBuffer(const char* directory, const char* extension, std::span<char> out) {
    if (out.empty()) return 0;
    const bool mods = B_SameTextNoCase(B_TextOrEmpty(directory), kModListDirectory);
    int count = 0;
    for (std::string& item : mods ? ListMods() : FS_ListFiles(directory, extension)) {
        // A mod takes two strings in the buffer, its directory and its description, but counts as
        // one.
        if (mods) item += '\0' + ModDescription(item);
        item += '\0';
        // Asks for two bytes beyond the item, so that the closing zero below has room. In a buffer
        // of 10, "a.bsp" takes 6 with its zero and fits, since 6 + 2 is at most 10; in the 4 that
        // are left a second one does not, and the list ends there.
        if (item.size() + 2 > out.size()) break;
        out = out.subspan(item.copy(out.data(), item.size()));
        ++count;
    }
    out[0] = '\0';
    return count;
}

void FS_SetListFilter(bool (*filter)(const char*)) { listFilter = filter; }

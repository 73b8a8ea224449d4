/*
 * Finds the library file of a module and gets it onto disk for loading. VM_FindImage picks the
 * image; if it lies in a pak, VM_PutImageOnDisk writes a copy and VM_RemoveImageCopy deletes it,
 * while an image without a pak is used where it is. The remaining functions deal with pure
 * servers, comparing and listing the checksums of paks that hold modules.
 */
#include "engine/common/module/module_image.h"

#include <algorithm>
#include <cstdio>

#include "base/text/numbers.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/files/paths.h"
#include "engine/common/files/pure.h"
#include "engine/common/files/search_path.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"
#include "engine/platform/system.h"

namespace {

// Indexed by ModuleKind; a kind with 0 leaves the pak's use flags as they were.
constexpr int kPakUseByKind[kModuleKindCount] = {0, kPakUsedByClientGame, kPakUsedByUi};

std::vector<int> pureModulePaks;

std::string LibraryName(ModuleKind kind, ModuleMaker maker) {
    return std::string(maker == ModuleMaker::kZarn ? "zarn_" : "") + kModuleNames[kind].retailLibrary +
           kSystem.librarySuffix;
}

/// No game directory can begin with a dot, so nothing that a server or a module writes can land here.
std::string CopyFolder() { return FS_JoinPath(FS_HomePath(), ".modules-" + std::to_string(Sys_ProcessId())); }

std::vector<SearchPathNode*> NodesToSearch(bool pure) {
    if (pure) return FS_ReadableNodes();
    std::vector<SearchPathNode*> nodes;
    for (SearchPathNode& node : FS_SearchPath()) nodes.push_back(&node);
    return nodes;
}

}  // namespace

std::optional<ModuleImage> VM_FindImage(ModuleKind kind, ModuleMaker maker) {
    const std::string name = LibraryName(kind, maker);
    // The server game is exempt from the pure rules.
    const bool pure = kind != kModuleServerGame && FS_IsPure();
    for (SearchPathNode* node : NodesToSearch(pure)) {
        // Under the pure rules, a library lying loose in a directory is passed over.
        const std::optional<FileLocation> location = pure && !node->pak ? std::nullopt : FS_LocateIn(*node, name);
        if (!location) continue;
        // For a pak this is the path that the copy will have; nothing is there until
        // VM_PutImageOnDisk has run.
        if (!node->foreign)
            return ModuleImage{maker, name, node->pak ? FS_JoinPath(CopyFolder(), name) : location->systemPath,
                               node->pak};
        // The search goes on after the warning, so an ignored library doesn't hide a usable one
        // further along the path.
        Com_ConsolePrintf("^3WARNING: ignoring %s in %s: downloaded code is never run\n", name.c_str(),
                          (node->pak ? node->name : node->directory).c_str());
    }
    const std::string installed = FS_JoinPath(Sys_ExecutableDirectory(), name);
    // The last resort, for one maker only. The image has no pak, so VM_PureServerAccepts refuses
    // it.
    if (maker == ModuleMaker::kZarn && FS_OpenDiskFile(installed.c_str())) return ModuleImage{maker, name, installed};
    return std::nullopt;
}

bool VM_PutImageOnDisk(ModuleKind kind, const ModuleImage& image) {
    if (!image.pak) return true;
    for (SearchPathNode& node : FS_SearchPath()) {
        if (node.pak == image.pak) node.usedBy |= kPakUseByKind[kind];
    }
    // The result of Find is used unchecked: the image must come from VM_FindImage, which located
    // this name in this pak.
    const std::unique_ptr<ByteSource> member = image.pak->Open(*image.pak->Find(image.fileName));
    // If the member can't be opened, the buffer is empty and the next line returns false before
    // reading.
    std::vector<uint8_t> bytes(member ? member->Size() : 0);
    return member && member->ReadAt(0, bytes) && FS_ReplaceSystemFile(image.systemPath, bytes);
}

void VM_RemoveImageCopy(const ModuleImage& image) {
    if (!image.pak) return;
    std::remove(image.systemPath.c_str());
    Sys_RemoveDirectory(CopyFolder().c_str());
}

bool VM_PureServerAccepts(const ModuleImage& image) {
    if (!image.pak) return false;
    const int checksum = image.pak->Checksum();
    // One maker's paks are checked against the list from VM_SetPureModulePaks, the others against
    // the general pure list.
    if (image.maker == ModuleMaker::kZarn)
        return std::count(pureModulePaks.begin(), pureModulePaks.end(), checksum) > 0;
    return FS_PakIsOnPureList(checksum);
}

void VM_SetPureModulePaks(const char* checksums) {
    // Each call replaces the list. Text without any words leaves it empty, and then no kZarn image
    // is accepted.
    pureModulePaks.clear();
    std::string_view list = B_TextOrEmpty(checksums);
    for (std::string_view word; !(word = Com_TakeWord(list)).empty();) pureModulePaks.push_back(B_TextToInt(word));
}

const char* VM_ListClientModulePaks() {
    // The clients may run on another system than the server does.
    constexpr const char* kEndings[] = {".dll", ".so"};
    // The text stays valid until the next call, which rebuilds it.
    static std::string list;
    list.clear();
    const std::string stem = std::string("zarn_") + kModuleNames[kModuleClientGame].retailLibrary;
    for (const SearchPathNode& node : FS_SearchPath()) {
        // Either ending is enough, and a pak that holds both libraries is still listed once per
        // node.
        const auto holds = [&](const char* ending) { return node.pak && node.pak->Find(stem + ending); };
        if (std::any_of(std::begin(kEndings), std::end(kEndings), holds))
            Com_AppendWord(list, std::to_string(node.checksum));
    }
    return list.c_str();
}

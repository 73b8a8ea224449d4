#pragma once

#include <optional>
#include <string>

#include "engine/common/files/pak/pak.h"
#include "engine/common/module/vm.h"

// Finding a module's library, and getting it onto the disk when it lies in a pak.

/// Who made a module.
enum class ModuleMaker { kZarn, kRetail };

struct ModuleNames {
    const char* kind;
    const char* retailLibrary;  ///< Without the system's ending. Ours has "zarn_" before it.
    const char* providerCvar;
    const char* creationCvar;
};
constexpr ModuleNames kModuleNames[kModuleKindCount] = {
    {kServerGameKindName, "bagamex86", "vm_gameProvider", "vm_game"},
    {kClientGameKindName, "zedire86", "vm_cgameProvider", "vm_cgame"},
    {kUiKindName, "uix86", "vm_uiProvider", "vm_ui"},
};

struct ModuleImage {
    ModuleMaker maker;
    std::string fileName;
    std::string systemPath;                ///< For one in a pak, where its copy goes.
    std::shared_ptr<const PakRecord> pak;  ///< Null for a loose library.
};

/// Looks along the search path, and for our modules then beside the program. Never in a pak from the network.
std::optional<ModuleImage> VM_FindImage(ModuleKind kind, ModuleMaker maker);
/// Copies the image out of its pak, if it is in one, and counts that pak as used.
bool VM_PutImageOnDisk(ModuleKind kind, const ModuleImage& image);
/// Removes that copy, and this run's folder for copies once it is empty.
void VM_RemoveImageCopy(const ModuleImage& image);

/// Whether a pure server accepts this client module.
bool VM_PureServerAccepts(const ModuleImage& image);

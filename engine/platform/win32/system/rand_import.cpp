#include "engine/platform/rand_import.h"

#include <windows.h>

#include <utility>

#include "base/text/text.h"

namespace {

/// A loaded module, whose tables point at each other by offsets from its base.
struct Image {
    template <typename Record>
    Record* At(uintptr_t offset) const {
        return reinterpret_cast<Record*>(base + offset);
    }

    uintptr_t base;
};

const IMAGE_IMPORT_DESCRIPTOR* ImportedLibraries(const Image& image) {
    const auto* dos = image.At<IMAGE_DOS_HEADER>(0);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
    const auto* headers = image.At<IMAGE_NT_HEADERS>(dos->e_lfanew);
    if (headers->Signature != IMAGE_NT_SIGNATURE) return nullptr;
    const DWORD directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
    return directory ? image.At<IMAGE_IMPORT_DESCRIPTOR>(directory) : nullptr;
}

RandFunction* FindRandSlot(const Image& image) {
    for (const auto* library = ImportedLibraries(image); library && library->Name; ++library) {
        if (!B_HasPrefix(image.At<char>(library->Name), "msvcr") || !library->OriginalFirstThunk) continue;
        RandFunction* slot = image.At<RandFunction>(library->FirstThunk);
        for (const auto* entry = image.At<IMAGE_THUNK_DATA>(library->OriginalFirstThunk); entry->u1.AddressOfData;
             ++entry, ++slot) {
            if (IMAGE_SNAP_BY_ORDINAL(entry->u1.Ordinal)) continue;
            if (B_SameText(image.At<char>(entry->u1.AddressOfData + offsetof(IMAGE_IMPORT_BY_NAME, Name)), "rand"))
                return slot;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<RandImport> Sys_ReplaceRandImport(const void* address, RandFunction replacement) {
    MEMORY_BASIC_INFORMATION region;
    if (!address || !VirtualQuery(address, &region, sizeof(region)) || region.Type != MEM_IMAGE) return std::nullopt;
    const Image image{reinterpret_cast<uintptr_t>(region.AllocationBase)};
    RandFunction* const slot = FindRandSlot(image);

    DWORD protection = 0;
    if (!slot || !VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection)) return std::nullopt;
    const RandFunction original = std::exchange(*slot, replacement);
    VirtualProtect(slot, sizeof(*slot), protection, &protection);
    return RandImport{original, image.base};
}

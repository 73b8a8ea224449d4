/*
 * Describes and copies this process's own memory on Windows, where Query translates what
 * VirtualQuery says of an address and Read goes through ReadProcessMemory, neither keeping state
 * between calls.
 */
#include <windows.h>

#include "steam/retail_json/foreign_memory.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

/// Reads through the system, which reports a missing page instead of faulting.
class ProcessMemory final : public ForeignMemory {
public:
    std::optional<MemoryRegion> Query(uintptr_t address) override {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(reinterpret_cast<const void*>(address), &info, sizeof(info)) != sizeof(info))
            return std::nullopt;
        // The base is that of the page holding the address, not of the whole allocation. Free or
        // reserved memory still gives a region, with committed false; the protection flags mean
        // something for committed pages alone.
        return MemoryRegion{.base = reinterpret_cast<uintptr_t>(info.BaseAddress),
                            .size = info.RegionSize,
                            .committed = info.State == MEM_COMMIT,
                            .guard = (info.Protect & PAGE_GUARD) != 0,
                            .noAccess = (info.Protect & PAGE_NOACCESS) != 0};
    }

    size_t Read(uintptr_t address, void* out, size_t size) override {
        SIZE_T read = 0;
        // A failed copy counts as 0 bytes, even if part of the range was copied.
        if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), out, size, &read)) return 0;
        return read;
    }
};

ProcessMemory processMemory;

}  // namespace

ForeignMemory& Native_ProcessMemory() { return processMemory; }

}  // namespace zarn::steam

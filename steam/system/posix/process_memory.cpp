/*
 * Describes and copies this process's own memory on Linux, where Query looks an address up in the
 * kernel's text list of mappings and Read has the kernel do the copying, so both report a bad
 * address through their result.
 */
#include <sys/uio.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>

#include "steam/retail_json/foreign_memory.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

constexpr const char* kMapsFile = "/proc/self/maps";

/// Reads through the kernel, which reports a missing page instead of faulting.
class ProcessMemory final : public ForeignMemory {
public:
    std::optional<MemoryRegion> Query(uintptr_t address) override {
        std::FILE* const maps = std::fopen(kMapsFile, "r");
        if (!maps) return std::nullopt;
        std::optional<MemoryRegion> found;
        uintptr_t start = 0;
        uintptr_t end = 0;
        char permissions[5] = {};
        // Three stored fields make a whole line; the rest of it is skipped unstored, and the
        // newline goes as leading space of the next number.
        while (std::fscanf(maps, "%" SCNxPTR "-%" SCNxPTR " %4s%*[^\n]", &start, &end, permissions) == 3) {
            if (address < start || address >= end) continue;
            found = MemoryRegion{.base = start,
                                 .size = end - start,
                                 .committed = true,
                                 .guard = false,
                                 .noAccess = permissions[0] != 'r'};
            break;
        }
        std::fclose(maps);
        return found;
    }

    size_t Read(uintptr_t address, void* out, size_t size) override {
        const iovec local = {out, size};
        const iovec remote = {reinterpret_cast<void*>(address), size};
        const ssize_t read = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        // A failed call returns -1, which must not be cast to a huge size.
        return read < 0 ? 0 : static_cast<size_t>(read);
    }
};

ProcessMemory processMemory;

}  // namespace

ForeignMemory& Native_ProcessMemory() { return processMemory; }

}  // namespace zarn::steam

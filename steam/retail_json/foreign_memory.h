#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zarn::steam {

/// A span of pages with one state, as the system reports it.
struct MemoryRegion {
    uintptr_t base = 0;
    size_t size = 0;
    bool committed = false;
    /// Touching it faults: a guard page, or a page without read access.
    bool guard = false;
    bool noAccess = false;
};

/// Memory that belongs to someone else and may be unmapped, torn or hostile. Nothing is dereferenced directly.
class ForeignMemory {
public:
    /// The region that holds the address; none when the system cannot say.
    virtual std::optional<MemoryRegion> Query(uintptr_t address) = 0;
    /// Returns the number of bytes read; fewer than asked when a page is missing.
    virtual size_t Read(uintptr_t address, void* out, size_t size) = 0;

protected:
    ~ForeignMemory() = default;
};

}  // namespace zarn::steam

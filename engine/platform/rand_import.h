#pragma once

#include <cstdint>
#include <optional>

using RandFunction = int (*)();

struct RandImport {
    RandFunction original = nullptr;  ///< What the module called before.
    uintptr_t moduleBase = 0;
};

/// Makes the module that holds `address` call `replacement` in place of the rand() of a shared C runtime. Nothing when
/// it takes none from there, or cannot be changed.
std::optional<RandImport> Sys_ReplaceRandImport(const void* address, RandFunction replacement);

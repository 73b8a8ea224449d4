#pragma once

#include <array>

#include "engine/common/module/vm.h"

using CallArguments = std::array<intptr_t, 3>;

/// Makes a call, given by its classic number, through a native module's export table.
intptr_t VM_CallNativeExports(const vm_instance_t& instance, int call, const CallArguments& arguments);

/// The first slot of an export table that must be filled and is not, or -1.
int VM_FirstMissingExport(ModuleKind kind, const void* exports);

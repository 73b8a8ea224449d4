#pragma once

#include "engine/common/module/native_exports.h"

// A module from another compiler cannot be trusted to let an exception pass. An error below it jumps over its frames
// and is thrown again outside.

/// Calls a legacy module, or a native one that is not of our family.
intptr_t VM_CallForeign(const vm_instance_t& instance,
                        intptr_t (*call)(const vm_instance_t&, int, const CallArguments&), int number,
                        const CallArguments& arguments);

/// The entry that legacy modules are given. It serves the one that is being called.
intptr_t VM_LegacySystemCall(intptr_t number, ...);

/// Forgets the calls that a crash has jumped out of.
void VM_AbandonForeignCalls();

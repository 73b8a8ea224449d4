#pragma once

#include "abi/client/module_entries.h"
#include "abi/client/ui_api.h"
#include "engine/common/module/vm.h"

// The user interface: the module that draws the menus.

/// Null when none is loaded.
vm_instance_t* CL_UIModule();

/// 0 when none is loaded.
template <typename... Arguments>
int CL_CallUI(UIEntry entry, Arguments... arguments) {
    vm_instance_t* module = CL_UIModule();
    return module ? static_cast<int>(VM_Call(module, entry, arguments...)) : 0;
}

void CL_InitUI();
void CL_UnloadUI();

/// True when it handled the current command.
bool CL_ForwardCommandToUI();
bool CL_UIAnyMenuOpen();

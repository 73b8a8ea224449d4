#pragma once

#include "renderer/common/engine/entry_points.h"
#include "renderer/vulkan/module/life_cycle.h"

/// The entry table of a module on this back end: the front end's, with the back end's own shutdown, world load and
/// queries.
constexpr RefExport vk_module_entry_points() {
    RefExport table = R_FrontEndEntryPoints();
    table.RE_LoadWorldMap = vk_load_world_map;
    table.RE_Shutdown = RE_Shutdown;
    table.RE_FramebufferChainActive = RE_FramebufferChainActive;
    table.RE_FinishRegistration = RE_WaitForDeviceIdle;
    table.RE_FinishPendingGL = RE_WaitForDeviceIdle;
    return table;
}

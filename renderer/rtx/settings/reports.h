#pragma once

/// The command "vkinfo" of the ray-traced module: the back end's counters, what the device can do for ray tracing,
/// and the requested and active tracing modes.
void rtx_vk_info();

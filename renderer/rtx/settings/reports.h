#pragma once

/// The command "vkinfo" of the ray-traced module: the back end's counters, what the device can do for ray tracing,
/// and the requested and active tracing modes.
void rtx_vk_info();

/// The first half of "gfxinfo": the device, the pixel formats and the mode, without the display's HDR details.
void rtx_gfx_info();
/// The second half: gamma, textures, the tone map, the post gamma and bloom.
void rtx_gamma_info();

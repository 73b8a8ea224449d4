#pragma once

// What the ray-traced module releases with a level, beside what the Vulkan back end frees of it: the traced scene
// and the samplers go with the level, and while the device stays the staging commands and the frames'
// synchronisation objects start afresh for the next one.

/// Once the device is idle, before the back end frees the level's memory; `device_stays` as for the back end's
/// release.
void rtx_begin_level_release(bool device_stays);
/// After the back end has released the level.
void rtx_end_level_release(bool device_stays);

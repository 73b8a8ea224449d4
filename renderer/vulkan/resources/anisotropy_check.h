#pragma once

#include "renderer/vulkan/api/vulkan.h"

// Some drivers' anisotropic filters give black where the texture coordinate does not change across a pixel: the
// triangles of a model painted from palette swatches each have one coordinate at all their corners. Whether this
// device's filter is one of them is found once, by reading a texture through such a sampler.

/// False when a sampler of this description reads black from a white texture at a footprint of no size. Runs the
/// check on the first call after the device was made, and answers the same until the device is made again.
bool vk_anisotropic_filter_sound(const VkSamplerCreateInfo& sampler);

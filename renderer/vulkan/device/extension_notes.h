#pragma once

#include <span>
#include <string_view>

#include "renderer/vulkan/api/vulkan.h"

/// An extension that a device query looks for, and the flag of the record `Found` that notes it.
template <typename Found>
struct vk_noted_extension {
    std::string_view name;
    bool Found::*found;
};

/// The record of which of the noted extensions the device reports.
template <typename Found>
Found vk_note_extensions(std::span<const VkExtensionProperties> reported,
                         std::span<const vk_noted_extension<Found>> noted) {
    Found found{};
    for (const VkExtensionProperties& extension : reported) {
        for (const vk_noted_extension<Found>& entry : noted) {
            if (entry.name == extension.extensionName) found.*entry.found = true;
        }
    }
    return found;
}

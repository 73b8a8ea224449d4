#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "renderer/common/images/image.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/memory.h"

// What the stand-ins of the front end and the frame loop hold, for a test to set and read.
struct TestFrontEnd {
    /// What R_Images lists.
    std::vector<Image*> images;
    TextureFilter filter = {true, TextureFilter::Levels::kNearest};
    /// What a pass that clears clears its colours to.
    std::array<float, 3> clear_color = {0.25f, 0.5f, 1.0f};

    /// Images handed to vk_destroy_when_unused.
    struct Retired {
        VkImage image;
        VkImageView view;
        vk_allocation memory;
        VkDescriptorSet descriptor;
    };
    std::vector<Retired> retired;

    /// What the resource code reported of its object groups, in order, with the routine it named.
    struct ObjectNote {
        vk_object_group group;
        vk_object_event event;
        std::string site;
        bool operator==(const ObjectNote&) const = default;
    };
    std::vector<ObjectNote> object_notes;
};
extern TestFrontEnd testFrontEnd;

void vk_release_unused_objects(bool all);

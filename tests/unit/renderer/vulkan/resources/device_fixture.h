#pragma once

#include <string>
#include <vector>

#include "renderer/vulkan/api/vulkan.h"

// The back end's own device state on the first Vulkan device, with the Khronos validation layer and synchronization
// validation on: the `vk` record holds the device, its queue, the upload contexts, one frame's command buffer, the
// descriptor pool and set layouts, as the module's start-up leaves them. Every message of warning level or above
// is kept. Without a driver or the layer, `missing` says why.
struct ResourceDevice {
    ResourceDevice();
    ~ResourceDevice();
    ResourceDevice(const ResourceDevice&) = delete;
    ResourceDevice& operator=(const ResourceDevice&) = delete;

    /// Records into the frame's command buffer, submits it and waits, as a frame would.
    template <typename Record>
    void RunFrame(Record record) {
        BeginFrame();
        record();
        EndFrame();
    }

    /// Four fake swapchain images in the present format, left in PRESENT_SRC as the swapchain code leaves them.
    void MakeSwapchainImages(uint32_t count);

    std::string missing;
    std::vector<std::string> messages;

private:
    bool CreateInstance();
    bool CreateDevice();
    void CreateStartUpObjects();
    void BeginFrame();
    void EndFrame();
    void DestroySwapchainImages();
};

/// The last error the engine's RaiseError was given, and how many there were.
struct RaisedErrors {
    int count;
    std::string last;
};
extern RaisedErrors raisedErrors;

#pragma once

#include <cstdint>

// The decisions of the frame loop that depend on results alone.

/// What to do with the result of an image acquisition.
enum class vk_acquire_outcome {
    /// An image is ours to draw into.
    kAcquired,
    /// Nothing was acquired this time; the frame is drawn off-screen and not presented.
    kNoImage,
    /// The swapchain must be rebuilt before trying again.
    kRestart,
    kFatal,
};
vk_acquire_outcome vk_classify_acquire(int32_t result);

/// What to do with the result of a presentation.
enum class vk_present_outcome { kAdvance, kRestart, kDeviceLost, kFatal };
vk_present_outcome vk_classify_present(int32_t result);

/// The frame that follows.
constexpr uint32_t vk_next_frame_index(uint32_t index) { return (index + 1) % 2; }

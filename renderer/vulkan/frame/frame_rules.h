#pragma once

#include <cstdint>

// The decisions of the frame loop that depend on results alone.

/// What to do with the result of an image acquisition.
enum class vk_acquire_outcome {
    /// An image is ours to draw into.
    kAcquired,
    /// Nothing was acquired this time; the frame is drawn but not presented.
    kNoImage,
    /// The swapchain must be rebuilt before trying again.
    kRestart,
    kFatal,
};
vk_acquire_outcome vk_classify_acquire(int32_t result);

/// Where a frame's image comes from: the swapchain, or a stand-in.
class vk_image_source {
public:
    /// One try at the next image.
    virtual int32_t acquire() = 0;
    /// Rebuilds the swapchain after `result`; false when it cannot be rebuilt yet.
    virtual bool restart(int32_t result) = 0;

protected:
    ~vk_image_source() = default;
};

/// A frame tries for an image at most this many times, so that no frame waits for one longer than that many
/// acquisition time-outs: a second try follows a swapchain rebuild, or a try that found no image when the frame has
/// no off-screen target to draw into instead.
constexpr int kAcquireAttemptsPerFrame = 2;

/// How a frame's acquisition ended: kAcquired, kNoImage or kFatal, with the last try's result.
struct vk_acquisition {
    vk_acquire_outcome outcome;
    int32_t result;
};
/// A frame drawn `off_screen` takes the first try that finds no image as its answer.
vk_acquisition vk_acquire_within_bound(vk_image_source& source, bool off_screen);

/// What to do with the result of a presentation.
enum class vk_present_outcome { kAdvance, kRestart, kDeviceLost, kFatal };
vk_present_outcome vk_classify_present(int32_t result);

/// The frame that follows.
constexpr uint32_t vk_next_frame_index(uint32_t index) { return (index + 1) % 2; }

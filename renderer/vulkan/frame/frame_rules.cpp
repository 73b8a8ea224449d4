#include "renderer/vulkan/frame/frame_rules.h"

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/frame/frame_loop.h"

namespace {

constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr uint32_t kAllBits = 64;

}  // namespace

vk_acquire_outcome vk_classify_acquire(int32_t result) {
    switch (result) {
        case VK_SUCCESS:
        case VK_SUBOPTIMAL_KHR: return vk_acquire_outcome::kAcquired;
        // The presentation engine had no image for us in time: nothing was acquired, and nothing may be drawn
        // into a swapchain image or waited on.
        case VK_TIMEOUT:
        case VK_NOT_READY: return vk_acquire_outcome::kNoImage;
        case VK_ERROR_OUT_OF_DATE_KHR: return vk_acquire_outcome::kRestart;
        default: return result < 0 ? vk_acquire_outcome::kFatal : vk_acquire_outcome::kNoImage;
    }
}

vk_acquisition vk_acquire_within_bound(vk_image_source& source, bool off_screen) {
    bool rebuilt = false;
    int32_t result = VK_NOT_READY;
    for (int attempt = 0; attempt < kAcquireAttemptsPerFrame; ++attempt) {
        result = source.acquire();
        switch (vk_classify_acquire(result)) {
            case vk_acquire_outcome::kAcquired: return {vk_acquire_outcome::kAcquired, result};
            case vk_acquire_outcome::kFatal: return {vk_acquire_outcome::kFatal, result};
            case vk_acquire_outcome::kNoImage:
                if (off_screen) return {vk_acquire_outcome::kNoImage, result};
                break;
            case vk_acquire_outcome::kRestart:
                // A swapchain that is out of date again at once is not going to come right.
                if (rebuilt) return {vk_acquire_outcome::kFatal, result};
                rebuilt = true;
                if (!source.restart(result)) return {vk_acquire_outcome::kNoImage, result};
                break;
        }
    }
    // The frame goes on without an image and is not presented; the next one tries again.
    return {vk_acquire_outcome::kNoImage, result};
}

vk_present_outcome vk_classify_present(int32_t result) {
    switch (result) {
        case VK_SUCCESS: return vk_present_outcome::kAdvance;
        case VK_SUBOPTIMAL_KHR:
        case VK_ERROR_OUT_OF_DATE_KHR: return vk_present_outcome::kRestart;
        case VK_ERROR_DEVICE_LOST: return vk_present_outcome::kDeviceLost;
        default: return vk_present_outcome::kFatal;
    }
}

double vk_timestamp_interval_ms(uint64_t earlier, uint64_t later, uint32_t valid_bits, float period_ns) {
    const uint64_t mask = valid_bits >= kAllBits ? ~uint64_t{0} : (uint64_t{1} << valid_bits) - 1;
    return double((later - earlier) & mask) * period_ns / kNanosecondsPerMillisecond;
}

/*
 * Turns the browser's encoded frames into pixels on a worker thread and publishes them to a
 * surface. Submit leaves a frame in a single slot and wakes Run, which takes it out and decodes it
 * without holding the lock. The surface must outlive the decoder.
 */
#include "tools/web_runtime/frames/frame_decoder.h"

#include <chrono>

#include "tools/web_runtime/text/base64.h"

namespace zarn::webrt::frames {

FrameDecoder::FrameDecoder(Surface& surface) : surface_(surface) {
    thread_ = std::thread([this] { Run(); });
}

FrameDecoder::~FrameDecoder() {
    {
        std::lock_guard hold(lock_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Waits for a decode in progress, so the thread cannot touch members that are being destroyed.
    thread_.join();
}

void FrameDecoder::Submit(std::string encodedPng) {
    {
        std::lock_guard hold(lock_);
        if (hasPending_) ++figures_.skipped;
        pending_ = std::move(encodedPng);
        hasPending_ = true;
    }
    wake_.notify_one();
}

DecodeFigures FrameDecoder::Figures() const {
    std::lock_guard hold(lock_);
    return figures_;
}

void FrameDecoder::Run() {
    std::string encoded;
    for (;;) {
        {
            std::unique_lock hold(lock_);
            wake_.wait(hold, [this] { return stopping_ || hasPending_; });
            // Tested before the slot, so a frame still waiting at shutdown is dropped.
            if (stopping_) return;
            encoded.swap(pending_);
            hasPending_ = false;
        }
        Decode(encoded);
    }
}

void FrameDecoder::Decode(const std::string& encoded) {
    const auto start = std::chrono::steady_clock::now();
    const bool decoded = text::DecodeBase64(encoded, png_) && DecodePng(png_, image_);
    if (decoded) {
        UnpremultiplyAlpha(image_);
        const PixelRect changed = ChangedArea(shown_, image_);
        // Copied before Publish, which swaps the pixels out of `image_`.
        shown_ = image_;
        surface_.Publish(image_, changed);
    }
    const auto spent = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    std::lock_guard hold(lock_);
    // A failed frame leaves the surface and `shown_` as they were, and its time is not counted.
    if (!decoded) {
        ++figures_.failed;
        return;
    }
    ++figures_.decoded;
    figures_.totalNanoseconds += static_cast<uint64_t>(spent.count());
}

}  // namespace zarn::webrt::frames

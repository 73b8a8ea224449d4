#include "tools/web_runtime/frames/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zarn::webrt::frames {

void Surface::SetSize(int32_t width, int32_t height) {
    std::lock_guard hold(lock_);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    dirty_ = true;
}

int32_t Surface::Width() const {
    std::lock_guard hold(lock_);
    return width_;
}

int32_t Surface::Height() const {
    std::lock_guard hold(lock_);
    return height_;
}

bool Surface::HasFrame() const {
    std::lock_guard hold(lock_);
    return hasFrame_;
}

bool Surface::IsDirty() const {
    std::lock_guard hold(lock_);
    return dirty_;
}

void Surface::SetDirty(bool dirty) {
    std::lock_guard hold(lock_);
    dirty_ = dirty;
}

void Surface::Publish(RgbaImage& frame) {
    std::lock_guard hold(lock_);
    std::swap(frame_, frame);
    hasFrame_ = true;
    dirty_ = true;
}

void Surface::CopyTo(uint8_t* destination, int32_t rowSpan, bool rgba, bool flipVertically) const {
    std::lock_guard hold(lock_);
    if (!destination || width_ <= 0 || height_ <= 0) return;
    const size_t rowBytes = static_cast<size_t>(width_) * kBytesPerPixel;
    const int32_t coveredRows = std::min(height_, frame_.height);
    const size_t coveredBytes = static_cast<size_t>(std::min(width_, frame_.width)) * kBytesPerPixel;
    const size_t frameStride = static_cast<size_t>(frame_.width) * kBytesPerPixel;
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* row = destination + static_cast<size_t>(flipVertically ? height_ - 1 - y : y) * rowSpan;
        size_t copied = 0;
        if (y < coveredRows) {
            const uint8_t* source = frame_.pixels.data() + static_cast<size_t>(y) * frameStride;
            if (rgba) {
                std::memcpy(row, source, coveredBytes);
            } else {
                for (size_t x = 0; x < coveredBytes; x += kBytesPerPixel) {
                    row[x] = source[x + 2];
                    row[x + 1] = source[x + 1];
                    row[x + 2] = source[x];
                    row[x + 3] = source[x + 3];
                }
            }
            copied = coveredBytes;
        }
        std::memset(row + copied, 0, rowBytes - copied);
    }
}

}  // namespace zarn::webrt::frames

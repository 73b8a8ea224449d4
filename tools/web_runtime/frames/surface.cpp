/*
 * Keeps the newest frame of a view and copies it into the engine's buffer, writing as little as it
 * can. Publish adds each frame's changed area to a running rectangle, and CopyTo writes just that
 * rectangle when the buffer already holds the previous copy. Anything that casts doubt on the
 * buffer, such as a resize or a different layout, clears or mismatches `lastCopy_` and leads to a
 * full copy. One lock guards this state, as frames and copies may come from different threads.
 */
#include "tools/web_runtime/frames/surface.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zarn::webrt::frames {
namespace {

size_t PixelBytes(int32_t pixels) { return static_cast<size_t>(pixels) * kBytesPerPixel; }

/// Copies `count` pixels, swapping red and blue unless `rgba`.
void CopyPixels(uint8_t* to, const uint8_t* from, int32_t count, bool rgba) {
    const size_t bytes = PixelBytes(count);
    if (rgba) {
        std::memcpy(to, from, bytes);
        return;
    }
    for (size_t x = 0; x < bytes; x += kBytesPerPixel) {
        to[x] = from[x + 2];
        to[x + 1] = from[x + 1];
        to[x + 2] = from[x];
        to[x + 3] = from[x + 3];
    }
}

const uint8_t* RowOf(const RgbaImage& image, int32_t y) { return image.pixels.data() + PixelBytes(image.width) * y; }

bool RowsDiffer(const RgbaImage& before, const RgbaImage& after, int32_t y) {
    return std::memcmp(RowOf(before, y), RowOf(after, y), PixelBytes(after.width)) != 0;
}

bool PixelsDiffer(const uint8_t* before, const uint8_t* after, int32_t x) {
    return std::memcmp(before + PixelBytes(x), after + PixelBytes(x), kBytesPerPixel) != 0;
}

}  // namespace

void PixelRect::Include(const PixelRect& other) {
    // An empty rectangle must not take part in the minimum and maximum below, or its zero corner
    // would stretch the result to the origin.
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    // Grows to the box around both: (0, 0, 10, 10) and (20, 20, 30, 30) become (0, 0, 30, 30),
    // including the unchanged space between.
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

PixelRect ChangedArea(const RgbaImage& before, const RgbaImage& after) {
    // Frames of different sizes cannot be compared row by row, so all of the new one counts as
    // changed. This also covers the first frame, which is compared with an empty image.
    if (before.width != after.width || before.height != after.height) return {0, 0, after.width, after.height};
    PixelRect changed;
    for (int32_t y = 0; y < after.height; ++y) {
        if (!RowsDiffer(before, after, y)) continue;
        const uint8_t* was = RowOf(before, y);
        const uint8_t* is = RowOf(after, y);
        // The two scans need no bounds test, because RowsDiffer has shown that at least one pixel
        // differs. If only pixels 3 and 7 differ, they stop at left 3 and right 8, the right edge
        // being exclusive.
        int32_t left = 0, right = after.width;
        while (!PixelsDiffer(was, is, left)) ++left;
        while (!PixelsDiffer(was, is, right - 1)) --right;
        changed.Include({left, y, right, y + 1});
    }
    return changed;
}

void Surface::SetSize(int32_t width, int32_t height) {
    std::lock_guard hold(lock_);
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    dirty_ = true;
    lastCopy_.reset();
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
    // Marking the surface dirty from outside also forces the next copy to be full; clearing the
    // mark keeps the record of the last copy.
    if (dirty) lastCopy_.reset();
}

void Surface::Publish(RgbaImage& frame, const PixelRect& changed) {
    std::lock_guard hold(lock_);
    // The caller gets the previous frame's storage back in exchange, which saves a copy and lets
    // the next decode reuse the memory.
    std::swap(frame_, frame);
    hasFrame_ = true;
    dirty_ = true;
    // Added to rather than replaced, since several frames may be published between two copies.
    changedSinceCopy_.Include(changed);
}

void Surface::CopyTo(uint8_t* destination, int32_t rowSpan, bool rgba, bool flipVertically) {
    std::lock_guard hold(lock_);
    if (!destination || width_ <= 0 || height_ <= 0) return;
    const CopyLayout layout{destination, rowSpan, width_, height_, rgba, flipVertically};
    // The record compares address, row span, size, colour order and flip, so a change in one of
    // them means a full copy.
    const bool bufferHoldsFrame = lastCopy_ == layout && FrameCoversSurface();
    CopyArea(destination, layout, bufferHoldsFrame ? changedSinceCopy_ : PixelRect{0, 0, width_, height_});
    // A frame that covers only part of the surface leaves the next copy to write all of it again.
    lastCopy_ = FrameCoversSurface() ? std::optional(layout) : std::nullopt;
    changedSinceCopy_ = {};
}

void Surface::CopyArea(uint8_t* destination, const CopyLayout& layout, const PixelRect& area) const {
    if (area.Empty()) return;
    const int32_t coveredColumns = std::min(width_, frame_.width);
    const int32_t coveredRows = std::min(height_, frame_.height);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int32_t destinationRow = layout.flipVertically ? height_ - 1 - y : y;
        uint8_t* row = destination + static_cast<size_t>(destinationRow) * layout.rowSpan;
        int32_t copiedTo = area.left;
        if (y < coveredRows) {
            // Splits the row into frame pixels and empty ones. With a surface 100 wide and a frame
            // 80 wide, a full row copies 0 to 79 and clears 80 to 99; an area starting at 90
            // copies nothing.
            copiedTo = std::max(area.left, std::min(area.right, coveredColumns));
            CopyPixels(row + PixelBytes(area.left), RowOf(frame_, y) + PixelBytes(area.left), copiedTo - area.left,
                       layout.rgba);
        }
        // Clears what the frame does not reach to transparent black. On rows below the frame,
        // `copiedTo` is still the left edge, so the whole width of the area is cleared.
        std::memset(row + PixelBytes(copiedTo), 0, PixelBytes(area.right - copiedTo));
    }
}

}  // namespace zarn::webrt::frames

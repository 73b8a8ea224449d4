#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "tools/web_runtime/frames/png_frame.h"

// The pixels of one view: the last frame the browser drew, shown at the view's size. The decoding thread publishes
// frames; the engine's thread reads the size and copies the pixels out.
//
// A copy into the same buffer, laid out as the last one, writes only what changed since then: the engine keeps one
// buffer while the size holds, and a page mostly changes in a small part of itself.
namespace zarn::webrt::frames {

/// Pixels from `left` and `top` up to, not including, `right` and `bottom`. Empty when it covers no pixel.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    void Include(const PixelRect& other);
};

/// Where `after` differs from `before`: the whole of `after` when their sizes differ.
PixelRect ChangedArea(const RgbaImage& before, const RgbaImage& after);

class Surface {
public:
    /// The view's size. A frame of another size (drawn before a resize) is shown from the top left until the browser
    /// draws again.
    void SetSize(int32_t width, int32_t height);
    int32_t Width() const;
    int32_t Height() const;
    /// Whether a frame has arrived since the view was made.
    bool HasFrame() const;

    bool IsDirty() const;
    /// Marking the surface dirty also has the next copy write all of it, as for a buffer of its own.
    void SetDirty(bool dirty);

    /// Swaps the frame in; `frame` takes the storage of the frame it replaces. `changed` is where it differs from
    /// the frame before it.
    void Publish(RgbaImage& frame, const PixelRect& changed);

    /// The whole surface, `rowSpan` bytes between rows, four bytes a pixel. Red first when `rgba`, else blue first.
    /// What no frame covers is transparent.
    void CopyTo(uint8_t* destination, int32_t rowSpan, bool rgba, bool flipVertically);

private:
    /// What a copy wrote into, and how.
    struct CopyLayout {
        const uint8_t* destination = nullptr;
        int32_t rowSpan = 0, width = 0, height = 0;
        bool rgba = false, flipVertically = false;

        bool operator==(const CopyLayout&) const = default;
    };

    bool FrameCoversSurface() const { return frame_.width == width_ && frame_.height == height_; }
    void CopyArea(uint8_t* destination, const CopyLayout& layout, const PixelRect& area) const;

    mutable std::mutex lock_;
    int32_t width_ = 0, height_ = 0;
    bool dirty_ = false;
    bool hasFrame_ = false;
    RgbaImage frame_;
    /// The last copy, while the buffer it filled still holds the frame but for `changedSinceCopy_`.
    std::optional<CopyLayout> lastCopy_;
    PixelRect changedSinceCopy_;
};

}  // namespace zarn::webrt::frames

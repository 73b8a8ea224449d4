#pragma once

#include <cstdint>
#include <mutex>

#include "tools/web_runtime/frames/png_frame.h"

// The pixels of one view: the last frame the browser drew, shown at the view's size. The decoding thread publishes
// frames; the engine's thread reads the size and copies the pixels out.
namespace zarn::webrt::frames {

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
    void SetDirty(bool dirty);

    /// Swaps the frame in; `frame` takes the storage of the frame it replaces.
    void Publish(RgbaImage& frame);

    /// The whole surface, `rowSpan` bytes between rows, four bytes a pixel. Red first when `rgba`, else blue first.
    /// What no frame covers is transparent.
    void CopyTo(uint8_t* destination, int32_t rowSpan, bool rgba, bool flipVertically) const;

private:
    mutable std::mutex lock_;
    int32_t width_ = 0, height_ = 0;
    bool dirty_ = false;
    bool hasFrame_ = false;
    RgbaImage frame_;
};

}  // namespace zarn::webrt::frames

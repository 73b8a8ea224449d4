/*
 * Follows a frame of the browser from base64 text to the pixels a user copies out. FrameDecoder
 * decodes what is submitted on a thread of its own and publishes it to a Surface, and CopyTo
 * writes the surface into a caller's buffer. The surface remembers what changed since the last
 * copy, so the order of Publish, SetDirty and CopyTo decides how much is written. The smaller
 * steps, which are PNG decoding, alpha and the changed area, are tested directly.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tools/web_runtime/frames/frame_decoder.h"
#include "tools/web_runtime/text/base64.h"

namespace zarn::webrt::frames {
namespace {

// Needs width * height * 4 bytes of rgba in packed rows, which a row stride of 0 stands for. The
// first call only measures; the second writes and sets size to the bytes used, to which the vector
// is then cut.
std::vector<uint8_t> EncodePng(int32_t width, int32_t height, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr));
    std::vector<uint8_t> png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr));
    png.resize(size);
    return png;
}

TEST(WebRuntimeFrames, PremultipliedColoursComeOutStraight) {
    // A panel of rgba(20,30,60,0.85) as the browser sends it, a clear pixel and an opaque one.
    RgbaImage image{3, 1, {16, 26, 51, 217, 9, 9, 9, 0, 1, 2, 3, 255}};
    UnpremultiplyAlpha(image);
    // Each colour is multiplied by 255 / alpha and rounded to the nearest: 16 * 255 / 217 = 18.8
    // gives 19, and 26 * 255 / 217 = 30.6 gives 31. A clear pixel has no colour to recover and
    // becomes all zeros, which also avoids a division by zero.
    const std::vector<uint8_t> expected = {19, 31, 60, 217, 0, 0, 0, 0, 1, 2, 3, 255};
    EXPECT_EQ(image.pixels, expected);
}

TEST(WebRuntimeFrames, DecodesOffTheCallersThreadAndKeepsTheLastFrame) {
    Surface surface;
    surface.SetSize(2, 2);
    // Cleared first, so that the dirty mark checked below comes from the decoded frame. The
    // surface is declared before the decoder and so outlives it.
    surface.SetDirty(false);
    FrameDecoder decoder(surface);
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    std::string encoded;
    text::AppendBase64(encoded, EncodePng(2, 2, rgba));
    decoder.Submit("not base64!");
    decoder.Submit(encoded);
    // Waits for about a second at least before giving up, as the frame arrives from another
    // thread.
    for (int i = 0; i < 500 && !surface.HasFrame(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(surface.HasFrame());
    EXPECT_TRUE(surface.IsDirty());

    // Rows of the destination may be wider than the surface's; blue first when asked, and flipped when asked.
    std::vector<uint8_t> copy(3 * 4 * 2, 0xEE);
    surface.CopyTo(copy.data(), 12, false, true);
    // The bottom row comes first. Its clear blue pixel is four zeros, and 10, 20, 30 turns into
    // 30, 20, 10. With a span of 12 bytes for 8 bytes of pixels, the last four of each row keep
    // their 0xEE.
    const std::vector<uint8_t> expected = {0, 0, 0,   0,   30, 20,  10, 255, 0xEE, 0xEE, 0xEE, 0xEE,
                                           0, 0, 255, 255, 0,  255, 0,  128, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(copy, expected);
    // Whether the bad text was tried and failed or was skipped for the newer frame depends on
    // timing, so only the sum is fixed.
    EXPECT_EQ(decoder.Figures().failed + decoder.Figures().skipped + decoder.Figures().decoded, 2u);
}

TEST(WebRuntimeFrames, AResizedSurfaceShowsTheOldFrameFromTheTopLeft) {
    Surface surface;
    surface.SetSize(1, 1);
    RgbaImage frame{1, 1, {1, 2, 3, 4}};
    surface.Publish(frame, {0, 0, 1, 1});
    surface.SetSize(2, 1);
    std::vector<uint8_t> copy(8, 0xEE);
    surface.CopyTo(copy.data(), 8, true, false);
    // The pixel that the old frame does not cover is written as zeros, not left at 0xEE.
    EXPECT_EQ(copy, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(WebRuntimeFrames, FindsTheAreaThatAFrameChanges) {
    const RgbaImage before{3, 3, std::vector<uint8_t>(36, 7)};
    RgbaImage after = before;
    const auto area = [&] {
        const PixelRect changed = ChangedArea(before, after);
        return std::vector<int32_t>{changed.left, changed.top, changed.right, changed.bottom};
    };
    EXPECT_TRUE(ChangedArea(before, after).Empty());
    after.pixels[(1 * 3 + 2) * 4 + 3] = 0;  // alpha of the pixel at (2, 1)
    after.pixels[(2 * 3 + 1) * 4] = 0;      // red of the pixel at (1, 2)
    // Right and bottom lie one past the last changed pixel. The box around (2, 1) and (1, 2) is
    // therefore 1, 1, 3, 3, and it takes in two unchanged pixels as well.
    EXPECT_EQ(area(), (std::vector<int32_t>{1, 1, 3, 3}));
    // All bytes are still 7, so the new size alone makes the whole new frame count as changed.
    after = {2, 3, std::vector<uint8_t>(24, 7)};
    EXPECT_EQ(area(), (std::vector<int32_t>{0, 0, 2, 3}));
}

TEST(WebRuntimeFrames, ACopyIntoTheSameBufferWritesOnlyWhatChanged) {
    constexpr int32_t kSide = 2, kRowSpan = kSide * kBytesPerPixel;
    Surface surface;
    surface.SetSize(kSide, kSide);
    RgbaImage frame{kSide, kSide, std::vector<uint8_t>(16, 1)};
    surface.Publish(frame, {0, 0, kSide, kSide});
    std::vector<uint8_t> copy(16, 0xEE);
    surface.CopyTo(copy.data(), kRowSpan, true, false);
    EXPECT_EQ(copy, std::vector<uint8_t>(16, 1));

    // What the buffer holds outside the changed pixel stands for the frame, so it stays.
    const auto publishChangingTopRight = [&](uint8_t value) {
        // The frame is built anew before each Publish, so nothing depends on what an earlier call
        // left in it.
        frame = {kSide, kSide, std::vector<uint8_t>(16, 1)};
        std::fill_n(frame.pixels.begin() + kBytesPerPixel, kBytesPerPixel, value);
        surface.Publish(frame, {1, 0, 2, 1});
    };
    // A marker that differs from the frame: it survives a partial copy and is overwritten by a
    // full one. The changed pixel at the top right takes bytes 4 to 7, so byte 0 must keep it.
    copy[0] = 0xAA;
    publishChangingTopRight(9);
    surface.CopyTo(copy.data(), kRowSpan, true, false);
    EXPECT_EQ(copy, (std::vector<uint8_t>{0xAA, 1, 1, 1, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1}));

    // Another buffer, another layout, or a surface marked dirty by its user gets all of it.
    std::vector<uint8_t> other(16, 0xEE);
    surface.CopyTo(other.data(), kRowSpan, true, false);
    EXPECT_EQ(other[0], 1);
    surface.CopyTo(copy.data(), kRowSpan, false, false);
    EXPECT_EQ(copy[0], 1);
    copy[0] = 0xAA;
    // Buffer and layout are those of the last copy and no frame was published, so only this mark
    // can bring about the full copy. That copy uses the mark up: the next one writes nothing,
    // though the test never clears it.
    surface.SetDirty(true);
    surface.CopyTo(copy.data(), kRowSpan, false, false);
    EXPECT_EQ(copy[0], 1);
    // Nothing changed since: the buffer is left as it is.
    copy[0] = 0xAA;
    surface.CopyTo(copy.data(), kRowSpan, false, false);
    EXPECT_EQ(copy[0], 0xAA);
}

TEST(WebRuntimeFrames, RefusesWhatIsNoPng) {
    RgbaImage image;
    const std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(DecodePng(junk, image));
    std::vector<uint8_t> png = EncodePng(1, 1, {1, 2, 3, 4});
    // The closing chunk of a PNG takes 12 bytes, so cutting 20 also damages the chunk before it.
    png.resize(png.size() - 20);
    EXPECT_FALSE(DecodePng(png, image));
}

}  // namespace
}  // namespace zarn::webrt::frames

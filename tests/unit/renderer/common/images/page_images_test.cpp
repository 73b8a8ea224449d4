#include <gtest/gtest.h>

#include <array>

#include "renderer/common/images/scratch_images.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

constexpr int kSide = 2;
constexpr std::array<const char*, 3> kPageImages = {"*webui", "*webui#spare", "*webui#spare2"};

struct PageImages : testing::Test, AssetRig {
    PageImages() {
        Restart();
        R_ForgetScratchImages();
    }
    ~PageImages() { R_ForgetScratchImages(); }

    /// A page frame of one colour, its red channel the frame's number.
    static void Show(uint8_t frame, bool dirty = true) {
        std::array<ByteColor, kSide * kSide> pixels;
        pixels.fill({frame, 0, 0, 255});
        RE_UploadWebUIImage(0, 0, 640, 480, kSide, kSide, &pixels[0].r, dirty);
    }
    /// The frame that each of the page's images holds, in the order they are named.
    static std::array<int, kPageImages.size()> Held() {
        std::array<int, kPageImages.size()> frames{};
        for (size_t i = 0; i < kPageImages.size(); ++i) {
            const auto found = testBackend.textures.find(kPageImages[i]);
            if (found != testBackend.textures.end() && !found->second.empty()) {
                frames[i] = found->second[0].pixels.at(0).r;
            }
        }
        return frames;
    }
};

// A driver may still be drawing either of the last two frames: a new one never goes into their images.
TEST_F(PageImages, ANewFrameGoesToTheImageShownLongestAgoAndAnOldOneChangesNone) {
    const struct {
        uint8_t frame;
        bool dirty;
        std::array<int, kPageImages.size()> held;
    } steps[] = {
        {1, true, {0, 1, 0}},  {2, true, {0, 1, 2}}, {3, true, {3, 1, 2}},
        {4, false, {3, 1, 2}}, {5, true, {3, 5, 2}}, {6, true, {3, 5, 6}},
    };
    for (const auto& step : steps) {
        Show(step.frame, step.dirty);
        EXPECT_EQ(Held(), step.held) << "after frame " << int(step.frame);
    }
}

}  // namespace

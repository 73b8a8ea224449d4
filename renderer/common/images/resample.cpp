/*
 * Scales images in software, either to a chosen size from four point samples per texel or to the
 * next mip level with a box or tent filter. The results are new images and the input is left
 * alone. Channels are averaged as plain integers that round down, alpha included.
 */
#include "renderer/common/images/resample.h"

#include <algorithm>
#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kMaxResampledWidth = 2048;
constexpr int kFractionBits = 16;

/// Across and down alike.
constexpr int kTentWeights[] = {1, 2, 2, 1};
// The square of the weights' sum, (1 + 2 + 2 + 1) squared; it must follow any change to
// kTentWeights.
constexpr int kTentTotal = 36;

ByteColor MeanOfFour(ByteColor a, ByteColor b, ByteColor c, ByteColor d) {
    const auto mean = [](int sum) { return static_cast<uint8_t>(sum / 4); };
    return {mean(a.r + b.r + c.r + d.r), mean(a.g + b.g + c.g + d.g), mean(a.b + b.b + c.b + d.b),
            mean(a.a + b.a + c.a + d.a)};
}

ByteColor BoxFiltered(const DecodedImage& in, int x, int y) {
    // Doubling the whole index gives row 2y and column 2x. Where a side is a single texel, the
    // offsets below are 0 and the same texel is counted twice instead of reading past the image.
    const ByteColor* corner = &in.pixels[2 * (y * in.width + x)];
    const int right = in.width > 1 ? 1 : 0;
    const int below = in.height > 1 ? in.width : 0;
    return MeanOfFour(corner[0], corner[right], corner[below], corner[below + right]);
}

/// Reaches one texel further each way, around the edges as a repeating texture does.
ByteColor TentFiltered(const DecodedImage& in, int x, int y) {
    std::array<int, 4> sums{};
    for (int down = 0; down < 4; ++down) {
        // Adding the height first keeps the remainder from going negative: in a height of 4, row
        // -1 becomes 3 and row 4 becomes 0. The columns wrap alike.
        const int row = (2 * y + down - 1 + in.height) % in.height;
        for (int across = 0; across < 4; ++across) {
            const ByteColor texel = in.pixels[row * in.width + (2 * x + across - 1 + in.width) % in.width];
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += kTentWeights[down] * kTentWeights[across] * texel[i];
        }
    }
    ByteColor mean;
    for (size_t i = 0; i < sums.size(); ++i) mean[i] = static_cast<uint8_t>(sums[i] / kTentTotal);
    return mean;
}

}  // namespace

DecodedImage ResampleTexture(const ByteColor* in, int inWidth, int inHeight, int outWidth, int outHeight) {
    if (outWidth > kMaxResampledWidth) R_Drop("ResampleTexture: max width");
    // Source texels per output texel in 16.16 fixed point, so outWidth must not be 0. From 3
    // texels to 4 the step is 49152, or 0.75.
    const int64_t step = (int64_t{inWidth} << kFractionBits) / outWidth;
    const auto rowAt = [&](double y) { return in + static_cast<int>(y * inHeight / outHeight) * inWidth; };

    DecodedImage out(outWidth, outHeight);
    for (int y = 0; y < outHeight; ++y) {
        const ByteColor* upper = rowAt(y + 0.25);
        const ByteColor* lower = rowAt(y + 0.75);
        for (int x = 0; x < outWidth; ++x) {
            // Samples lie a quarter and three quarters into the output texel. With the step of
            // 0.75, x = 1 reads positions 0.9375 and 1.3125, which are texels 0 and 1.
            const int64_t left = (step / 4 + x * step) >> kFractionBits;
            const int64_t right = (3 * (step / 4) + x * step) >> kFractionBits;
            out.pixels[y * outWidth + x] = MeanOfFour(upper[left], upper[right], lower[left], lower[right]);
        }
    }
    return out;
}

DecodedImage R_BuildMipLevel(const DecodedImage& in) {
    const bool box = r_simpleMipMaps->integer || in.width == 1 || in.height == 1;
    // Odd sizes round down, so 5 becomes 2. A 1 by 1 image yields another of 1 by 1, so a loop
    // over levels needs its own end condition.
    DecodedImage out(std::max(in.width / 2, 1), std::max(in.height / 2, 1));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            out.pixels[y * out.width + x] = box ? BoxFiltered(in, x, y) : TentFiltered(in, x, y);
        }
    }
    return out;
}

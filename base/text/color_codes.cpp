/*
 * Maps the character after a caret to a colour and takes such codes out of text. A character first
 * becomes an index, which then picks from a 64-entry table built at compile time: ten fixed
 * colours, 26 rainbow steps for the letters, and white for the rest.
 */
#include "base/text/color_codes.h"

#include <algorithm>
#include <array>

#include "base/text/text.h"

namespace {

constexpr int kFirstLetterIndex = 10;
constexpr int kLetterCount = 26;

constexpr Color kDigitColors[kFirstLetterIndex] = {
    {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1},    {0.2f, 0.2f, 1, 1},
    {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {1, 0.5f, 0, 1}, {0.6f, 0.6f, 1, 1},
};

/// A fully saturated colour; `hue` runs from 0 to 6, from red through green and blue.
constexpr Color Rainbow(float hue) {
    const auto nearness = [hue](float centre) { return 2 - (hue > centre ? hue - centre : centre - hue); };
    const auto level = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    // Red is measured from both ends because the hue is a circle. Hue 1 gives red 1, green 1 and
    // blue 2 - 3 = -1, clamped to 0: yellow.
    return {level(std::max(nearness(0), nearness(6))), level(nearness(2)), level(nearness(4)), 1};
}

constexpr auto kTextColors = [] {
    std::array<Color, kTextColorCount> colors{};
    colors.fill(kColorWhite);
    std::ranges::copy(kDigitColors, colors.begin());
    for (int i = 0; i < kLetterCount; ++i) colors[kFirstLetterIndex + i] = Rainbow(6.0f * i / kLetterCount);
    return colors;
}();

}  // namespace

int B_ColorIndexOfCode(char code) {
    if (B_IsDigit(code)) return code - '0';
    if (B_IsLetter(code)) return kFirstLetterIndex + B_ToLower(code) - 'a';
    return kTextWhite;
}

// The mask works because the count is a power of two; -1 becomes 63, a white entry.
const Color& B_TextColor(int index) { return kTextColors[index & (kTextColorCount - 1)]; }

char* B_StripColors(char* text) {
    char* out = text;
    for (const char* in = text; *in; ++in) {
        // A code has a character after its caret, so the skip cannot pass the terminator. "^^1"
        // becomes "^": the first caret is kept as text, then "^1" goes.
        if (B_IsColorCode(in)) {
            ++in;
        } else if (B_IsPrintable(*in)) {
            *out++ = *in;
        }
    }
    *out = '\0';
    return text;
}

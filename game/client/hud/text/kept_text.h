#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text/format.h"

/// A text printed from whole numbers, printed again only when the format or one of the numbers changes, for HUD
/// figures that are drawn every frame and change seldom.
template <size_t Count, size_t Size = 32>
class KeptNumbersText {
public:
    /// The text, good until the next call.
    template <typename... Numbers>
    const char* Print(const char* format, Numbers... numbers) {
        static_assert(sizeof...(Numbers) == Count);
        const std::array<int64_t, Count> inputs = {static_cast<int64_t>(numbers)...};
        if (format != format_ || inputs != inputs_) {
            format_ = format;
            inputs_ = inputs;
            B_Format(text_, format, numbers...);
        }
        return text_;
    }

private:
    const char* format_ = nullptr;
    std::array<int64_t, Count> inputs_{};
    char text_[Size] = "";
};

/// One number as "%i".
class KeptNumberText {
public:
    const char* TextOf(int value) { return text_.Print("%i", value); }

private:
    KeptNumbersText<1, 12> text_;
};

/// The width of a text in the selected HUD font, as CG_WidthOfText gives it, measured again only when the text, the
/// font, the scale or the screen changes, for a label drawn at one place every frame. A text too long to keep is
/// measured each time.
class KeptTextWidth {
public:
    int WidthOf(const char* text, float scale);

private:
    static constexpr size_t kMaxText = 31;

    /// What a measure depends on besides the text.
    struct Measure {
        int font;
        uint32_t scaleBits;
        uint32_t screenScaleBits;
        int videoHeight;
        bool operator==(const Measure&) const = default;
    };

    bool known_ = false;
    Measure measure_{};
    int width_ = 0;
    uint8_t length_ = 0;
    std::array<char, kMaxText> text_{};
};

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/text/format.h"
#include "game/client/hud/text.h"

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

/// The size of a text in the selected HUD font, as CG_SizeOfText gives it, measured again only when the text, the
/// font, the scale or the screen changes, for a text drawn at one place every frame that seldom changes. A text too
/// long to keep is measured each time.
class KeptTextSize {
public:
    HudTextSize SizeOf(const char* text, float scale);
    int WidthOf(const char* text, float scale) { return SizeOf(text, scale).width; }
    int HeightOf(const char* text, float scale) { return SizeOf(text, scale).height; }

private:
    static constexpr size_t kMaxText = 39;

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
    HudTextSize size_{};
    uint8_t length_ = 0;
    std::array<char, kMaxText> text_{};
};

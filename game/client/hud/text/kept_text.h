#pragma once

#include <array>
#include <cstdint>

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

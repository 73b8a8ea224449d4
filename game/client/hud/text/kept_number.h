#pragma once

#include "base/text/format.h"

/// A whole number's text, printed again only when the number changes, for HUD figures that are drawn every frame
/// and change seldom.
class KeptNumberText {
public:
    /// The number as "%i". Good until the next call.
    const char* TextOf(int value) {
        if (!printed_ || value != value_) {
            value_ = value;
            printed_ = true;
            B_Format(text_, "%i", value);
        }
        return text_;
    }

private:
    /// A sign, ten digits and the terminator.
    static constexpr size_t kTextSize = 12;
    bool printed_ = false;
    int value_ = 0;
    char text_[kTextSize] = "";
};

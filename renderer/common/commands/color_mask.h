#pragma once

/// The channels that drawing writes.
struct ColorMask {
    bool red, green, blue, alpha;

    friend constexpr bool operator==(const ColorMask&, const ColorMask&) = default;
};

constexpr ColorMask kAllChannels = {true, true, true, true};
constexpr ColorMask kNoChannels = {false, false, false, false};

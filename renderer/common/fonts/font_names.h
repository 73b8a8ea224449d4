#pragma once

#include <array>

#include "base/text/path.h"

/// The files that belong to a font of glyph pages in one size.
class FontNames {
public:
    using Path = std::array<char, kMaxGamePath>;

    FontNames(const char* fontName, int pointSize);

    const char* TrueTypeFile() const { return trueTypeFile_; }
    /// Of its saved record, which also identifies it.
    Path Record() const;
    /// From when records were not named after their font.
    Path LegacyRecord() const;
    Path Page(int number) const;

private:
    Path Compose(const char* ending) const;

    const char* trueTypeFile_;
    Path stem_;
    int pointSize_;
};

#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <string>

#include "base/text/color_codes.h"

struct ConsoleCell {
    char character = ' ';
    uint8_t color = kTextWhite;

    bool Blank() const { return character == ' '; }
};

/// A place between two cells.
struct ScrollbackPoint {
    int line, column;

    friend constexpr auto operator<=>(const ScrollbackPoint&, const ScrollbackPoint&) = default;
};

/// All that was printed, as a ring of lines of one width. Lines are numbered from 0 for good; the oldest fall out.
class Scrollback {
public:
    static constexpr int kCellCount = 65536;
    static constexpr int kWidestLine = 120;
    static constexpr int kInitialWidth = 78;

    /// Follows colour codes and wraps at words.
    void Append(std::string_view text);
    void Clear();
    /// Keeps the newest lines, each cut or padded, and numbers them from 0 again.
    void SetWidth(int width);

    int Width() const { return width_; }
    int Capacity() const { return kCellCount / width_; }
    int Current() const { return current_; }
    int Filled() const { return std::min(current_ + 1, Capacity()); }
    int Oldest() const { return current_ + 1 - Filled(); }
    bool AtLineStart() const { return column_ == 0; }

    /// For a line from Oldest() to Current().
    std::span<const ConsoleCell> Line(int line) const {
        return {&cells_[FirstCellOf(line)], static_cast<size_t>(width_)};
    }
    ScrollbackPoint Clamp(ScrollbackPoint point) const;
    /// The characters between two points, without colours and without the blanks that end each line.
    std::string Text(ScrollbackPoint from, ScrollbackPoint to) const;

private:
    size_t FirstCellOf(int line) const { return static_cast<size_t>(line % Capacity() * width_); }
    void Put(ConsoleCell cell);
    void Linefeed();
    void NewLine();
    bool WordNeedsNewLine(std::string_view rest) const;

    std::array<ConsoleCell, kCellCount> cells_;
    int width_ = kInitialWidth;
    int current_ = 0;
    int column_ = 0;
    /// A line is opened only for its first character, so that the bottom one is not always empty.
    bool newlinePending_ = true;
};

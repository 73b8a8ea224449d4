/*
 * Turns printed text into coloured cells in a ring of fixed-width lines, and gives stretches of it
 * back as plain text. Append hands characters to Put, while Linefeed only marks a line as due; the
 * next Put or Linefeed opens it through NewLine. Line numbers keep growing, and once the ring is
 * full a new line takes over the cells of the oldest.
 */
#include "engine/client/console/scrollback.h"

#include <vector>

namespace {

// As a signed char, a byte from 128 up is negative, so it ends a word just as spaces and control
// characters do.
bool IsWordCharacter(char c) { return static_cast<signed char>(c) > ' '; }

}  // namespace

void Scrollback::Append(std::string_view text) {
    uint8_t color = kTextWhite;
    bool inWord = false;
    while (!text.empty()) {
        if (B_IsColorCode(text) && text[1] != '\n') {
            color = static_cast<uint8_t>(B_ColorIndexOfCode(text[1]));
            text.remove_prefix(2);
            continue;
        }
        // inWord outlives a colour code, so a word that changes colour halfway is not wrapped
        // there.
        if (!inWord && WordNeedsNewLine(text)) Linefeed();
        const char character = text.front();
        text.remove_prefix(1);
        inWord = IsWordCharacter(character);

        if (character == '\n') {
            Linefeed();
        } else if (character == '\r') {
            column_ = 0;
        } else {
            Put({character, color});
        }
    }
}

bool Scrollback::WordNeedsNewLine(std::string_view rest) const {
    rest = rest.substr(0, static_cast<size_t>(width_));
    const auto length = std::ranges::find_if_not(rest, IsWordCharacter) - rest.begin();
    // At width 78 and column 70, a word of 8 wraps and one of 7 stays. A word of 78 or more fits
    // no line, so it starts where it is and gets cut.
    return length < width_ && column_ + length >= width_;
}

void Scrollback::Put(ConsoleCell cell) {
    if (newlinePending_) NewLine();
    newlinePending_ = false;
    cells_[FirstCellOf(current_) + static_cast<size_t>(column_)] = cell;
    if (++column_ == width_) Linefeed();
}

void Scrollback::Linefeed() {
    // A second line feed in a row opens the line that the first left due, which makes an empty
    // line.
    if (newlinePending_) NewLine();
    newlinePending_ = true;
    column_ = 0;
}

void Scrollback::NewLine() {
    std::fill_n(&cells_[FirstCellOf(++current_)], width_, ConsoleCell{});
    column_ = 0;
}

void Scrollback::Clear() {
    std::fill_n(cells_.begin(), width_, ConsoleCell{});
    current_ = column_ = 0;
    newlinePending_ = true;
}

void Scrollback::SetWidth(int width) {
    const int carried = std::min(Filled(), kCellCount / width);
    std::vector<ConsoleCell> cells(kCellCount);
    for (int line = 0; line < carried; ++line) {
        // Line() still goes by the old width, so width_ may change only after this loop. With 840
        // lines filled and a new width of 120, the newest 546 are carried.
        const std::span<const ConsoleCell> old = Line(current_ + 1 - carried + line);
        std::copy_n(old.begin(), std::min(width, width_), cells.begin() + line * width);
    }
    std::ranges::copy(cells, cells_.begin());
    width_ = width;
    current_ = carried - 1;
    if (column_ >= width_) Linefeed();
}

ScrollbackPoint Scrollback::Clamp(ScrollbackPoint point) const {
    return {std::clamp(point.line, Oldest(), current_), std::clamp(point.column, 0, width_)};
}

std::string Scrollback::Text(ScrollbackPoint from, ScrollbackPoint to) const {
    from = Clamp(from);
    to = Clamp(to);
    std::string text;
    for (int line = from.line; line <= to.line; ++line) {
        if (line != from.line) text += '\n';
        const std::span<const ConsoleCell> cells = Line(line);
        const int start = line == from.line ? from.column : 0;
        int end = line == to.line ? to.column : width_;
        while (end > start && cells[end - 1].Blank()) --end;
        for (int column = start; column < end; ++column) text += cells[column].character;
    }
    return text;
}

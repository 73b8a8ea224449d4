/*
 * Rewrites console output for an edit control and finds the command in a typed line. The converter
 * carries one bit between calls: whether the previous piece ended in a withheld line end.
 */
#include "engine/platform/system/console_text.h"

#include <algorithm>

#include "abi/common/limits.h"
#include "base/text/color_codes.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

std::string ConsoleTextConverter::Convert(std::string_view text) {
    // Only the newest kMaxPrintChars - 1 characters of a long text are kept.
    if (text.size() >= kMaxPrintChars) text.remove_prefix(text.size() - (kMaxPrintChars - 1));
    std::string converted(lineEndHeld_ ? kLineEnd : "");
    while (!text.empty()) {
        const bool color = B_IsColorCode(text);
        const bool doubledCaret = text.starts_with("^^");
        if (text[0] == '\n' || text[0] == '\r') {
            converted += kLineEnd;
        } else if (doubledCaret) {
            converted += text.substr(0, 2);
        } else if (!color) {
            converted += text[0];
        }
        text.remove_prefix(color || doubledCaret || text.starts_with(kLineEnd) ? 2 : 1);
    }
    lineEndHeld_ = converted.ends_with(kLineEnd);
    // Just one line end is withheld, so "a\n\n" returns "a\r\n".
    if (lineEndHeld_) converted.resize(converted.size() - kLineEnd.size());
    return converted;
}

std::string_view Sys_CommandOfTypedLine(std::string_view line) {
    // A line of slashes alone gives an empty command, because npos is clamped to the size.
    return line.substr(std::min(line.find_first_not_of("\\/"), line.size()));
}

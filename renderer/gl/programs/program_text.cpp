/*
 * Appends text to a fixed buffer, with Format going through operator<< so that both obey the same
 * limit, and pads short fragment programs.
 */
#include "renderer/gl/programs/program_text.h"

#include <algorithm>
#include <cstring>

#include "base/text/format.h"

ProgramText& ProgramText::operator<<(std::string_view part) {
    // One byte is held back for the closing null, so length_ never passes kMaxProgramText - 1 and
    // c_str() stays terminated.
    const size_t room = text_.size() - 1 - length_;
    const size_t taken = std::min(room, part.size());
    std::memcpy(text_.data() + length_, part.data(), taken);
    length_ += taken;
    text_[length_] = '\0';
    return *this;
}

void ProgramText::Format(const char* format, ...) {
    char part[kMaxProgramText];
    ZARN_FORMAT_INTO(part, format);
    *this << part;
}

void RB_LengthenFragmentText(ProgramText& lengthened, std::string_view text) {
    constexpr std::string_view kEnd = "END";
    constexpr std::string_view kFillerTemp = "TEMP lengthFiller; \n";
    constexpr std::string_view kFiller = "MOV lengthFiller, {0.0, 0.0, 0.0, 0.0}; \n";
    lengthened.Clear();
    const size_t end = text.rfind(kEnd);
    if (end == std::string_view::npos) {
        lengthened << text;
        return;
    }
    lengthened << text.substr(0, end) << kFillerTemp;
    // Counting from 1 adds seven fillers, which with END itself make eight.
    for (int i = 1; i < kLeastFragmentInstructions; ++i) lengthened << kFiller;
    lengthened << text.substr(end);
}

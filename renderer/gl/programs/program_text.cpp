#include "renderer/gl/programs/program_text.h"

#include <algorithm>
#include <cstring>

#include "base/text/format.h"

ProgramText& ProgramText::operator<<(std::string_view part) {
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

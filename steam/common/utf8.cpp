#include "steam/common/utf8.h"

#include "base/text/text.h"

namespace zarn::steam {

namespace {

/// Bytes below this stand alone; the shared decoder gives a sequence that it cannot read back as its lead byte alone.
constexpr char32_t kFirstNonAscii = 0x80;

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    for (size_t at = 0; at < bytes.size();) {
        const DecodedCharacter character = B_DecodeUTF8(bytes.substr(at));
        if (character.length == 1 && character.codepoint >= kFirstNonAscii) return false;
        at += static_cast<size_t>(character.length);
    }
    return true;
}

}  // namespace zarn::steam

/*
 * Reads and edits info strings in place. Everything that walks the pairs goes through
 * Info_TakePair, which shortens a view from the front, so the view's start doubles as the position
 * in the string. Lookups return views into the string, and the terminated form copies into static
 * buffers shared by its callers. Setting a key checks the pair, formats it aside, deletes the old
 * pair and appends the new one.
 */
#include "base/text/info.h"

#include <algorithm>
#include <cstring>

#include "base/host.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"

namespace {

constexpr char kDivider = '\\';
constexpr size_t kValueBufferCount = 4;

/// Takes one field and the divider before it, and leaves the divider after it.
std::string_view TakeField(std::string_view& rest) {
    // The divider is optional here, so a string that starts directly with a key is read the same
    // way.
    if (rest.starts_with(kDivider)) rest.remove_prefix(1);
    const std::string_view field = rest.substr(0, rest.find(kDivider));
    rest.remove_prefix(field.size());
    return field;
}

/// Cuts off a last key that has no value: it would turn the next key that is appended into its value.
size_t TrimDanglingKey(char* info) {
    std::string_view rest = info;
    size_t whole = 0;
    // Advances only past complete pairs: "\a\1\b" gives 4, and the cut there leaves "\a\1".
    for (InfoPair pair; Info_TakePair(rest, pair);) whole = rest.data() - info;
    info[whole] = '\0';
    return whole;
}

}  // namespace

bool Info_TakePair(std::string_view& rest, InfoPair& pair) {
    pair.key = TakeField(rest);
    // Whether a divider follows the key decides if there is a pair, not whether the value has
    // characters. "\a\" is a pair with an empty value, "\a" is none. The caller's pair is
    // overwritten even when the result is false.
    const bool hasValue = !rest.empty();
    pair.value = TakeField(rest);
    return hasValue;
}

std::string_view Info_Find(std::string_view info, std::string_view key) {
    // The first match wins. An empty key finds nothing, even where the string holds a pair with an
    // empty key.
    for (InfoPair pair; !key.empty() && Info_TakePair(info, pair);) {
        if (B_SameTextNoCase(pair.key, key)) return pair.value;
    }
    return "";
}

const char* Info_ValueForKey(std::string_view info, std::string_view key) {
    static char buffers[kValueBufferCount][kMaxBigInfoString];
    static size_t turn = 0;
    const std::string_view value = Info_Find(info, key);
    // Returning early keeps absent keys from using up a buffer that an earlier result still
    // occupies.
    if (value.empty()) return "";
    if (value.size() >= kMaxBigInfoString) B_HostError("Info_ValueForKey: oversize infostring value");
    auto& buffer = buffers[turn++ % kValueBufferCount];
    B_strncpyz(buffer, value);
    return buffer;
}

int Info_IntForKey(std::string_view info, std::string_view key) { return B_TextToInt(Info_Find(info, key)); }

float Info_FloatForKey(std::string_view info, std::string_view key) { return B_TextToFloat(Info_Find(info, key)); }

bool Info_SetValueForKey(std::span<char> info, std::string_view key, std::string_view value) {
    // A text as long as its buffer has no terminator, and the steps below read the buffer as a
    // terminated string.
    if (B_FieldText(info).size() == info.size()) B_HostError("Info_SetValueForKey: oversize infostring");
    // Both tokens are checked before anything changes, so a refused character leaves the old pair
    // in place.
    if (key.empty() || !Info_IsValidToken(key)) {
        B_HostPrintf("^3Invalid key name: '%.*s'\n", ZARN_VIEW_ARGS(key));
        return false;
    }
    if (!Info_IsValidToken(value)) {
        B_HostPrintf("^3Invalid value name: '%.*s'\n", ZARN_VIEW_ARGS(value));
        return false;
    }

    // Formatted first, because the value may be a view into the info string.
    char pair[kMaxBigInfoString];
    const size_t pairLength = B_Format(pair, "\\%.*s\\%.*s", ZARN_VIEW_ARGS(key), ZARN_VIEW_ARGS(value));
    Info_DeleteKey(info.data(), key);
    if (value.empty()) return true;

    const size_t used = TrimDanglingKey(info.data());
    // The sum must stay below the size to leave a byte for the terminator: 1000 used plus a pair
    // of 24 is refused in 1024. A pair that was cut returns the full size of its buffer and so is
    // refused too.
    if (used + pairLength >= std::min(info.size(), sizeof(pair))) {
        B_HostPrintf("^3Info string length exceeded\n");
        return false;
    }
    B_strncpyz(info.subspan(used), pair);
    return true;
}

int Info_DeleteKey(char* info, std::string_view key) {
    std::string_view rest = info;
    char* out = info;
    const char* start = info;
    // The step in the loop header also runs after a skipped pair, so `start` moves on while `out`
    // stays behind. Deleting "a" from "\a\1\b\2" moves the last four characters to the front and
    // returns 8 - 4 = 4.
    for (InfoPair pair; Info_TakePair(rest, pair); start = rest.data()) {
        if (B_SameTextNoCase(pair.key, key)) continue;
        std::memmove(out, start, rest.data() - start);
        out += rest.data() - start;
    }
    // Moves the terminator, along with a last key without a value, which the loop does not take as
    // a pair.
    std::memmove(out, start, std::strlen(start) + 1);
    return static_cast<int>(start - out);
}

// Dividers are allowed here, since this checks a whole info string; in a single token one would
// split the pair.
bool Info_IsValid(std::string_view info) { return info.find_first_of("\";") == std::string_view::npos; }

bool Info_IsValidToken(std::string_view text) { return text.find_first_of("\";\\") == std::string_view::npos; }

void Info_PrintPairs(std::string_view info) {
    for (InfoPair pair; Info_TakePair(info, pair);) {
        B_HostPrintf("%-20.*s %.*s\n", ZARN_VIEW_ARGS(pair.key), ZARN_VIEW_ARGS(pair.value));
    }
}

/*
 * Checks cvar texts against their validation and converts between text and numbers. Cvar_Validated
 * returns the text to store: the given one, or a replacement that it reports on the console.
 * Cvar_ParseNumbers then derives the record's float and integer from the stored text.
 */
#include <charconv>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/cvar/table.h"
#include "engine/common/files/paths.h"
#include "engine/common/print.h"

namespace {

constexpr std::string_view kHexPrefix = "0x";

std::optional<uint32_t> ParsePrefixedHex(std::string_view text) {
    return B_HasPrefix(text, kHexPrefix) ? B_ParseHex(text.substr(kHexPrefix.size())) : std::nullopt;
}

/// Defaults such as "0.5f" carry the suffix of a C literal.
std::optional<double> ParseNumber(std::string_view text) {
    text = B_Trim(text);
    // Hex is tried before the suffix is cut, or 0xff would lose its last digit. The bits are read
    // as signed, so 0xffffffff is checked against a range as -1.
    if (const auto bits = ParsePrefixedHex(text)) return static_cast<int32_t>(*bits);
    if (text.ends_with('f')) text.remove_suffix(1);
    return B_ParseDouble(text);
}

std::string ValidatedNumber(const CvarRecord& cvar, const char* text) {
    const std::optional<double> number = ParseNumber(text);
    if (!number) {
        if (!B_SameText(text, cvar.defaultText)) Com_ConsolePrintf("^3WARNING: %s must be a number.\n", cvar.name);
        // The current text is kept when the new one is no number. If the current text is itself
        // the one being checked, the default takes its place.
        return B_SameText(text, cvar.text) ? cvar.defaultText : cvar.text;
    }
    // Both bounds are inclusive, and a null one leaves its side open.
    const bool tooLow = cvar.minimum && *number < BG_StrToFloat(cvar.minimum);
    const bool tooHigh = cvar.maximum && *number > BG_StrToFloat(cvar.maximum);
    if (tooLow || tooHigh) {
        const char* bound = tooLow ? cvar.minimum : cvar.maximum;
        Com_ConsolePrintf("^3WARNING: %s is out of range; setting it to its %s, %s.\n", cvar.name,
                          tooLow ? "minimum" : "maximum", bound);
        return bound;
    }
    const int whole = B_FloatToInt(*number);
    // The text is returned as written when its number is whole, so an integer cvar may hold "3.0".
    if (cvar.validation != kValidateInteger || whole == *number) return text;
    Com_ConsolePrintf("^3WARNING: %s must be a whole number; setting it to %i.\n", cvar.name, whole);
    return B_FormatTemp("%i", whole);
}

std::string ValidatedPath(const CvarRecord& cvar, const char* text) {
    if (!FS_IsUnsafeDirName(text)) return text;
    Com_ConsolePrintf("^3WARNING: %s must be a plain directory name.\n", cvar.name);
    // The current directory is kept if it passes the same test; otherwise the default is used.
    return FS_IsUnsafeDirName(cvar.text) ? cvar.defaultText : cvar.text;
}

}  // namespace

std::string Cvar_Validated(const CvarRecord& cvar, const char* text) {
    switch (cvar.validation) {
        case kValidateFloat:
        case kValidateInteger: return ValidatedNumber(cvar, text);
        case kValidatePath: return ValidatedPath(cvar, text);
        default: return text;
    }
}

float Cvar_ValueOfText(const char* text) {
    if (const auto bits = ParsePrefixedHex(B_Trim(text))) return static_cast<float>(*bits);
    return B_TextToFloat(text);
}

void Cvar_ParseNumbers(CvarRecord& cvar) {
    cvar.value = Cvar_ValueOfText(cvar.text);
    if (const auto bits = ParsePrefixedHex(B_Trim(cvar.text))) {
        cvar.integer = static_cast<int32_t>(*bits);
        return;
    }
    // A range was checked on the whole number, exponent and all, so the integer must come from that too.
    const bool ranged = cvar.validation == kValidateFloat || cvar.validation == kValidateInteger;
    cvar.integer = ranged ? B_FloatToInt(BG_StrToFloat(cvar.text)) : B_TextToInt(cvar.text);
}

// The result lies in one static buffer that the next call overwrites, so use or copy it first.
// Infinities, NaN and both zeros give "0", which also avoids "-0". Fixed notation of the smallest
// floats takes about 50 characters, which fits.
const char* Cvar_FloatText(float value) {
    static char text[64];
    if (!B_IsFinite(value) || value == 0) return "0";
    *std::to_chars(text, text + sizeof(text) - 1, value, std::chars_format::fixed).ptr = '\0';
    return text;
}

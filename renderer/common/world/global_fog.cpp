/*
 * Turns the small text file beside a map into its fog settings. R_LoadGlobalFog measures and opens
 * the file, then hands its text to R_ParseGlobalFog, which starts from the defaults and lets Parse
 * fill them in. Parse draws words from one FogTokens, finds each in kDirectives, and passes the
 * same FogTokens to that entry's reader, which takes its operands from it. The first fault ends
 * the parse and puts the defaults back, so a caller sees either a whole valid set or none of it.
 */
#include "renderer/common/world/global_fog.h"

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <optional>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr size_t kLargestFile = 16384;
constexpr size_t kLongestToken = 63;
constexpr size_t kMaxErrorText = 128;
constexpr float kGreatestDensity = 0.1f;

/// By GlobalFogMode.
constexpr const char* kModeNames[] = {"exp", "exp2", "linear"};

/// This format knows no quotes and no block comments, and refuses what the general tokenizer would cut or stop at.
class FogTokens {
public:
    explicit FogTokens(std::string_view text) : rest_(text) {}

    // Once set this stays set, and Next then returns only empty tokens. A loop over the tokens
    // therefore ends as it would at the end of the text, and must ask here which of the two it
    // was.
    bool Malformed() const { return malformed_; }

    /// Empty at the end of the text, and when it is malformed.
    std::string_view Next() {
        // A comment is taken up to its newline, which the next round removes as a space. On a last
        // line without a newline, find gives npos and Take stops at the end of the text.
        while (!rest_.empty() && (B_IsSpace(rest_.front()) || rest_.starts_with(kComment))) {
            Take(B_IsSpace(rest_.front()) ? 1 : rest_.find('\n'));
        }
        size_t length = 0;
        // A comment ends a token even with no space before it, so "0.5//thin" gives "0.5".
        while (length < rest_.size() && !B_IsSpace(rest_[length]) && !rest_.substr(length).starts_with(kComment))
            ++length;
        const std::string_view token = Take(length);
        // A token of 63 characters passes and one of 64 spoils the whole text.
        malformed_ |= length > kLongestToken;
        return malformed_ ? std::string_view() : token;
    }

    // Takes one token, whether or not it is a number, and accepts both limits. The value may be
    // written even when false is returned, so a caller must then discard the settings.
    bool Number(float& value, float minimum, float maximum) {
        const std::optional<double> number = B_ParseDouble(Next());
        // The range is checked as a double, because converting one that a float cannot hold is
        // undefined. A NaN slips through this line, but fails the comparisons below.
        if (!number || *number < -FLT_MAX || *number > FLT_MAX) return false;
        value = static_cast<float>(*number);
        return value >= minimum && value <= maximum;
    }

private:
    static constexpr std::string_view kComment = "//";

    std::string_view Take(size_t length) {
        const std::string_view taken = rest_.substr(0, length);
        // The size of what was taken is used, since the length asked for may be npos.
        rest_.remove_prefix(taken.size());
        // Comments and spaces pass through here too, so a zero byte anywhere that is read makes
        // the text malformed.
        malformed_ |= taken.find('\0') != std::string_view::npos;
        return taken;
    }

    std::string_view rest_;
    bool malformed_ = false;
};

/// The place of a word in a list; -1 when it is not there.
int IndexOf(std::string_view word, std::span<const char* const> words) {
    const auto found = std::ranges::find_if(words, [&](const char* known) { return B_SameTextNoCase(word, known); });
    return found != words.end() ? static_cast<int>(found - words.begin()) : -1;
}

// Each of these reads a directive's operands, and returns what is wrong with them or null.

const char* ReadColor(FogTokens& tokens, GlobalFogSettings& fog) {
    const bool valid =
        tokens.Number(fog.color.x, 0, 1) && tokens.Number(fog.color.y, 0, 1) && tokens.Number(fog.color.z, 0, 1);
    return valid ? nullptr : "color must contain three normalized values";
}

const char* ReadMode(FogTokens& tokens, GlobalFogSettings& fog) {
    const std::string_view name = tokens.Next();
    if (name.empty()) return "mode requires a value";
    const int mode = IndexOf(name, kModeNames);
    if (mode < 0) return "mode must be exp, exp2, or linear";
    // The place in kModeNames is the enum's value, so both lists must keep the same order:
    // "linear" is at 2, which is kLinear.
    fog.mode = static_cast<GlobalFogMode>(mode);
    return nullptr;
}

const char* ReadDensity(FogTokens& tokens, GlobalFogSettings& fog) {
    // The smallest positive float as an inclusive minimum means "greater than zero". A value such
    // as 1e-60 becomes 0 as a float and is refused.
    const bool valid = tokens.Number(fog.density, FLT_TRUE_MIN, kGreatestDensity);
    return valid ? nullptr : "density must be greater than zero and no greater than 0.1";
}

const char* ReadStart(FogTokens& tokens, GlobalFogSettings& fog) {
    return tokens.Number(fog.start, 0, FLT_MAX) ? nullptr : "start must be a non-negative distance";
}

const char* ReadEnd(FogTokens& tokens, GlobalFogSettings& fog) {
    return tokens.Number(fog.end, FLT_TRUE_MIN, FLT_MAX) ? nullptr : "end must be a positive distance";
}

const char* ReadOpacity(FogTokens& tokens, GlobalFogSettings& fog) {
    return tokens.Number(fog.opacity, 0, 1) ? nullptr : "opacity must be in [0, 1]";
}

const char* ReadSky(FogTokens& tokens, GlobalFogSettings& fog) {
    static constexpr const char* kYes[] = {"1", "true", "yes"};
    static constexpr const char* kNo[] = {"0", "false", "no"};
    const std::string_view word = tokens.Next();
    fog.coversSky = IndexOf(word, kYes) >= 0;
    return fog.coversSky || IndexOf(word, kNo) >= 0 ? nullptr : "sky must be 0/1, true/false, or yes/no";
}

// The reader takes exactly the operands it needs, leaving the tokens at the next directive.
struct Directive {
    const char* name;
    const char* (*read)(FogTokens& tokens, GlobalFogSettings& fog);
    bool required;
};

constexpr Directive kDirectives[] = {
    {"color", ReadColor, true}, {"density", ReadDensity, true},  {"mode", ReadMode, false}, {"start", ReadStart, false},
    {"end", ReadEnd, false},    {"opacity", ReadOpacity, false}, {"sky", ReadSky, false},
};

/// Returns what is wrong with the text, or null.
const char* Parse(GlobalFogSettings& fog, std::string_view text) {
    if (text.empty() || text.size() > kLargestFile) return "empty or oversized file";
    FogTokens tokens(text);
    std::bitset<std::size(kDirectives)> seen;
    // Operands left over are read as directives, so "density 0.01 0.02" fails with the unknown
    // directive '0.02'.
    for (std::string_view word = tokens.Next(); !word.empty(); word = tokens.Next()) {
        const Directive* directive =
            std::ranges::find_if(kDirectives, [&](const Directive& d) { return B_SameTextNoCase(word, d.name); });
        if (directive == std::end(kDirectives)) return B_FormatTemp("unknown directive '%.*s'", ZARN_VIEW_ARGS(word));
        const auto index = static_cast<size_t>(directive - kDirectives);
        if (seen[index]) return B_FormatTemp("duplicate %s directive", directive->name);
        seen[index] = true;
        if (const char* fault = directive->read(tokens, fog)) return fault;
    }
    // This comes before the check for required directives, or a text cut short by a bad token
    // would be blamed for lacking them.
    if (tokens.Malformed()) return "malformed or overlong token";
    for (size_t i = 0; i < seen.size(); ++i) {
        if (kDirectives[i].required && !seen[i]) return "color and density are required";
    }
    // This has to wait for the end, since directives come in any order. Both distances default to
    // 0, so linear fog without an end is refused here.
    if (fog.mode == GlobalFogMode::kLinear && fog.end <= fog.start) return "linear fog requires end greater than start";
    return nullptr;
}

bool FitsTheLimit(const char* path, size_t size) {
    if (size <= kLargestFile) return true;
    R_Warn("WARNING: global fog sidecar %s is too large (%zu bytes, limit %zu)\n", path, size, kLargestFile);
    return false;
}

}  // namespace

bool R_ParseGlobalFog(GlobalFogSettings& settings, std::string_view text, std::span<char> error) {
    // The flag is set in advance and survives only if no fault is found, which makes it the return
    // value as well.
    settings = {.loaded = true};
    if (const char* fault = Parse(settings, text)) {
        B_strncpyz(error, fault);
        settings = {};
    }
    return settings.loaded;
}

GlobalFogSettings R_LoadGlobalFog(const char* mapBaseName) {
    if (!r_globalFog->integer) return {};
    char path[kMaxSystemPath];
    B_Format(path, "maps/%s.fog", mapBaseName);
    const int size = R_FileSize(path);
    // A missing or empty file is passed over without a warning, since a map need not have fog. The
    // sign is checked first, so that the cast cannot make a huge size of a negative one.
    if (size <= 0 || !FitsTheLimit(path, static_cast<size_t>(size))) return {};
    // The file may have changed since it was measured.
    const AssetFile file(path);
    // Under the strict setting any change of size refuses the file. Otherwise the new size only
    // has to pass the same checks as the first.
    if (R_StrictSideFiles() && file.Size() != size_t(size)) {
        R_Warn("WARNING: global fog sidecar %s changed while loading (%i to %i bytes)\n", path, size,
               static_cast<int>(file.Size()));
        return {};
    }
    if (!file || file.Size() == 0 || !FitsTheLimit(path, file.Size())) return {};

    GlobalFogSettings fog;
    char error[kMaxErrorText];
    if (R_ParseGlobalFog(fog, AsText(file.Bytes()), error)) {
        R_DeveloperPrint("Global fog: loaded %s (%s, density %.6f, start %.1f, opacity %.2f, sky %i)\n", path,
                         kModeNames[static_cast<int>(fog.mode)], fog.density, fog.start, fog.opacity, fog.coversSky);
    } else {
        R_Warn("WARNING: invalid global fog sidecar %s: %s\n", path, error);
    }
    // After a failed parse these are the defaults, with `loaded` false.
    return fog;
}

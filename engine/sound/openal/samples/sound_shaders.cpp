/*
 * Reads an optional text file of sound blocks and turns each block into a SoundShaderRule for the
 * samples it names. load reads the file once and hands it to Parse, which passes each block to
 * parseShader. There ApplyToken fills a SoundShader, mostly through the readers in kKeywords.
 * After the closing brace the values become clamped factors, stored under normalised paths for
 * find. The readers share one cursor, so each has to take its own arguments, or they would be
 * treated as tokens of the block.
 */
#include "engine/sound/openal/samples/sound_shaders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "base/math/trig.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/sound/backend.h"

namespace {

constexpr const char* kShaderFile = "sound/zarn-weapon-sounds.sndshd";
constexpr int kMaxRules = 192;
/// A sound that shakes the view fully is this much louder.
constexpr float kShakeLoudness = 0.08f;

struct Range {
    float minimum, maximum;

    float Clamp(float value) const { return B_ClampFloat(minimum, maximum, value); }
};
constexpr Range kVolumes = {0.25f, 2}, kNearScales = {0.5f, 2}, kFarScales = {0.5f, 3}, kPitches = {0.85f, 1.15f};
constexpr Range kGains = {0, 2}, kDecibels = {-60, 10}, kShares = {0, 1};

bool OpenAL_LooksLikeSamplePath(std::string_view token) {
    return B_HasPrefix(token, "sound/") || token.find('\\') != token.npos || B_HasSuffix(token, ".wav") ||
           B_HasSuffix(token, ".ogg") || B_HasSuffix(token, ".flac");
}

// Adds .wav when the file name has no dot; dots in folders do not count. "sound\Weapons\Fire"
// becomes "sound/weapons/fire.wav".
std::string OpenAL_NormalizeRuleName(std::string_view path) {
    std::string name = normalizeSampleName(path);
    if (B_FileNamePart(name).find('.') == name.npos) name += ".wav";
    return name.substr(0, kMaxGamePath - 1);
}

/// A block while it is being read.
struct SoundShader {
    float volume = 1;
    float minDistance = kSoundNearDistance;
    float maxDistance = kSoundFarDistance;
    float wet = 1;
    float pitch = 1;
    float shakes = 0;
    std::vector<std::string> samples;

    // Distances become factors of the standard ones. With minDistance doubled and maxDistance
    // unchanged, nearScale is 2 and farScale is raised from 1 to 2, so it is not below nearScale.
    // farScale is at least 0.5, which matters because OpenALSample::Range divides by it. `wet` was
    // clamped when it was read.
    SoundShaderRule Rule() const {
        const float nearScale = kNearScales.Clamp(minDistance / kSoundNearDistance);
        return {kVolumes.Clamp(volume * (1 + kShakeLoudness * shakes)), nearScale,
                std::max(kFarScales.Clamp(maxDistance / kSoundFarDistance), nearScale), wet, kPitches.Clamp(pitch)};
    }
};

/// The number that the token begins with; none without one, or for one too large for a float.
std::optional<float> NumberIn(std::string_view token) {
    size_t used = 0;
    // Called only for the length of the number, so that "12m" is read as 12.
    BG_StrToFloat(token, &used);
    const std::optional<double> value = B_ParseDouble(token.substr(0, used));
    // Negating the comparison also refuses NaN. The test is made on the double, because casting a
    // value beyond the range of float is undefined.
    if (!value || !(std::abs(*value) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<float> ReadNumber(TextCursor& cursor) { return NumberIn(B_NextTokenAnyLine(cursor)); }

/// Takes nothing unless a number follows on the same line.
std::optional<float> ReadOptionalNumber(TextCursor& cursor) {
    // The copy moves ahead alone, so a keyword found in place of a number is still there for
    // ApplyToken.
    TextCursor ahead = cursor;
    const std::optional<float> value = NumberIn(B_NextToken(ahead, false));
    if (value) cursor = ahead;
    return value;
}

template <auto field>
void ReadPlain(TextCursor& cursor, SoundShader& shader) {
    // Without a number the field keeps its value, but the token has been consumed.
    shader.*field = ReadNumber(cursor).value_or(shader.*field);
}

void ReadVolume(TextCursor& cursor, SoundShader& shader) {
    if (const auto volume = ReadNumber(cursor)) shader.volume = kGains.Clamp(*volume);
}

void ReadDecibels(TextCursor& cursor, SoundShader& shader) {
    if (const auto decibels = ReadNumber(cursor))
        shader.volume = static_cast<float>(B_Pow(10, kDecibels.Clamp(*decibels) / 20));
}

void ReadWetLevel(TextCursor& cursor, SoundShader& shader) {
    // The level is an offset from the normal amount: 0 gives 1, -0.25 gives 0.75, and -1 or less
    // gives 0.
    if (const auto level = ReadNumber(cursor)) shader.wet = kGains.Clamp(*level + 1);
}

void ReadReverb(TextCursor& cursor, SoundShader& shader) {
    ReadWetLevel(cursor, shader);
    // The second number has no effect, but if left unread it would be reported as an ignored
    // token.
    ReadOptionalNumber(cursor);
}

void ReadFrequencyShift(TextCursor& cursor, SoundShader& shader) {
    const std::optional<float> low = ReadNumber(cursor);
    const std::optional<float> high = ReadOptionalNumber(cursor);
    // A range is reduced to its middle: 0.9 and 1.1 give 1. A single number stands for itself.
    if (low) shader.pitch = (*low + high.value_or(*low)) / 2;
}

void ReadShakes(TextCursor& cursor, SoundShader& shader) {
    // The word without a number counts as 1, the full shake.
    shader.shakes = kShares.Clamp(NumberIn(B_NextToken(cursor, false)).value_or(1));
}

void ReadSample(TextCursor& cursor, SoundShader& shader) {
    if (const char* path = B_NextTokenAnyLine(cursor); OpenAL_LooksLikeSamplePath(path))
        shader.samples.emplace_back(path);
}

template <int tokens>
void Ignore(TextCursor& cursor, SoundShader&) {
    // Skips the arguments, so that a path after altSound, for example, is not added to the samples
    // of the block.
    for (int i = 0; i < tokens; ++i) B_NextTokenAnyLine(cursor);
}

struct Keyword {
    const char* word;
    void (*read)(TextCursor& cursor, SoundShader& shader);
};

constexpr Keyword kKeywords[] = {
    {"minDistance", ReadPlain<&SoundShader::minDistance>},
    {"maxDistance", ReadPlain<&SoundShader::maxDistance>},
    {"pitch", ReadPlain<&SoundShader::pitch>},
    {"volume", ReadVolume},
    {"volumeDb", ReadDecibels},
    {"reverb", ReadReverb},
    {"wetLevel", ReadWetLevel},
    {"frequencyShift", ReadFrequencyShift},
    {"shakes", ReadShakes},
    {"leadin", ReadSample},
    {"sample", ReadSample},
    {"entry", ReadSample},
    {"soundFile", ReadSample},
    {"description", Ignore<1>},
    {"dryLevel", Ignore<1>},
    {"leadinVolume", Ignore<1>},
    {"soundClass", Ignore<1>},
    {"minSamples", Ignore<1>},
    {"altSound", Ignore<1>},
    {"shakeData", Ignore<2>},
};

// Words without arguments that change nothing here. Listing them keeps parseShader from warning
// about them.
constexpr const char* kIgnoredFlags[] = {
    "antiPrivate",    "causeRumble",  "center",    "frequentlyUsed",  "global",      "looping",       "mask_backleft",
    "mask_backright", "mask_center",  "mask_left", "mask_lfe",        "mask_right",  "noRandomStart", "no_dups",
    "no_flicker",     "no_occlusion", "no_shakes", "omnidirectional", "onDemand",    "ordered",       "plain",
    "playonce",       "private",      "unclamped", "useDoppler",      "voForPlayer",
};

/// Acts on the token that was just read. False when it means nothing.
bool ApplyToken(TextCursor& cursor, SoundShader& shader) {
    const auto isToken = [&](const char* word) { return B_SameTextNoCase(word, cursor.token); };
    // The keyword is found before its reader runs, because reading on replaces cursor.token, which
    // isToken compares.
    if (const Keyword* keyword = std::ranges::find_if(kKeywords, isToken, &Keyword::word);
        keyword != std::end(kKeywords)) {
        keyword->read(cursor, shader);
    } else if (OpenAL_LooksLikeSamplePath(cursor.token)) {
        shader.samples.emplace_back(cursor.token);
    } else {
        return std::ranges::any_of(kIgnoredFlags, isToken);
    }
    return true;
}

}  // namespace

std::string normalizeSampleName(std::string_view name) {
    std::string normalized(name);
    for (char& c : normalized) c = c == '\\' ? '/' : B_ToLower(c);
    return normalized;
}

void SoundShaderRules::load() {
    // The flag is set before the read, so a missing or empty file is not tried again for each new
    // sample.
    if (std::exchange(loaded_, true)) return;
    const FileContents file(kShaderFile);
    if (file.Bytes().empty()) return;
    Parse(file.Text());
    Com_ConsolePrintf("Loaded %d weapon sound shader%s from %s\n", Count(), Count() == 1 ? "" : "s", kShaderFile);
}

void SoundShaderRules::Parse(const char* text) {
    TextCursor cursor(text, kShaderFile);
    while (*B_NextTokenAnyLine(cursor)) {
        // The word "sound" before a name is optional: "sound fire {" and "fire {" open the same
        // block.
        if (B_SameTextNoCase(cursor.token, "sound") && !*B_NextTokenAnyLine(cursor))
            return B_ParseWarning(cursor, "expected sound shader name");
        // The token is copied into a std::string here, which keeps the name intact while the block
        // overwrites cursor.token.
        parseShader(cursor.token, cursor);
    }
}

void SoundShaderRules::parseShader(const std::string& name, TextCursor& cursor) {
    if (!B_SameText(B_NextTokenAnyLine(cursor), "{"))
        return B_ParseWarning(cursor, "sound shader '%s' missing opening brace", name.c_str());

    SoundShader shader;
    while (!B_SameText(B_NextTokenAnyLine(cursor), "}")) {
        // An empty token is the end of the text. The unfinished block is dropped whole, since
        // rules are stored only after the closing brace.
        if (!*cursor.token)
            return B_ParseWarning(cursor, "sound shader '%s' reached end of file before closing brace", name.c_str());
        if (!ApplyToken(cursor, shader))
            B_ParseWarning(cursor, "sound shader '%s' ignored token '%s'", name.c_str(), cursor.token);
    }
    if (shader.samples.empty()) {
        // A block that lists no samples can apply to the file it is named after, such as
        // "sound/fire.wav" with only a volume inside.
        if (!OpenAL_LooksLikeSamplePath(name))
            return B_ParseWarning(cursor, "sound shader '%s' has no samples", name.c_str());
        shader.samples.push_back(name);
    }
    for (const std::string& path : shader.samples) Store(path, shader.Rule());
}

void SoundShaderRules::Store(std::string_view path, const SoundShaderRule& rule) {
    std::string sample = OpenAL_NormalizeRuleName(path);
    // The last rule for a sample wins. This also works once the table is full, because only a new
    // sample needs room.
    if (const auto known = std::ranges::find(rules_, sample, &NamedRule::sample); known != rules_.end()) {
        known->rule = rule;
    } else if (Count() < kMaxRules) {
        rules_.push_back({std::move(sample), rule});
    } else if (!std::exchange(warnedOfOverflow_, true)) {
        Com_ConsolePrintf("^3WARNING: %s has more than %d sample rules; ignoring the rest\n", kShaderFile, kMaxRules);
    }
}

// The match is exact, so a name with capitals or backslashes would get the default factors.
SoundShaderRule SoundShaderRules::find(std::string_view sample) const {
    const auto known = std::ranges::find(rules_, sample, &NamedRule::sample);
    return known == rules_.end() ? SoundShaderRule{} : known->rule;
}

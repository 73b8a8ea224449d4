/*
 * Reads the text of a lights file straight into staticLights, one token ahead and without building
 * a tree. A reader that returns false stops the sequences around it, so one malformed value fails
 * the whole file. Each light is gathered in an entry through a table of keys, brought into range,
 * checked, and only then placed and stored. Counts and lights are added to what the table holds,
 * so the caller has to empty it first. The strict flag must be set before the parse starts.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/shadows/atlas_layout.h"

#include <array>
#include <utility>

namespace {

// Caps the intensity as well.
constexpr float kLargestRadius = 8192;
constexpr float kGreatestPriority = 16;
constexpr float kWidestAngle = 179;
/// A colour with a larger channel is taken to be in 0..255.
constexpr float kBrightestColor = 4;
/// The strict reader reads at most this many tokens of a file.
constexpr int kStrictTokenBudget = 65536;
/// The strict reader skips values nested at most this deep.
constexpr int kStrictSkipDepth = 32;
constexpr int kSupportedVersion = 1;
constexpr std::string_view kPunctuation = "{}[],:";

/// Reads JSON as people write it by hand: comments are allowed, and commas between members are optional. The
/// strict form also refuses numbers with anything after them, repeated keys and deep or unbalanced values, and
/// reads a bounded number of tokens.
class LenientJson {
public:
    // Loads the first token, so that from here on the cursor holds the next token not yet passed.
    LenientJson(const char* text, bool strict) : cursor_(text), strict_(strict) { Advance(); }

    bool Strict() const { return strict_; }
    /// Whether the strict reader's tokens are all spent.
    bool Exhausted() const { return exhausted_; }
    /// Whether the whole text has been read.
    bool Finished() const { return AtEnd(); }

    /// Passes the punctuation mark if it is next.
    bool Accept(char mark) {
        if (!At(mark)) return false;
        Advance();
        return true;
    }

    /// Calls `readElement` for each element up to the closing mark, until one fails.
    template <typename ReadElement>
    bool Sequence(char open, char close, ReadElement readElement) {
        if (!Accept(open)) return false;
        while (!Accept(close)) {
            // Each turn takes one comma or one element, which is what makes commas optional. The
            // test for the end stops a list that is never closed, and an element reader has to
            // pass a token or fail for the loop to finish.
            if (!Accept(',') && (AtEnd() || !readElement())) return false;
        }
        return true;
    }

    /// Calls `readValue` with each key.
    template <typename ReadValue>
    bool Object(ReadValue readValue) {
        return Sequence('{', '}', [&] {
            // The key lives in this buffer, so the view handed to readValue must not be kept after
            // the call.
            char key[kMaxTokenChars];
            return Text(key) && Accept(':') && readValue(std::string_view(key));
        });
    }

    bool Text(std::span<char> out) {
        // A spent token budget leaves an empty token, which must not be taken for text.
        if (strict_ && !cursor_.token[0]) return false;
        B_strncpyz(out, cursor_.token);
        return Advance();
    }

    bool Number(float& value) {
        // Without this a bracket or comma in place of a number would be swallowed and the nesting
        // lost.
        if (!cursor_.token[0] || kPunctuation.find(cursor_.token[0]) != std::string_view::npos) return false;
        if (!strict_) {
            value = B_TextToFloat(cursor_.token);
            return Advance();
        }
        const std::optional<double> number = B_ParseDouble(cursor_.token);
        // Written as a negated comparison so that NaN is refused too. A value such as 1e39 fails
        // here, before the cast to float.
        if (!number || !(std::fabs(*number) <= FLT_MAX)) return false;
        value = static_cast<float>(*number);
        return Advance();
    }

    bool Integer(int& value) {
        if (strict_) {
            if (!cursor_.token[0] || kPunctuation.find(cursor_.token[0]) != std::string_view::npos) return false;
            const std::optional<int32_t> number = B_ParseSignedDecimal(cursor_.token);
            if (!number) return false;
            value = *number;
            return Advance();
        }
        // The lenient form goes through a float, so whole numbers above 16777216 can lose their
        // last digits.
        float number;
        if (!Number(number)) return false;
        value = B_FloatToInt(number);
        return true;
    }

    bool Vector(Vec3& v) {
        // The commas are required here, unlike in Sequence. A failure leaves the components read
        // so far in the vector.
        return Accept('[') && Number(v.x) && Accept(',') && Number(v.y) && Accept(',') && Number(v.z) && Accept(']');
    }

    bool Boolean(bool& value) {
        const std::string_view word = cursor_.token;
        value = B_SameTextNoCase(word, "true") || word == "1";
        return (value || B_SameTextNoCase(word, "false") || word == "0") && Advance();
    }

    bool SkipValue() {
        if (strict_) return SkipStrictly();
        int depth = 0;
        do {
            // A scalar leaves the depth at 0 and ends after one token. For {"a": [1]} the depth
            // runs 1, 2, 1, 0, and the last closer is passed before the loop ends. The kinds of
            // bracket are not compared.
            depth += At('{') + At('[') - At('}') - At(']');
            if (!Advance()) return false;
        } while (depth > 0);
        return true;
    }

    // A quoted bracket is text and must not open or close anything.
    bool At(char mark) const { return cursor_.kind != TokenKind::kQuoted && cursor_.token[0] == mark; }

private:
    // A spent budget counts as the end, so the loops that ask for it stop.
    bool AtEnd() const { return exhausted_ || (cursor_.kind == TokenKind::kEndOfText && cursor_.AtEnd()); }

    /// False when there was no token to pass.
    bool Advance() {
        // Taken before the read, because the answer concerns the token being passed: passing the
        // last one still succeeds.
        const bool hadToken = !AtEnd();
        if (exhausted_) return false;
        B_NextOperatorToken(cursor_, true);
        // Finding the end of the text spends nothing: a file of exactly the budget is read whole.
        if (strict_ && ++tokensRead_ > kStrictTokenBudget && !AtEnd()) {
            exhausted_ = true;
            // Blanking the token makes the strict readers fail from here on, as they refuse an
            // empty one.
            cursor_.token[0] = '\0';
        }
        return hadToken;
    }

    /// A scalar, or an object or array whose closers match their openers.
    bool SkipStrictly() {
        if (!cursor_.token[0]) return false;
        // A stack of the closers still owed. For {"a": [1]} it holds a brace, then a bracket on
        // top, and each closer must match the top. A 33rd level is refused before it would be
        // written past the end.
        char closers[kStrictSkipDepth];
        int depth = 0;
        do {
            if (!cursor_.token[0]) return false;
            if (At('{') || At('[')) {
                if (depth == kStrictSkipDepth) return false;
                closers[depth++] = At('{') ? '}' : ']';
            } else if (At('}') || At(']')) {
                if (depth == 0 || !At(closers[--depth])) return false;
            }
            if (!Advance()) return false;
        } while (depth > 0);
        return true;
    }

    TextCursor cursor_;
    bool strict_;
    bool exhausted_ = false;
    int tokensRead_ = 0;
};

// Copied by the parser when it is built, so a change takes effect with the next file.
bool strictSideFiles = false;

/// A light as the file gives it.
struct LightEntry : StaticMapLight {
    // Stays true without a "type" key, and such an entry is a point light.
    bool supported = true;
    // These tell a value that the file gave from a default.
    bool hasOrigin = false;
    bool hasDirection = false;
    bool hasIntensity = false;
    bool hasRadius = false;
};

struct LightKey {
    std::string_view name;
    // Has to pass the whole value, or the next key would be read from the middle of it.
    bool (*read)(LenientJson& json, LightEntry& light);
};

bool ReadType(LenientJson& json, LightEntry& light) {
    char type[kMaxGamePath];
    if (!json.Text(type)) return false;
    light.spot = B_SameTextNoCase(type, "spot");
    // An unknown type is not malformed: the rest of the entry is read and the light is then
    // counted as unsupported.
    light.supported = light.spot || B_SameTextNoCase(type, "point");
    return true;
}

bool ReadDirection(LenientJson& json, LightEntry& light) {
    if (!json.Vector(light.direction)) return false;
    // A direction of no length counts as none given, which later makes a spot light invalid but
    // not a point light.
    light.hasDirection = B_VecNormalize(light.direction) > 0;
    return true;
}

constexpr LightKey kLightKeys[] = {
    {"name", [](LenientJson& json, LightEntry& light) { return json.Text(light.name); }},
    {"type", ReadType},
    {"origin", [](LenientJson& json, LightEntry& light) { return light.hasOrigin = json.Vector(light.origin); }},
    {"direction", ReadDirection},
    {"color", [](LenientJson& json, LightEntry& light) { return json.Vector(light.color); }},
    {"intensity",
     [](LenientJson& json, LightEntry& light) { return light.hasIntensity = json.Number(light.intensity); }},
    {"radius", [](LenientJson& json, LightEntry& light) { return light.hasRadius = json.Number(light.radius); }},
    {"innerAngle", [](LenientJson& json, LightEntry& light) { return json.Number(light.innerAngle); }},
    {"outerAngle", [](LenientJson& json, LightEntry& light) { return json.Number(light.outerAngle); }},
    {"castsShadows", [](LenientJson& json, LightEntry& light) { return json.Boolean(light.castsShadows); }},
    {"resolution", [](LenientJson& json, LightEntry& light) { return json.Integer(light.shadowResolution); }},
    {"priority", [](LenientJson& json, LightEntry& light) { return json.Number(light.priority); }},
    {"style", [](LenientJson& json, LightEntry& light) { return json.Integer(light.style); }},
};

void BringIntoRange(StaticMapLight& light) {
    // Radius and intensity stand in for each other. An intensity of 300 alone gives a radius of
    // 300; with neither, both end up at 1 through the clamps below.
    if (light.radius <= 0 && light.intensity > 0) light.radius = light.intensity;
    if (light.intensity <= 0) light.intensity = light.radius;
    // A colour of 255, 128, 0 becomes about 1, 0.5, 0, while 2, 1, 1 is left as it is.
    if (R_LargestChannel(light.color) > kBrightestColor) light.color /= UINT8_MAX;
    light.color = Min(Max(light.color, kVecZero), Splat(kBrightestColor));
    light.radius = B_ClampFloat(1, kLargestRadius, light.radius);
    light.intensity = B_ClampFloat(1, kLargestRadius, light.intensity);
    light.priority = B_ClampFloat(0, kGreatestPriority, light.priority);
    light.shadowResolution = std::clamp(light.shadowResolution, kMinShadowTile, kMaxShadowTile);
    // The outer angle goes first because it bounds the inner one: 200 and 190 both become 179.
    light.outerAngle = B_ClampFloat(1, kWidestAngle, light.outerAngle);
    light.innerAngle = B_ClampFloat(0, light.outerAngle, light.innerAngle);
}

void Admit(LightEntry& light, bool strict) {
    if (!light.supported) {
        ++staticLights.unsupported;
        return;
    }
    BringIntoRange(light);
    // Has to ask the flags, since the ranges have already raised a missing size to 1. The lenient
    // form admits such a light.
    const bool unsized = strict && !light.hasIntensity && !light.hasRadius;
    if (!light.hasOrigin || light.priority <= 0 || (light.spot && !light.hasDirection) || unsized) {
        ++staticLights.census.invalid;
    } else {
        // The place has to be found before the copy is stored. The table keeps the StaticMapLight
        // part, without the flags.
        R_PlaceMapLight(light, staticLights.census);
        staticLights.lights.push_back(light);
    }
}

bool R_ParseStaticLight(LenientJson& json) {
    // Only admitted lights take up room. With 130 good entries the last two are skipped and
    // counted as overflow, whatever their type. Anything but an object falls through and fails
    // below.
    if (staticLights.lights.full() && json.At('{')) {
        ++staticLights.census.overflow;
        return json.SkipValue();
    }
    if (json.Strict() && !json.At('{')) return false;
    LightEntry light;
    std::array<bool, std::size(kLightKeys)> seen{};
    const bool wellFormed = json.Object([&](std::string_view key) {
        for (size_t i = 0; i < std::size(kLightKeys); ++i) {
            if (!B_SameTextNoCase(key, kLightKeys[i].name)) continue;
            // The strict reader takes each key once.
            if (json.Strict() && std::exchange(seen[i], true)) return false;
            return kLightKeys[i].read(json, light);
        }
        return json.SkipValue();
    });
    // A malformed entry is never stored, even if all its values were read before the fault.
    if (wellFormed) Admit(light, json.Strict());
    return wellFormed;
}

/// The strict reader's verdict on a file whose object was read: both keys once, the known version, and nothing
/// after it.
bool AcceptedStrictly(const LenientJson& json, int versions, int lightLists) {
    // A strict file without a list of lights is refused, while an empty list passes.
    return versions == 1 && lightLists == 1 && staticLights.version == kSupportedVersion && json.Finished() &&
           !json.Exhausted();
}

}  // namespace

bool R_ParseStaticLightsJson(const char* text) {
    LenientJson json(text, strictSideFiles);
    int versions = 0, lightLists = 0;
    const bool read = json.Object([&](std::string_view key) {
        if (B_SameTextNoCase(key, "version"))
            return (++versions == 1 || !json.Strict()) && json.Integer(staticLights.version);
        if (B_SameTextNoCase(key, "lights")) {
            // Repeats are counted in strict form only; the lenient form adds the lights of each
            // list to the same table.
            if (json.Strict() && (++lightLists > 1 || !json.At('['))) return false;
            return json.Sequence('[', ']', [&] { return R_ParseStaticLight(json); });
        }
        return json.SkipValue();
    });
    // The lenient form ignores text after the closing brace and takes any version number.
    if (!json.Strict()) return read;
    return read && AcceptedStrictly(json, versions, lightLists);
}

void R_SetStrictSideFiles(bool strict) { strictSideFiles = strict; }

bool R_StrictSideFiles() { return strictSideFiles; }

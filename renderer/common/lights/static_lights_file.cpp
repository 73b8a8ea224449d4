#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/shadows/atlas_layout.h"

namespace {

constexpr float kLargestRadius = 8192;
constexpr float kGreatestPriority = 16;
constexpr float kWidestAngle = 179;
/// A colour with a larger channel is taken to be in 0..255.
constexpr float kBrightestColor = 4;

/// Reads JSON as people write it by hand: comments are allowed, and commas between members are optional.
class LenientJson {
public:
    explicit LenientJson(const char* text) : cursor_(text) { Advance(); }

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
            if (!Accept(',') && (AtEnd() || !readElement())) return false;
        }
        return true;
    }

    /// Calls `readValue` with each key.
    template <typename ReadValue>
    bool Object(ReadValue readValue) {
        return Sequence('{', '}', [&] {
            char key[kMaxTokenChars];
            return Text(key) && Accept(':') && readValue(std::string_view(key));
        });
    }

    bool Text(std::span<char> out) {
        B_strncpyz(out, cursor_.token);
        return Advance();
    }

    bool Number(float& value) {
        if (!cursor_.token[0] || std::string_view("{}[],:").find(cursor_.token[0]) != std::string_view::npos)
            return false;
        value = B_TextToFloat(cursor_.token);
        return Advance();
    }

    bool Integer(int& value) {
        float number;
        if (!Number(number)) return false;
        value = B_FloatToInt(number);
        return true;
    }

    bool Vector(Vec3& v) {
        return Accept('[') && Number(v.x) && Accept(',') && Number(v.y) && Accept(',') && Number(v.z) && Accept(']');
    }

    bool Boolean(bool& value) {
        const std::string_view word = cursor_.token;
        value = B_SameTextNoCase(word, "true") || word == "1";
        return (value || B_SameTextNoCase(word, "false") || word == "0") && Advance();
    }

    bool SkipValue() {
        int depth = 0;
        do {
            depth += At('{') + At('[') - At('}') - At(']');
            if (!Advance()) return false;
        } while (depth > 0);
        return true;
    }

    bool At(char mark) const { return cursor_.kind != TokenKind::kQuoted && cursor_.token[0] == mark; }

private:
    bool AtEnd() const { return cursor_.kind == TokenKind::kEndOfText && cursor_.AtEnd(); }

    /// False when there was no token to pass.
    bool Advance() {
        const bool hadToken = !AtEnd();
        B_NextOperatorToken(cursor_, true);
        return hadToken;
    }

    TextCursor cursor_;
};

/// A light as the file gives it.
struct LightEntry : StaticMapLight {
    bool supported = true;
    bool hasOrigin = false;
    bool hasDirection = false;
};

struct LightKey {
    std::string_view name;
    bool (*read)(LenientJson& json, LightEntry& light);
};

bool ReadType(LenientJson& json, LightEntry& light) {
    char type[kMaxGamePath];
    if (!json.Text(type)) return false;
    light.spot = B_SameTextNoCase(type, "spot");
    light.supported = light.spot || B_SameTextNoCase(type, "point");
    return true;
}

bool ReadDirection(LenientJson& json, LightEntry& light) {
    if (!json.Vector(light.direction)) return false;
    light.hasDirection = B_VecNormalize(light.direction) > 0;
    return true;
}

constexpr LightKey kLightKeys[] = {
    {"name", [](LenientJson& json, LightEntry& light) { return json.Text(light.name); }},
    {"type", ReadType},
    {"origin", [](LenientJson& json, LightEntry& light) { return light.hasOrigin = json.Vector(light.origin); }},
    {"direction", ReadDirection},
    {"color", [](LenientJson& json, LightEntry& light) { return json.Vector(light.color); }},
    {"intensity", [](LenientJson& json, LightEntry& light) { return json.Number(light.intensity); }},
    {"radius", [](LenientJson& json, LightEntry& light) { return json.Number(light.radius); }},
    {"innerAngle", [](LenientJson& json, LightEntry& light) { return json.Number(light.innerAngle); }},
    {"outerAngle", [](LenientJson& json, LightEntry& light) { return json.Number(light.outerAngle); }},
    {"castsShadows", [](LenientJson& json, LightEntry& light) { return json.Boolean(light.castsShadows); }},
    {"resolution", [](LenientJson& json, LightEntry& light) { return json.Integer(light.shadowResolution); }},
    {"priority", [](LenientJson& json, LightEntry& light) { return json.Number(light.priority); }},
    {"style", [](LenientJson& json, LightEntry& light) { return json.Integer(light.style); }},
};

void BringIntoRange(StaticMapLight& light) {
    if (light.radius <= 0 && light.intensity > 0) light.radius = light.intensity;
    if (light.intensity <= 0) light.intensity = light.radius;
    if (R_LargestChannel(light.color) > kBrightestColor) light.color /= UINT8_MAX;
    light.color = Min(Max(light.color, kVecZero), Splat(kBrightestColor));
    light.radius = B_ClampFloat(1, kLargestRadius, light.radius);
    light.intensity = B_ClampFloat(1, kLargestRadius, light.intensity);
    light.priority = B_ClampFloat(0, kGreatestPriority, light.priority);
    light.shadowResolution = std::clamp(light.shadowResolution, kMinShadowTile, kMaxShadowTile);
    light.outerAngle = B_ClampFloat(1, kWidestAngle, light.outerAngle);
    light.innerAngle = B_ClampFloat(0, light.outerAngle, light.innerAngle);
}

void Admit(LightEntry& light) {
    BringIntoRange(light);
    if (!light.supported) {
        ++staticLights.unsupported;
    } else if (!light.hasOrigin || light.priority <= 0 || (light.spot && !light.hasDirection)) {
        ++staticLights.census.invalid;
    } else {
        R_PlaceMapLight(light, staticLights.census);
        staticLights.lights.push_back(light);
    }
}

bool R_ParseStaticLight(LenientJson& json) {
    if (staticLights.lights.full() && json.At('{')) {
        ++staticLights.census.overflow;
        return json.SkipValue();
    }
    LightEntry light;
    const bool wellFormed = json.Object([&](std::string_view key) {
        for (const auto& [name, read] : kLightKeys) {
            if (B_SameTextNoCase(key, name)) return read(json, light);
        }
        return json.SkipValue();
    });
    if (wellFormed) Admit(light);
    return wellFormed;
}

}  // namespace

bool R_ParseStaticLightsJson(const char* text) {
    LenientJson json(text);
    return json.Object([&](std::string_view key) {
        if (B_SameTextNoCase(key, "version")) return json.Integer(staticLights.version);
        if (B_SameTextNoCase(key, "lights")) return json.Sequence('[', ']', [&] { return R_ParseStaticLight(json); });
        return json.SkipValue();
    });
}

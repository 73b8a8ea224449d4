/*
 * Builds and checks the light records the tracer shades with. Once per world the cache is reset
 * and then filled from the entity text, which leaves ready point lights and sky values for later
 * frames. The sun is worked out from the map's sun or that cached sky, and a frame's array starts
 * with it, followed by dynamic lights, proxies and cached map lights. The gathering functions take
 * the count so far and return the new one, and a record is counted only after vk_rt_light_valid
 * accepts it.
 */
#include "renderer/rtx/scene/lights.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/engine/services.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

// Bounds each axis of positions, segment ends, box corners and the map's sun direction; a value
// beyond it is refused, not clamped.
constexpr float kCoordinateLimit = 16777216.0f;
constexpr float kColorLimit = 65536.0f;
constexpr float kReachLimit = 1048576.0f;
// The smallest normal float, so a point or segment light with a zero or negative reach is refused.
constexpr float kSmallestReach = FLT_MIN;
// Serves as the darkness threshold too: a sun colour counts as lit when its squared length exceeds
// this, about 0.0001 in a single channel.
constexpr float kMinDirectionLengthSquared = 1e-8f;
// Leaves a little room above 1, because rounding can make a normalized vector slightly too long.
constexpr float kMaxDirectionLengthSquared = 1.0001f;

constexpr float kDefaultSoftness = 0.25f;
constexpr float kDefaultSunIntensity = 1.0f;
constexpr int kDefaultMaxLights = 64;
constexpr uint32_t kMinLightCapacity = 8;
constexpr uint32_t kMaxLightCapacity = 256;
constexpr int kPresetCount = 4;
/// The light count of quality presets low, medium, high and ultra.
constexpr float kPresetLights[kPresetCount + 1] = {0, 24, 48, 64, 96};
/// Slots held back for the scene's selected surface-light proxies.
constexpr uint32_t kReservedProxySlots = 2;

// Light entities.
constexpr int kKeyChars = 1024;
constexpr int kClassChars = 64;
constexpr float kDefaultLightValue = 300;
constexpr float kDefaultSkyValue = 5;
constexpr float kMinLightValue = 1, kMaxLightValue = 8192;
constexpr float kMinScale = 0.01f, kMaxScale = 16;
constexpr float kMinRadius = 32, kMaxRadius = 4096, kMinGuessedRadius = 96, kRadiusPerValue = 1.5f;
constexpr float kMaxColorComponent = 4;
/// Colours above 1 are taken as bytes.
constexpr float kByteColorScale = 255;
constexpr float kMaxSkyValue = 1024;
constexpr int kLightValueWithColor = 4;

// The sun.
constexpr Vec3 kDefaultSunDirection = {0.45f, 0.3f, 0.9f};
constexpr Vec3 kFallbackSunColor = {0.18f, 0.2f, 0.24f};
constexpr float kSunLightScale = 0.01f;
constexpr float kMinSunHeight = 0.25f;
constexpr float kRaisedSunHorizontal = 0.96824586f;  ///< The square root of 1 - 0.25 squared.
constexpr float kMinHorizontalLength = 1e-5f;
constexpr float kFallbackHorizontal[2] = {0.8321f, 0.4962f};
constexpr float kSkyValueDivisor = 56, kSkyValueBias = 1.2f, kMinSkyBoost = 0.75f, kMaxSkyBoost = 3;
constexpr float kSunRadiusPerWorld = 6, kSunDistancePerWorld = 2.5f, kSunDistanceMargin = 2048;

// World bounds.
constexpr float kDefaultWorldExtent = 2048;
constexpr float kMinWorldRadius = 1024;
constexpr float kFallbackWorldRadius = 4096;

bool Within(float v, float limit) { return v >= -limit && v <= limit; }  // false for NaN
bool Between(float v, float low, float high) { return v >= low && v <= high; }
bool AllWithin(Vec3 v, float limit) { return Within(v.x, limit) && Within(v.y, limit) && Within(v.z, limit); }
bool AllBetween(Vec3 v, float low, float high) {
    return Between(v.x, low, high) && Between(v.y, low, high) && Between(v.z, low, high);
}
Vec3 Head(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }
std::array<float, 4> With(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }

float Softness() { return rtx_setting_at_least("rtx_rt_shadow_softness", 0, kDefaultSoftness); }
// With the default of 0 map lights are off: the gatherer and the report both stop unless the scale
// is above 0.
float WorldLightScale() { return rtx_setting_at_least("rtx_rt_world_light_scale", 0, 0); }

/// Reads numbers separated by white space; false unless exactly `count` are there.
bool ParseNumbers(const char* text, std::span<float> values) {
    if (!text) return false;
    std::string_view rest = text;
    for (float& value : values) {
        // When no further word exists the search gives npos; the minimum turns that into the end
        // of the text, which substr accepts, while npos itself would make it throw.
        rest = rest.substr(std::min(rest.size(), rest.find_first_not_of(" \t\n\v\f\r")));
        const size_t end = std::min(rest.size(), rest.find_first_of(" \t\n\v\f\r"));
        const std::optional<double> number = B_ParseDouble(rest.substr(0, end));
        // Written as a negated comparison so that NaN fails too; a number too large for a float is
        // refused before the cast.
        if (!number || !(std::fabs(*number) <= FLT_MAX)) return false;
        value = static_cast<float>(*number);
        rest = rest.substr(end);
    }
    // Anything left after the last wanted number is a failure, so "1 2 3 4" does not pass as three
    // numbers.
    return B_Trim(rest).empty();
}

/// Colours of bytes become fractions; each part is kept to 0..4.
Vec3 EntityColor(Vec3 color) {
    // One part above 1 makes the whole colour count as bytes: "255 128 0" becomes about 1, 0.5, 0,
    // while "1 0.5 0" stays as it is. A colour of "2 2 2" therefore turns nearly black, at about
    // 0.008 each.
    if (color.x > 1 || color.y > 1 || color.z > 1) color = color / kByteColorScale;
    return {std::clamp(color.x, 0.0f, kMaxColorComponent), std::clamp(color.y, 0.0f, kMaxColorComponent),
            std::clamp(color.z, 0.0f, kMaxColorComponent)};
}

/// One entity of the map's text, as far as lights and the sky are concerned.
struct LightEntity {
    char className[kClassChars] = "";
    bool hasOrigin = false;
    Vec3 origin{};
    bool hasColor = false;
    Vec3 color{1, 1, 1};
    float value = kDefaultLightValue;
    float scale = 1;
    float radius = 0;
    bool hasSkyColor = false;
    Vec3 skyColor{};
    bool hasSkyValue = false;
    float skyValue = kDefaultSkyValue;

    bool IsLight() const { return B_SameTextNoCase(className, "light") || B_SameTextNoCase(className, "lightJunior"); }
};

/// "light" and "_light": one number, or four whose last is the value.
void ReadLightValue(const char* text, float& value) {
    // Both forms are parsed into locals, since a failed parse may have written some numbers. "250"
    // gives 250 and "1 0.8 0.6 250" also gives 250, its colour part being ignored; "1 1 1" fits
    // neither form and leaves the value unchanged.
    float one;
    std::array<float, kLightValueWithColor> four;
    if (ParseNumbers(text, std::span(&one, 1))) {
        value = one;
    } else if (ParseNumbers(text, four)) {
        value = four[kLightValueWithColor - 1];
    }
}

void ReadKey(LightEntity& entity, const char* key, const char* value) {
    // Values are parsed into these first, so a malformed one leaves the entity's default or
    // earlier value in place. When a key is repeated, the last valid one wins.
    Vec3 v;
    float f;
    if (B_SameTextNoCase(key, "classname")) {
        B_strncpyz(entity.className, value, sizeof entity.className);
    } else if (B_SameTextNoCase(key, "origin")) {
        if (vk_rt_parse_vec3(value, v)) entity.origin = v, entity.hasOrigin = true;
    } else if (B_SameTextNoCase(key, "ambient")) {
        if (vk_rt_parse_float(value, f)) entity.skyValue = f, entity.hasSkyValue = true;
    } else if (B_SameTextNoCase(key, "_color")) {
        if (vk_rt_parse_vec3(value, v)) {
            // "_color" serves lights and the worldspawn's sky alike, whereas "color" below touches
            // the light colour alone.
            entity.color = entity.skyColor = v;
            entity.hasColor = entity.hasSkyColor = true;
        }
    } else if (B_SameTextNoCase(key, "color")) {
        if (vk_rt_parse_vec3(value, v)) entity.color = v, entity.hasColor = true;
    } else if (B_SameTextNoCase(key, "light") || B_SameTextNoCase(key, "_light")) {
        ReadLightValue(value, entity.value);
    } else if (B_SameTextNoCase(key, "radius") || B_SameTextNoCase(key, "_radius")) {
        if (vk_rt_parse_float(value, f)) entity.radius = f;
    } else if (B_SameTextNoCase(key, "scale")) {
        if (vk_rt_parse_float(value, f)) entity.scale = f;
    }
}

/// Reads keys up to the entity's "}" or its first empty value.
LightEntity ReadEntity(TextCursor& cursor) {
    LightEntity entity;
    char key[kKeyChars];
    for (;;) {
        B_strncpyz(key, B_NextToken(cursor, true), sizeof key);
        // The empty key is the end of the text, so an unclosed last entity still ends here and
        // keeps the keys read so far.
        if (!key[0] || !std::strcmp(key, "}")) break;
        char value[kKeyChars];
        B_strncpyz(value, B_NextToken(cursor, false), sizeof value);
        if (!value[0]) break;
        ReadKey(entity, key, value);
    }
    return entity;
}

// Overwrites just what the entity gives; otherwise the white sky and default value from
// vk_rt_reset_map_light_cache stay.
void TakeWorldSpawn(vk_rt_map_light_cache& cache, const LightEntity& entity) {
    if (entity.hasSkyColor) cache.skyColor = EntityColor(entity.skyColor);
    if (entity.hasSkyValue) cache.skyValue = std::clamp(entity.skyValue, 0.0f, kMaxSkyValue);
}

void TakeLight(vk_rt_map_light_cache& cache, const LightEntity& entity) {
    if (cache.count >= kRtMaxMapLights) {
        // Counted for the report only; the lights already stored are kept, so the order of the
        // text decides which ones survive.
        ++cache.truncated;
        return;
    }
    const Vec3 color = EntityColor(entity.hasColor ? entity.color : Vec3{1, 1, 1});
    const float value = std::clamp(entity.value, kMinLightValue, kMaxLightValue);
    const float scale = std::clamp(entity.scale, kMinScale, kMaxScale);
    // Without a radius the reach follows the brightness: a value of 300 gives 450, and a value of
    // 50 would give 75 but is lifted to 96. A given radius of 10 skips the guess and is raised to
    // 32 by the clamp below.
    const float guessed = entity.radius > 0 ? entity.radius : std::max(kMinGuessedRadius, kRadiusPerValue * value);
    const float radius = std::clamp(guessed, kMinRadius, kMaxRadius);
    RtLight& light = cache.lights[cache.count];
    // The world light scale is multiplied into the stored colour here, so changing that setting
    // affects these records only when the text is read again. The softness stored here is replaced
    // on each gather. At value 300 and scale 1 the colour is multiplied by the world light scale
    // alone.
    light = {.positionRadius = With(entity.origin, radius),
             .colorType = With(color * (value / kDefaultLightValue) * scale * WorldLightScale(), kRtLightPoint),
             .directionSoftness = With({}, Softness()),
             .metadata = {kRtLightCastsShadows, 0, 0, 0}};
    if (vk_rt_light_valid(&light)) {
        ++cache.count;
    } else {
        // The count has not moved, so the cleared slot is used by the next light.
        light = {};
    }
}

/// Fills `light` from a copy of a cached one with the frame's softness; false when it does not pass.
bool CopyWithSoftness(const RtLight& cached, float softness, RtLight& light) {
    light = cached;
    light.directionSoftness[3] = softness;
    return vk_rt_light_valid(&light);
}

}  // namespace

// The gate for every record this code puts into a list. Colour and softness are checked for all
// types, the rest by type, and the range tests are false for NaN, so one bad component refuses the
// whole record.
bool vk_rt_light_valid(const RtLight* light) {
    if (!light) return false;
    const Vec3 color = Head(light->colorType);
    const float softness = light->directionSoftness[3];
    if (!AllBetween(color, 0, kColorLimit) || !Between(softness, 0, kReachLimit)) return false;
    const Vec3 position = Head(light->positionRadius);
    const float radius = light->positionRadius[3];
    const float type = light->colorType[3];
    // The type is stored as a float in the colour's fourth component and compared exactly, so it
    // must be one of the constants, never a computed value.
    if (type == kRtLightDirectional) {
        const Vec3 direction = Head(light->directionSoftness);
        if (!AllBetween(direction, -1, 1)) return false;
        if (!Between(LengthSquared(direction), kMinDirectionLengthSquared, kMaxDirectionLengthSquared)) return false;
        // A directional light with radius 0 has no position, so its position is not looked at.
        // With a radius the position must lie within the limit as for other lights.
        return radius == 0 || (AllWithin(position, kCoordinateLimit) && Between(radius, 0, kReachLimit));
    }
    if (type != kRtLightPoint && type != kRtLightSegment) return false;
    if (!AllWithin(position, kCoordinateLimit) || !Between(radius, kSmallestReach, kReachLimit)) return false;
    // For a segment the first three parts of directionSoftness are its end point, hence the
    // coordinate limit and not a unit length. For a point light they are not checked.
    return type != kRtLightSegment || AllWithin(Head(light->directionSoftness), kCoordinateLimit);
}

// On failure `value` may already have changed: "1 2" stores 1 and then returns false. Use it only
// after true.
bool vk_rt_parse_float(const char* text, float& value) { return ParseNumbers(text, std::span(&value, 1)); }

bool vk_rt_parse_vec3(const char* text, Vec3& value) {
    // Parsed into a local array so that `value` is untouched on failure.
    std::array<float, 3> parts;
    if (!ParseNumbers(text, parts)) return false;
    value = {parts[0], parts[1], parts[2]};
    return true;
}

// Must come before vk_rt_read_map_lights, which appends at the cache's count and sets the sky only
// where the map gives one.
void vk_rt_reset_map_light_cache(vk_rt_map_light_cache& cache, const void* world) {
    std::memset(&cache, 0, sizeof cache);
    cache.world = world;
    // The zeroed memory would mean a black sky, so the defaults are set after the clearing.
    cache.skyColor = {1, 1, 1};
    cache.skyValue = kDefaultSkyValue;
}

// Walks the top level of the text and hands each "{" to ReadEntity, which consumes the tokens up
// to the end of that entity. Null text is read as empty and adds nothing.
void vk_rt_read_map_lights(vk_rt_map_light_cache& cache, const char* entity_text) {
    TextCursor cursor(entity_text ? entity_text : "", "entities");
    for (;;) {
        const char* token = B_NextToken(cursor, true);
        if (!token[0]) break;
        if (std::strcmp(token, "{")) continue;
        const LightEntity entity = ReadEntity(cursor);
        if (B_SameTextNoCase(entity.className, "worldspawn")) TakeWorldSpawn(cache, entity);
        // A light without a readable origin is dropped without being counted as truncated.
        if (entity.IsLight() && entity.hasOrigin && AllWithin(entity.origin, kCoordinateLimit)) {
            TakeLight(cache, entity);
        }
    }
}

void vk_rt_report_map_lights(vk_rt_map_light_cache& cache, const char* map_name) {
    // Negated so that a NaN scale is silent as well.
    if (!(WorldLightScale() > 0)) return;
    if (cache.count == 0) {
        // The flag lives in the cache, so the warning comes back after a reset but is not repeated
        // for the same world.
        if (cache.warned) return;
        R_Warn("RTX RT: no map light entities detected in '%s'; direct RT lighting relies on sun and dynamic lights "
               "only.\n",
               map_name ? map_name : "unknown");
        cache.warned = true;
        return;
    }
    char truncated[48] = "";
    if (cache.truncated) std::snprintf(truncated, sizeof truncated, " (%u truncated)", cache.truncated);
    R_Print("RTX RT: world entity lights active: %u%s\n", cache.count, truncated);
}

// Chooses the direction first, then the colour: from the map's sun if it has a usable light, else
// from the cached sky, else a fixed dim colour. `from_map` is true for the sky case alone and
// stays false when the map's own sun is used.
void vk_rt_sun_from(const vk_rt_world_sun* world_sun, const vk_rt_map_light_cache& cache, Vec3& direction, Vec3& color,
                    bool* from_map) {
    if (from_map) *from_map = false;
    const bool map_sun = world_sun && AllBetween(world_sun->light, 0, kColorLimit) &&
                         LengthSquared(world_sun->light) > kMinDirectionLengthSquared;

    direction = Normalized(kDefaultSunDirection);
    if (world_sun && AllWithin(world_sun->direction, kCoordinateLimit)) {
        const double length = std::sqrt(double(LengthSquared(world_sun->direction)));
        const Vec3 unit = world_sun->direction / static_cast<float>(length);
        // A zero direction makes the division above yield NaN or infinity; the length and range
        // tests refuse it, and the default direction stays.
        if (length >= FLT_MIN && length <= FLT_MAX && AllBetween(unit, -1, 1)) direction = unit;
    }
    if (map_sun) {
        // A map light of 100 becomes 1. This returns before the height correction, so a map's own
        // sun keeps its direction even when it is low or points below the horizon.
        color = world_sun->light * kSunLightScale;
        return;
    }
    // Lifts a low sun to height 0.25 while keeping its heading: (1, 0, 0) becomes about (0.968, 0,
    // 0.25), which has length 1 again.
    if (direction.z < kMinSunHeight) {
        const float horizontal = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        if (horizontal > kMinHorizontalLength) {
            direction.x *= kRaisedSunHorizontal / horizontal;
            direction.y *= kRaisedSunHorizontal / horizontal;
        } else {
            // A direction that is almost straight down has no heading to keep, and dividing by its
            // horizontal length would blow up, so a fixed heading is used.
            direction.x = kFallbackHorizontal[0];
            direction.y = kFallbackHorizontal[1];
        }
        direction.z = kMinSunHeight;
        direction = Normalized(direction);
    }
    // A map sky is what the unused sky flag of the cache tells; the colour and value always have defaults.
    if (cache.skyFlag) {
        // The default sky value of 5 gives 5 / 56 + 1.2, about 1.29; the upper limit of 3 is
        // reached at a sky value of about 101.
        color =
            cache.skyColor * std::clamp(cache.skyValue / kSkyValueDivisor + kSkyValueBias, kMinSkyBoost, kMaxSkyBoost);
        if (from_map) *from_map = true;
    } else {
        color = kFallbackSunColor;
    }
}

void vk_rt_world_bounds_from(const Vec3* mins, const Vec3* maxs, Vec3& center, float* radius) {
    // The default box stays when a corner is null, beyond the limit, NaN, or when a minimum
    // exceeds its maximum. Its half diagonal is about 3547.
    Vec3 low{-kDefaultWorldExtent, -kDefaultWorldExtent, -kDefaultWorldExtent};
    Vec3 high{kDefaultWorldExtent, kDefaultWorldExtent, kDefaultWorldExtent};
    if (mins && maxs && AllWithin(*mins, kCoordinateLimit) && AllWithin(*maxs, kCoordinateLimit) &&
        mins->x <= maxs->x && mins->y <= maxs->y && mins->z <= maxs->z) {
        low = *mins;
        high = *maxs;
    }
    center = (low + high) * 0.5f;
    if (!radius) return;
    // Half the box's diagonal, so the sphere encloses the box. A flat or tiny box gets 1024, while
    // a half diagonal beyond the reach limit gets 4096.
    const float half = Length(high - low) * 0.5f;
    *radius = Between(half, 0, kReachLimit) ? std::clamp(half, kMinWorldRadius, kReachLimit) : kFallbackWorldRadius;
}

uint32_t vk_rt_gather_proxy_lights(std::span<const vk_rt_proxy_light> proxies, RtLight* array, uint32_t count,
                                   uint32_t capacity) {
    if (!array || count >= capacity || rtx_setting_on("rtx_rt_raster_reference")) return count;
    const float softness = Softness();
    for (const vk_rt_proxy_light& proxy : proxies) {
        if (count >= capacity) break;
        // The colour test admits negative parts, which vk_rt_light_valid refuses further down.
        if (!AllWithin(proxy.origin, kCoordinateLimit) || !AllWithin(proxy.color, kColorLimit) ||
            !Between(proxy.reach, kSmallestReach, kReachLimit)) {
            continue;
        }
        const bool segment = proxy.kind == kRtProxySegment;
        // A segment runs from the origin along the normal for the full reach: origin (0, 0, 0),
        // normal (0, 0, 1) and reach 100 end at (0, 0, 100).
        const Vec3 end = proxy.origin + proxy.normal * proxy.reach;
        if (segment && (!AllBetween(proxy.normal, -1, 1) || !AllWithin(end, kCoordinateLimit))) continue;
        const RtLight light = {.positionRadius = With(proxy.origin, proxy.reach),
                               .colorType = With(proxy.color, segment ? kRtLightSegment : kRtLightPoint),
                               .directionSoftness = With(segment ? end : Vec3{}, softness),
                               .metadata = {kRtLightCastsShadows, 0, 0, 0}};
        if (vk_rt_light_valid(&light)) array[count++] = light;
    }
    return count;
}

uint32_t vk_rt_gather_map_lights_from(const vk_rt_map_light_cache& cache, Vec3 view_origin, RtLight* array,
                                      uint32_t count, uint32_t capacity) {
    if (!array || count >= capacity || !(WorldLightScale() > 0) || cache.count == 0) return count;
    const float softness = Softness();
    const uint32_t free_slots = capacity - count;
    // With room for all of them no sorting is needed, and the lights keep the order of the map's
    // text.
    if (free_slots >= cache.count) {
        for (uint32_t i = 0; i < cache.count && count < capacity; ++i) {
            if (CopyWithSoftness(cache.lights[i], softness, array[count])) ++count;
        }
        return count;
    }
    // Nearest first; a light found invalid is never considered again.
    bool done[kRtMaxMapLights] = {};
    // Each pass scans the whole cache for the nearest light not yet taken, so the cost is free
    // slots times cached lights. At equal distance the earlier light wins, which keeps the choice
    // stable between frames.
    for (uint32_t picks = 0; picks < free_slots; ++picks) {
        int best = -1;
        float best_distance = 0;
        for (uint32_t i = 0; i < cache.count; ++i) {
            if (done[i]) continue;
            if (!vk_rt_light_valid(&cache.lights[i])) {
                done[i] = true;
                continue;
            }
            const float distance = DistanceSquared(Head(cache.lights[i].positionRadius), view_origin);
            if (best < 0 || distance < best_distance) best = int(i), best_distance = distance;
        }
        // Every cached light is taken or invalid.
        if (best < 0) break;
        done[best] = true;
        if (CopyWithSoftness(cache.lights[best], softness, array[count])) ++count;
    }
    return count;
}

// Presets 1 to 4 take their count from the table; preset 0 uses rtx_rt_max_lights. With the
// adaptive budget on, preset 2 at a scale of 0.75 gives 48 * 0.75 = 36.
uint32_t vk_rt_light_capacity(float budget_scale) {
    const int preset = std::clamp(rtx_setting_int("rtx_rt_quality_preset", 0), 0, kPresetCount);
    float lights = preset >= 1 ? kPresetLights[preset] : float(rtx_setting_int("rtx_rt_max_lights", kDefaultMaxLights));
    if (rtx_setting_on("rtx_rt_adaptive_budget")) lights *= budget_scale;
    // Clamped while still a float, so the cast cannot meet a negative or oversized number: a
    // setting of 5 gives 8 and one of 1000 gives 256.
    const float clamped = std::clamp(std::trunc(lights), float(kMinLightCapacity), float(kMaxLightCapacity));
    return static_cast<uint32_t>(clamped);
}

namespace {

bool SceneLightValid(const vk_rt_scene_light& light) {
    return AllWithin(light.origin, kCoordinateLimit) && AllWithin(light.color, kColorLimit) &&
           Between(light.radius, kSmallestReach, kReachLimit) &&
           (!light.linear || AllWithin(light.end, kCoordinateLimit));
}

}  // namespace

// Order decides who gets a slot when room is short: the sun first, then dynamic lights up to the
// reserved slots, then proxies. `sun_direction` must be of about unit length, or the sun is
// refused.
uint32_t vk_rt_assemble_lights(std::span<RtLight> lights, std::span<const vk_rt_proxy_light> proxies,
                               std::span<const vk_rt_scene_light> scene_lights, Vec3 sun_direction, Vec3 sun_color,
                               bool sun_from_map, Vec3 world_center, float world_radius) {
    const uint32_t capacity = static_cast<uint32_t>(lights.size());
    const bool raster_reference = rtx_setting_on("rtx_rt_raster_reference");
    const float softness = Softness();
    uint32_t used = 0;

    if (LengthSquared(sun_color) > kMinDirectionLengthSquared && capacity > 0) {
        RtLight sun = {
            .positionRadius = {},
            .colorType = With(sun_color * rtx_setting_at_least("rtx_rt_sun_intensity", 0, kDefaultSunIntensity),
                              kRtLightDirectional),
            .directionSoftness = With(sun_direction, softness),
            .metadata = {kRtLightCastsShadows, 0, 0, 0}};
        // A sun from the map's sky gets a place and a size: with a world radius of 4096 it stands
        // 12288 from the centre with radius 24576. Other suns keep radius 0 and so have no
        // position.
        if (sun_from_map) {
            const float distance = kSunDistancePerWorld * world_radius + kSunDistanceMargin;
            sun.positionRadius =
                With(world_center + sun_direction * distance, std::min(kSunRadiusPerWorld * world_radius, kReachLimit));
        }
        if (vk_rt_light_valid(&sun)) lights[used++] = sun;
    }

    const bool has_proxies = !proxies.empty();
    uint32_t reserved = 0;
    if (!raster_reference && has_proxies && used < capacity) {
        // Never more than the free slots, so `capacity - reserved` below cannot wrap or fall under
        // `used`. With capacity 8, a sun and five proxies, dynamic lights stop at 6 records and
        // proxies fill the last two.
        reserved = std::min({kReservedProxySlots, capacity - used, uint32_t(proxies.size())});
    }
    const bool shadow_rays = rtx_setting_int("rtx_rt_shadow_mode", 2) >= 1;
    for (const vk_rt_scene_light& scene : scene_lights) {
        if (used >= capacity - reserved) break;
        // The proxy list adds these surfaces itself at the end, so taking the promoted copy as
        // well would light them twice.
        if (!raster_reference && has_proxies && scene.fromProxy) continue;
        if (!SceneLightValid(scene)) continue;
        // In raster reference mode the records are marked shadow-only, so a light that casts no
        // shadow, or any light with shadow rays off, would add nothing.
        if (raster_reference && (!scene.castsShadows || !shadow_rays)) continue;
        const RtLight light = {
            .positionRadius = With(scene.origin, scene.radius),
            .colorType = With(scene.color, scene.linear ? kRtLightSegment : kRtLightPoint),
            .directionSoftness = With(scene.linear ? scene.end : Vec3{}, softness),
            .metadata = {(scene.castsShadows ? kRtLightCastsShadows : 0) | (raster_reference ? kRtLightShadowOnly : 0),
                         0, 0, 0}};
        if (vk_rt_light_valid(&light)) lights[used++] = light;
    }
    // Proxies may fill all the room left, not just the reserved slots, when there are few dynamic
    // lights.
    return vk_rt_gather_proxy_lights(raster_reference ? std::span<const vk_rt_proxy_light>{} : proxies, lights.data(),
                                     used, capacity);
}

/*
 * Keeps up to 32 damage numbers and draws each on a short arc across the screen. An event adds a
 * plum with its own colour, starting point and speed; drawing works out place and alpha from the
 * plum's age alone, so nothing is carried from frame to frame. Adding and drawing both drop
 * expired plums from the front first, which relies on plums being added in order of time.
 */
#include "game/client/overlays/damage_plums.h"

#include "abi/client/client_state.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/overlays/screen.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr int kLifetime = 1000;
constexpr int kFadeTime = 400;
constexpr float kTextScale = 0.15f;
/// In units of the virtual screen and seconds.
constexpr float kHalfGravity = 150;
constexpr float kJitter = 10;
/// Beyond this many pixels from the screen, a position is not worth handing to the renderer.
constexpr float kOffScreenLimit = 4096;
constexpr uint32_t kFirstSeed = 146;
constexpr int kMaxListedWeapons = 16;

enum ColourStyle { kColourByHeat = 1, kColourByBand, kColourByWeapon };

constexpr Vec3 kWeaponColours[kWeaponCount] = {
    {1, 1, 1},
    {0, 0.847f, 1},
    {1, 1, 0},
    {1, 0.49f, 0},
    {0.007f, 0.564f, 0.07f},
    {1, 0.003f, 0.003f},
    {1, 1, 0.729f},
    {0, 1, 0},
    {0.772f, 0, 1},
    {0.003f, 0.352f, 1},
    {0.317f, 0.666f, 0.862f},
    {0, 1, 0.701f},
    {1, 0, 0.486f},
    {0.721f, 0.721f, 0.721f},
    {0.807f, 0.647f, 0},
};

struct DamagePlum {
    int startTime;
    int damage;
    Vec3 colour;
    Vec3 position;
    Vec2 velocity;  ///< On the virtual screen.
};

/// The oldest first.
FixedVector<DamagePlum, 32> plums;
uint32_t seed = kFirstSeed;

// The cvar is a list of short weapon names, compared without regard to case. Only its first 16
// words count, and an empty list wants no weapon.
bool WantedFor(int weapon) {
    TextCursor cursor(cg_damagePlum.text);
    for (int word = 0; word < kMaxListedWeapons && B_NextTokenAnyLine(cursor)[0]; ++word) {
        if (B_SameTextNoCase(cursor.token, kWeaponShortNames[weapon])) return true;
    }
    return false;
}

Vec3 ColourOf(int damage, int weapon) {
    if (cg_damagePlumColorStyle.integer == kColourByWeapon) return kWeaponColours[weapon];
    if (cg_damagePlumColorStyle.integer == kColourByBand) {
        return damage <= 25   ? Vec3{0.25f, 0.5f, 1}
               : damage <= 50 ? Vec3{1, 1, 0}
               : damage <= 75 ? Vec3{1, 0.5f, 0}
                              : Vec3{1, 0, 0};
    }
    // Heat, the fallback for any other style, runs from white to red: 25 damage leaves a paleness
    // of 0.75, and 100 or more gives pure red.
    const float paleness = 1 - B_ClampFloat(0, 1, static_cast<float>(damage) / 100);
    return {1, paleness, paleness};
}

void DropExpired() {
    while (!plums.empty() && !B_InRange(cg.time - plums[0].startTime, kLifetime + 1)) plums.erase_at(0);
}

void Draw(const DamagePlum& plum) {
    const std::optional<Vec2> start = CG_ScreenPosition(plum.position);
    if (!start) return;
    const float width = static_cast<float>(cgs.glConfig.videoWidth);
    const float height = static_cast<float>(cgs.glConfig.videoHeight);
    const int age = cg.time - plum.startTime;
    const float seconds = static_cast<float>(age) / 1000;
    // Screen y grows downwards. Launched at -120, a plum is at -60 + 37.5 = -22.5 after half a
    // second and at -120 + 150 = 30, below its start, after a full one.
    const Vec2 flown = plum.velocity * seconds + Vec2{0, kHalfGravity * Square(seconds)};
    // The start is in pixels but the flight in virtual units, so only the flight is scaled.
    const Vec2 at = *start + Vec2{flown.x * width / kVirtualScreenWidth, flown.y * height / kVirtualScreenHeight};
    const auto within = [](float value, float extent) {
        return value >= -kOffScreenLimit && value <= extent + kOffScreenLimit;
    };
    if (!within(at.x, width) || !within(at.y, height)) return;
    // Opaque until 400 ms are left; at age 800 the alpha is 200 / 400 = 0.5.
    const float alpha = B_ClampFloat(0, 1, static_cast<float>(kLifetime - age) / kFadeTime);
    CG_DrawPixelText(at, B_FormatTemp("%i", plum.damage), kTextScale, Color::FromRgb(plum.colour, alpha));
}

}  // namespace

void CG_AddDamagePlum(const ClientEntity& event) {
    const int weapon = event.current.generic1;
    const int damage = event.current.time;
    if (event.current.clientNum != CG_ViewedClient() || !IsWeapon(weapon) || !WantedFor(weapon)) return;
    DropExpired();
    // A full list turns the new plum away and lets the older ones finish.
    if (plums.full() || (cgs.gameType == kGameRace && CG_IsFreeSpectator())) return;
    // Braced lists are evaluated from left to right, so the draws from the seed keep a fixed
    // order.
    const Vec3 jitter = {B_SeededCrandom(seed), B_SeededCrandom(seed), B_SeededCrandom(seed)};
    const Vec2 velocity = {B_SeededCrandom(seed) * 50, -120 - B_SeededRandom(seed) * 20};
    plums.push_back({cg.time, damage, ColourOf(damage, weapon), event.drawOrigin + jitter * kJitter, velocity});
}

void CG_DrawDamagePlums() {
    DropExpired();
    for (const DamagePlum& plum : plums) Draw(plum);
}

void CG_ClearDamagePlums() {
    plums.clear();
    seed = kFirstSeed;
}

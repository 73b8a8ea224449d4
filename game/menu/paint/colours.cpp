/*
 * Works out colours that depend on the host's clock: pulses, blinking and fades. Window_TakeStep
 * paces the fades, and also the item animations, through a single nextStepTime in the window. The
 * item functions choose between disabled, focused, blinking and resting colours.
 */
#include "game/menu/paint/colours.h"

#include "base/math/trig.h"
#include "game/menu/conditions.h"
#include "game/menu/host.h"

namespace {

constexpr int kPulseMsecPerRadian = 75;
constexpr float kPulseLowShare = 0.8f;
constexpr int kBlinkMsec = 200;

}  // namespace

Color Menu_LerpColor(const Color& from, const Color& to, float fraction) {
    Color colour = Lerp(from, to, fraction);
    for (float* channel : {&colour.r, &colour.g, &colour.b, &colour.a}) *channel = B_ClampFloat(0, 1, *channel);
    return colour;
}

Color Menu_PulseColour(const Color& high, const Color& low) {
    // The integer division makes the pulse advance in whole radians, one every 75 ms. At 150 ms
    // the angle is 2, its sine about 0.91 and the fraction about 0.95, so the result is close to
    // `low`.
    const int radians = menuHost->realTime / kPulseMsecPerRadian;
    return Menu_LerpColor(high, low, 0.5f + 0.5f * B_Sin(radians));
}

Color Menu_PulseColour(const Color& colour) {
    return Menu_PulseColour(colour, Color::FromRgb(colour.Rgb() * kPulseLowShare, colour.a * kPulseLowShare));
}

bool Window_TakeStep(MenuWindow& window, int interval) {
    if (menuHost->realTime <= window.nextStepTime) return false;
    window.nextStepTime = menuHost->realTime + interval;
    return true;
}

void Window_Fade(MenuWindow& window, const MenuFade& fade, float& alpha) {
    // The flags are tested first, so that a window that is not fading leaves the shared step time
    // alone.
    if (!window.HasAny(kWindowFadingOut | kWindowFadingIn) || !Window_TakeStep(window, fade.cycle)) return;
    if (window.HasAny(kWindowFadingOut)) {
        alpha -= fade.amount;
        // A finished fade-out also hides the window.
        if (alpha <= 0) window.Clear(kWindowFadingOut | kWindowVisible);
        return;
    }
    alpha += fade.amount;
    if (alpha >= fade.clamp) {
        alpha = fade.clamp;
        window.Clear(kWindowFadingIn);
    }
}

Color Item_StateColour(const MenuItem& item, const Color& resting) {
    if (!Item_IsEnabled(item)) return item.parent->disableColour;
    if (item.HasAny(kWindowFocused)) return Menu_PulseColour(item.parent->focusColour);
    // Alternates every 200 ms: pulsing from 0 to 199, resting from 200 to 399.
    const bool blinks = item.textStyle == kMenuTextBlink && menuHost->realTime / kBlinkMsec % 2 == 0;
    return blinks ? Menu_PulseColour(item.foreColor) : resting;
}

Color Item_PickTextColour(MenuItem& item) {
    // The fade changes foreColor's alpha, so it has to come before the colour is picked.
    Window_Fade(item, item.parent->fade, item.foreColor.a);
    return Item_StateColour(item, item.foreColor);
}

Color Item_ValueColour(const MenuItem& item) {
    return item.HasAny(kWindowFocused) ? Menu_PulseColour(item.parent->focusColour) : item.foreColor;
}

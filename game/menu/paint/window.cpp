/*
 * Paints a window's body and then its border, so that the border lies on top. The window's style
 * picks the body and its border kind picks the edges; a value that neither switch knows paints
 * nothing. The host's current colour is shared state, so each branch that sets it puts it back to
 * null before it returns. Painting can also change the window: it may start the cinematic, and it
 * hands the window to the fade.
 */
#include "game/menu/paint/window.h"

#include "game/menu/host.h"
#include "game/menu/input/interaction.h"
#include "game/menu/paint/colours.h"

namespace {

constexpr Color kRedTeamBorder = {1, 0.5f, 0.5f, 1};
constexpr Color kBlueTeamBorder = {0.5f, 0.5f, 1, 1};

void DrawTinted(const MenuRect& rect, ShaderHandle shader, const Color& colour) {
    menuHost->setColour(&colour);
    Menu_DrawPicture(rect, shader);
    menuHost->setColour(nullptr);
}

void Window_GradientFill(const MenuRect& rect, const Color& colour) {
    DrawTinted(rect, menuHost->assets.gradientBar, colour);
}

Color TeamColour() {
    Color colour{};
    if (menuHost->teamColour) menuHost->teamColour(colour);
    return colour;
}

// The left and top move in by the border size, while the right and bottom end 1 inside the outer
// rect whatever that size is. With x 10, w 100 and size 2 the result is x 12, w 97, which ends at
// 109.
MenuRect InsideBorder(const MenuWindow& window) {
    if (window.border == kBorderNone) return window.rect;
    const auto [x, y, w, h] = window.rect;
    const float size = window.borderSize;
    return {x + size, y + size, w - size - 1, h - size - 1};
}

void DrawCinematic(MenuWindow& window, const MenuRect& rect) {
    // Starts the cinematic on the first paint that needs it; later paints reuse the handle. A
    // failed start is stored as its own value, so that the name is not tried again on every paint.
    if (window.cinematic == kNoCinematic && window.cinematicName) {
        window.cinematic = menuHost->startCinematic(window.cinematicName, rect.x, rect.y, rect.w, rect.h);
        if (window.cinematic < 0) window.cinematic = kCinematicFailed;
    }
    if (window.cinematic < 0) return;
    menuHost->advanceCinematic(window.cinematic);
    menuHost->drawCinematic(window.cinematic, rect.x, rect.y, rect.w, rect.h);
}

void DrawBody(MenuWindow& window, const MenuFade& fade) {
    const MenuRect rect = InsideBorder(window);
    switch (window.style) {
        case kStyleFilled:
            if (!window.background) return Menu_Fill(rect, window.backColor);
            // Has to run before the paint below, which uses the back colour. A filled window
            // without a background has already returned and is not faded here.
            Window_Fade(window, fade, window.backColor.a);
            return DrawTinted(rect, window.background, window.backColor);
        case kStyleGradient: return Window_GradientFill(rect, window.backColor);
        case kStyleShader:
            if (window.HasAny(kWindowForeColorGiven)) menuHost->setColour(&window.foreColor);
            Menu_DrawPicture(rect, window.background);
            return menuHost->setColour(nullptr);
        case kStyleTeamColor:
            if (menuHost->teamColour) Menu_Fill(rect, TeamColour());
            return;
        case kStyleCinematic: return DrawCinematic(window, rect);
        default: return;
    }
}

void DrawBorder(const MenuWindow& window) {
    const auto [x, y, w, h] = window.rect;
    const float size = window.borderSize;
    switch (window.border) {
        case kBorderFull:
            if (window.style != kStyleTeamColor) return Menu_Outline(window.rect, size, window.borderColor);
            // Only the red part decides. If the host has no team colour call, TeamColour gives all
            // zeros and the border is the blue one.
            return Menu_Outline(window.rect, size, TeamColour().r > 0 ? kRedTeamBorder : kBlueTeamBorder);
        case kBorderTopBottom:
        case kBorderSides:
            menuHost->setColour(&window.borderColor);
            (window.border == kBorderSides ? menuHost->drawSideBars : menuHost->drawTopBottomBars)(x, y, w, h, size);
            return menuHost->setColour(nullptr);
        case kBorderGradient:
            Window_GradientFill({x, y, w, size}, window.borderColor);
            return Window_GradientFill({x, y + h - 1, w, size}, window.borderColor);
        default: return;
    }
}

}  // namespace

void Window_Draw(MenuWindow& window, const MenuFade& fade) {
    if (menuDebugMode) Menu_Outline(window.rect, 1, kColorWhite);
    DrawBody(window, fade);
    DrawBorder(window);
}

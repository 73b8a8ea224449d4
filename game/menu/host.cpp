/*
 * Holds the link from the menu system to its host, and the few services that need more than a
 * direct callback. The host binds its context first, because nearly everything else reads
 * `menuHost` without a check.
 */
#include "game/menu/host.h"

#include "base/text/format.h"

DisplayContext* menuHost = nullptr;
MenuProfile menuProfile{};

// Only the pointer is kept, so later changes that the host makes to its context are seen at once.
void Menu_BindDisplayContext(DisplayContext* context) { menuHost = context; }

void Menu_RegisterControlPictures(const char* effectBase) {
    MenuAssets& assets = menuHost->assets;
    const auto load = menuHost->registerShader;
    assets.gradientBar = load("ui/assets/gradientbar2.tga");
    assets.effectBase = load(effectBase);
    constexpr const char* kEffectColours[] = {"red", "yel", "grn", "teal", "blue", "cyan", "white"};
    // The names stand in the order of `effectColours`, one for each slot: index 3 loads
    // "menu/art/fx_teal". A longer array would need more names here.
    for (size_t i = 0; i < assets.effectColours.size(); ++i) {
        assets.effectColours[i] = load(B_FormatTemp("menu/art/fx_%s", kEffectColours[i]));
    }
    assets.scrollBar = load("ui/assets/scrollbar.tga");
    assets.scrollArrowDown = load("ui/assets/scrollbar_arrow_dwn_a.tga");
    assets.scrollArrowUp = load("ui/assets/scrollbar_arrow_up_a.tga");
    assets.scrollArrowLeft = load("ui/assets/scrollbar_arrow_left.tga");
    assets.scrollArrowRight = load("ui/assets/scrollbar_arrow_right.tga");
    assets.scrollThumb = load("ui/assets/scrollbar_thumb.tga");
    assets.sliderBar = load("ui/assets/slider2.tga");
    assets.sliderThumb = load("ui/assets/sliderbutt_1.tga");
}

void Menu_Print(const char* text) {
    // This works even before a host is bound. The text goes through "%s" so that a percent sign in
    // it is printed and not read as a format.
    if (menuHost && menuHost->print) menuHost->print("%s", text);
}

void Menu_QueueCommand(const char* text) {
    // The command is appended to the engine's queue, so its effects are not to be expected when
    // this returns.
    if (menuHost->queueCommand) menuHost->queueCommand(kExecAppend, text);
}

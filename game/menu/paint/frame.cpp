#include <cstddef>
#include <optional>
#include <span>

#include "abi/client/client_state.h"
#include "base/prefetch.h"
#include "base/text/format.h"
#include "game/menu/conditions.h"
#include "game/menu/controls/choices.h"
#include "game/menu/controls/edit_field.h"
#include "game/menu/controls/key_binding.h"
#include "game/menu/controls/list_box.h"
#include "game/menu/controls/model_view.h"
#include "game/menu/controls/owner_draw.h"
#include "game/menu/controls/slider.h"
#include "game/menu/host.h"
#include "game/menu/input/focus.h"
#include "game/menu/input/interaction.h"
#include "game/menu/paint/animation.h"
#include "game/menu/paint/text.h"
#include "game/menu/paint/window.h"

namespace {

constexpr Color kDebugMenuOutline = {1, 0, 1, 1};
constexpr Color kDebugTextOutline = {0, 1, 0, 1};

/// Keeps what is drawn to one edge of a wide screen, if the host can.
class WidescreenScope {
public:
    explicit WidescreenScope(int mode) : previous_(menuHost->setWidescreen ? menuHost->setWidescreen(mode) : 0) {}
    WidescreenScope(const WidescreenScope&) = delete;
    ~WidescreenScope() {
        if (menuHost->setWidescreen) menuHost->setWidescreen(previous_);
    }

private:
    int previous_;
};

/// Nothing when the window asks no question, or the host answers none.
std::optional<bool> AskHostToShow(const MenuWindow& window) {
    if (!window.ownerDrawFlags && !window.ownerDrawFlags2) return std::nullopt;
    if (menuHost->ownerDrawShown2) return menuHost->ownerDrawShown2(window.ownerDrawFlags, window.ownerDrawFlags2);
    if (menuHost->ownerDrawShown) return menuHost->ownerDrawShown(window.ownerDrawFlags);
    return std::nullopt;
}

void DrawControl(MenuItem& item) {
    switch (item.type) {
        case kControlText:
        case kControlButton: return Item_DrawText(item);
        case kControlEditField:
        case kControlNumericField: return EditField_Draw(item);
        case kControlListBox: return ListBox_Draw(item);
        case kControlModel: return ModelItem_Draw(item);
        case kControlOwnerDraw: return OwnerDrawItem_Draw(item);
        case kControlSlider:
        case kControlColorSlider: return Slider_Draw(item);
        case kControlYesNo: return YesNoItem_Draw(item);
        case kControlMultiValue:
        case kControlPresetSelector: return MultiItem_Draw(item);
        case kControlKeyBinding: return BindItem_Draw(item);
        default: return;
    }
}

void Item_Draw(MenuItem& item) {
    Item_Animate(item);
    if (const std::optional<bool> shown = AskHostToShow(item)) item.Set(kWindowVisible, *shown);
    if (!item.HasAny(kWindowVisible) || !Item_IsShown(item)) return;

    const WidescreenScope alignment(item.widescreenSet ? item.widescreen : item.parent->widescreen);
    if (menuHost->selectFont) menuHost->selectFont(item.font);
    Window_Draw(item, item.parent->fade);
    if (menuDebugMode) Menu_Outline(Item_TextHitRect(item), 1, kDebugTextOutline);
    DrawControl(item);
    if (menuHost->selectFont) menuHost->selectFont(0);
}

/// A picture of known proportions keeps them: it fills the screen's height, and its sides give way.
void DrawFullScreenBackground(const MenuRecord& menu) {
    if (!menu.background) return;
    const auto width = static_cast<float>(menuHost->glConfig.videoWidth);
    const auto height = static_cast<float>(menuHost->glConfig.videoHeight);
    const MenuRect& picture = menu.backgroundSize;
    if (picture.w <= 0 || picture.h <= 0 || height <= 0) {
        return Menu_DrawPicture({0, 0, kVirtualScreenWidth, kVirtualScreenHeight}, menu.background);
    }
    const float margin = (1 - width * picture.h / height / picture.w) / 2;
    menuHost->drawPicPixels(0, 0, width, height, margin, 0, 1 - margin, 1, menu.background);
}

/// Asks for what every painted item reads of itself, from its rectangle and flags to its menu: the frame's other work
/// has pushed it out of the caches by the time the menus are painted.
void PrefetchPaintedPart(const MenuItem& item) {
    const auto* first = reinterpret_cast<const std::byte*>(&item);
    B_Prefetch(first, static_cast<size_t>(reinterpret_cast<const std::byte*>(&item.mouseEnterText) - first));
    // An owner draw also asks whether it has colour ranges, whose count lies beside the feeder it is handed.
    B_Prefetch(&item.special, sizeof item.special);
}

/// The next item comes in while this one is painted.
void DrawItems(std::span<MenuItem* const> items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i + 1 < items.size()) PrefetchPaintedPart(*items[i + 1]);
        Item_Draw(*items[i]);
    }
}

void DrawMenuWindow(MenuRecord& menu) {
    if (menu.fullScreen) DrawFullScreenBackground(menu);
    const WidescreenScope alignment(menu.widescreen);
    Window_Draw(menu, menu.fade);
}

}  // namespace

void Menu_Draw(MenuRecord* menu, bool force) {
    if (!menu || !(force || menu->HasAny(kWindowVisible)) || !AskHostToShow(*menu).value_or(true)) return;
    if (menuProfile.yieldsToWebBrowser && menuHost->cvarValue("web_browserActive") != 0) return;
    if (force) menu->Set(kWindowForced);

    // Asking each item for its type would fetch every item of every menu painted.
    if (menu->holdsPresetSelectors) {
        for (const MenuItem* item : menu->items) {
            if (item->type == kControlPresetSelector) PresetItem_CurrentIndex(*item);
        }
    }
    DrawMenuWindow(*menu);
    DrawItems(menu->items);
    if (menuDebugMode) Menu_Outline(menu->rect, 1, kDebugMenuOutline);
}

void Menus_DrawAll() {
    if (CaptureState& capture = menuInteraction.capture; capture.item) capture.tick(capture);
    for (MenuRecord& menu : Menus_All()) Menu_Draw(&menu, false);
    if (menuDebugMode) {
        const char* text = B_FormatTemp("fps: %f", menuHost->framesPerSecond);
        menuHost->drawText(5, 25, 0.5f, kColorWhite, text, 0, 0, kMenuTextPlain);
    }
}

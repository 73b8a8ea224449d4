/*
 * Shows a cvar as a thumb on a bar, and sets it from the mouse. The cvar is the only store of the
 * value: Slider_ThumbAt turns it into a position for drawing and hit tests, and Slider_SetValue
 * turns the cursor's position back into a value. A key press on the bar sets the value once, while
 * a capture taken on the thumb sets it again at every tick.
 */
#include "game/menu/controls/slider.h"

#include <cmath>

#include "base/text/format.h"
#include "game/menu/controls/activation.h"
#include "game/menu/paint/colours.h"
#include "game/menu/paint/text.h"

namespace {

constexpr float kBarWidth = 96;
constexpr float kBarHeight = 16;
constexpr float kThumbWidth = 12;
constexpr float kThumbHeight = 20;

float BarStart(const MenuItem& item) { return item.text ? Item_LabelEnd(item) + kLabelGap : item.rect.x; }

float Slider_ThumbAt(const MenuItem& item) {
    const EditFieldData* range = item.Data<EditFieldData>();
    // An empty or reversed range would divide by zero or run backwards, so the thumb then rests at
    // the start of the bar. With a range of 0 to 20, a value of 5 puts it 0.25 * 96 = 24 units
    // along.
    if (!range || !item.cvar || range->maxValue <= range->minValue) return BarStart(item);
    const float share = (menuHost->cvarValue(item.cvar) - range->minValue) / (range->maxValue - range->minValue);
    return BarStart(item) + B_ClampFloat(0, 1, share) * kBarWidth;
}

MenuRect ThumbRect(const MenuItem& item) {
    // The thumb is 4 units taller than the bar, so it stands out by 2 above and below. It is
    // centred on the value, and at the minimum it reaches 6 units left of the bar.
    const float overhang = (kThumbHeight - kBarHeight) / 2;
    return {Slider_ThumbAt(item) - kThumbWidth / 2, item.rect.y - overhang, kThumbWidth, kThumbHeight};
}

/// Sets the cvar to the value under the cursor.
void Slider_SetValue(const MenuItem& item, bool honourFormat) {
    const EditFieldData* range = item.Data<EditFieldData>();
    if (!range || !item.cvar) return;
    // The clamp lets a drag go past either end of the bar and still hold the limit. A cursor 48
    // units along gives a share of 0.5.
    const float share = B_ClampFloat(0, 1, (Menu_Cursor().x - BarStart(item)) / kBarWidth);
    const float value = B_ClampFloat(range->minValue, range->maxValue, Lerp(range->minValue, range->maxValue, share));

    char text[64];
    if (honourFormat && item.cvarInt) {
        // Integers are rounded up, so 3.2 is stored as 4.
        B_Format(text, "%d", B_FloatToInt(std::ceil(value)));
    } else if (honourFormat && item.precision > 0) {
        B_Format(text, "%.*f", item.precision, value);
    } else {
        B_Format(text, "%f", value);
    }
    menuHost->setCvar(item.cvar, text);
}

// A drag writes the value in the item's own format, whereas Slider_HandleKey passes false and
// stores the plain float.
void Slider_Drag(CaptureState& capture) { Slider_SetValue(*capture.item, true); }

}  // namespace

CaptureState Slider_Capture(MenuItem& item, int key) {
    if (!ThumbRect(item).Contains(Menu_Cursor())) return {};
    return {.item = &item, .tick = Slider_Drag, .key = key};
}

bool Slider_HandleKey(MenuItem& item, int key) {
    // The reach begins half a thumb before the bar and stops at the bar's end. A press in that
    // left margin sets the minimum, because the share is clamped.
    const MenuRect reach = {BarStart(item) - kThumbWidth / 2, item.rect.y, kBarWidth + kThumbWidth / 2, item.rect.h};
    if (Item_IsActivatedBy(item, key) && reach.Contains(Menu_Cursor())) {
        Slider_SetValue(item, false);
        return true;
    }
    Menu_Print("slider handle key exit\n");
    return false;
}

void Slider_Draw(MenuItem& item) {
    const MenuAssets& assets = menuHost->assets;
    const Color colour = Item_ValueColour(item);
    const bool ofColours = item.type == kControlColorSlider;
    Item_DrawLabel(item);

    // The bar of a colour slider is drawn in white so that its picture keeps its own colours. The
    // thumb takes the item's colour in both cases.
    menuHost->setColour(ofColours ? nullptr : &colour);
    Menu_DrawPicture({BarStart(item), item.rect.y, kBarWidth, kBarHeight},
                     ofColours ? assets.effectBase : assets.sliderBar);
    menuHost->setColour(&colour);
    Menu_DrawPicture(ThumbRect(item), assets.sliderThumb);
    // The draw colour is shared state of the host, so it is set back to white to keep later
    // pictures from being tinted.
    menuHost->setColour(nullptr);
}

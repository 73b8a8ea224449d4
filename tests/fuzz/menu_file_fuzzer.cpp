// Loads one text as a menu file, then opens each of its menus and works every item.

#include "abi/common/keys.h"
#include "tests/support/ui/ui_rig.h"

namespace {

constexpr size_t kItemsTried = 8;
constexpr int kKeysTried[] = {kKeyMouse1, kKeyEnd, kKeyPageDown, kKeyDelete, kKeyEnter, kKeyTab, kKeyUpArrow};

void Work(UiRig& rig, const MenuRect& rect) {
    rig.Click(B_FloatToInt(rect.x + rect.w - 2), B_FloatToInt(rect.y + rect.h / 2));
    rig.Type("1a\b");
    for (const int key : kKeysTried) {
        rig.ui->KeyEvent(key, false, true);
        rig.Frame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UiRig rig;
    rig.Start(std::string(data, data + size));
    for (MenuRecord& menu : Menus_All()) {
        Menus_OpenRecord(menu);
        rig.Frame();
        for (size_t i = 0; i < menu.items.size() && i < kItemsTried; ++i) Work(rig, menu.items[i]->rect);
        rig.Press(kKeyEscape);
        Menus_HideAll();
    }
    return 0;
}

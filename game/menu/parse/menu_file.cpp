/*
 * Reads menu files by sending each "menudef" and "assetGlobalDef" block to its own reader. A menu
 * is built in a record from Menus_BeginRecord and counts only once Menus_KeepRecord is called, so
 * a failure in between just returns. Assets are written straight into the host's shared set. Order
 * in the file matters: a menu copies the fade settings that the assets have when its block begins,
 * and the first text font registered keeps later menus from registering theirs.
 */
#include "game/menu/parse/menu_file.h"

#include "abi/client/client_state.h"
#include "game/menu/host.h"
#include "game/menu/menu_table.h"
#include "game/menu/parse/item_keywords.h"
#include "game/menu/parse/keywords.h"
#include "game/menu/pools.h"

using namespace keyword;

namespace {

bool ReadMenuFont(MenuRecord& menu, int source) {
    constexpr int kPointSize = 48;
    if (!Script_ReadString(source, menu.fontName)) return false;
    MenuAssets& assets = menuHost->assets;
    // Text has one shared font. The first menu to name one registers it, unless an asset block has
    // done so; after that a menu's font name is stored and nothing more.
    if (menu.fontName && !assets.fontRegistered) {
        menuHost->registerFont(menu.fontName, kPointSize, &assets.textFont);
        assets.fontRegistered = true;
    }
    return true;
}

bool ReadItem(MenuRecord& menu, int source) {
    // Tested before a record is taken from the pool, so that a full menu does not use one up.
    if (menu.items.full()) {
        Script_Error(source, "too many menu items");
        return false;
    }
    MenuItem* item = Menu_NewRecord<MenuItem>();
    if (!item || !Item_ReadDefinition(source, *item)) return false;
    // Set after the block has been read, so item handlers cannot rely on the parent. The item
    // keeps a pointer, which means that the menu record must stay at its address.
    item->parent = &menu;
    // An item's type is final once it is read.
    if (item->type == kControlPresetSelector) menu.holdsPresetSelectors = true;
    return menu.items.push_back(item);
}

constexpr Keyword<MenuRecord> MenuKeywordTable[] = {
    {"name", kValue<&MenuRecord::name>},
    {"rect", kValue<&MenuRecord::rect>},
    {"fullscreen", kValue<&MenuRecord::fullScreen>},
    {"widescreen", kWidescreen},
    {"visible", kVisible},
    {"popup", kFlag<kWindowPopup>},
    {"outOfBoundsClick", kFlag<kWindowClosesOnOutsideClick>},
    {"style", kValue<&MenuRecord::style>},
    {"border", kValue<&MenuRecord::border>},
    {"borderSize", kValue<&MenuRecord::borderSize>},
    {"background", kShader<&MenuRecord::background>},
    {"backgroundSize", kValue<&MenuRecord::backgroundSize>},
    {"cinematic", kValue<&MenuRecord::cinematicName>},
    {"font", ReadMenuFont},
    {"backcolor", kValue<&MenuRecord::backColor>},
    {"forecolor", kForeColor},
    {"bordercolor", kValue<&MenuRecord::borderColor>},
    {"focuscolor", kValue<&MenuRecord::focusColour>},
    {"disablecolor", kValue<&MenuRecord::disableColour>},
    {"outlinecolor", kValue<&MenuRecord::outlineColor>},
    {"fadeClamp", kFade<&MenuFade::clamp>},
    {"fadeCycle", kFade<&MenuFade::cycle>},
    {"fadeAmount", kFade<&MenuFade::amount>},
    {"ownerdraw", kValue<&MenuRecord::ownerDraw>},
    {"ownerdrawFlag", kBits<&MenuRecord::ownerDrawFlags>},
    {"ownerdrawFlag2", kBits<&MenuRecord::ownerDrawFlags2>},
    {"onOpen", kScript<&MenuRecord::onOpen>},
    {"onClose", kScript<&MenuRecord::onClose>},
    {"onESC", kScript<&MenuRecord::onESC>},
    {"soundLoop", kValue<&MenuRecord::soundLoop>},
    {"itemDef", ReadItem},
};
constexpr KeywordIndex<MenuRecord> kMenuKeywords(MenuKeywordTable);

// Reads a name and a point size and registers the font at once, even if one was registered before.
template <FontInfo MenuAssets::*Font>
bool ReadFont(MenuAssets& assets, int source) {
    ScriptToken name;
    int32_t pointSize = 0;
    if (!Script_NextToken(source, name) || !Script_ReadInt(source, pointSize)) return false;
    menuHost->registerFont(name.text, pointSize, &(assets.*Font));
    // Only the text font counts here, as it is the one that ReadMenuFont would otherwise register.
    // The small and big fonts leave the flag alone.
    if (Font == &MenuAssets::textFont) assets.fontRegistered = true;
    return true;
}

bool ReadCursor(MenuAssets& assets, int source) {
    if (!Script_ReadString(source, assets.cursorName)) return false;
    if (assets.cursorName) assets.cursor = menuHost->registerShader(assets.cursorName);
    return true;
}

bool ReadShadowColor(MenuAssets& assets, int source) {
    if (!Script_ReadVec4(source, assets.shadowColor)) return false;
    // The colour's alpha also serves as the limit of the shadow's fade: "0 0 0 0.25" sets the
    // clamp to 0.25.
    assets.shadowFadeClamp = assets.shadowColor.a;
    return true;
}

constexpr Keyword<MenuAssets> kAssetKeywordTable[] = {
    {"font", ReadFont<&MenuAssets::textFont>},
    {"smallFont", ReadFont<&MenuAssets::smallFont>},
    {"bigFont", ReadFont<&MenuAssets::bigFont>},
    {"gradientbar", kShader<&MenuAssets::gradientBar>},
    {"menuEnterSound", kSound<&MenuAssets::menuEnterSound>},
    {"menuExitSound", kSound<&MenuAssets::menuExitSound>},
    {"itemFocusSound", kSound<&MenuAssets::itemFocusSound>},
    {"menuBuzzSound", kSound<&MenuAssets::menuBuzzSound>},
    {"cursor", ReadCursor},
    {"fadeClamp", kFade<&MenuFade::clamp>},
    {"fadeCycle", kFade<&MenuFade::cycle>},
    {"fadeAmount", kFade<&MenuFade::amount>},
    {"shadowX", kValue<&MenuAssets::shadowX>},
    {"shadowY", kValue<&MenuAssets::shadowY>},
    {"shadowColor", ReadShadowColor},
};
constexpr KeywordIndex<MenuAssets> kAssetKeywords(kAssetKeywordTable);

}  // namespace

void Menu_ReadDefinitions(int source) {
    // Tokens that are neither of the two block names are passed over without a message. A faulty
    // asset block ends the file, while after a faulty menu the loop goes on from where reading
    // stopped.
    for (ScriptToken token; Script_NextToken(source, token) && token.text[0] != '}';) {
        if (B_SameTextNoCase(token.text, "menudef")) {
            Menu_LoadFromScript(source);
        } else if (B_SameTextNoCase(token.text, "assetGlobalDef") && !Menu_ReadAssetDefinitions(source)) {
            return;
        }
    }
}

void Menu_LoadFromScript(int source) {
    MenuRecord* menu = Menus_BeginRecord();
    if (!menu) return;
    // Copied before the block is read, so that the menu's own "fadeClamp", "fadeCycle" and
    // "fadeAmount" override the shared values.
    menu->fade = menuHost->assets.fade;
    if (!Script_ReadKeywordBlock(source, kMenuKeywords, "menu", *menu)) return;
    // Waits until the block is read, since "rect" and "fullscreen" may come in either order; a
    // full-screen menu loses the rect it was given. It also has to precede the placing of the
    // items, which is handed the finished menu.
    if (menu->fullScreen) menu->rect = {0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    Menu_PlaceItems(*menu);
    // Comes last, because a menu is kept only from here on. The early returns above leave it out.
    Menus_KeepRecord();
}

bool Menu_ReadAssetDefinitions(int source) {
    if (!Script_ReadOpeningBrace(source)) return false;
    for (ScriptToken token; Script_NextToken(source, token);) {
        if (Script_IsMark(token, '}')) return true;
        const Keyword<MenuAssets>* keyword = kAssetKeywords.Find(token.text);
        // An unknown keyword is passed over silently here, unlike in Script_ReadKeywordBlock. When
        // a handler fails, the assets read before it stay changed.
        if (keyword && !keyword->read(menuHost->assets, source)) return false;
    }
    return false;
}

/*
 * Brings the module up: registers cvars, fills the display context through which the menu code
 * draws and reaches the engine and the UI's content, then loads teams, menus, arenas and bots. The
 * context is shared by pointer, so uiDisplay has to outlive its use by the menus. The steps depend
 * on their order, since later ones read the cvars and tables that earlier ones set up.
 */
#include "abi/common/module.h"
#include "base/text/format.h"
#include "game/menu/menus.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/bots.h"
#include "game/ui/content/file_lists.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/menu_lists.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/exports.h"
#include "game/ui/module/feeders.h"
#include "game/ui/module/menu_states.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"
#include "game/ui/screen/text.h"
#include "game/ui/scripts/script_commands.h"
#include "game/ui/settings/appearance.h"
#include "game/ui/settings/cvars.h"

namespace {

void OfferDrawing(DisplayContext& context) {
    context.drawPic = [](float x, float y, float w, float h, ShaderHandle shader) {
        UI_DrawPictureAt({x, y, w, h}, shader);
    };
    context.fillRect = UI_FillArea;
    context.outlineRect = UI_DrawRectangle;
    context.drawSideBars = UI_DrawRectSides;
    context.drawTopBottomBars = UI_DrawRectTopBottom;

    context.selectFont = UI_SetTextFont;
    // The menu code passes one more number, before the limit, than UI_PaintText takes; the lambda
    // drops it.
    context.drawText = [](float x, float y, float scale, const Color& colour, const char* text, float, int limit,
                          int style) { UI_PaintText(x, y, scale, colour, text, limit, style); };
    context.drawTextWithCaret = UI_PaintTextWithCursor;
    context.textWidth = UI_TextWidth;
    context.textHeight = UI_TextHeight;

    context.startCinematic = UI_StartCinematic;
    context.stopCinematic = UI_StopOwnerDrawCinematic;
    context.drawCinematic = UI_DrawCinematicAt;
    context.advanceCinematic = [](int handle) { UI_SysRunCinematic(handle); };
}

void OfferEngineServices(DisplayContext& context, const UIImportTable& engine) {
    context.cvarValue = engine.CvarFloat;
    // Setting goes through the UI's own function, while reading a cvar goes straight to the
    // engine.
    context.setCvar = UI_SetCvarMirrored;
    context.registerCvar = engine.RegisterCvar;
    context.setOverstrike = engine.SetOverstrike;
    context.overstrike = engine.GetOverstrike;
    context.keyName = engine.KeyNameInto;
    context.keyBinding = engine.KeyBindingInto;
    context.setKeyBinding = engine.SetKeyBinding;
    // The mode is ignored: whatever the menu code asks for, the text takes the one route of
    // UI_SysExecuteText.
    context.queueCommand = [](ExecMode, const char* text) { UI_SysExecuteText(text); };
    context.error = UI_ModuleError;
    context.print = UI_ConsolePrintf;
}

void OfferContent(DisplayContext& context) {
    context.ownerDrawPaint = UI_DrawOwnerItem;
    context.ownerDrawValue = [](int) { return 0.0f; };  // None of ours has a value.
    context.ownerDrawShown = UI_IsOwnerDrawShown;
    context.ownerDrawKey = UI_HandleOwnerDrawKey;
    context.ownerDrawTextWidth = UI_MeasureOwnerDraw;
    context.feederRows = UI_FeederRowCount;
    context.feederText = UI_FeederRowText;
    context.feederImage = UI_FeederRowImage;
    context.feederSelect = UI_FeederSelectRow;
    context.runHostCommand = UI_RunMenuScript;
    context.setMenuActive = UI_SetMenuActive;
}

// The context is complete before it is bound, and the menu tables are set up before LoadContent
// adds menus to them.
void StartMenuSystem() {
    UI_RefreshScreenScale();
    Menu_TakeEngineServices(uiDisplay, *uiImports);
    OfferDrawing(uiDisplay);
    OfferEngineServices(uiDisplay, *uiImports);
    OfferContent(uiDisplay);
    Menu_BindDisplayContext(&uiDisplay);
    Menu_InitTables(kUserInterfaceMenus);
    UI_RegisterAssets();
    // Their names were in the pools that have just been emptied.
    uiFileLists = {};
}

void LoadContent() {
    UI_LoadTeamFiles();
    // An empty ui_menuFiles selects the default list. The in-game menus are loaded second, with
    // false as their flag, and so join those of the first list.
    UI_LoadMenuList(ui_menuFiles.text[0] ? ui_menuFiles.text : kDefaultMenuList, true);
    UI_LoadMenuList("ui/ingame.txt", false);
    UI_LoadArenaList();
    // Comes after both lists are loaded, so that no menu from either starts out open.
    Menus_HideAll();
    UI_SysLoadServerCache();
    UI_ReadCurrentGameRecord();
    UI_FilterCharacters();
    UI_LoadBotList();
}

void PublishInitialCvars() {
    UI_PublishMousePitch();
    UI_SysRegisterCvar(nullptr, "debug_protocol", "", 0);
    // Starts the pair of cvars equal; StepNetGameType and NetGameTypeLabel also write both.
    ui_actualNetGametype.Store(ui_netGametype.integer);

    char version[kMaxCvarText];
    Com_sprintf(version, "%s %s", kModuleFamily, kZarnVersion);
    UI_SysRegisterCvar(nullptr, "ui_version", version, kCvarReadOnly);
    // Set as well as registered, so that the text is the current one even if the cvar was there
    // already.
    UI_SysSetCvar("ui_version", version);
    UI_SysSetCvar("ui_gibs", "2");
    ui_cvGameType.Store(kAnyGameType);
}

}  // namespace

// Cvars come first because the rest reads them: LoadContent takes its menu list from ui_menuFiles,
// and PublishInitialCvars copies ui_netGametype.
void UI_ModuleInit() {
    UI_RegisterCvars();
    UI_UpdateForcedModelBright(ModelSide::kTeam);
    UI_UpdateForcedModelBright(ModelSide::kEnemy);
    StartMenuSystem();
    LoadContent();
    uiSelections.effectColour = 0;
    // On a repeated start a preview from the earlier run may still be held here.
    UI_StopPreviewCinematic(uiBrowser.previewCinematic);
    PublishInitialCvars();
}

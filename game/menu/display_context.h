#pragma once

#include "abi/bot/script_token.h"
#include "abi/client/module_display.h"
#include "abi/common/cvar.h"
#include "abi/common/exec_mode.h"
#include "abi/renderer/font.h"
#include "abi/renderer/scene.h"
#include "base/text/tokens.h"
#include "game/menu/records.h"

// All that the menu system knows of the module that hosts it.

/// An item that the host is to paint.
struct OwnerDrawCall {
    MenuRect rect;
    float textX, textY;  ///< Where the text goes, from the rectangle's corner.
    int ownerDraw;
    OwnerDrawFlags ownerDrawFlags;
    int alignment;
    float special;
    float scale;
    Color colour;
    ShaderHandle shader;
    int textStyle;
};

/// What `feederText` leaves in `image` for a cell that shows text.
constexpr ShaderHandle kNoFeederImage = -1;

struct MenuAssets {
    // From the "assetGlobalDef" block of a menu file.
    FontInfo textFont, smallFont, bigFont;
    bool fontRegistered;
    ShaderHandle gradientBar;
    SoundHandle menuEnterSound, menuExitSound, itemFocusSound, menuBuzzSound;
    const char* cursorName;
    ShaderHandle cursor;
    MenuFade fade;  ///< For the menus that give none.
    float shadowX, shadowY;
    Color shadowColor;
    float shadowFadeClamp;

    // From Menu_RegisterControlPictures.
    ShaderHandle scrollBar, scrollThumb;
    ShaderHandle scrollArrowUp, scrollArrowDown, scrollArrowLeft, scrollArrowRight;
    ShaderHandle sliderBar, sliderThumb;
    ShaderHandle effectBase;  ///< The bar of a colour slider.
    std::array<ShaderHandle, 7> effectColours;
};

/// A host must fill every callback that is not marked optional. Positions are on the virtual screen, and a limit of 0
/// stands for the whole text. Where the engine offers the same service, the callback has the type of its import slot.
struct DisplayContext {
    ShaderHandle (*registerShader)(const char* name);
    /// Null is white.
    void (*setColour)(const Color* colour);
    void (*drawPic)(float x, float y, float w, float h, ShaderHandle shader);
    void (*drawPicPixels)(float x, float y, float w, float h, float s1, float t1, float s2, float t2,
                          ShaderHandle shader);
    void (*drawText)(float x, float y, float scale, const Color& colour, const char* text, float adjust, int limit,
                     int style);
    int (*textWidth)(const char* text, float scale, int limit);
    int (*textHeight)(const char* text, float scale, int limit);
    ModelHandle (*registerModel)(const char* path);
    void (*modelBounds)(ModelHandle model, Vec3& mins, Vec3& maxs);
    void (*fillRect)(float x, float y, float w, float h, const Color& colour);
    void (*outlineRect)(float x, float y, float w, float h, float size, const Color& colour);
    void (*drawSideBars)(float x, float y, float w, float h, float size);
    void (*drawTopBottomBars)(float x, float y, float w, float h, float size);
    void (*clearScene)();
    void (*addRefEntity)(const refEntity& entity);
    void (*renderScene)(const SceneDef* scene);
    void (*selectFont)(int font);    ///< Optional.
    int (*setWidescreen)(int mode);  ///< Optional. Returns the mode that held before.
    void (*registerFont)(const char* name, int pointSize, FontInfo* font);
    void (*ownerDrawPaint)(const OwnerDrawCall& call);                      ///< Optional.
    float (*ownerDrawValue)(int ownerDraw);                                 ///< Optional.
    bool (*ownerDrawShown)(OwnerDrawFlags flags);                           ///< Optional.
    bool (*ownerDrawShown2)(OwnerDrawFlags flags, OwnerDrawFlags2 flags2);  ///< Optional, and preferred.
    /// Optional. The cursor stands after a word that is no command of the menu system's own.
    void (*runHostCommand)(TextCursor& script);
    void (*teamColour)(Color& colour);  ///< Optional.
    void (*cvarString)(const char* name, char* buffer, int size);
    float (*cvarValue)(const char* name);
    void (*setCvar)(const char* name, const char* text);
    /// Optional.
    void (*registerCvar)(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags);
    void (*drawTextWithCaret)(float x, float y, float scale, const Color& colour, const char* text, int caret,
                              char caretCharacter, int limit, int style);
    void (*setOverstrike)(int on);  ///< Optional.
    int (*overstrike)();            ///< Optional.
    void (*playLocalSound)(SoundHandle sound, int channel);
    bool (*ownerDrawKey)(int ownerDraw, OwnerDrawFlags flags, float& special, int key);  ///< Optional.
    int (*feederRows)(float feeder);
    /// May return null.
    const char* (*feederText)(float feeder, int row, int column, ShaderHandle& image);
    ShaderHandle (*feederImage)(float feeder, int row);  ///< Optional.
    void (*feederSelect)(float feeder, int row);
    void (*keyName)(int key, char* buffer, int size);       ///< Optional.
    void (*keyBinding)(int key, char* buffer, int size);    ///< Optional.
    void (*setKeyBinding)(int key, const char* command);    ///< Optional.
    void (*queueCommand)(ExecMode mode, const char* text);  ///< Optional.
    void (*error)(int level, const char* format, ...);      ///< Optional.
    void (*print)(const char* format, ...);                 ///< Optional.
    void (*setMenuActive)(bool active);                     ///< Optional.
    int (*ownerDrawTextWidth)(int ownerDraw, float scale);
    SoundHandle (*registerSound)(const char* path, int compressed);
    void (*startMusic)(const char* intro, const char* loop);
    void (*stopMusic)();
    /// Returns kNoCinematic when it cannot be played.
    int (*startCinematic)(const char* name, float x, float y, float w, float h);
    /// A negative handle is minus the number of an owner draw, which may play a cinematic of its own.
    void (*stopCinematic)(int handle);
    void (*drawCinematic)(int handle, float x, float y, float w, float h);
    void (*advanceCinematic)(int handle);

    // The precompiler, through which menu files are read.
    int (*readToken)(int source, ScriptToken* token);
    int (*sourceLine)(int source, char* fileName, int* line);

    float yScale, xScale;  ///< Pixels for a unit of the virtual screen.
    float bias;            ///< The pixels to the left of the virtual screen.
    int32_t realTime, frameTime;
    int32_t cursorX, cursorY;
    MenuAssets assets;
    ModuleGlConfig glConfig;
    float framesPerSecond;

    void AdvanceClock(int32_t now) {
        frameTime = B_WrappingSub(now, realTime);
        realTime = now;
    }
};

/// Fills the callbacks that a host takes as they stand from the engine's import slots of the same names.
template <typename EngineImports>
void Menu_TakeEngineServices(DisplayContext& context, const EngineImports& engine) {
    context.registerShader = engine.RegisterUnmippedShader;
    context.registerModel = engine.RegisterModel;
    context.registerFont = engine.RegisterFont;
    context.registerSound = engine.RegisterSound;
    context.setColour = engine.SetDrawColour;
    context.drawPicPixels = engine.DrawPicture;
    context.modelBounds = engine.ModelBounds;
    context.clearScene = engine.ClearScene;
    context.addRefEntity = engine.AddEntity;
    context.renderScene = engine.RenderView;
    context.playLocalSound = engine.StartLocalSound;
    context.startMusic = engine.StartMusic;
    context.stopMusic = engine.StopMusic;
    context.cvarString = engine.CvarStringInto;
    context.readToken = engine.ScriptReadToken;
    context.sourceLine = engine.ScriptSourceLine;
}

/// The context must last as long as the module.
void Menu_BindDisplayContext(DisplayContext* context);
/// Registers the gradient bar and the pictures of scroll bars, sliders and colour bars. The two hosts draw their
/// colour bars on backgrounds of their own.
void Menu_RegisterControlPictures(const char* effectBase);

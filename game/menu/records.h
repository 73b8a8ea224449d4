#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "abi/client/sound.h"
#include "abi/renderer/cinematic.h"
#include "abi/renderer/handles.h"
#include "base/fixed_vector.h"
#include "base/math/color.h"
#include "base/math/vec2.h"

// What a menu file turns into. Positions are on the virtual 640 x 480 screen. Texts and scripts point into the string
// pool, and are null when the file gave none. The numbers of the enums are the ones that menu files use.

constexpr size_t kMaxMenus = 64;
constexpr size_t kMaxMenuItems = 1024;
/// The size of a script, with its terminator.
constexpr size_t kMaxMenuScript = 8192;

struct MenuRect {
    float x, y, w, h;

    /// The edges are outside.
    constexpr bool Contains(Vec2 point) const {
        return point.x > x && point.x < x + w && point.y > y && point.y < y + h;
    }
};

enum MenuWindowFlag : uint32_t {
    kWindowHovered = 0x1,
    kWindowFocused = 0x2,
    kWindowVisible = 0x4,
    kWindowDecoration = 0x10,  ///< Never takes the focus or a click.
    kWindowFadingOut = 0x20,
    kWindowFadingIn = 0x40,
    kWindowTextHovered = 0x80,
    kWindowInTransition = 0x100,
    kWindowForeColorGiven = 0x200,
    kWindowHorizontal = 0x400,
    kWindowOverFirstArrow = 0x800,  ///< This and the next four say which part of a list's scroll bar is hovered.
    kWindowOverSecondArrow = 0x1000,
    kWindowOverThumb = 0x2000,
    kWindowBeforeThumb = 0x4000,
    kWindowAfterThumb = 0x8000,
    kWindowOrbiting = 0x10000,
    kWindowClosesOnOutsideClick = 0x20000,
    kWindowWrapped = 0x40000,  ///< The text breaks at carriage returns.
    kWindowAutoWrapped = 0x80000,
    kWindowForced = 0x100000,  ///< The host paints it although it is not open; the mouse treats it as visible.
    kWindowPopup = 0x200000,
    kWindowBackColorScripted = 0x400000,
};

enum MenuWindowStyle : int32_t {
    kStyleEmpty,
    kStyleFilled,
    kStyleGradient,
    kStyleShader,
    kStyleTeamColor,
    kStyleCinematic,
};

enum MenuBorder : int32_t { kBorderNone, kBorderFull, kBorderTopBottom, kBorderSides, kBorderGradient };

enum MenuControl : int32_t {
    kControlText = 0,
    kControlButton = 1,
    kControlEditField = 4,
    kControlListBox = 6,
    kControlModel,
    kControlOwnerDraw,
    kControlNumericField,
    kControlSlider,
    kControlYesNo,
    kControlMultiValue,
    kControlKeyBinding,
    kControlColorSlider,
    kControlPresetList,  ///< Never painted: the cvars that one preset sets.
    kControlPresetSelector,
};

enum MenuTextAlign : int32_t { kMenuAlignLeft, kMenuAlignCentre, kMenuAlignRight };

/// The menu system makes text blink; the shadows are the host's to draw.
enum MenuTextStyle : int32_t { kMenuTextPlain = 0, kMenuTextBlink = 1, kMenuTextShadow = 3, kMenuTextDeepShadow = 6 };

/// In place of a cinematic's handle: it could not be started, and is not tried again.
constexpr int kCinematicFailed = -2;

/// The two words of bits by which a window asks the host whether to show.
using OwnerDrawFlags = uint32_t;
using OwnerDrawFlags2 = uint32_t;

/// What menus and items have in common.
struct MenuWindow {
    MenuRect rect{};        ///< On the screen.
    MenuRect layoutRect{};  ///< Of an item, relative to its menu.
    const char* name = nullptr;
    const char* group = nullptr;
    const char* cinematicName = nullptr;
    int32_t cinematic = kNoCinematic;
    MenuWindowStyle style = kStyleEmpty;
    MenuBorder border = kBorderNone;
    int32_t ownerDraw = 0;
    OwnerDrawFlags ownerDrawFlags = 0;
    OwnerDrawFlags2 ownerDrawFlags2 = 0;
    float borderSize = 1;
    uint32_t flags = 0;     ///< MenuWindowFlag bits.
    MenuRect targetRect{};  ///< Where a transition ends; x and y are also the centre of an orbit.
    MenuRect stepSizes{};
    int32_t stepInterval = 0;  ///< Milliseconds between the steps of a transition or an orbit.
    int32_t nextStepTime = 0;  ///< Shared by animations, fades and a model's rotation.
    Color foreColor = kColorWhite;
    Color backColor{};
    Color borderColor{};
    Color outlineColor{};  ///< Behind a list's selected row.
    ShaderHandle background = 0;

    constexpr bool HasAny(uint32_t bits) const { return (flags & bits) != 0; }
    constexpr bool HasAll(uint32_t bits) const { return (flags & bits) == bits; }
    constexpr void Set(uint32_t bits, bool on = true) { flags = on ? flags | bits : flags & ~bits; }
    constexpr void Clear(uint32_t bits) { Set(bits, false); }
    /// How far the border moves the window's contents.
    constexpr float BorderInset() const { return border != kBorderNone ? borderSize : 0; }
};

enum class ControlDataKind { kNone, kEditField, kListBox, kModel, kMultiValue };

/// Of texts, edit fields, sliders, toggles and key bindings.
struct EditFieldData {
    static constexpr ControlDataKind kKind = ControlDataKind::kEditField;
    float minValue, maxValue, defaultValue;
    int32_t maxChars;       ///< 0 for no limit.
    int32_t maxPaintChars;  ///< 0 for no limit.
    int32_t firstShown;
};

struct ListColumn {
    int32_t pos;    ///< From the list's left edge.
    int32_t width;  ///< Of a picture in the column.
    int32_t maxChars;
};

/// The `elementStyle` of a list whose rows are pictures.
constexpr int32_t kListOfImages = 1;

struct ListBoxData {
    static constexpr ControlDataKind kKind = ControlDataKind::kListBox;
    int32_t firstRow;    ///< The first one shown.
    int32_t lastRow;     ///< The last one that was drawn.
    int32_t rowSlack;    ///< What the space after the last row lacks to hold another.
    int32_t listCursor;  ///< The row under the mouse, or where the keys have moved.
    float elementWidth, elementHeight;
    int32_t elementStyle;
    FixedVector<ListColumn, 32> columns;
    const char* doubleClick;
    bool notSelectable;
    Color elementColour, selectedColour, altRowColour;
    bool elementColourSet, selectedColourSet, altRowColourSet;
};

struct ModelData {
    static constexpr ControlDataKind kKind = ControlDataKind::kModel;
    int32_t angle;  ///< In degrees.
    Vec3 origin;
    float fovX, fovY;
    int32_t rotationInterval;  ///< Milliseconds a degree; 0 stands still.
};

/// One choice. In a preset list the label is a cvar and the string its value; in a preset selector the string names
/// a preset list.
struct MultiValueEntry {
    const char* label;
    const char* string;
    float value;
};

struct MultiValueData {
    static constexpr ControlDataKind kKind = ControlDataKind::kMultiValue;
    FixedVector<MultiValueEntry, 31> entries;
    bool stringValued;
};

/// What it does to an item when its cvar holds one of the listed values.
enum ConditionEffect : uint32_t {
    kConditionEnables = 0x1,
    kConditionDisables = 0x2,
    kConditionShows = 0x4,
    kConditionHides = 0x8,
};

struct CvarCondition {
    const char* cvar;
    const char* values;  ///< A script of words.
    uint32_t effect;     ///< A ConditionEffect, or 0.
};

/// The colour of an owner draw while its value lies in low..high.
struct ColourRange {
    Color colour;
    float low, high;
};

struct MenuRecord;

struct MenuItem : MenuWindow {
    /// `y` is the text's bottom line. A width of 0 has the text measured again.
    MenuRect textBox{};
    MenuControl type = kControlText;
    /// The ConditionEffect bits of the conditions that name both a cvar and values: those that can say no.
    uint32_t conditionEffects = 0;
    int32_t alignment = 0;  ///< Only handed to the host's owner draw.
    int32_t font = 0;
    int32_t widescreen = 0;
    bool widescreenSet = false;
    MenuTextAlign textAlign = kMenuAlignLeft;
    float textAlignX = 0, textAlignY = 0;
    float textScale = 0.55f;
    int32_t textStyle = kMenuTextPlain;
    const char* text = nullptr;
    MenuRecord* parent = nullptr;
    int32_t asset = 0;  ///< A model or a shader.

    const char* mouseEnterText = nullptr;
    const char* mouseExitText = nullptr;
    const char* mouseEnter = nullptr;
    const char* mouseExit = nullptr;
    const char* action = nullptr;
    const char* onFocus = nullptr;
    const char* leaveFocus = nullptr;

    const char* cvar = nullptr;                 ///< For a key binding, the command.
    std::array<CvarCondition, 4> conditions{};  ///< All must pass. Only the first can enable or disable.
    ShaderHandle outlineImage = 0;
    int32_t precision = 0;  ///< The decimals that a dragged slider writes.
    bool cvarInt = false;   ///< A dragged slider writes whole numbers.
    SoundHandle focusSound = 0;
    FixedVector<ColourRange, 10> colourRanges;
    float special = 0;   ///< A list's feeder.
    int32_t cursor = 0;  ///< A list's selected row; an edit field's caret.
    ControlDataKind controlDataKind = ControlDataKind::kNone;
    void* controlData = nullptr;

    /// Null unless the item has data of this kind.
    template <typename Kind>
    Kind* Data() const {
        return controlDataKind == Kind::kKind ? static_cast<Kind*>(controlData) : nullptr;
    }
    bool IsEditField() const { return type == kControlEditField || type == kControlNumericField; }
    bool IsSlider() const { return type == kControlSlider || type == kControlColorSlider; }
};

struct MenuFade {
    int32_t cycle;  ///< Milliseconds between steps.
    float clamp;    ///< The alpha at which fading in stops.
    float amount;   ///< The change of alpha in a step.
};

struct MenuRecord : MenuWindow {
    const char* fontName;
    MenuRect backgroundSize;  ///< `w` and `h` give the background picture's proportions.
    int32_t widescreen;       ///< Also for the items that have no mode of their own.
    int32_t fullScreen;
    int32_t focusIndex = -1;  ///< The item that last took the focus.
    MenuFade fade;
    const char* onOpen;
    const char* onClose;
    const char* onESC;
    const char* soundLoop;
    Color focusColour;
    Color disableColour;
    bool toggled;
    /// Whether an item is a preset selector, whose choice every paint of the menu finds out again.
    bool holdsPresetSelectors = false;
    FixedVector<MenuItem*, kMaxMenuItems> items;
};

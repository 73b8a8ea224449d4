/*
 * Fills a MenuItem from the block that defines it, by way of a table that maps each keyword to a
 * handler. Plain members are written directly, while values that belong to one kind of control go
 * through ReadIntoData, which first sees to it that the item has the data its type needs. What
 * such a keyword does therefore depends on the type read so far, and the type should stand early
 * in the block. Condition keywords also refresh a summary of the item's conditions each time.
 */
#include "game/menu/parse/item_keywords.h"

#include <algorithm>

#include "base/math/random.h"
#include "game/menu/host.h"
#include "game/menu/parse/keywords.h"
#include "game/menu/pools.h"

using namespace keyword;

namespace {

constexpr int kDefaultPaintChars = 256;
constexpr int kMaxPrecision = 6;
/// Those beyond what a list keeps are read and dropped.
constexpr int kMaxColumnsRead = 64;

// Data of the right kind is kept, so repeated calls lose nothing that was read. Data of another
// kind is replaced by a new record, and the values in it no longer reach the item. When the pool
// has no record left, the kind is set to kNone along with the null pointer, so that the two agree.
template <typename Kind>
bool GiveData(MenuItem& item) {
    if (item.Data<Kind>()) return true;
    item.controlData = Menu_NewRecord<Kind>();
    item.controlDataKind = item.controlData ? Kind::kKind : ControlDataKind::kNone;
    return item.controlData;
}

/// Gives the item the kind of data that its type needs. False when the pool is exhausted.
bool Item_EnsureTypeData(MenuItem& item) {
    switch (item.type) {
        case kControlEditField:
            // Existing data returns before the default is set. Otherwise each later keyword that
            // comes through here, such as "maxChars", would put 256 back over a "maxPaintChars"
            // already read.
            if (item.Data<EditFieldData>()) return true;
            if (!GiveData<EditFieldData>(item)) return false;
            item.Data<EditFieldData>()->maxPaintChars = kDefaultPaintChars;
            return true;
        case kControlText:
        case kControlNumericField:
        case kControlSlider:
        case kControlYesNo:
        case kControlKeyBinding:
        case kControlColorSlider: return GiveData<EditFieldData>(item);
        case kControlListBox: return GiveData<ListBoxData>(item);
        case kControlModel: return GiveData<ModelData>(item);
        case kControlMultiValue:
        case kControlPresetList:
        case kControlPresetSelector: return GiveData<MultiValueData>(item);
        // True here means that the type needs no data, not that there is some. This is why
        // ReadIntoData tests controlData as well.
        default: return true;
    }
}

/// Fails for an item without any data. One with data of another kind has the arguments read and dropped.
template <typename Kind, typename Read>
bool ReadIntoData(MenuItem& item, Read read) {
    if (!Item_EnsureTypeData(item) || !item.controlData) return false;
    // The arguments must be taken off the source even when they have nowhere to go, or the block
    // reader would look them up as keywords. "maxChars 32" in a list box reads the 32 into this
    // temporary, and reading goes on with the next keyword.
    Kind dropped{};
    return read(item.Data<Kind>() ? *item.Data<Kind>() : dropped);
}

// The member's type picks the ReadValue overload, so one template serves numbers, enums and points
// alike.
template <typename Kind, auto Member>
bool DataValue(MenuItem& item, int source) {
    return ReadIntoData<Kind>(item, [&](Kind& data) { return ReadValue(source, data.*Member); });
}

/// A model's fields of view and a list's element size go by either name.
template <auto ListMember, auto ModelMember>
bool ElementSize(MenuItem& item, int source) {
    // Each type other than a list box takes the model branch. There the number is dropped if the
    // item holds data of another kind, and the keyword fails if it holds none.
    return item.type == kControlListBox ? DataValue<ListBoxData, ListMember>(item, source)
                                        : DataValue<ModelData, ModelMember>(item, source);
}
constexpr auto kElementWidth = ElementSize<&ListBoxData::elementWidth, &ModelData::fovX>;
constexpr auto kElementHeight = ElementSize<&ListBoxData::elementHeight, &ModelData::fovY>;

template <auto Colour, auto IsSet>
bool ListColour(MenuItem& item, int source) {
    // Unlike ReadIntoData, this creates no data and drops no arguments. The item must already be a
    // list box with its data, so "type" has to come before the colour keywords; otherwise the
    // keyword fails and ends the item.
    ListBoxData* list = item.Data<ListBoxData>();
    if (item.type != kControlListBox || !list) return false;
    list->*IsSet = true;
    return Script_ReadVec4(source, list->*Colour);
}

/// Sums up the item's conditions, so that painting passes over an item whose conditions cannot fail.
bool NoteConditionEffects(MenuItem& item, bool read) {
    // Counted afresh each time, because a condition's cvar and its values come from separate
    // keywords in either order, and it counts only when it has both. "cvarTest" alone leaves 0; a
    // "showCvar" after it adds kConditionShows. The caller's read is an argument of this call, so
    // it has finished before the loop looks at the conditions.
    item.conditionEffects = 0;
    for (const CvarCondition& condition : item.conditions) {
        if (condition.cvar && condition.values) item.conditionEffects |= condition.effect;
    }
    return read;
}

template <size_t Index>
bool ConditionCvar(MenuItem& item, int source) {
    return NoteConditionEffects(item, Script_ReadString(source, item.conditions[Index].cvar));
}

// "enableCvar", "disableCvar", "showCvar" and "hideCvar" share condition 0. The last of them in
// the block decides both the effect and the values.
template <size_t Index, ConditionEffect Effect>
bool ConditionValues(MenuItem& item, int source) {
    item.conditions[Index].effect = Effect;
    return NoteConditionEffects(item, Script_ReadScriptBlock(source, item.conditions[Index].values));
}

// The data is made as soon as the type is known, so an item whose block gives nothing but a type
// still has it. An exhausted pool fails the keyword.
bool ReadType(MenuItem& item, int source) { return ReadValue(source, item.type) && Item_EnsureTypeData(item); }

// Sets the type without a data step, since Item_EnsureTypeData gives nothing to this type. A
// "type" keyword further down still replaces it.
bool ReadOwnerDraw(MenuItem& item, int source) {
    item.type = kControlOwnerDraw;
    return Script_ReadInt(source, item.ownerDraw);
}

// The flag records that the item named a mode itself, which the mode alone cannot tell, as that
// member holds some value either way.
bool ReadWidescreen(MenuItem& item, int source) {
    item.widescreenSet = true;
    return kWidescreen(item, source);
}

bool ReadPrecision(MenuItem& item, int source) {
    if (!Script_ReadInt(source, item.precision)) return false;
    // A number out of range is moved to the nearest limit and is no error: 9 becomes 6 and -2
    // becomes 0.
    item.precision = std::clamp(item.precision, 0, kMaxPrecision);
    return true;
}

// Accepts a keyword whose number is not used. Without it, the keyword and then its number would
// both be reported as unknown.
bool SkipInteger(MenuItem&, int source) {
    int32_t ignored = 0;
    return Script_ReadInt(source, ignored);
}

bool ReadModel(MenuItem& item, int source) {
    constexpr int kFullTurn = 360;
    return ReadIntoData<ModelData>(item, [&](ModelData& model) {
        ScriptToken path;
        if (!Script_NextToken(source, path)) return false;
        // The model goes to the item itself, so it is kept even if the item's data is of another
        // kind and the angle below is dropped.
        item.asset = menuHost->registerModel(path.text);
        // Starts the model at a random whole angle; a draw of 1000 gives 280. A "model_angle" has
        // to come after "asset_model" to have an effect, since this line overwrites an earlier
        // one.
        model.angle = BG_Rand15() % kFullTurn;
        return true;
    });
}

// Has no arguments to take off the source, so for an item without list data it can succeed and do
// nothing.
bool MarkNotSelectable(MenuItem& item, int) {
    if (ListBoxData* list = item.Data<ListBoxData>()) list->notSelectable = true;
    return true;
}

bool ReadColumns(MenuItem& item, int source) {
    return ReadIntoData<ListBoxData>(item, [&](ListBoxData& list) {
        int32_t count = 0;
        // A count over the limit fails before a column is read. A count of zero or less passes and
        // leaves the list without columns.
        if (!Script_ReadInt(source, count) || count > kMaxColumnsRead) return false;
        // A second "columns" replaces the first instead of adding to it.
        list.columns.clear();
        for (int i = 0; i < count; ++i) {
            ListColumn column{};
            // The order of the three numbers in the file. "columns 2 5 20 15 30 40 25" gives one
            // column at 5 with width 20 and 15 characters, and one at 30 with width 40 and 25
            // characters.
            for (int32_t* field : {&column.pos, &column.width, &column.maxChars}) {
                if (!Script_ReadInt(source, *field)) return false;
            }
            list.columns.push_back(column);
        }
        return true;
    });
}

bool ReadDoubleClick(MenuItem& item, int source) {
    return ReadIntoData<ListBoxData>(
        item, [&](ListBoxData& list) { return Script_ReadScriptBlock(source, list.doubleClick); });
}

bool ReadCvar(MenuItem& item, int source) {
    if (!Item_EnsureTypeData(item) || !Script_ReadString(source, item.cvar)) return false;
    // A plain cvar comes without a range, so all three numbers go to -1. This also wipes the range
    // of an earlier "cvarFloat"; if a block has both, the later one counts.
    if (EditFieldData* field = item.Data<EditFieldData>()) field->minValue = field->maxValue = field->defaultValue = -1;
    return true;
}

bool ReadArchivedCvar(MenuItem& item, int source) {
    if (!ReadCvar(item, source)) return false;
    // Runs after the name has been read. If there is no name, or the host lacks the call, the
    // keyword still succeeds and acts as a plain "cvar".
    if (item.cvar && menuHost->registerCvar) menuHost->registerCvar(nullptr, item.cvar, "", kCvarArchive);
    return true;
}

// After the name come the default, the minimum and the maximum, in that order: 5 1 30 means a
// default of 5 between 1 and 30. The name is stored in the item even when its data is of another
// kind and the numbers are dropped.
bool ReadRangedCvar(MenuItem& item, int source) {
    return ReadIntoData<EditFieldData>(item, [&](EditFieldData& field) {
        return Script_ReadString(source, item.cvar) && Script_ReadFloat(source, field.defaultValue) &&
               Script_ReadFloat(source, field.minValue) && Script_ReadFloat(source, field.maxValue);
    });
}

// Only the flag differs from "cvarFloat"; the three numbers are still read and kept as floats.
bool ReadWholeNumberCvar(MenuItem& item, int source) {
    item.cvarInt = true;
    return ReadRangedCvar(item, source);
}

bool ReadColourRange(MenuItem& item, int source) {
    // Filled on the side, so that a range with a part missing never reaches the item.
    ColourRange range{};
    if (!ReadValue(source, range.low) || !ReadValue(source, range.high) || !ReadValue(source, range.colour)) {
        return false;
    }
    item.colourRanges.push_back(range);
    return true;
}

/// The next token of a list of choices, past the separators.
bool NextListToken(int source, ScriptToken& token) {
    // Separators are optional and may repeat, so "a, b; c" and "a b c" read alike. A closing brace
    // is returned like another token, and the caller has to test for it.
    while (Script_NextToken(source, token)) {
        if (!Script_IsMark(token, ',') && !Script_IsMark(token, ';')) return true;
    }
    Script_Error(source, "end of file inside menu item\n");
    return false;
}

// Reads pairs of a label and a value up to the closing brace, so that { "Low" 0 "High" 1 } gives
// two entries. Whether the value is a string or a number depends on stringValued, which the caller
// must set first.
bool ReadChoiceList(int source, MultiValueData& list, bool isPresetList) {
    if (!Script_ReadOpeningBrace(source)) return false;
    for (ScriptToken token; NextListToken(source, token);) {
        if (Script_IsMark(token, '}')) return true;
        MultiValueEntry entry{.label = Menu_InternOrEmpty(token.text), .string = ""};
        if (list.stringValued) {
            if (!NextListToken(source, token)) return false;
            // A label with no value before the brace ends the list without an error, and that
            // label is left out.
            if (Script_IsMark(token, '}')) return true;
            // In a preset list an unquoted or quoted NULL, in any case, leaves the entry's string
            // empty. In other lists it is kept as ordinary text.
            if (!isPresetList || !B_SameTextNoCase(token.text, "NULL")) entry.string = Menu_InternOrEmpty(token.text);
        } else if (!Script_ReadFloat(source, entry.value)) {
            // A number must follow its label directly, because Script_ReadFloat skips no
            // separators: "Low" 0, "High" 1 can be read, while "Low", 0 fails at the comma.
            return false;
        }
        // A full list fails the keyword, unlike surplus columns, which are dropped.
        if (!list.entries.push_back(entry)) return false;
    }
    return false;
}

template <bool StringValued>
bool ReadChoices(MenuItem& item, int source) {
    return ReadIntoData<MultiValueData>(item, [&](MultiValueData& list) {
        // Starts from an empty list, so a second keyword of this kind replaces the choices of the
        // first.
        list = {.stringValued = StringValued};
        return ReadChoiceList(source, list, item.type == kControlPresetList);
    });
}
// The three string keywords share this handler. The NULL rule follows the item's type and not the
// keyword used, so the type must be read before the list.
constexpr auto kStringChoices = ReadChoices<true>;
constexpr auto kNumberChoices = ReadChoices<false>;

// Each handler must take exactly its own arguments off the source and return false if it cannot.
// Some rows write to the same member, as "background" and "defaultContent" do, or "feeder" and
// "special"; of these the last one in the block wins.
constexpr Keyword<MenuItem> ItemKeywordTable[] = {
    // The window.
    {"name", kValue<&MenuItem::name>},
    {"group", kValue<&MenuItem::group>},
    {"type", ReadType},
    {"rect", kValue<&MenuItem::layoutRect>},
    {"style", kValue<&MenuItem::style>},
    {"border", kValue<&MenuItem::border>},
    {"bordersize", kValue<&MenuItem::borderSize>},
    {"visible", kVisible},
    {"decoration", kFlag<kWindowDecoration>},
    {"widescreen", ReadWidescreen},
    {"backcolor", kValue<&MenuItem::backColor>},
    {"forecolor", kForeColor},
    {"bordercolor", kValue<&MenuItem::borderColor>},
    {"outlinecolor", kValue<&MenuItem::outlineColor>},
    {"background", kShader<&MenuItem::background>},
    {"defaultContent", kShader<&MenuItem::background>},
    {"cellId", SkipInteger},
    {"asset_shader", kShader<&MenuItem::asset>},
    {"cinematic", kValue<&MenuItem::cinematicName>},
    {"focusSound", kSound<&MenuItem::focusSound>},

    // Text.
    {"text", kValue<&MenuItem::text>},
    {"textalign", kValue<&MenuItem::textAlign>},
    {"textalignx", kValue<&MenuItem::textAlignX>},
    {"textaligny", kValue<&MenuItem::textAlignY>},
    {"textscale", kValue<&MenuItem::textScale>},
    {"textstyle", kValue<&MenuItem::textStyle>},
    {"font", kValue<&MenuItem::font>},
    {"wrapped", kFlag<kWindowWrapped>},
    {"autowrapped", kFlag<kWindowAutoWrapped>},

    // Events.
    {"onFocus", kScript<&MenuItem::onFocus>},
    {"leaveFocus", kScript<&MenuItem::leaveFocus>},
    {"mouseEnter", kScript<&MenuItem::mouseEnter>},
    {"mouseExit", kScript<&MenuItem::mouseExit>},
    {"mouseEnterText", kScript<&MenuItem::mouseEnterText>},
    {"mouseExitText", kScript<&MenuItem::mouseExitText>},
    {"action", kScript<&MenuItem::action>},

    // Conditions.
    {"cvarTest", ConditionCvar<0>},
    {"enableCvar", ConditionValues<0, kConditionEnables>},
    {"disableCvar", ConditionValues<0, kConditionDisables>},
    {"showCvar", ConditionValues<0, kConditionShows>},
    {"hideCvar", ConditionValues<0, kConditionHides>},
    {"cvarTest2", ConditionCvar<1>},
    {"showCvar2", ConditionValues<1, kConditionShows>},
    {"hideCvar2", ConditionValues<1, kConditionHides>},
    {"cvarTest3", ConditionCvar<2>},
    {"showCvar3", ConditionValues<2, kConditionShows>},
    {"hideCvar3", ConditionValues<2, kConditionHides>},
    {"cvarTest4", ConditionCvar<3>},
    {"showCvar4", ConditionValues<3, kConditionShows>},
    {"hideCvar4", ConditionValues<3, kConditionHides>},

    // Values.
    {"cvar", ReadCvar},
    {"cvara", ReadArchivedCvar},
    {"cvarFloat", ReadRangedCvar},
    {"cvarInt", ReadWholeNumberCvar},
    {"precision", ReadPrecision},
    {"maxChars", DataValue<EditFieldData, &EditFieldData::maxChars>},
    {"maxPaintChars", DataValue<EditFieldData, &EditFieldData::maxPaintChars>},
    {"cvarStrList", kStringChoices},
    {"cvarPreset", kStringChoices},
    {"cvarPresetList", kStringChoices},
    {"cvarFloatList", kNumberChoices},

    // Lists.
    {"feeder", kValue<&MenuItem::special>},
    {"elementwidth", kElementWidth},
    {"elementheight", kElementHeight},
    {"elementtype", DataValue<ListBoxData, &ListBoxData::elementStyle>},
    {"columns", ReadColumns},
    {"notselectable", MarkNotSelectable},
    {"horizontalscroll", kFlag<kWindowHorizontal>},
    {"doubleclick", ReadDoubleClick},
    {"outlineimage", kShader<&MenuItem::outlineImage>},
    {"elementcolor", ListColour<&ListBoxData::elementColour, &ListBoxData::elementColourSet>},
    {"selectedcolor", ListColour<&ListBoxData::selectedColour, &ListBoxData::selectedColourSet>},
    {"altrowcolor", ListColour<&ListBoxData::altRowColour, &ListBoxData::altRowColourSet>},

    // Models.
    {"asset_model", ReadModel},
    {"model_origin", DataValue<ModelData, &ModelData::origin>},
    {"model_fovx", kElementWidth},
    {"model_fovy", kElementHeight},
    {"model_rotation", DataValue<ModelData, &ModelData::rotationInterval>},
    {"model_angle", DataValue<ModelData, &ModelData::angle>},

    // Owner draws.
    {"ownerdraw", ReadOwnerDraw},
    {"ownerdrawFlag", kBits<&MenuItem::ownerDrawFlags>},
    {"ownerdrawFlag2", kBits<&MenuItem::ownerDrawFlags2>},
    {"align", kValue<&MenuItem::alignment>},
    {"special", kValue<&MenuItem::special>},
    {"addColorRange", ReadColourRange},
};
// Being constexpr, the index is built during compilation, and looking up a keyword needs no setup
// at run time.
constexpr KeywordIndex<MenuItem> kItemKeywords(ItemKeywordTable);

}  // namespace

// On false the item may be partly filled, so the caller must not add it to a menu. The block
// reader has reported a keyword that failed.
bool Item_ReadDefinition(int source, MenuItem& item) {
    return Script_ReadKeywordBlock(source, kItemKeywords, "menu item", item);
}

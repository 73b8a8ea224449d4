/*
 * Steps toggles, multi-value items and preset selectors through their values and draws the present
 * one. The choice is not stored in the item but found again from the cvars at each key press and
 * draw. A preset names another item of the same menu, whose entries pair a cvar with a value;
 * applying it writes those cvars and then the selector's own. Even drawing a selector can write a
 * cvar, when the settings no longer match.
 */
#include "game/menu/controls/choices.h"

#include <algorithm>
#include <cmath>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/menu/controls/activation.h"
#include "game/menu/paint/colours.h"
#include "game/menu/paint/text.h"

namespace {

constexpr int kNoEntry = -1;
constexpr char kCustomPreset[] = "Custom";
constexpr double kPresetTolerance = 0.001;

std::span<const MultiValueEntry> EntriesOf(const MenuItem& item) {
    const MultiValueData* list = item.Data<MultiValueData>();
    if (!list) return {};
    return list->entries;
}

template <typename Test>
int FindEntry(const MenuItem& item, Test test) {
    const std::span<const MultiValueEntry> entries = EntriesOf(item);
    const auto found = std::find_if(entries.begin(), entries.end(), test);
    return found == entries.end() ? kNoEntry : static_cast<int>(found - entries.begin());
}

const MenuItem* PresetListOf(const MenuItem& selector, const MultiValueEntry& preset) {
    const MenuItem* list = Menu_FindItem(*selector.parent, preset.string);
    return list && list->type == kControlPresetList ? list : nullptr;
}

// "1.5" and ".5" pass; "-1", "1e3" and an empty text do not, and Item_ApplyPreset stores such
// values as they are written.
bool IsUnsignedDecimal(std::string_view text) {
    const auto digits = std::count_if(text.begin(), text.end(), B_IsDigit);
    const auto points = std::count(text.begin(), text.end(), '.');
    return digits > 0 && points <= 1 && digits + points == std::ssize(text);
}

void Item_ApplyPreset(const MenuItem& selector, const MultiValueEntry& preset) {
    const MenuItem* list = PresetListOf(selector, preset);
    if (!list) return;
    for (const MultiValueEntry& setting : EntriesOf(*list)) {
        const char* value = setting.string;
        menuHost->setCvar(setting.label, IsUnsignedDecimal(value) ? B_FormatTemp("%f", B_TextToFloat(value)) : value);
    }
    menuHost->setCvar(selector.cvar, preset.label);
}

// Item_ApplyPreset stores "0.5" as "0.500000", so texts that differ are compared as numbers too. A
// setting that is not a number needs the very same text.
bool SettingHolds(const MultiValueEntry& setting) {
    const EngineText text = Menu_CvarText(setting.label);
    if (B_SameText(text, setting.string)) return true;
    const std::optional<double> actual = B_ParseDouble(text);
    const std::optional<double> wanted = B_ParseDouble(setting.string);
    return actual && wanted && std::fabs(*actual - *wanted) <= kPresetTolerance;
}

int CurrentEntry(const MenuItem& item) {
    if (item.type == kControlPresetSelector) return PresetItem_CurrentIndex(item);
    // An item without list data has no entries either, so the data can be dereferenced below.
    if (!item.cvar || EntriesOf(item).empty()) return kNoEntry;
    if (item.Data<MultiValueData>()->stringValued) {
        const EngineText text = Menu_CvarText(item.cvar);
        return FindEntry(item, [&](const MultiValueEntry& entry) { return B_SameTextNoCase(entry.string, text); });
    }
    const float value = menuHost->cvarValue(item.cvar);
    // The match is exact: a cvar that lies between two entries counts as unlisted.
    return FindEntry(item, [&](const MultiValueEntry& entry) { return entry.value == value; });
}

const char* NumberText(float value) {
    const int whole = B_FloatToInt(value);
    return static_cast<float>(whole) == value ? B_FormatTemp("%i", whole) : B_FormatTemp("%f", value);
}

bool IsOn(const MenuItem& item) { return item.cvar && menuHost->cvarValue(item.cvar) != 0; }

}  // namespace

bool YesNoItem_HandleKey(MenuItem& item, int key) {
    if (!Item_IsActivatedBy(item, key)) return false;
    menuHost->setCvar(item.cvar, IsOn(item) ? "0" : "1");
    return true;
}

void YesNoItem_Draw(MenuItem& item) { Item_DrawLabelledValue(item, IsOn(item) ? "Yes" : "No", Item_ValueColour(item)); }

bool MultiItem_HandleKey(MenuItem& item, int key) {
    const std::span<const MultiValueEntry> entries = EntriesOf(item);
    if (entries.empty() || !Item_IsActivatedBy(item, key)) return false;
    // With three entries, index 2 wraps to entry 0, and kNoEntry (-1) gives entry 0 as well.
    const auto after = [&](int index) { return entries[static_cast<size_t>(index + 1) % entries.size()]; };

    if (item.type == kControlPresetSelector) {
        Item_ApplyPreset(item, after(CurrentEntry(item)));
    } else {
        // An unlisted value counts as entry 0, so the first press goes on to entry 1. A selector
        // without a current preset starts at entry 0 instead.
        const MultiValueEntry next = after(std::max(CurrentEntry(item), 0));
        menuHost->setCvar(item.cvar, item.Data<MultiValueData>()->stringValued ? next.string : NumberText(next.value));
    }
    return true;
}

void MultiItem_Draw(MenuItem& item) {
    const int current = CurrentEntry(item);
    const char* unlisted = item.type == kControlPresetSelector ? kCustomPreset : "";
    const char* label = current == kNoEntry ? unlisted : EntriesOf(item)[current].label;
    Item_DrawLabelledValue(item, label, Item_ValueColour(item));
}

int PresetItem_CurrentIndex(const MenuItem& selector) {
    if (!selector.cvar) return kNoEntry;
    const EngineText chosen = Menu_CvarText(selector.cvar);
    // Requiring the list here is what lets the code below dereference PresetListOf without a test.
    const int index = FindEntry(selector, [&](const MultiValueEntry& preset) {
        return B_SameTextNoCase(preset.label, chosen) && PresetListOf(selector, preset);
    });
    if (index == kNoEntry) return kNoEntry;

    const std::span<const MultiValueEntry> settings = EntriesOf(*PresetListOf(selector, EntriesOf(selector)[index]));
    // One changed setting is enough to lose the preset, while a list without settings always
    // holds. Once "Custom" is written, putting the settings back by hand does not bring the
    // preset's name back.
    if (std::all_of(settings.begin(), settings.end(), SettingHolds)) return index;
    menuHost->setCvar(selector.cvar, kCustomPreset);
    return kNoEntry;
}

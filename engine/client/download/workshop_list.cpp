/*
 * Turns the server's text of item IDs, separated by white space, into a list without repeats, in
 * the server's order. Words that are of no use are counted, and CL_ReportIgnoredWorkshopItems
 * prints the counts.
 */
#include "engine/client/download/workshop_list.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/print.h"

namespace {

void AddWord(WorkshopItemList& list, std::string_view word) {
    // A word that is no number and a literal 0 both end up as 0, which other code uses for "no
    // item".
    const uint64_t item = B_ParseUInt64(word).value_or(0);
    if (item == 0) {
        ++list.malformed;
    } else if (std::ranges::find(list.items, item) != list.items.end()) {
        ++list.duplicates;
    } else if (!list.items.push_back(item)) {
        ++list.overflow;
    }
}

const char* PluralEnding(unsigned count) { return count == 1 ? "" : "s"; }

}  // namespace

WorkshopItemList CL_ParseWorkshopItemList(std::string_view text) {
    WorkshopItemList list;
    // Each round removes one word and the space after it. "12 x 12 0" gives the item 12, two
    // malformed words and one duplicate.
    for (text = B_Trim(text); !text.empty();) {
        const std::string_view word(text.begin(), std::ranges::find_if(text, B_IsSpace));
        AddWord(list, word);
        text = B_Trim(text.substr(word.size()));
    }
    return list;
}

void CL_ReportIgnoredWorkshopItems(const WorkshopItemList& list) {
    if (list.malformed) {
        Com_ConsolePrintf("^3WARNING: Ignored %u malformed Workshop item ID%s from the server.\n", list.malformed,
                          PluralEnding(list.malformed));
    }
    if (list.duplicates) {
        Com_DeveloperPrintf("Ignored %u duplicate Workshop item ID%s from the server.\n", list.duplicates,
                            PluralEnding(list.duplicates));
    }
    if (list.overflow) {
        Com_ConsolePrintf(
            "^3WARNING: Server Workshop item list exceeds the %u-item compatibility limit; extra IDs were ignored.\n",
            kMaxWorkshopItems);
    }
}

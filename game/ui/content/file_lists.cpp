#include "game/ui/content/file_lists.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/menu/pools.h"
#include "game/ui/module/engine_calls.h"

namespace {

constexpr size_t kListingSize = 4096;

/// The ending includes its dot.
void LoadNames(FileNameList& list, const char* directory, const char* ending, bool inCapitals) {
    list.entries.clear();
    char names[kListingSize];
    FileListing listing(directory, ending + 1, names);
    while (const char* listed = listing.Next()) {
        if (list.entries.full()) return;
        std::string_view stem = listed;
        if (B_HasSuffix(stem, ending)) stem.remove_suffix(std::string_view(ending).size());
        char name[kMaxStringChars];
        B_strncpyz(name, stem);
        list.entries.push_back(Menu_InternOrEmpty(inCapitals ? B_UppercaseInPlace(name) : name));
    }
}

}  // namespace

void UI_LoadDemoList() {
    char ending[kMaxGamePath];
    Com_sprintf(ending, ".dm_%d", UI_CvarInt("protocol"));
    LoadNames(uiFileLists.demos, "demos", ending, false);
}

void UI_LoadMovieList() { LoadNames(uiFileLists.movies, "video", ".roq", true); }

void UI_LoadModList() {
    auto& mods = uiFileLists.mods.entries;
    mods.clear();
    char names[kListingSize / 2];
    FileListing listing(kModListDirectory, "", names);
    while (const char* directory = listing.Next()) {
        if (!mods.push_back({Menu_InternOrEmpty(directory), Menu_InternOrEmpty(B_TextOrEmpty(listing.Next()))})) return;
    }
}

#include "game/ui/content/file_lists.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/menu/pools.h"
#include "game/ui/module/engine_calls.h"

namespace {

constexpr size_t kListingSize = 4096;
/// A demo that the client records ends in this protocol's number unless a voice message came in while it ran.
constexpr int kRecordedDemoProtocol = 68;

bool Listed(const FileNameList& list, const char* name) {
    for (const char* entry : list.entries) {
        if (B_SameTextNoCase(entry, name)) return true;
    }
    return false;
}

/// Adds the names that the list lacks. The ending includes its dot.
void AddNames(FileNameList& list, const char* directory, const char* ending, bool inCapitals) {
    char names[kListingSize];
    FileListing listing(directory, ending + 1, names);
    while (const char* listed = listing.Next()) {
        if (list.entries.full()) return;
        std::string_view stem = listed;
        if (B_HasSuffix(stem, ending)) stem.remove_suffix(std::string_view(ending).size());
        char name[kMaxStringChars];
        B_strncpyz(name, stem);
        if (inCapitals) B_UppercaseInPlace(name);
        if (!Listed(list, name)) list.entries.push_back(Menu_InternOrEmpty(name));
    }
}

void LoadNames(FileNameList& list, const char* directory, const char* ending, bool inCapitals) {
    list.entries.clear();
    AddNames(list, directory, ending, inCapitals);
}

void DemoEnding(char (&ending)[kMaxGamePath], int protocol) { Com_sprintf(ending, ".dm_%d", protocol); }

}  // namespace

/// The demos of this protocol, and those that this client recorded, which the demo command finds by their names.
void UI_LoadDemoList() {
    char ending[kMaxGamePath];
    DemoEnding(ending, UI_CvarInt("protocol"));
    LoadNames(uiFileLists.demos, "demos", ending, false);
    DemoEnding(ending, kRecordedDemoProtocol);
    AddNames(uiFileLists.demos, "demos", ending, false);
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

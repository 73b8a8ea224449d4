/*
 * Turns a name into its index within a range of configstrings, adding it on request; models and
 * sounds share one search.
 */
#include "game/server/entities/config_index.h"

#include "abi/game/configstrings.h"
#include "base/text/text.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

int G_FindConfigstringIndex(const char* name, int first, int rangeSize, bool create) {
    if (B_TextOrEmpty(name).empty()) return 0;
    for (int index = 1; index < rangeSize; ++index) {
        const EngineText stored = G_SysFetchConfigstring(first + index);
        if (B_SameText(stored, name)) return index;
        // Names fill the range from 1 without gaps, so the first empty string ends the search:
        // after three names, a new one gets 4.
        if (!stored.empty()) continue;
        if (!create) return 0;
        G_SysStoreConfigstring(first + index, name);
        return index;
    }
    if (create) G_RaiseError("G_FindConfigstringIndex: overflow");
    return 0;
}

int G_ModelConfigIndex(const char* name) { return G_FindConfigstringIndex(name, kConfigModels, kMaxGameModels, true); }

int G_SoundConfigIndex(const char* name) { return G_FindConfigstringIndex(name, kConfigSounds, kMaxGameSounds, true); }

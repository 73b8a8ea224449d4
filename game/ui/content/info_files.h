#pragma once

#include "base/fixed_vector.h"

// Arena and bot files: blocks of keys and values in braces, each of which becomes an info string.

/// The strings are in the menu system's item pool.
using InfoList = FixedVector<const char*, 1024>;

struct InfoFileSet {
    const char* mainFile;
    const char* extension;  ///< Of the further files in "scripts".
    bool compressed;        ///< Comments and blank lines are taken out before a file is parsed.
};
void UI_LoadInfoFiles(const InfoFileSet& files, InfoList& infos);

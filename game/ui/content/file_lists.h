#pragma once

#include "game/menu/records.h"

// The demos, movies and mods that can be run. The names are in the menu system's string pool.

template <typename Entry, size_t Capacity>
struct SelectableList {
    FixedVector<Entry, Capacity> entries;
    int selected = 0;

    /// Null when the selection lies outside the list.
    const Entry* Selection() const { return B_InRange(selected, std::ssize(entries)) ? &entries[selected] : nullptr; }
};

struct ModEntry {
    const char* directory;
    const char* description;
};

/// Without their extensions.
using FileNameList = SelectableList<const char*, 256>;

struct FileLists {
    FileNameList demos;
    FileNameList movies;
    SelectableList<ModEntry, 64> mods;
    int moviePreview = kNoCinematic;
};
inline FileLists uiFileLists;

void UI_LoadDemoList();
void UI_LoadMovieList();
void UI_LoadModList();

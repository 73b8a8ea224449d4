#pragma once

// Clients learn of models and sounds through ranges of configstrings, and entities name them by their index there.

/// 0 for an empty name, and for an unknown one unless it is to be created. A full range raises the game's error.
int G_FindConfigstringIndex(const char* name, int first, int rangeSize, bool create);
int G_ModelConfigIndex(const char* name);
int G_SoundConfigIndex(const char* name);

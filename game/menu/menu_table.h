#pragma once

#include "game/menu/records.h"

// How the parser adds to the loaded menus.

/// The next free record, cleared; null when the table is full. It counts only once it is kept.
MenuRecord* Menus_BeginRecord();
void Menus_KeepRecord();

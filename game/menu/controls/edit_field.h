#pragma once

#include "game/menu/records.h"

void EditField_BeginEditing(MenuItem& item);
/// False when the key ends the editing.
bool EditField_HandleKey(MenuItem& item, int key);
void EditField_Draw(MenuItem& item);

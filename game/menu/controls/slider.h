#pragma once

#include "game/menu/input/interaction.h"

/// A drag if the cursor is on the thumb, and otherwise no capture.
CaptureState Slider_Capture(MenuItem& item, int key);
bool Slider_HandleKey(MenuItem& item, int key);
void Slider_Draw(MenuItem& item);

#pragma once

#include "base/math/axis.h"
#include "game/ui/preview/player_preview.h"

// What changes in a preview from one frame to the next, `msec` later.

/// Each is relative to the part below it.
struct BodyAxes {
    Axis legs, torso, head;
};

/// Lets the body catch up with the view.
BodyAxes UI_PreviewAngles(PlayerPreviewRecord& record, int msec);
/// Moves weapon changes, animations and their frames on.
void UI_PreviewAnimate(PlayerPreviewRecord& record, int msec);
/// In degrees. The barrel spins while the player attacks, and runs down afterwards.
float UI_PreviewSpinBarrel(PlayerPreviewRecord& record);

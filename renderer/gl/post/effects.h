#pragma once

// The effects that the back end runs between its draws. Each decides for itself whether it applies.

/// Blooms the scene ahead of the end of the frame, so that what is drawn afterwards stays crisp. The caller has set
/// the 2D projection.
void RB_BloomEarly();

void RB_GlobalFogComposite();
void RB_UnderwaterComposite();
void RB_WorldCelOutline();
void RB_MotionBlur();
void RB_MenuSoftFocus(float strength);

/// The colour-grading table is in use this frame.
bool R_ColorGradeLutActive();

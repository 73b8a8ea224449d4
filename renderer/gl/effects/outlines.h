#pragma once

/// Draws the batch's outline, if it is that of a cel-shaded model.
void RB_DrawCelShading();

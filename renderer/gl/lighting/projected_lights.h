#pragma once

/// Adds the scene's projected lights to the batch, one draw for each that reaches it.
void RB_DrawDlightProjectionPass();

#pragma once

#include "abi/renderer/handles.h"

// The last few deaths, as lines on the HUD.

/// A player as the feed names them.
struct FragFeedName {
    const char* name;
    int team;
};

/// The killer's name is empty for a death without one.
void CG_PushFragFeed(FragFeedName victim, FragFeedName killer, ShaderHandle icon);
void CG_DrawFragFeed(float x, float y, float scale);
void CG_ClearFragFeed();

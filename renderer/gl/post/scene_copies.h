#pragma once

#include "renderer/gl/api/opengl.h"

// Copies of the scene so far, for the surfaces that sample it.

void R_InvalidateSceneDepth();
bool RB_DepthFadeAvailable();
void RB_CopySceneDepthForFade();
void RB_EnsureSceneDepthCopy();
void RB_BindSceneDepthForFade(int unit);

/// Both change the viewport and the matrices.
bool RB_CopyLiquidSnapshot();
bool RB_CopyScreenMap();
/// 0 when there is none.
GLuint R_LiquidSnapshotTexture();
GLuint R_ScreenMapTexture();

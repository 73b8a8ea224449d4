#pragma once

#include "renderer/gl/api/opengl.h"

// Copies of the scene so far, for the surfaces that sample it.

bool RB_SceneDepthAvailable();
/// Whether the depth texture holds what has been drawn of this view.
bool RB_SceneDepthValid();
void R_InvalidateSceneDepth();
bool RB_DepthFadeAvailable();
void RB_CopySceneDepthForFade();
void RB_EnsureSceneDepthCopy();
/// These two bind no texture on the unit when the depth is not valid.
void RB_BindSceneDepth(int unit);
void RB_BindSceneDepthForFade(int unit);

/// Both change the viewport and the matrices.
bool RB_CopyLiquidSnapshot();
bool RB_CopyScreenMap();
/// 0 when there is none.
GLuint R_LiquidSnapshotTexture();
GLuint R_ScreenMapTexture();

#pragma once

#include "abi/renderer/scene.h"

// The client game's drawing, in window pixels, with what the engine adds to it and leaves out of it.

void CL_ClearCGameScene();
/// Null is passed on.
void CL_RenderCGameScene(const SceneDef* scene);
void CL_DrawCGamePicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                         ShaderHandle shader);

#pragma once

#include <cstdint>

#include "abi/client/ui_api.h"

/// The engine's services for a native user interface.
const UIImportTable& CL_UIImports();
/// The same services for a legacy one: word 0 is the call's number.
intptr_t CL_UISystemCall(intptr_t* words);

// Its drawing, in window pixels. It lays menus out for a centred 4:3 screen; cl_menuAspect 0 stretches that.
void CL_RenderUIScene(const SceneDef& scene);
void CL_DrawUIPicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                      ShaderHandle shader);

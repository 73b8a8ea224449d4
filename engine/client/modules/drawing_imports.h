#pragma once

#include "abi/client/module_display.h"
#include "abi/renderer/font.h"
#include "abi/renderer/scene.h"
#include "engine/client/screen/drawing.h"

// The renderer's services that the client game and the user interface both get. A native module draws in the pixels of
// the render resolution, and a legacy one in those of the window.

void ModuleImport_AddPolygon(ShaderHandle shader, int vertexCount, const PolyVertex* vertices);
void ModuleImport_AddLight(const Vec3& origin, float intensity, float r, float g, float b);
void ModuleImport_AddLinearLight(const Vec3& start, const Vec3& end, float intensity, float r, float g, float b);
void ModuleImport_ModelBounds(ModelHandle model, Vec3& mins, Vec3& maxs);
int ModuleImport_InterpolateTag(TagOrientation& tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                                const char* name);
void ModuleImport_RemapShader(const char* oldName, const char* newName, const char* timeOffset);
void ModuleImport_RegisterFont(const char* name, int pointSize, FontInfo* font);

/// Also sets the colour of text.
void ModuleImport_SetDrawColour(const Color* colour);
void CL_ResetModuleDrawColour();
void CL_DrawModulePicture(const ScreenRect& rect, const PictureCrop& crop, ShaderHandle shader);

// These take a native module's pixels.
void ModuleImport_DrawRetailText(float x, float y, const char* text, int font, float size, int maxChars, float* maxX,
                                 int forceColour);
TextExtent ModuleImport_MeasureRetailText(const char* text, const char* end, int font, float size, int maxChars,
                                          TextBounds* bounds);
int ModuleImport_PlayCinematic(const char* name, int x, int y, int width, int height, int flags);
void ModuleImport_SetCinematicRect(int handle, int x, int y, int width, int height);

ScreenRect CL_RectToWindow(const ScreenRect& rect);
SceneDef CL_SceneToWindow(SceneDef scene);

/// To the nearest pixel, with halves away from zero.
int CL_RoundToPixel(float position);
ScreenRect CL_ViewRectOf(const SceneDef& scene);
void CL_SetViewRect(SceneDef& scene, const ScreenRect& rect);

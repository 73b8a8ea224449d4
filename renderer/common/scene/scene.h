/*
 * Declares the calls that gather a scene's contents in the frame's storage, render them, and
 * answer questions about light and projection.
 */
#pragma once

#include "abi/renderer/scene.h"
#include "base/math/vec4.h"

// The entry points through which scenes are built and asked about. RefExport describes them.

void RE_ResetScene();
void RE_AddRefEntityToScene(const refEntity* entity, bool integerShaderTime);
// `vertices` holds the polygons back to back, `vertexCount` to each: three polygons of four read
// twelve.
void RE_AddPolyToScene(ShaderHandle shader, int vertexCount, const PolyVertex* vertices, int polygonCount);
void RE_AddDynamicLight(Vec3 origin, float intensity, float red, float green, float blue);
void RE_AddAdditiveDynamicLight(Vec3 origin, float intensity, float red, float green, float blue);
void RE_AddLinearLight(Vec3 start, Vec3 end, float intensity, float red, float green, float blue);
void RE_AddLiquidRipple(const LiquidRipple* ripple);
void RE_SetUnderwaterState(const UnderwaterState* state);
void R_RenderScene(const SceneDef* scene);

bool RE_SampleLightAtPoint(Vec3 point, Vec3* ambient, Vec3* directed, Vec3* direction);
// Answers for the front end's current view, so a view must have been set up first.
void RE_WorldPointToClip(Vec3 point, Vec4* eye, Vec4* clip);
void RE_ClipToScreen(const Vec4* clip, Vec3* device, Vec4* screen);

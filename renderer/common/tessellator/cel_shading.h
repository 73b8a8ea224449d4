#pragma once

#include "base/math/color.h"

// The arithmetic of cel shading and of the two highlights of enemies.

struct SceneEntity;

bool RB_EntityWantsCelShading(const SceneEntity& entity);
bool RB_CelShadingWorldEnabled();
/// Whether the frame may hold outlines or highlights, which bloom must not wash out.
bool RB_CelShadingActive();

/// Keeps the hue, and puts the brightness into one of a few bands.
ByteColor RB_CelQuantizeColor(ByteColor color);

/// r_celOutlineColor as it stands.
ByteColor R_CelOutlineBaseColor();
ByteColor RB_CelOutlineColour(const SceneEntity& entity);
/// How far out the batch's cel outline lies; 0 when it gets none.
float RB_CelOutlineDistance();
float RB_EnemyOutlineDistance();

/// Fills `tess.stageColors[0]` with the colour, most opaque where the surface is seen edge-on.
void RB_RimVertexColours(ByteColor color);
/// Puts the moved positions after the batch's own, from `tess.xyz[tess.vertexCount]` on.
void RB_PushVerticesAlongNormals(float distance);

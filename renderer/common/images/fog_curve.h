#pragma once

void R_InitHalfPowerTable();
/// How much fog covers a point, 0..1, from its fog texture coordinates: distance in s, depth in t.
float R_FogCurveValue(float s, float t);

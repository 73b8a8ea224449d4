#pragma once

struct CvarRecord;

void R_InitHalfPowerTable();
/// A renderer that offers the analytic fog curve names the setting that chooses it (not 0: analytic, 0: the
/// table); null for the table alone.
void R_UseFogModeSetting(const CvarRecord* mode);
/// How much fog covers a point, 0..1, from its fog texture coordinates: distance in s, depth in t.
float R_FogCurveValue(float s, float t);

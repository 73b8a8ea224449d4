#pragma once

// Transcendental functions that give the same bits on every target, which those of the C library do not. Whatever a
// client predicts or a recording holds must come from these. Angles are in radians.

struct SineCosine {
    float sine;
    float cosine;
};

SineCosine B_SinCos(double angle);
float B_Sin(double angle);
float B_Cos(double angle);
float B_Tan(double angle);

/// In -pi..pi; 0 for the origin.
double B_ArcTan2(double y, double x);
/// The argument is limited to -1..1 first.
float B_ArcCos(float cosine);

double B_Exp(double exponent);
/// The natural logarithm of a positive value.
double B_Log(double value);
/// For a base that is not negative.
double B_Pow(double base, double exponent);

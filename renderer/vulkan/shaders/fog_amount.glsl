// How much fog covers a fragment, from its fog image coordinates. The ray-traced module can also compute the amount
// from the coordinates alone (fogEyeT.z set), and then fogs with a white colour of that strength.
#ifndef ZARN_FOG_AMOUNT_GLSL
#define ZARN_FOG_AMOUNT_GLSL

#ifdef RAY_TRACED_MODULE
const float FOG_ANALYTIC_FROM = 0.5;
// Where the fog image begins along the view and below the surface, and how far the depth ramp reaches.
const float FOG_DISTANCE_START = 1.0 / 512.0;
const float FOG_SURFACE_ROW = 1.0 / 32.0;
const float FOG_FULL_ROW = 31.0 / 32.0;
const float FOG_ROW_RAMP = 30.0 / 32.0;
const float FOG_DISTANCE_SCALE = 8.0;

float AnalyticFog(vec2 st) {
    float d = st.s - FOG_DISTANCE_START;
    if (d <= 0.0 || st.t < FOG_SURFACE_ROW) return 0.0;
    if (st.t < FOG_FULL_ROW) d *= (st.t - FOG_SURFACE_ROW) / FOG_ROW_RAMP;
    return sqrt(clamp(FOG_DISTANCE_SCALE * d, 0.0, 1.0));
}
#endif

float FogFactor(sampler2D fogImage, vec2 st) {
#ifdef RAY_TRACED_MODULE
    if (fogEyeT.z >= FOG_ANALYTIC_FROM) return AnalyticFog(st);
#endif
    return texture(fogImage, st).a;
}

// The fog's colour and strength at the fragment, before the fog colour is applied.
vec4 FogSample(sampler2D fogImage, vec2 st) {
#ifdef RAY_TRACED_MODULE
    return vec4(1.0, 1.0, 1.0, FogFactor(fogImage, st));
#else
    return texture(fogImage, st);
#endif
}

#endif

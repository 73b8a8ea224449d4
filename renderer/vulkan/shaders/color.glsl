// Colour helpers of the full-screen passes.
#ifndef ZARN_COLOR_GLSL
#define ZARN_COLOR_GLSL

// Rec. 709 luma weights.
const vec3 LUMA_WEIGHTS = vec3(0.2126, 0.7152, 0.0722);

float luma(vec3 color) { return dot(color, LUMA_WEIGHTS); }

// Tone-mapping operators, shared by the final pass and the bloom extraction.
#define TONE_MAP_NONE 0
#define TONE_MAP_REINHARD 1
#define TONE_MAP_ACES 2

#endif

// The stage's alpha test, as a discard or, with alpha-to-coverage, as a coverage-friendly alpha.
#ifndef ZARN_ALPHA_TEST_GLSL
#define ZARN_ALPHA_TEST_GLSL

#define ALPHA_TEST_NONE 0
// Passes alpha above 0.
#define ALPHA_TEST_GREATER 1
// Passes alpha below the value.
#define ALPHA_TEST_LESS 2
// Passes alpha of at least the value.
#define ALPHA_TEST_AT_LEAST 3

layout(constant_id = 0) const int alpha_test_func = ALPHA_TEST_NONE;
layout(constant_id = 1) const float alpha_test_value = 0.0;
layout(constant_id = 3) const int alpha_to_coverage = 0;

// Derivatives below this many texels are taken as this, so that a magnified edge keeps a finite slope.
const float MIN_TEXEL_SLOPE = 0.001;

// Sharpens alpha around the threshold by the texel footprint, so that coverage follows the texture's edge.
float CorrectAlpha(float threshold, float alpha, vec2 texCoord, vec2 textureSize) {
    float dx = max(abs(dFdx(texCoord.s * textureSize.x)), MIN_TEXEL_SLOPE);
    float dy = max(abs(dFdy(texCoord.t * textureSize.y)), MIN_TEXEL_SLOPE);
    return threshold + (alpha - threshold) * max(1.0 / max(dx, dy), 1.0);
}

// Returns the alpha to write, or discards the fragment.
float AlphaTest(float alpha, vec2 texCoord, vec2 textureSize) {
    if (alpha_to_coverage != 0) {
        if (alpha_test_func == ALPHA_TEST_GREATER) return alpha > 0.0 ? 1.0 : 0.0;
        if (alpha_test_func == ALPHA_TEST_LESS) return CorrectAlpha(alpha_test_value, 1.0 - alpha, texCoord, textureSize);
        if (alpha_test_func == ALPHA_TEST_AT_LEAST) return CorrectAlpha(alpha_test_value, alpha, texCoord, textureSize);
        return alpha;
    }
    if (alpha_test_func == ALPHA_TEST_GREATER && alpha == alpha_test_value) discard;
    if (alpha_test_func == ALPHA_TEST_LESS && alpha >= alpha_test_value) discard;
    if (alpha_test_func == ALPHA_TEST_AT_LEAST && alpha < alpha_test_value) discard;
    return alpha;
}

#endif

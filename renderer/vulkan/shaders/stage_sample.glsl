// A stage texture read by the fragment's own texture coordinates.
#ifndef ZARN_STAGE_SAMPLE_GLSL
#define ZARN_STAGE_SAMPLE_GLSL

// A face whose coordinates do not change across it (a model painted from swatches of a palette image) has a footprint
// of no size, which filtering reads at the base level. Some drivers' anisotropic filtering divides by that size and
// returns black or values that are not numbers, so such a footprint is read at the base level directly.
vec4 SampleStage(sampler2D image, vec2 coord) {
    vec2 across = dFdx(coord);
    vec2 down = dFdy(coord);
    if (across == vec2(0.0) && down == vec2(0.0)) return textureLod(image, coord, 0.0);
    return textureGrad(image, coord, across, down);
}

#endif

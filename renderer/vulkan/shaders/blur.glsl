// The three-tap blur of the bloom and soft-focus chains: weights 3/8 at the centre and 5/16 on either side.
#ifndef ZARN_BLUR_GLSL
#define ZARN_BLUR_GLSL

const float BLUR_CENTRE_WEIGHT = 0.375;
const float BLUR_SIDE_WEIGHT = 0.3125;

vec3 ThreeTapBlur(sampler2D image, vec2 uv, vec2 offset) {
    return BLUR_CENTRE_WEIGHT * texture(image, uv).rgb + BLUR_SIDE_WEIGHT * texture(image, uv + offset).rgb +
           BLUR_SIDE_WEIGHT * texture(image, uv - offset).rgb;
}

#endif

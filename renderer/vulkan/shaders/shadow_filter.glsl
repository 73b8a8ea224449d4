// Four-tap comparison against a shadow atlas that stores depth in its red channel.
#ifndef ZARN_SHADOW_FILTER_GLSL
#define ZARN_SHADOW_FILTER_GLSL

const float SHADOW_TAP_SHARE = 0.25;

bool ShadowTapOccludes(float stored, float receiverDepth, bool reversedDepth) {
    return reversedDepth ? stored >= receiverDepth : stored < receiverDepth;
}

// Share of the taps around uv that lie in front of the receiver. The taps sit on a rotated square of inner and
// outer offsets, in texels.
float ShadowOcclusion(sampler2D atlas, vec2 uv, float receiverDepth, bool reversedDepth, float inner, float outer) {
    vec2 texel = 1.0 / vec2(textureSize(atlas, 0));
    vec2 taps[4] = vec2[](vec2(-outer, -inner), vec2(inner, -outer), vec2(-inner, outer), vec2(outer, inner));
    float occlusion = 0.0;
    for (int i = 0; i < 4; ++i) {
        float stored = texture(atlas, uv + texel * taps[i]).r;
        if (ShadowTapOccludes(stored, receiverDepth, reversedDepth)) occlusion += SHADOW_TAP_SHARE;
    }
    return occlusion;
}

#endif

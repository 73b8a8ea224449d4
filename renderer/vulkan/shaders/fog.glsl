// Fog texture coordinates of a vertex: s grows with the distance from the eye, t with the depth below the fog's
// surface. Row 1/32 of the fog image is the surface and row 31/32 the depth where everything is fogged.
#ifndef ZARN_FOG_GLSL
#define ZARN_FOG_GLSL

const float FOG_SURFACE_T = 1.0 / 32.0;
const float FOG_FULL_T = 31.0 / 32.0;
const float FOG_RAMP_T = 30.0 / 32.0;
// fogEyeT.y holds this while the eye is inside the fog volume.
const float FOG_EYE_INSIDE = 1.0;

vec2 FogTexCoord(vec3 position) {
    float s = dot(position, fogDistanceVector.xyz) + fogDistanceVector.w;
    float t = dot(position, fogDepthVector.xyz) + fogDepthVector.w;
    if (fogEyeT.y == FOG_EYE_INSIDE) {
        t = t < 0.0 ? FOG_SURFACE_T : FOG_FULL_T;
    } else {
        // Seen from outside, only the part of the line of sight below the surface is fogged.
        t = t < 1.0 ? FOG_SURFACE_T : FOG_SURFACE_T + FOG_RAMP_T * t / (t - fogEyeT.x);
    }
    return vec2(s, t);
}

#endif

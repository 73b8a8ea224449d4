#version 450
#extension GL_GOOGLE_include_directive : require
// Puts back, pixel for pixel, the copy of the scene that a view kept before it drew itself: where the view sees a
// portal or a mirror, the view through it, which was drawn first.

#include "interface.glsl"

layout(set = SET_TEXTURE0, binding = 0) uniform sampler2D kept_scene;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() { out_color = texelFetch(kept_scene, ivec2(gl_FragCoord.xy), 0); }

#version 450
#extension GL_GOOGLE_include_directive : require
// Runs only where the probe point passed the depth test, marks the storage word and leaves no colour behind.

#include "interface.glsl"

#define SET_PROBE 0

layout(early_fragment_tests) in;
layout(set = SET_PROBE, binding = 0) buffer SSBO { int sampled; };

// The probe's pipeline writes colour like any other; the fragment is discarded, so nothing reaches it.
layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

const int PROBE_SEEN = 1;

void main() {
    sampled = PROBE_SEEN;
    out_color = vec4(0.0);
    discard;
}

#version 450
#extension GL_GOOGLE_include_directive : require
// One flat colour, chosen by the pipeline: for debug overlays, shadow volumes and the like.

#include "interface.glsl"

#define COLOR_BLACK 0
#define COLOR_WHITE 1
#define COLOR_GREEN 2
#define COLOR_RED 3

layout(constant_id = 4) const int color_mode = COLOR_BLACK;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() {
    switch (color_mode) {
        case COLOR_WHITE: out_color = vec4(1.0, 1.0, 1.0, 1.0); break;
        case COLOR_GREEN: out_color = vec4(0.2, 1.0, 0.2, 1.0); break;
        case COLOR_RED: out_color = vec4(1.0, 0.33, 0.2, 1.0); break;
        default: out_color = vec4(0.0, 0.0, 0.0, 1.0); break;
    }
}

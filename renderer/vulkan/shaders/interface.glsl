// Where the scene programs meet the draw code: vertex attribute locations, varyings and descriptor sets.
#ifndef ZARN_INTERFACE_GLSL
#define ZARN_INTERFACE_GLSL

// Vertex attributes. Each has a binding of its own, numbered as its location.
#define LOC_POSITION 0
#define LOC_COLOR0 1
#define LOC_TEX_COORD0 2
#define LOC_TEX_COORD1 3
#define LOC_TEX_COORD2 4
#define LOC_NORMAL 5
#define LOC_COLOR1 6
#define LOC_COLOR2 7

// Varyings of the stage programs.
#define VARY_COLOR0 0
#define VARY_TEX_COORD0 1
#define VARY_TEX_COORD1 2
#define VARY_TEX_COORD2 3
#define VARY_FOG_TEX_COORD 4
#define VARY_COLOR1 5
#define VARY_COLOR2 6

// Descriptor sets of a scene draw. Each holds its one resource at binding 0.
#define SET_UNIFORMS 0
#define SET_TEXTURE0 1
#define SET_TEXTURE1 2
#define SET_TEXTURE2 3
#define SET_FOG 4

// The full-screen passes read their inputs from set 0 upwards, and pass one texture coordinate.
#define SET_POST_INPUT0 0
#define SET_POST_INPUT1 1
#define SET_POST_INPUT2 2
#define SET_POST_INPUT3 3
#define VARY_POST_TEX_COORD 0

#define FRAGMENT_OUTPUT 0

// Every scene vertex program places its vertex with this matrix, pushed before the draw.
#define DECLARE_TRANSFORM layout(push_constant) uniform Transform { mat4 mvp; };

#endif

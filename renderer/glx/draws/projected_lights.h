#pragma once

#include <cstdint>

#include "renderer/glx/draws/light_binding.h"

// The frame's projected light sources, and the compact lists that draws and packets take from them.

/// A mask has one bit for each of the first sources.
constexpr int kGLxMaskedSources = 32;

/// What the frame has done with its lists.
struct GLxProjectedFrame {
    uint32_t sources = 0;
    uint32_t lights = 0;
    uint32_t dropped = 0;
    uint32_t notes = 0;
    uint32_t completeLists = 0;
    uint32_t droppedLists = 0;
    uint32_t misses = 0;
    uint32_t newPackets = 0;
    uint32_t packetLights = 0;
    uint32_t worldBindings = 0;
    uint32_t dynamicBindings = 0;
    uint32_t programmable = 0;
    uint32_t fallback = 0;
};

/// The list for a mask, copied into the arena. Sources that are invalid, or that find no room, are dropped.
GLxLightRange GLX_BuildProjectedList(uint32_t mask);
void GLX_CountProjectedBinding(const GLxLightBinding& binding);
const GLxProjectedFrame& GLX_ProjectedFrameFigures();
/// The lights that a world packet has gathered this frame.
GLxLightRange GLX_PacketProjectedLights(int packet);

#pragma once

#include <cstdint>

// The static world's packets, arenas and indirect buffers as the rest of GLx drives them.

void GLX_StaticWorldRegisterCvars();
void GLX_StaticWorldInit(bool drawIndirect, bool multiDrawIndirect);
void GLX_StaticWorldShutdown();

/// What the frame report shows of the static world.
struct GLxStaticWorldFigures {
    int batches, packets, surfaces, vertices, indexes;
    uint64_t bytes;
    const char* arenaState;
    uint64_t arenaBytes;
    uint32_t multiDraws, multiDrawCalls, multiDrawIndexes;
};
GLxStaticWorldFigures GLX_StaticWorldFigures();

enum class GLxStaticWorldList { kPackets, kHottest, kCommands, kSpans };
/// At most `count` entries.
void GLX_StaticWorldPrintList(GLxStaticWorldList list, int count);

/// The static world's full status in glxinfo.
void GLX_StaticWorldPrintStatus();
/// The bootstrap report's lines, each beginning "  static world GLx ".
void GLX_StaticWorldPrintSummary();
/// The frame report's lines from "glx: static queues" to the reasons of the indirect draws.
void GLX_StaticWorldPrintFrameLines();

/// The packet that holds a surface of the world buffer, or -1.
int GLX_StaticWorldPacketOfSurface(int surface);
int GLX_StaticWorldPacketCount();

#pragma once

#include <cstdint>
#include <span>

#include "renderer/glx/world/world_state.h"

// The static world's own operations, beneath the bridge hooks.

/// How a draw's index range lies against the packets.
enum class GLxLookupKind { kMiss, kPartial, kFull, kItemMismatch };

struct GLxLookup {
    GLxLookupKind kind = GLxLookupKind::kMiss;
    int packet = -1;
};

/// A draw's share of the index buffer and of the surface items, with the shader that it draws.
struct GLxWorldRange {
    int64_t indexOffset;  ///< Bytes.
    int64_t indexBytes;
    int firstItem;
    int itemCount;
    const char* shaderName;
    int sort;
};

/// The runs of one draw queue, as arrays of one length. Offsets are in bytes.
struct GLxWorldRuns {
    std::span<const GLsizei> counts;
    std::span<const void* const> offsets;
    std::span<const int> firstItems;
    std::span<const int> itemCounts;
    int indexSize;
    const char* shaderName;
    int sort;
};

/// A draw queue as the batch flush counted it.
struct GLxWorldQueueNote {
    int items, vertices, indexes;
    int deviceRuns, deviceIndexes, softIndexes, largestRun;
};

/// Clears what the world build made. A shutdown also forgets the capabilities and the generations.
void GLX_StaticWorldReset(bool shutdown);
void GLX_StaticWorldNoteCache(int surfaces, int vertices, int indexes, int vertexBytes, int indexBytes);
/// Takes the packet's figures, not its usage. Gives its number, or -1 when the table is full or it has no surfaces.
int GLX_StaticWorldAddPacket(const GLxStaticWorldPacket& offered);
GLxLookup GLX_StaticWorldClassify(const GLxWorldRange& range);
void GLX_StaticWorldNoteQueue(const GLxWorldQueueNote& note);
void GLX_StaticWorldAnalyzeQueue(const GLxWorldRuns& runs);
/// The packet's command number, or -1.
int GLX_StaticWorldCommandOf(int packet);

/// The buffer functions, with the error and binding queries.
bool GLX_StaticWorldHasBufferFunctions();
void GLX_StaticWorldBuildArena(std::span<const uint8_t> vertices, std::span<const uint8_t> indexes);
void GLX_StaticWorldBuildIndirectBuffer(bool drawIndirectCapable);
void GLX_StaticWorldReleaseArena();
void GLX_StaticWorldReleaseIndirect();
GLuint GLX_StaticWorldVertexArenaBuffer();
GLuint GLX_StaticWorldIndexArenaBuffer();
/// The GL_DRAW_INDIRECT_BUFFER binding: asked of the driver once, then kept.
GLuint GLX_StaticWorldIndirectBinding();
/// Binds an indirect buffer, and gives the one that was bound before.
GLuint GLX_StaticWorldBindIndirect(GLuint buffer);
void GLX_StaticWorldRestoreIndirect(GLuint buffer);

enum class GLxDrawPolicy { kFull, kContained, kAll };
GLxDrawPolicy GLX_StaticWorldPolicyMode();
const char* GLX_StaticWorldPolicyName(GLxDrawPolicy policy);

enum class GLxMdiReject {
    kNone,
    kShortBatch,
    kUnsupported,
    kNonManifest,
    kMissingCommand,
    kNoncontiguous,
    kCompactBuffer,
    kCompactUpload,
    kDrawError,
};
const char* GLX_StaticWorldRejectName(int reason);
enum class GLxBarrier { kNone, kInvalid, kPolicy };
const char* GLX_StaticWorldBarrierName(int kind);

/// A run of the index buffer, drawn whole. All draws are of triangles.
struct GLxWorldDraw {
    int count;
    int64_t indexOffset;  ///< Bytes.
    int firstItem;
    int itemCount;
    GLenum indexType;
    int indexSize;
    const char* shaderName;
    int sort;
    bool fromArena;
};
bool GLX_StaticWorldDrawRun(const GLxWorldDraw& run);
bool GLX_StaticWorldDrawSoft(int count, const void* indexes, GLenum indexType, int indexSize, bool fromArena);
/// Draws what it can of a batch, from its first run on, and marks what it drew. Gives the number of runs drawn.
int GLX_StaticWorldDrawBatch(const GLxWorldRuns& runs, std::span<bool> drawn, GLenum indexType, bool fromArena);

void GLX_StaticWorldReport();
void GLX_StaticWorldPrintMdi(int limit);
void GLX_StaticWorldPrintPackets(int limit);
void GLX_StaticWorldPrintHotPackets(int limit);
void GLX_StaticWorldPrintCommands(int limit);
float GLX_StaticWorldCacheMegabytes();

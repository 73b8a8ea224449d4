#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "abi/renderer/renderer_api.h"
#include "base/bytes/byte_reader.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/math/rectangle.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/gl/api/opengl.h"

// All that the OpenGL back end asks of GLx, but for post-processing. A hook that gives false or 0 has not done the
// work, and the caller goes its own way. None raises an error.

// Life cycle.

void GLX_Register();
void GLX_RemoveCommands();
/// Runs at every start of a level, also on a context that it has seen before.
void GLX_Bootstrap(const GlConfig& config, const char* extensionText);
void GLX_EndFrame();
void GLX_Shutdown(RendererShutdown depth);
void GLX_PrintFrameReport();

// Draws, from the arrays and the state as they stand.

/// The older path that hands a draw over, or none for a draw of GLx's own.
enum class GLxDelegation { kNone = -1, kGeneric, kVboDevice, kVboSoft, kArrays };
/// Under which heading a draw is counted.
enum class GLxOwner { kNone = -1, kGeneric, kVboDevice, kVboSoft, kDebug, kStream };

/// What a stage does, or what stands in for a stage.
enum GLxStageFlag : uint32_t {
    kGLxStageMultitexture = 0x1,
    kGLxStageDepthFragment = 0x2,
    kGLxStageBlended = 0x4,
    kGLxStageAlphaTested = 0x8,
    kGLxStageWritesDepth = 0x10,
    kGLxStageLightmap = 0x20,
    kGLxStageAnimated = 0x40,
    kGLxStageVideo = 0x80,
    kGLxStageScreenMap = 0x100,
    kGLxStageDlight = 0x200,
    kGLxStageTexMods = 0x400,
    kGLxStageEnvironment = 0x800,
    kGLxStageCoords0 = 0x1000,
    kGLxStageCoords1 = 0x2000,
    kGLxStageShadow = 0x4000,
    kGLxStageBeam = 0x8000,
    kGLxStagePostProcess = 0x10000,
    kGLxStageDetail = 0x20000,
};

/// A draw's class is a set of SurfaceFeature bits and of these two.
enum GLxDrawClass : uint32_t { kGLxClassDlight = 0x80, kGLxClassSpecial = 0x100 };

bool GLX_DrawArraysState(GLenum mode, int first, int count, GLxDelegation delegation, GLxOwner owner,
                         uint32_t stageFlags, uint32_t drawClass);
bool GLX_DrawElementsWithLights(GLenum mode, int count, GLenum indexType, const void* indexes, GLxDelegation delegation,
                                GLxOwner owner, uint32_t stageFlags, uint32_t drawClass, uint32_t lightMask);

inline bool GLX_DrawArrays(GLenum mode, int first, int count, GLxDelegation delegation, GLxOwner owner) {
    return GLX_DrawArraysState(mode, first, count, delegation, owner, 0, 0);
}

inline bool GLX_DrawElementsState(GLenum mode, int count, GLenum indexType, const void* indexes,
                                  GLxDelegation delegation, GLxOwner owner, uint32_t stageFlags, uint32_t drawClass) {
    return GLX_DrawElementsWithLights(mode, count, indexType, indexes, delegation, owner, stageFlags, drawClass, 0);
}

inline bool GLX_DrawElements(GLenum mode, int count, GLenum indexType, const void* indexes, GLxDelegation delegation,
                             GLxOwner owner) {
    return GLX_DrawElementsState(mode, count, indexType, indexes, delegation, owner, 0, 0);
}

// Timing, statistics and debugging.

enum class GLxPass {
    kBackEnd,
    kPostFrame,
    kBloom,
    kBloomExtract,
    kBloomDownsample,
    kBloomBlur,
    kBloomSum,
    kBloomFinal,
    kLensReflection,
    kOutputToWindow,
    kOutputToRecord,
    kBlit,
    kScreenCopy,
    kFlares,
    kDlightShadows,
    kSunShadows,
    kCount,
};

void GLX_BeginBackendTimer();
void GLX_EndBackendTimer();
void GLX_BeginPassTimer(GLxPass pass);
void GLX_EndPassTimer(GLxPass pass);

class [[nodiscard]] ScopedPassTimer {
public:
    explicit ScopedPassTimer(GLxPass pass) : pass_(pass) { GLX_BeginPassTimer(pass); }
    ScopedPassTimer(const ScopedPassTimer&) = delete;
    ScopedPassTimer& operator=(const ScopedPassTimer&) = delete;
    ~ScopedPassTimer() { GLX_EndPassTimer(pass_); }

private:
    GLxPass pass_;
};

enum GLxBatchFlag : uint32_t {
    kGLxBatchWorldBuffer = 0x1,
    kGLxBatchFogPass = 0x2,
    kGLxBatchMultitexture = 0x4,
    kGLxBatchPolygonOffset = 0x8,
};

void GLX_CountShaderBatch(const Shader& shader, int vertexCount, int indexCount, uint32_t batchFlags);
void GLX_PushShaderDebugGroup(const char* shaderName, int vertexCount, int indexCount, int passCount);
void GLX_PopDebugGroup();

/// The image system starts afresh: the post/output plan counters and the texture audit begin again.
void GLX_ResetPostPlanCounters();
void GLX_CountTextureColorSpace(ImageColorClass colorClass, bool srgbDecode);

// Materials.

/// The path that draws a stage.
enum class GLxStageKind { kGeneric, kWorldBuffer };

/// A stage as plain numbers. The pairs are of its two textures.
struct GLxStageDescription {
    uint32_t flags;  ///< GLxStageFlag bits.
    uint32_t stateBits;
    ColourSource colorSource;
    AlphaSource alphaSource;
    std::array<CoordSource, 2> coordSources;
    std::array<int, 2> modifierCounts;
    std::array<uint32_t, 2> modifierKindBits;     ///< A bit for each CoordModifierKind among them.
    std::array<uint32_t, 2> modifierKindNibbles;  ///< The kinds in order, from the lowest four bits.
    WaveFunction colorWave;
    WaveFunction alphaWave;
    std::array<uint32_t, 2> stretchWaveNibbles;
    FogAdjust fogAdjust;
    int environment;  ///< 0 none, 1 modulate, 2 add, 3 replace, 4 decal.
    bool fogPass;
};

constexpr int kGLxMaxLiquidImpulses = 8;

struct GLxLiquidParams {
    /// Seconds, the waves' shift in pixels, the sheen's strength, and the opacity: negated for the refracting pass.
    Vec4 params;
    Vec4 eyeAndCount;    ///< The eye in the entity's space, and the number of impulses.
    Vec4 targetInverse;  ///< One over the width and the height; z is 1 when unit 1 holds the scene's depth.
    Vec4 reflect;        ///< The sheen's own colour, and how much of the scene is mirrored in it.
    std::array<Vec4, kGLxMaxLiquidImpulses> impulses;        ///< The centre and the radius of each ring.
    std::array<Vec4, kGLxMaxLiquidImpulses / 4> amplitudes;  ///< Four rings to a vector.
};

bool GLX_MaterialRendererActive();
/// These three bind a program, and leave the draw to the caller.
bool GLX_DrawMaterialStage(const GLxStageDescription& stage);
bool GLX_BindDefaultMaterialStage();
bool GLX_DrawEnhancedLiquid(const GLxLiquidParams& params);
void GLX_MaterialUnbindProgram();
bool GLX_RecordStageDraw(GLxStageKind kind, const GLxStageDescription& stage, int vertexCount, int indexCount);

// Dynamic lights.

enum class GLxFogMode { kNone, kEyeOutside, kEyeInside };

/// Which program lights a batch.
struct GLxDlightKey {
    bool linear;
    GLxFogMode fog;
    bool twoSided;
    bool shadowed;
};

struct GLxDlightUniforms {
    Vec4 eye;
    Vec4 light;
    Vec4 color;    ///< With one over the squared radius.
    Vec4 segment;  ///< With one over its squared length.
    Vec4 textureFactors;
    Vec4 falloff;
    Vec4 fogDistance;
    Vec4 fogDepth;
    float fogEyeDepth;
    std::array<Vec4, 4> shadow;
};

bool GLX_BindDlightPassProgram(const GLxDlightKey& key, const GLxDlightUniforms& uniforms);
bool GLX_QueryDlightProgram(const GLxDlightKey& key);
bool GLX_DlightProgramReady();
bool GLX_BindDlightProgram();
void GLX_DlightUnbindProgram();
bool GLX_DlightProjectedProgramEnabled();
bool GLX_DlightScissorRequested();
void GLX_SetProjectedLightSources(std::span<const PackedLight> lights);
void GLX_NoteSurfaceProjectedLights(int item, uint32_t lightMask);

struct GLxDlightBuildCounts {
    int lights, skipped, withoutHits;
    int vertices, indexesIn, indexesOut;
    int perPixelLights, perPixelVertices, perPixelIndexes;
};

enum class GLxDlightCounter {
    kLegacyPass,
    kTextureBind,
    kFogTexture,
    kShadowTextureBound,
    kShadowTextureUnbound,
    kShadowTargetBind,
    kShadowTargetRestore,
    kStateChange,
    kCount,
};

void GLX_CountDlightBuild(const GLxDlightBuildCounts& counts);
void GLX_CountDlightCull(int vertices, int indexes);
void GLX_CountDlightScissor(bool computed, bool applied, const PixelRect& area, const PixelRect& viewScissor);
void GLX_CountDlightState(GLxDlightCounter counter);

// The static world. Indexes have 32 bits, and all draws are of triangles.

struct GLxStaticCache {
    int surfaces, vertices, indexes;
    int vertexBytes, indexBytes;
};

struct GLxStaticBatches {
    int batches, largestBatchSurfaces;
    int faces, grids, triangleMeshes;
    int totalPasses, maxPasses;
};

/// All the items of one shader. Offsets are in bytes.
struct GLxStaticPacket {
    const Shader* shader;
    int firstItem, itemCount;
    int vertices, indexes;
    int vertexOffset, vertexBytes;
    int indexOffset, indexBytes;
    uint32_t batchFlags;  ///< GLxBatchFlag bits.
};

struct GLxStaticQueue {
    int items, vertices, indexes;
    int deviceRuns, deviceIndexes, softIndexes, largestRun;
};

/// Runs of consecutive items of one shader, as arrays of one length.
struct GLxStaticRuns {
    const Shader* shader;
    std::span<GLsizei> counts;
    std::span<const void*> offsets;  ///< In the index buffer.
    std::span<int> firstItems;
    std::span<int> itemCounts;
    std::span<bool> drawn;  ///< GLx sets these.
    bool fromArena;
};

/// Is given zeros before each build.
void GLX_NoteStaticWorldCache(const GLxStaticCache& cache);
void GLX_NoteStaticWorldBatches(const GLxStaticBatches& batches);
bool GLX_RecordStaticWorldPacket(const GLxStaticPacket& packet);
void GLX_CreateStaticWorldArena(ByteSpan vertexData, ByteSpan indexData);
/// What to bind in place of the back end's own buffers, or 0.
GLuint GLX_StaticWorldVertexArena();
GLuint GLX_StaticWorldIndexArena();
void GLX_NoteStaticWorldQueue(const GLxStaticQueue& queue);
void GLX_AnalyzeStaticWorldQueue(const GLxStaticRuns& runs);

/// These two give the number of runs that they drew and marked.
int GLX_DrawStaticMultiWithLights(const GLxStaticRuns& runs);
int GLX_DrawStaticRunsWithLights(const GLxStaticRuns& runs);
bool GLX_DrawStaticRangeWithLights(const GLxStaticRuns& runs, size_t run);
bool GLX_DrawStaticWorldSoft(std::span<const uint32_t> indexes, bool fromArena);

// The dynamic stream.

constexpr int kGLxStreamAlignment = 64;

enum class GLxStreamStrategy { kOrphanSubData, kMapRange, kPersistentMap };

/// What can hold a reservation up.
struct GLxStreamStalls {
    uint32_t wraps, sameFrameRejects;
    uint32_t waits, timeouts, syncFailures;
};

/// A reserved part of the stream's buffer. It must be committed before it is drawn from.
struct GLxStreamSlice {
    GLuint buffer;
    size_t offset;
    size_t size;
    std::byte* mapped;  ///< Null when the driver copies the data in.
    GLxStreamStrategy strategy;
    bool committed;
    GLxStreamStalls stalls;  ///< Met while it was reserved.
};

enum class GLxStreamSkip {
    kNoBuffers,
    kMissingInput,
    kMultitexture,
    kDepthFragment,
    kMissingCoords,
    kEmpty,
    kKeyRefused,
    kFog,
    kNoProgram,
    kCount,
};

struct GLxStreamDraw {
    int vertices, indexes;
    int bytes, indexBytes, secondCoordBytes;
    bool multitexture, fog, depthFragment;
    uint32_t stageFlags, drawClass;
    bool drawn;
};

bool GLX_StreamDrawEnabled();
bool GLX_StreamDrawBeamsEnabled();
bool GLX_StreamDrawDepthFragmentEnabled();
bool GLX_StreamDrawFogEnabled();
bool GLX_StreamDrawMultitextureEnabled();
bool GLX_StreamDrawPostProcessEnabled();
bool GLX_StreamDrawShadowsEnabled();
bool GLX_StreamAcceptDrawKey(const GLxStageDescription& stage);
void GLX_StreamCountDrawSkip(GLxStreamSkip reason);

bool GLX_StreamReserve(int size, int alignment, GLxStreamSlice& slice);
bool GLX_StreamWrite(GLxStreamSlice& slice, int offset, const void* data, int length);
void GLX_StreamCommit(GLxStreamSlice& slice);
void GLX_NoteStreamDlightSlice(const GLxStreamSlice& slice);
void GLX_StreamUploadShadowBatch(std::span<const Vec4> positions, std::span<const uint32_t> indexes);
void GLX_RecordStreamDraw(const GLxStreamDraw& draw);

/// The back end has bound a buffer itself.
void GLX_NoteBufferBinding(GLenum target, GLuint buffer);
/// These four bind through GLx's cache, and give the buffer that was bound before.
GLuint GLX_ExchangeArrayBuffer(GLuint buffer);
GLuint GLX_ExchangeElementBuffer(GLuint buffer);
GLuint GLX_StreamBindArrayBuffer(const GLxStreamSlice& slice);
GLuint GLX_StreamBindElementBuffer(const GLxStreamSlice& slice);

#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/common/calendar.h"
#include "abi/common/cvar.h"
#include "abi/common/error.h"
#include "abi/common/exec_mode.h"
#include "abi/common/memory.h"
#include "abi/renderer/display.h"
#include "abi/renderer/font.h"
#include "abi/renderer/scene.h"
#include "abi/world/trace.h"
#include "base/compiler.h"
#include "base/math/vec4.h"

// The two tables that the engine and a renderer module exchange. Any change to them needs a new version number.

constexpr int REF_API_VERSION = 14;

/// The level of RefImport::Print.
enum PrintLevel : int32_t { kPrintPlain, kPrintDeveloper, kPrintWarning, kPrintError };

/// How much RE_Shutdown tears down.
enum RendererShutdown : int32_t {
    kShutdownKeepContext,    ///< A level change: only the assets go.
    kShutdownKeepWindow,     ///< The graphics state goes too.
    kShutdownDestroyWindow,  ///< A restart.
    kShutdownUnloadDriver,   ///< For good.
};

/// What the advertisement bridge is doing with a cell.
enum AdCellDisplay : int32_t { kAdCellIdle, kAdCellActive, kAdCellActivated };

/// How many cinematics can play at once; a handle is below this.
constexpr int kMaxCinematics = 16;

/// No image reader, the renderer's or the engine's, decodes a picture of more pixels than this: a few bytes of a file
/// can ask for more than a 32-bit process has room for.
constexpr int64_t kMaxPicturePixels = 8192 * 8192;

/// The engine's services. Those marked optional may be null.
struct RefImport {
    void (*Print)(PrintLevel level, const char* format, ...) ZARN_PRINTF(2, 3);
    /// Does not return.
    void (*RaiseError)(ErrorLevel level, const char* format, ...) ZARN_PRINTF(2, 3);
    int (*MillisecondClock)();
    /// Optional.
    int64_t (*MicrosecondClock)();

    /// Zeroed, and good until the level ends.
    void* (*Hunk_Alloc)(size_t size, HunkPreference preference);
    void* (*Hunk_AllocateTempMemory)(size_t size);
    /// Last in, first out.
    void (*Hunk_FreeTempMemory)(void* block);
    void* (*Malloc)(size_t size);
    void (*Z_Free)(void* block);
    /// Frees all that Malloc gave.
    void (*FreeRendererAllocations)();

    CvarRecord* (*Cvar_Get)(const char* name, const char* defaultText, CvarFlags flags);
    void (*SetCvarForced)(const char* name, const char* text);
    void (*SetCvarNumberForced)(const char* name, float value);
    /// Either bound may be null.
    void (*SetCvarValidation)(CvarRecord* cvar, const char* minimum, const char* maximum, CvarValidation kind);
    void (*SetCvarHelpText)(CvarRecord* cvar, const char* text);
    void (*SetCvarGroup)(CvarRecord* cvar, CvarGroup group);
    bool (*CvarGroupChanged)(CvarGroup group);
    void (*ResetCvarGroupChanged)(CvarGroup group, bool alsoMembers);
    void (*CopyCvarString)(const char* name, char* buffer, int size);
    const char* (*GetCvarString)(const char* name);
    int (*GetCvarInteger)(const char* name);

    void (*Cmd_AddCommand)(const char* name, void (*handler)());
    void (*RemoveCommand)(const char* name);
    int (*ArgCount)();
    const char* (*ArgText)(int index);
    void (*Cbuf_ExecuteText)(ExecMode mode, const char* text);

    /// The collision map's row of visibility bits for a cluster.
    const uint8_t* (*ClusterVisibility)(int cluster);
    void (*TraceBox)(TraceResult& result, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int contents,
                     bool capsule);
    void (*DrawCollisionDebug)(DebugPolygonDrawer draw);

    /// The length, or -1 when the file is missing. Without `buffer` only the length is found. A zero follows the data.
    int (*FS_ReadFile)(const char* path, void** buffer);
    void (*FS_FreeFile)(void* buffer);
    char** (*ListDirectory)(const char* directory, const char* extension, int* count);
    void (*ReleaseFileList)(char** list);
    /// False when the file could not be written whole.
    bool (*FS_WriteFile)(const char* path, const void* data, int length);
    bool (*HomeFileExists)(const char* path);

    /// Calls back into RE_UploadCinematic.
    void (*UploadCinematicFrame)(int handle);
    /// -1 when it cannot be played.
    int (*CIN_PlayCinematic)(const char* name, int x, int y, int width, int height, int flags);
    int (*AdvanceCinematic)(int handle);
    void (*WriteVideoFrame)(const uint8_t* data, int size);

    /// These two take RGB rows from the bottom up, each followed by `padding` bytes. The length is 0 after a failure.
    size_t (*EncodeJpegToBuffer)(uint8_t* buffer, size_t size, int quality, int width, int height,
                                 const uint8_t* pixels, int padding);
    bool (*SaveJpegFile)(const char* path, int quality, int width, int height, const uint8_t* pixels, int padding);
    /// RGBA rows from the top down, for Z_Free; null when the file does not load.
    void (*LoadJPG)(const char* path, uint8_t** pixels, int* width, int* height);

    bool (*WindowIsMinimized)();
    void (*SetOutputScaling)(float scale, int width, int height);
    void (*SetClipboardImage)(const uint8_t* bitmap, int size);
    bool (*MemoryIsScarce)();
    int (*RealTimeClock)(CalendarTime* time);
    void* reserved;

    // The web interface and its advertisements: all optional.
    void (*PostScreenshotEvent)(const char* identifier, const char* name);
    void (*AdsFrameUpdate)();
    /// An AdCellDisplay.
    int (*AdCellState)(int cell);
    void (*AdCellStateText)(int cell, char* buffer, int size);
    int (*AdStatusLineCount)();
    void (*AdOverlayStatusLine)(int line, char* buffer, int size);
    int (*AdBridgeStatusLineCount)();
    void (*AdBridgeStatusLine)(int line, char* buffer, int size);

    void (*InitDeviceGamma)(GlConfig* config);
    /// Three tables of kGammaTableSize bytes.
    void (*SetDeviceGamma)(const uint8_t* red, const uint8_t* green, const uint8_t* blue);
    /// Optional, as are the next two.
    void (*QueryDisplayOutput)(DisplayOutputInfo* info);
    void (*GLW_StartOpenGL)(GlConfig* config);
    void (*ShutdownOpenGL)(bool unloadLibrary);
    void (*GLimp_EndFrame)();
    void* (*LookupGLFunction)(const char* name);

    void (*GLW_StartVulkan)(GlConfig* config);
    void (*ShutdownVulkan)(bool unloadLibrary);
    void* (*LookupVulkanFunction)(void* instance, const char* name);
    bool (*CreateVulkanSurface)(void* instance, uint64_t* surface);
};
static_assert(sizeof(RefImport) == 67 * sizeof(void*));
static_assert(ZARN_SLOT(RefImport, Cvar_Get) == 10 && ZARN_SLOT(RefImport, ClusterVisibility) == 26);
static_assert(ZARN_SLOT(RefImport, LoadJPG) == 41 && ZARN_SLOT(RefImport, PostScreenshotEvent) == 48);
static_assert(ZARN_SLOT(RefImport, InitDeviceGamma) == 56);

/// A renderer's entry points. Positions on the screen are in pixels from the top left; pixels are RGBA, top row first.
struct RefExport {
    void (*RE_Shutdown)(RendererShutdown depth);

    /// Starts the renderer for a level. Assets may be registered from then on.
    void (*RE_StartRegistration)(GlConfig* config);
    ModelHandle (*RE_RegisterModel)(const char* name);
    SkinHandle (*RE_RegisterSkin)(const char* name);
    ShaderHandle (*RE_GetShaderHandle)(const char* name);
    ShaderHandle (*RE_GetShaderHandleNoMips)(const char* name);
    void (*RE_LoadWorldMap)(const char* path);
    /// Rows of visibility bits that the next map is to use in place of its own.
    void (*RE_SetWorldVisibility)(const uint8_t* rows);
    void (*RE_FinishRegistration)();

    /// A scene is all that is added between this and R_RenderScene. A frame may hold several.
    void (*RE_ResetScene)();
    void (*RE_AddRefEntityToScene)(const refEntity* entity, bool integerShaderTime);
    /// `vertices` holds `vertexCount` vertices for each of the polygons.
    void (*RE_AddPolyToScene)(ShaderHandle shader, int vertexCount, const PolyVertex* vertices, int polygonCount);
    bool (*RE_SampleLightAtPoint)(Vec3 point, Vec3* ambient, Vec3* directed, Vec3* direction);
    void (*RE_AddDynamicLight)(Vec3 origin, float intensity, float red, float green, float blue);
    void (*RE_AddAdditiveDynamicLight)(Vec3 origin, float intensity, float red, float green, float blue);
    /// Optional, as are the next two.
    void (*RE_AddLinearLight)(Vec3 start, Vec3 end, float intensity, float red, float green, float blue);
    void (*RE_AddLiquidRipple)(const LiquidRipple* ripple);
    void (*RE_SetUnderwaterState)(const UnderwaterState* state);
    void (*R_RenderScene)(const SceneDef* scene);
    void (*RE_RefreshAdCells)();

    /// Four floats; null is white.
    void (*RE_SetDrawColor)(const float* color);
    void (*RE_DrawStretchedPic)(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                                ShaderHandle shader);
    /// With `dirty` clear, these three keep the pixels that they were last given.
    void (*Draw_StretchRaw)(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels,
                            int cinematic, bool dirty);
    void (*RE_UploadCinematic)(int width, int height, int columns, int rows, const uint8_t* pixels, int cinematic,
                               bool dirty);
    void (*RE_UploadWebUIImage)(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels,
                                bool dirty);

    void (*RE_BeginFrame)(StereoFrame eye);
    /// Draws and presents the frame. Either place may be null.
    void (*RE_FinishFrame)(int* frontEndMilliseconds, int* backEndMilliseconds);

    /// Finds the pieces of the world that a polygon covers when pushed along `projection`. Returns their number.
    int (*RE_ClipDecalFragments)(int pointCount, const Vec3* points, Vec3 projection, int maxPoints, Vec3* pointBuffer,
                                 int maxFragments, DecalFragment* fragments);
    bool (*RE_GetModelTag)(TagOrientation* tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                           const char* name);
    void (*RE_GetModelBounds)(ModelHandle model, Vec3* mins, Vec3* maxs);

    void (*RE_RegisterFont)(const char* name, int pointSize, FontInfo* font);
    /// `y` is the baseline and `face` a RetailFaceSlot. Drawing stops at `*rightLimit`, which then receives the x that
    /// was reached; it may be null.
    void (*RE_DrawTTFText)(int x, int y, const char* text, int face, float size, int maxCharacters, float* rightLimit,
                           bool ignoreColorCodes);
    /// A null `end` is the terminator.
    void (*RE_MeasureTTFText)(const char* text, const char* end, int face, float size, int maxCharacters,
                              TextBounds* bounds);
    bool (*RE_GetTTFMetrics)(int face, float size, float* ascender, float* descender, float* lineHeight);
    /// The shader of the glyph atlas, or 0 while TrueType text cannot be drawn.
    ShaderHandle (*RE_GetTTFStatus)(int* atlasWidth, int* atlasHeight);

    void (*RE_RemapShader)(const char* oldName, const char* newName, const char* timeOffset);
    /// False once at the end of the map's entity text, after which it starts again.
    bool (*RE_ReadEntityToken)(char* buffer, int size);
    bool (*RE_PointInVisibleSet)(Vec3 from, Vec3 to);

    /// The next frame goes to RefImport::WriteVideoFrame.
    void (*RE_CaptureVideoFrame)(int width, int height, uint8_t* captureBuffer, uint8_t* encodeBuffer, bool motionJpeg);
    void (*RE_SkipBackEndThisFrame)();
    /// What is drawn after this gets no bloom.
    void (*RE_FinishBloom)();
    /// Optional. 0..1.
    void (*RE_SetMenuBlur)(float amount);
    void (*RE_UpdateGammaTables)();
    bool (*RE_FramebufferChainActive)();
    const GlConfig* (*RE_GetGLConfig)();
    void (*RE_SetGameViewActive)(bool active);
    void (*RE_FinishPendingGL)();
    ShaderHandle (*RE_RegisterImageShader)(const char* name, const uint8_t* pixels, int width, int height);
    /// Optional, as is the next. Both use the last view that was set up.
    void (*RE_WorldPointToClip)(Vec3 point, Vec4* eye, Vec4* clip);
    /// `screen` receives x and y in pixels from the bottom left, then both as fractions of the view.
    void (*RE_ClipToScreen)(const Vec4* clip, Vec3* device, Vec4* screen);
};
static_assert(sizeof(RefExport) == 50 * sizeof(void*));
static_assert(ZARN_SLOT(RefExport, RE_ResetScene) == 9 && ZARN_SLOT(RefExport, RE_SetDrawColor) == 20);
static_assert(ZARN_SLOT(RefExport, RE_RegisterFont) == 30 && ZARN_SLOT(RefExport, RE_FinishBloom) == 40);

/// A renderer module's one export. It gives no table when the version is not its own.
using GetRefAPIFunction = const RefExport* (*)(int version, const RefImport* services);
constexpr const char* kRendererEntryName = "GetRefAPI";

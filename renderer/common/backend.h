#pragma once

#include <span>

#include "abi/renderer/scene.h"
#include "renderer/common/images/image.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/shadows/atlas_layout.h"

// All that the code in renderer/common asks of a graphics interface. Each renderer module defines these functions once.

class RenderCommandBuffer;
struct CvarRow;
struct DrawSurface;
struct OcclusionQueryPair;
struct PackedLight;
struct Shader;
struct ShaderPass;
struct ShadowDepthConventions;
struct WorldMap;

/// What the back end can do as things stand. All false while it has no graphics context.
struct BackendTraits {
    bool contextReady;
    bool multitexture;
    bool borderClamp;
    bool programs;  ///< Per-pixel lights can be drawn, and extended shader scripts are read.
    /// The frame goes through framebuffers, whose last pass applies gamma and overbright.
    bool postChainActive;
    bool decodesSrgbTextures;  ///< Colour images are stored as sRGB, and sampled as linear light.
    bool bakesIntensity;       ///< r_intensity goes into the texels.
    bool occlusionQueries;
    bool reversedDepth;  ///< Depth runs from 1 at the eye to 0. Projections are handed over unreversed all the same.
    bool sortsFaceTriangles;  ///< Planar faces are loaded with their triangles in the order of R_SortFaceTriangles.
    bool refusesCapturesWhileMinimized;  ///< A minimized window gives nothing to read: pending captures are dropped.
    /// Screenshots may be taken while the window is minimized even without the framebuffer chain.
    bool capturesMinimizedWithoutChain;
    /// The frame's render passes clear it: RE_BeginFrame queues no fast-sky clear, colour masks or depth clear.
    bool clearsInRenderPasses;
    /// Screen-map stages sample a small view of their own, which is drawn first in the frame.
    bool drawsScreenMapView;
    /// The messages of a cinematic upload name the module's entry points, "RE_StretchRaw" and "RE_UploadCinematic",
    /// where the GL module names its own "Draw_StretchRaw" and the GL call.
    bool namesRawUploadsByEntry;
    /// A cube face drawn without a caster counts in the frame's statistics as a face drawn.
    bool countsEmptyShadowFaces;
};
BackendTraits Backend_Traits();
/// The module's short name, as cl_renderer chooses it; the reports name the back end with it.
const char* Backend_Name();

// Start-up.

/// Starts the whole renderer for a level, and the graphics context if there is none.
void R_Init();
/// Rows that replace those of the same name in the table of cvars.
std::span<const CvarRow> Backend_ChangedCvars();
/// Whether the module offers the test lights of the command "r_dlightTest".
bool Backend_OffersTestLights();
/// Adds the module's own commands and cvars.
void Backend_RegisterSettings();
/// The command "gfxinfo".
void R_GfxInfoCommand();

// Textures.

/// The image system is starting afresh.
void Backend_BeginImages();
/// Gives a new image its texture and sampling state. The levels follow.
void Backend_CreateTexture(Image& image);
/// Defines a level in the image's format, or with `replacePart` overwrites a part of it. `pixels` may be null.
void Backend_UploadTexture(Image& image, int level, const PixelRect& area, const ByteColor* pixels, bool replacePart);
void Backend_SetTextureFilter(Image& image, TextureFilter filter);
void Backend_DestroyTextures(std::span<Image* const> images);

// Shaders.

/// Merges stages that can be drawn at once, moving the later ones down. Returns how many are left.
int Backend_CollapseStages(std::span<ShaderPass> stages);
/// The shader has become permanent.
void Backend_ShaderFinished(Shader& shader);

// The world.

/// May keep the static surfaces on the graphics card. The map is complete, but not yet current.
void Backend_BuildWorldBuffers(WorldMap& map);
/// The projected lights of the view whose world surfaces are about to be gathered, in world space.
void Backend_SetProjectedLights(std::span<const PackedLight> lights);
/// Those of them that reach a surface of the world, by its item in the world buffers (0 for none).
void Backend_NoteSurfaceLights(int bufferItem, uint32_t lightBits);
/// Both names are 0 without occlusion queries.
OcclusionQueryPair Backend_CreateOcclusionQueries();
void Backend_DeleteOcclusionQueries(const OcclusionQueryPair& queries);

// Frames.

void Backend_BeginFrame();
/// Carries out the commands in their order.
void RB_ExecuteCommandList(const RenderCommandBuffer& commands);
/// The frame's commands have been executed or skipped.
void Backend_EndFrame();
/// What r_speeds 7 asks of the back end at the end of a frame.
void Backend_PrintFrameReport();
/// Some watched cvar has changed, and is still marked as modified. True when the gamma tables must be rebuilt for it.
bool Backend_ApplyChangedSettings();

/// The part of the depth buffer's range that is drawn into.
enum class DepthRange { kWhole, kNearest, kViewWeapon, kSky };

void Backend_SetDepthRange(DepthRange range);
void Backend_LoadModelView(const Matrix4& matrix);
void Backend_LoadProjection(const Matrix4& matrix);

/// RGB rows of the finished frame, from the bottom up and without padding.
void Backend_ReadPixels(const PixelRect& area, std::span<uint8_t> pixels);
/// Whether the point at window pixel (x, y), at `depth` from 0 at the near plane to 1, is nearer than what the view
/// drew there. `probe` is the asking flare's own slot, below kMaxFlares: a back end that tests on the device answers
/// from its probe of the frame before.
bool Backend_FlarePointVisible(int probe, int x, int y, float depth);

// Batches. Each of these is about `tess`.

/// The batch has just been opened. The back end may ask for normals, or refuse the world buffers.
void Backend_BatchOpened();
/// Draws an ordinary batch: its stages, its outline and the debugging overlays.
void Backend_DrawBatch();
void RB_EndStencilShadowBatch();
void RB_DrawEnemyRim();
void RB_DrawEnemyOutline();
void RB_DrawSunShadowReceiverBatch();

// Shadow atlases. The shadow passes draw into them one at a time; the back end's view is the tile's while they do.

/// Whether the atlas exists and has tiles to draw into. The sun's is made here once the settings allow one.
bool Backend_ShadowAtlasReady(ShadowAtlasKind kind);
/// Whether it holds this frame's shadows.
bool Backend_ShadowAtlasRendered(ShadowAtlasKind kind);
/// Changes whenever the atlas is made anew; never 0.
uint32_t Backend_ShadowAtlasGeneration(ShadowAtlasKind kind);
/// Empty when there is no atlas.
ShadowAtlasLayout Backend_ShadowAtlasLayout(ShadowAtlasKind kind);
/// What the atlas holds from an earlier frame is this frame's shadows.
void Backend_KeepShadowAtlas(ShadowAtlasKind kind);
/// Draws into the atlas from here on, depth only and with its casters' depth offsets; false when it cannot be drawn.
bool Backend_BeginShadowAtlas(ShadowAtlasKind kind);
/// Returns to the scene's target, with the atlas holding this frame's shadows. The view is still the last tile's.
void Backend_EndShadowAtlas(ShadowAtlasKind kind);
/// The back end's view has become a tile's: its viewport, scissor and projection are set, and its depth is cleared
/// unless the pass cleared the whole atlas.
void Backend_BeginShadowTile(ShadowAtlasKind kind);
/// How the cube atlas stores depth and places its tiles, for r_shadowCorrectness.
const ShadowDepthConventions& Backend_ShadowDepthConventions();

/// How a back end draws the static world casters of lights straight from its world buffers, depth only and moved off
/// their surfaces, in place of tessellating them.
struct WorldBufferCasterDraws {
    /// Whether the caster, of this entity, lies in the world buffers.
    bool (*holds)(const DrawSurface& caster, int entityNumber);
    /// Draws it with the shader's culling; false when that cannot be done, and the caster is then tessellated.
    bool (*draw)(const DrawSurface& caster, const Shader& shader);
    /// Ends the direct draws, before tessellated casters or at the end of a list.
    void (*end)();
};
/// Null for a back end that tessellates every caster.
const WorldBufferCasterDraws* Backend_WorldBufferCasterDraws();

/// `first` begins a batch of items.
void Backend_QueueWorldBufferItem(int item, bool first);
/// Returns to vertices in memory.
void Backend_UnbindWorldBuffers();
/// Whether the back end may hold anything of the world buffers that the unbind lets go of, bound or queued. The back
/// end sets it when it takes hold of any and clears it in the unbind, so that what runs for every surface asks for the
/// unbind only while it is true.
inline bool backendHoldsWorldBuffers;

/// Draws the batch's positions and first coordinates at full brightness.
void Backend_DrawSkyBoxSide(Image& image);
/// These two draw at once, outside the batch. A beam is a strip of triangles.
void Backend_DrawBeam(std::span<const Vec3> strip);
void Backend_DrawAxisMarker();

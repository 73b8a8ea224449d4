/*
 * Defines four constant tables of console variables and exposes each as a span; no code here reads
 * a setting or registers one. Each table is a group that can be registered apart from the rest:
 * status and diagnostics, markers for finished repairs, world and image settings, and settings
 * tied to the creation of the window. A row gives the cvar, its default as text, its flags, the
 * accepted range, row flags such as kWatched, and the help text. Some rows depend on a cvar in
 * another table, as r_fastSkyColor does on r_fastsky.
 */
#include "renderer/common/settings/cvar_tables.h"
#include "renderer/common/settings/cvars.h"

namespace {

using namespace cvar_row;

// Each row written out in full carries kWatched, so a new one should follow suit. Bounds are text
// like the defaults: Integers("0", "0") on r_smp admits no value but 0, which fits its read-only
// flag, while Integers() sets no bound. The two batch filters leave a gap, going by their
// descriptions: with both on, batches of 512 or 2000 indexes are skipped, and those of 513 to 1999
// are still drawn.
constexpr CvarRow kStatusRows[] = {
    {ZARN_CVAR(r_fastSkyColor), "0x000000", kCvarArchive | kCvarProtected | kCvarUserSetting, kAny, kWatched,
     "Packed 0xRRGGBB clear color used by r_fastsky."},
    {ZARN_CVAR(r_drawSkyFloor), "1", kCvarArchive | kCvarUserSetting, kSwitch, kWatched,
     "Draws the cloud layer below the horizon too."},
    CheatSwitch(ZARN_CVAR(r_forceMergeEntities),
                "Lets the surfaces of different entities share a batch, whatever their shader says."),
    {ZARN_CVAR(r_ignoreFastPath), "1", kCvarArchive | kCvarLatched, kSwitch, kWatched,
     "Suppress retail's fixed-function tessellation fast path. Zarn renderers use the general path."},
    {ZARN_CVAR(r_primitives), "0", kCvarArchive, Integers("0", "3"), kWatched,
     "Retail primitive submission selector; modern Zarn backends safely use indexed submission."},
    {ZARN_CVAR(r_smp), "0", kCvarReadOnly, Integers("0", "0"), kWatched,
     "Retail renderer-thread status. Zarn renderers submit deterministically on one renderer thread."},
    CheatSwitch(ZARN_CVAR(r_showSmp),
                "Retail renderer-thread diagnostics. Zarn renderers submit deterministically on one renderer thread."),
    {ZARN_CVAR(r_uifullscreen), "0", 0, kSwitch, kWatched,
     "Set while a menu covers the screen; its shaders then keep their stages under vertex lighting."},
    CheatSwitch(ZARN_CVAR(r_skipSmallBatches), "Skip draw batches containing at most 512 indexes for diagnostics."),
    CheatSwitch(ZARN_CVAR(r_skipLargeBatches), "Skip draw batches containing at least 2000 indexes for diagnostics."),
    {ZARN_CVAR(r_debugShaderIndex), "0", kCvarCheat, Integers(), kWatched,
     "Outlines the triangles of the shader with this handle."},
    {ZARN_CVAR(r_debugSortExcept), "0", kCvarCheat, Integers(), kWatched, "A sort value that r_debugSort still draws."},
    {ZARN_CVAR(r_debugAds), "0", kCvarNotArchived, Integers(), kWatched,
     "Prints the state of the map's advertisement cells once each time it is set."},
    {ZARN_CVAR(r_blOcclusionQueries), "0", kCvarNotArchived | kCvarProtected, kSwitch, kWatched,
     "Internal common-backend occlusion-query capability status."},
};

// Both markers start at 0, which stands for a check not yet done. They are archived because the
// answer has to outlast the run: without kCvarArchive they would be back at 0 on the next start,
// and the check for obsolete values would come round again, when the user may since have chosen
// one of those values on purpose.
constexpr CvarRow kRepairRows[] = {
    {ZARN_CVAR(r_blLightingConfigVersion), "0", kCvarArchive | kCvarProtected, kSwitch, kWatched,
     "Records that obsolete saved lighting values have been checked for."},
    {ZARN_CVAR(r_dremmBloomConfigVersion), "0", kCvarArchive | kCvarProtected, kSwitch, kWatched,
     "Records that obsolete saved bloom values have been checked for."},
};

// The two groups differ in when a change takes effect. Each row of the first is latched, as much
// of what they govern is built once at load, so a change waits for the renderer to restart. In the
// second only r_depthFade is latched: R_AssignDepthFade reads it while a shader is being prepared,
// so a change in mid-run would leave earlier shaders with one setting and later ones with the
// other.
constexpr CvarRow kWorldRows[] = {
    // Lighting, images and level geometry.
    {ZARN_CVAR(r_fullbright), "0", kCvarArchive | kCvarLatched | kCvarProtected | kCvarUserSetting, kAny, 0,
     "Draws the world without its lighting."},
    {ZARN_CVAR(r_overBrightBits), "1", kSavedLatched, kAny, 0,
     "Bits of extra brightness range for lighting. A negative value also applies in a window."},
    {ZARN_CVAR(r_mapOverBrightBits), "2", kSavedLatched, kAny, 0,
     "Bits of brightness range that the map's lighting was built for."},
    {ZARN_CVAR(r_mapOverBrightCap), "255", kCvarArchive | kCvarLatched | kCvarModuleCreated | kCvarUserSetting,
     Floats("0", "255"), 0, "The brightest value of map lighting that would overflow."},
    {ZARN_CVAR(r_intensity), "1", kCvarArchive | kCvarLatched, kAny, 0, "Brightens textures by this factor."},
    {ZARN_CVAR(r_singleShader), "0", kCvarLatched | kCvarCheat, kAny, 0,
     "Draws all of the world but the sky with the default shader."},
    {ZARN_CVAR(r_defaultImage), "", kSavedLatched, kAny, 0,
     "Replace default (missing) image texture by either exact file or solid #rgb|#rrggbb background color."},
    {ZARN_CVAR(r_simpleMipMaps), "1", kSavedLatched, kAny, 0,
     "Builds mip levels with a box filter; 0 uses a wider one."},
    {ZARN_CVAR(r_vertexLight), "0", kCvarArchive | kCvarLatched | kCvarProtected | kCvarUserSetting, kAny, 0,
     "Lights the world by its vertex colours in place of lightmaps."},
    {ZARN_CVAR(r_picmip), "0", kCvarArchive | kCvarLatched, Integers("0", "16"), 0,
     "Halves the size of textures this many times."},
    {ZARN_CVAR(r_picmipFilter), "1", kCvarArchive | kCvarLatched, Integers("0", "15"), 0,
     "Filter shader paths allowed to use \\r_picmip:\n 0: off (legacy, all picmip-capable images)\n 1: textures/*\n 2: "
     "models/*\n 4: sprites/*\n 8: gfx/*, icons/*, menu/*, ui/*, fonts/*\n Add values to combine categories."},
    {ZARN_CVAR(r_nomip), "0", kCvarArchive | kCvarLatched, kSwitch, 0,
     "Applies r_picmip to the map's own textures only."},
    {ZARN_CVAR(r_neatsky), "0", kCvarArchive | kCvarLatched, kAny, 0,
     "Keeps sky textures at full size, without mip levels."},
    {ZARN_CVAR(r_roundImagesDown), "1", kSavedLatched, kAny, 0,
     "Rounds texture sizes down to a power of two instead of up."},
    {ZARN_CVAR(r_colorMipLevels), "0", kCvarLatched, kAny, 0, "Tints each mip level in a colour of its own."},
    {ZARN_CVAR(r_detailtextures), "1", kSavedLatched, kAny, 0, "Draws the detail stages of shaders."},
    {ZARN_CVAR(r_texturebits), "0", kSavedLatched, kAny, 0, "Bits a texel: 16, 32, or 0 to let the driver choose."},
    {ZARN_CVAR(r_mergeLightmaps), "1", kSavedLatched, kAny, 0, "Packs the map's lightmaps into a few large textures."},
    {ZARN_CVAR(r_vbo), "0", kSavedLatched, kAny, 0, "Keeps the static surfaces of the world on the graphics card."},
    {ZARN_CVAR(r_mapGreyScale), "0", kSavedLatched, Floats("-1", "1"), 0,
     "Desaturates the map: above 0 its textures and lighting, below 0 its lighting only."},
    {ZARN_CVAR(r_subdivisions), "1", kSavedLatched, kAny, 0,
     "How far, in units, a curved surface may stray from its true shape."},
    {ZARN_CVAR(r_maxpolys), "8192", kCvarLatched, kAny, 0, "The most polygons that can be added in one frame."},
    {ZARN_CVAR(r_maxpolyverts), "32768", kCvarLatched, kAny, 0,
     "The most polygon vertices that can be added in one frame."},

    // View, sky and world.
    {ZARN_CVAR(r_lodCurveError), "250", kSaved, Floats("-1", "8192"), 0,
     "How far away curved surfaces keep their detail."},
    {ZARN_CVAR(r_lodbias), "-2", kSaved, kAny, 0,
     "Model detail:\n -2: Ultra\n -1: Very High\n 0: High\n 1: Medium\n 2: Low"},
    {ZARN_CVAR(r_znear), "4", kCvarCheat, Floats("0.001", "200"), 0, "The distance of the near clipping plane."},
    {ZARN_CVAR(r_zproj), "64", kSaved, kAny, 0,
     "The distance at which both eyes of a stereo view see the same picture."},
    {ZARN_CVAR(r_stereoSeparation), "64", kSaved, kAny, 0,
     "The eyes of a stereo view are r_zproj divided by this from the centre."},
    {ZARN_CVAR(r_ignoreGLErrors), "1", kSaved, kAny, 0, "Carries on after errors of the graphics driver."},
    {ZARN_CVAR(r_teleporterFlash), "1", kCvarArchive | kCvarProtected | kCvarUserSetting, kSwitch, 0,
     "Flashes the view while teleporting; 0 turns it black."},
    {ZARN_CVAR(r_fastsky), "0", kSaved, kAny, 0, "Fills the sky with r_fastSkyColor instead of drawing it."},
    {ZARN_CVAR(r_drawSun), "0", kSaved, kAny, 0, "Draws the sun in the sky."},
    {ZARN_CVAR(r_dynamiclight), "1", kCvarArchive, kAny, 0, "Draws dynamic lights."},
    {ZARN_CVAR(r_depthFade), "1", kSavedLatched, kSwitch, 0,
     "Fades smoke and explosions where they cut into surfaces."},
};

/// The settings that only a start before the window exists registers.
constexpr CvarRow kContextRows[] = {
    {ZARN_CVAR(r_allowExtensions), "1", kSavedLatched | kCvarDeveloper, kAny, kStartUpOnly,
     "Uses the extensions of the graphics driver."},
    {ZARN_CVAR(r_ext_compressed_textures), "0", kSavedLatched | kCvarDeveloper, kAny, kStartUpOnly,
     "Stores opaque textures compressed."},
    {ZARN_CVAR(r_ext_multitexture), "1", kSavedLatched | kCvarDeveloper, kAny, kStartUpOnly,
     "Draws several textures in one pass."},
    {ZARN_CVAR(r_ext_compiled_vertex_array), "1", kSavedLatched | kCvarDeveloper, kAny, kStartUpOnly,
     "Locks vertex arrays across the passes of a batch."},
    {ZARN_CVAR(r_ext_texture_env_add), "1", kSavedLatched | kCvarDeveloper, kAny, kStartUpOnly,
     "Adds two textures in one pass."},
    {ZARN_CVAR(r_ext_texture_filter_anisotropic), "1", kSavedLatched, kSwitch, kWatched | kStartUpOnly,
     "Keeps textures sharp at grazing angles."},
    {ZARN_CVAR(r_ext_max_anisotropy), "8", kSavedLatched, Integers("1"), kWatched | kStartUpOnly,
     "The most samples that the anisotropic filter takes."},
    {ZARN_CVAR(r_ignorehwgamma), "0", kSavedLatched, kSwitch, kStartUpOnly, "Leaves the display's gamma ramp alone."},
    {ZARN_CVAR(r_flares), "0", kSaved, Integers("0", "2"), kWatched | kNeverLatched | kStartUpOnly,
     "Light flares:\n 0: off\n 1: classic corona\n 2: corona plus lens artifacts"},
    {ZARN_CVAR(r_fbo), "1", kSaved, kAny, kWatched | kNeverLatched | kStartUpOnly,
     "Draws through framebuffers, which post-processing and most shadows need."},
    {ZARN_CVAR(r_ext_supersample), "0", kSaved, kSwitch, kWatched | kNeverLatched | kStartUpOnly,
     "Draws at twice the width and height, and scales down. Needs r_fbo."},
    {ZARN_CVAR(r_renderWidth), "800", kSaved, Integers("96"), kWatched | kNeverLatched | kStartUpOnly,
     "The width that is drawn at while r_renderScale is on."},
    {ZARN_CVAR(r_renderHeight), "600", kSaved, Integers("72"), kWatched | kNeverLatched | kStartUpOnly,
     "The height that is drawn at while r_renderScale is on."},
    {ZARN_CVAR(r_renderScale), "0", kSaved, Integers("0", "4"), kWatched | kNeverLatched | kStartUpOnly,
     "Scaling mode to be used with custom render resolution:\n 0 - disabled\n 1 - nearest filtering, stretch to full "
     "size\n 2 - nearest filtering, preserve aspect ratio (black bars on sides)\n 3 - linear filtering, stretch to "
     "full size\n 4 - linear filtering, preserve aspect ratio (black bars on sides)\n Applies after the current "
     "frame.\n"},
};

}  // namespace

// The spans only point into the arrays above, which have static storage, so they stay valid for
// the whole run and copying one copies no rows. They are constant-initialized, so start-up code in
// another file can read them whatever the order of initialization. A const at namespace scope is
// internal to its file unless an earlier declaration makes it extern.
const std::span<const CvarRow> kStatusCvars = kStatusRows;
const std::span<const CvarRow> kRepairCvars = kRepairRows;
// Some worked values for this table: r_picmipFilter adds up category bits, so 3 covers textures
// and models, and the top value 15 is 1 + 2 + 4 + 8. r_picmip 2 halves twice and takes a side of
// 256 texels to 64. The defaults of r_zproj and r_stereoSeparation put each eye 64 / 64, or one
// unit, from the centre. r_maxpolys and r_maxpolyverts belong together: 32768 / 8192 allows four
// vertices a polygon on average, so raising just one may leave the other as the limit.
const std::span<const CvarRow> kWorldCvars = kWorldRows;
// Each row has kStartUpOnly, and a new one needs it too if it belongs to this group. kNeverLatched
// appears just on the rows with plain kSaved, from r_flares on; the rows before those are latched,
// so the two are not combined. The least render size, 96 by 72, has the 4:3 shape of the default
// 800 by 600, but width and height are bounded separately, so other shapes are possible.
// r_ext_supersample doubles both sides: 1920 by 1080 becomes 3840 by 2160, four times the pixels.
const std::span<const CvarRow> kContextCvars = kContextRows;

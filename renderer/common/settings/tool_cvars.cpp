/*
 * Holds the constant table of settings for debugging, small drawing details and capture, and hands
 * it out as a span to be registered elsewhere. Nothing here reads a value; the effects in the help
 * texts belong to the code that uses each cvar. Many of the debugging rows carry kCvarCheat, which
 * ties them to cheats being allowed, while preferences that a player would keep carry kSaved. The
 * help header is included for the one text that the capture mode takes from it.
 */
#include "renderer/common/settings/cvar_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/pipeline_help.h"

namespace {

using namespace cvar_row;

// No row names a latched flag, unlike the image settings of the world table. kWatched is set on
// r_textureMode, r_gamma and r_greyscale alone, and kNeverLatched on r_screenshotCaptureMode
// alone; the other rows have no row flags. r_saveFontData and cg_shadows have a null description,
// so code that shows help texts must allow for one. A range with a single argument has only a
// lower bound: Floats("0.1") keeps r_flareCoeff above zero, and Floats("1") means that
// r_levelshotDownscale can shrink a level shot but not enlarge it.
constexpr CvarRow kToolRows[] = {
    // Miscellaneous and debugging.
    {ZARN_CVAR(r_dlightBacks), "1", kSaved, kAny, 0,
     "Lets projected dynamic lights shine on surfaces that face away from them."},
    {ZARN_CVAR(r_finish), "0", kSaved, kAny, 0, "Waits for the graphics card before each frame is drawn."},
    {ZARN_CVAR(r_textureMode), "GL_LINEAR_MIPMAP_LINEAR", kCvarArchive | kCvarUserSetting, kAny, kWatched,
     "The texture filter, such as GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST or GL_LINEAR_MIPMAP_LINEAR."},
    {ZARN_CVAR(r_gamma), "1", kSaved, Floats("0.5", "3"), kWatched, "The brightness curve of the display."},
    {ZARN_CVAR(r_facePlaneCull), "1", kSaved, kAny, 0, "Leaves out flat surfaces that face away from the viewer."},
    {ZARN_CVAR(r_railWidth), "16", kSaved, kAny, 0, "The size of the rings of a rail trail."},
    {ZARN_CVAR(r_railCoreWidth), "6", kSaved, kAny, 0, "The width of the core of a rail trail."},
    {ZARN_CVAR(r_railSegmentLength), "32", kSaved, kAny, 0, "The distance between the rings of a rail trail."},
    {ZARN_CVAR(r_ambientScale), "0.6", kCvarCheat, kAny, 0, "Scales the ambient light on models."},
    {ZARN_CVAR(r_directedScale), "1", kCvarCheat, kAny, 0, "Scales the directed light on models."},
    {ZARN_CVAR(r_anaglyphMode), "0", kSaved, kAny, 0,
     "Enable rendering of anaglyph images. Valid options for 3D glasses types:\n 0: Disabled\n 1: Red-cyan\n 2: "
     "Red-blue\n 3: Red-green\n 4: Green-magenta"},
    {ZARN_CVAR(r_greyscale), "0", kSaved, Floats("-1", "1"), kWatched, "Desaturates the picture. Needs r_fbo."},
    {ZARN_CVAR(r_showImages), "0", kCvarNotArchived, kAny, 0,
     "Shows every loaded image:\n 0: disabled\n 1: at a uniform size\n 2: scaled relative to the largest"},
    {ZARN_CVAR(r_debuglight), "0", kCvarNotArchived, kAny, 0, "Prints the light that falls on the view weapon."},
    {ZARN_CVAR(r_debugSort), "0", kCvarCheat, kAny, 0, "Draws only the shaders up to this sort value."},
    {ZARN_CVAR(r_printShaders), "0", 0, kAny, 0, "Prints the name of each shader script as it is parsed."},
    {ZARN_CVAR(r_saveFontData), "0", 0, kAny, 0, nullptr},
    {ZARN_CVAR(r_nocurves), "0", kCvarCheat, kAny, 0, "Leaves out curved surfaces."},
    {ZARN_CVAR(r_drawworld), "1", kCvarCheat, kAny, 0, "Draws the world."},
    {ZARN_CVAR(r_lightmap), "0", 0, kAny, 0, "1 shows only the lightmaps; 2 also colour-codes their intensity."},
    {ZARN_CVAR(r_portalOnly), "0", kCvarCheat, kAny, 0,
     "Set to 1 to render only first mirror/portal view if it is present on the scene."},
    {ZARN_CVAR(r_flareSize), "40", kSaved, Floats("1", "40"), 0, "The size of light flares."},
    {ZARN_CVAR(r_flareFade), "10", kCvarCheat, kAny, 0, "How fast light flares fade in and out."},
    {ZARN_CVAR(r_flareCoeff), "150", kCvarCheat, Floats("0.1"), 0, "How slowly light flares dim with distance."},
    {ZARN_CVAR(r_skipBackEnd), "0", kCvarCheat, kAny, 0, "Prepares frames without drawing them."},
    {ZARN_CVAR(r_lodscale), "5", kCvarCheat, kAny, 0, "How far away models keep their detail."},
    {ZARN_CVAR(r_norefresh), "0", kCvarCheat, kAny, 0, "Draws no scenes."},
    {ZARN_CVAR(r_drawentities), "1", kCvarCheat, kAny, 0, "Draws entities."},
    {ZARN_CVAR(r_nocull), "0", kCvarCheat, kAny, 0, "Draws what lies outside the view too."},
    {ZARN_CVAR(r_novis), "0", kCvarCheat, kAny, 0, "Ignores the map's visibility data."},
    {ZARN_CVAR(r_showcluster), "0", kCvarCheat, kAny, 0, "Prints the cluster and area of the viewer when they change."},
    {ZARN_CVAR(r_speeds), "0", kCvarCheat, kAny, 0,
     "Prints out various debugging stats from PVS:\n 0: Disabled\n 1: Backend BSP\n 2: Frontend grid culling\n 3: "
     "Current view cluster index\n 4: Dynamic lighting, dlight shadow planning, and CSM planning\n 5: zFar clipping\n "
     "6: Flares\n 7: GLx capability, bootstrap counters, and GPU pass timings"},
    {ZARN_CVAR(r_debugSurface), "0", kCvarCheat, kAny, 0, "Draws the debug surfaces of the collision model."},
    {ZARN_CVAR(r_nobind), "0", kCvarCheat, kAny, 0, "Draws everything with one texture."},
    {ZARN_CVAR(r_showtris), "0", kCvarCheat, kAny, 0,
     "Outlines triangles: 1 those of the scene, 2 those of the console too."},
    {ZARN_CVAR(r_showsky), "0", 0, kAny, 0, "Draws the sky in front of everything."},
    {ZARN_CVAR(r_shownormals), "0", kCvarCheat, kAny, 0, "Draws the normal of each vertex."},
    {ZARN_CVAR(r_clear), "0", 0, kAny, 0, "Clears the screen to pink before each frame, which shows holes."},
    {ZARN_CVAR(r_offsetFactor), "-1", kCvarCheat, kAny, 0, "The depth offset of decals, by slope."},
    {ZARN_CVAR(r_offsetunits), "-2", kCvarCheat, kAny, 0, "The constant depth offset of decals."},
    {ZARN_CVAR(r_drawBuffer), "GL_BACK", kCvarCheat, kAny, 0, "The buffer that is drawn into: GL_BACK or GL_FRONT."},
    {ZARN_CVAR(r_lockpvs), "0", kCvarCheat, kAny, 0, "Keeps the visible set as it is while the viewer moves."},
    {ZARN_CVAR(r_noportals), "0", 0, kAny, 0,
     "Disables in-game portals, valid values: 0: Portals enabled\n 1: Portals disabled\n 2: Portals and mirrors "
     "disabled"},
    {ZARN_CVAR(cg_shadows), "1", 0, kAny, 0, nullptr},
    {ZARN_CVAR(r_marksOnTriangleMeshes), "0", kSaved, kAny, 0,
     "Enables impact marks on triangle mesh surfaces (ie: MD3 models.) Requires impact marks to be enabled in the game "
     "code."},

    // Capture.
    {ZARN_CVAR(r_aviMotionJpegQuality), "90", kSaved, kAny, 0, "The JPEG quality of captured video, up to 100."},
    {ZARN_CVAR(r_screenshotJpegQuality), "90", kSaved, kAny, 0, "The quality of JPEG screenshots, up to 100."},
    {ZARN_CVAR(r_screenshotNameFormat), "shot-{date}-{time}", kSaved, kAny, 0,
     "Controls auto-generated screenshot names. Tokens: {map}, {date}, {time}, {datetime}, {iter[:width]}, {cmd}, "
     "{face}, {type}."},
    {ZARN_CVAR(r_screenshotCaptureMode), "0", kSaved, Integers("0", "2"), kNeverLatched, kScreenshotCaptureModeHelp},
    {ZARN_CVAR(r_screenshotWriteViewpos), "0", kSaved, kAny, 0,
     "Writes the viewer's position into a text file beside each screenshot."},
    {ZARN_CVAR(r_screenshotWatermark), "", kSaved, kAny, 0, "An image to stamp onto screenshots."},
    {ZARN_CVAR(r_screenshotWatermarkAlignment), "bottom-right", kSaved, kAny, 0,
     "Where the watermark sits in the 4:3 area, such as top-left, center or bottom-right."},
    {ZARN_CVAR(r_screenshotWatermarkScreenAlignment), "center", kSaved, kAny, 0,
     "Where that 4:3 area sits in the screenshot."},
    {ZARN_CVAR(r_screenshotWatermarkMargin), "16", kSaved, kAny, 0,
     "The gap between the watermark and the edge, in pixels."},
    {ZARN_CVAR(r_levelshotSize), "", kSaved, kAny, 0,
     "Controls levelshot output size. Blank keeps the resolved source size, a single integer makes a square image, and "
     "WxH sets an explicit output size."},
    {ZARN_CVAR(r_levelshotDownscale), "1", kSaved, Floats("1"), 0,
     "Divides the size of level shots while r_levelshotSize is blank."},
    {ZARN_CVAR(r_levelshotSourceAspect), "", kSaved, kAny, 0,
     "Optional centered source crop aspect for levelshots, such as 4:3, 16:9, or 1:1. Blank keeps the full viewport."},
};

}  // namespace

// The capture settings work together, going by their descriptions. From a viewport of 1920 by
// 1080, r_levelshotSourceAspect 4:3 keeps the middle 1440 by 1080 and drops 240 columns on each
// side; r_levelshotDownscale 2 then gives 720 by 540. Once r_levelshotSize is filled in, the
// downscale no longer counts. The watermark is placed in two steps: the screen alignment puts a
// 4:3 area in the picture, and the other alignment puts the image in that area, so on a wide
// screen bottom-right need not mean the corner of the screenshot.
const std::span<const CvarRow> kToolCvars = kToolRows;

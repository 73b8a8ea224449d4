/*
 * Describes two groups of cvars as constant data: fog, underwater view and cel shading in one
 * table; display output, grading, bloom, motion blur and liquids in the other. Nothing runs here.
 * The common registration walks the two spans at the end, fills the pointer that each row names
 * and passes the name, default, flags, bounds and help to the engine, unless the backend supplies
 * a row of its own for the same pointer. A module can therefore differ in one cvar without a copy
 * of the table.
 */
#include "renderer/common/settings/cvar_tables.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/pipeline_help.h"

namespace {

using namespace cvar_row;

// The row of r_globalFogStrength, for example, gives the pointer's address, the name as text, the
// default 1.0, the saved flag, float bounds 0 to 1, the watched option and the help. ZARN_CVAR
// makes the name from the variable, so renaming a variable renames its cvar, and a value saved
// under the old name no longer reaches it. The fog and underwater switches are latched, but their
// strengths are not. Cel shading rows have no options, so the check at the end of each frame does
// not look at them. The outline colour is unbounded because one range cannot check a list of
// numbers.
constexpr CvarRow kEffectRows[] = {
    // Global fog and underwater view.
    {ZARN_CVAR(r_globalFog), "0", kSavedLatched, kSwitch, kWatched, "Draws the fog that a map's .fog file describes."},
    {ZARN_CVAR(r_globalFogStrength), "1.0", kSaved, Floats("0", "1"), kWatched,
     "Scales the opacity of the global fog."},
    {ZARN_CVAR(r_underwater), "0", kSavedLatched, kSwitch, kWatched,
     "Distorts and tints the view from inside a liquid."},
    {ZARN_CVAR(r_underwaterWarp), "1.0", kSaved, Floats("0", "2"), kWatched,
     "How strongly the underwater view wavers."},
    {ZARN_CVAR(r_underwaterDispersion), "0.35", kSaved, Floats("0", "1"), kWatched,
     "How far the colours of the underwater view separate."},
    {ZARN_CVAR(r_underwaterFog), "1.0", kSaved, Floats("0", "1"), kWatched,
     "How thick the murk of the underwater view is."},
    {ZARN_CVAR(r_underwaterVignette), "0.35", kSaved, Floats("0", "1"), kWatched,
     "How much the edges of the underwater view darken."},

    // Cel shading.
    {ZARN_CVAR(r_celShading), "0", kCvarArchive, kSwitch, 0, "Draws models with outlines and bands of light."},
    {ZARN_CVAR(r_celShadingWorld), "0", kCvarArchive, kSwitch, 0, "Outlines the edges of the world."},
    {ZARN_CVAR(r_celShadingWorldWidth), "2.0", kCvarArchive, Floats("1.0", "8.0"), 0,
     "The width of the world's outlines, in pixels."},
    {ZARN_CVAR(r_celShadingWorldAlpha), "1.0", kCvarArchive, Floats("0.0", "1.0"), 0,
     "The opacity of the world's outlines."},
    {ZARN_CVAR(r_celShadingWorldDepthThreshold), "0.0015", kCvarArchive, Floats("0.0001", "0.02"), 0,
     "The step in depth that counts as an edge of the world."},
    {ZARN_CVAR(r_celShadingModelShadows), "1", kCvarArchive, kSwitch, 0,
     "Divides the lighting of cel-shaded models into bands."},
    {ZARN_CVAR(r_celViewWeapon), "1", kCvarArchive, kSwitch, 0, "Cel-shades the view weapon too."},
    {ZARN_CVAR(r_celShadingSteps), "4", kCvarArchive, Integers("2", "8"), 0,
     "The number of bands of light on cel-shaded models."},
    {ZARN_CVAR(r_celOutline), "1", kCvarArchive, kSwitch, 0, "Outlines cel-shaded models."},
    {ZARN_CVAR(r_celOutlineScale), "1.03", kCvarArchive, Floats("1.0", "1.25"), 0, "The thickness of model outlines."},
    {ZARN_CVAR(r_celOutlineAlpha), "1.0", kCvarArchive, Floats("0.0", "1.0"), 0, "The opacity of model outlines."},
    {ZARN_CVAR(r_celViewWeaponOutlineScale), "1.006", kCvarArchive, Floats("1.0", "1.10"), 0,
     "The thickness of the view weapon's outline."},
    {ZARN_CVAR(r_celViewWeaponOutlineAlpha), "1.0", kCvarArchive, Floats("0.0", "1.0"), 0,
     "The opacity of the view weapon's outline."},
    {ZARN_CVAR(r_celOutlineColor), "0 0 0 255", kCvarArchive, kAny, 0,
     "The colour of outlines: red, green, blue and optionally alpha, each 0 to 255."},
};

// A row whose help is null makes Register skip the help call, so the pipeline's description
// survives; any other text would overwrite it. kNeverLatched matters even for rows without the
// latched flag, since it clears the flag from a record that already exists. The defaults 0.75 for
// r_bloom_threshold and 5 for r_bloom_passes are written again in RepairBloom, so a change to
// either belongs in both places. r_bloom_blend_base has only a lower bound here because its upper
// one depends on the pass count: LimitBloomBaseToPasses sets it later, for example to 4 for 5
// passes.
constexpr CvarRow kOutputRows[] = {
    // Multisampling, HDR and display output.
    {ZARN_CVAR(r_ext_multisample), "0", kSaved, Integers("0", "64"), kWatched,
     "Samples a pixel, for smoother edges. Needs r_fbo."},
    {ZARN_CVAR(r_ext_alpha_to_coverage), "0", kSaved, kSwitch, kWatched | kNeverLatched,
     "Smooths the edges of alpha-tested surfaces while multisampling."},
    {ZARN_CVAR(r_hdr), "0", kSavedLatched, Integers("-1", "1"), kWatched, kDescribedByPipeline},
    {ZARN_CVAR(r_hdrPrecision), "0", kSaved, Integers("-1", "16"), kWatched | kNeverLatched, kDescribedByPipeline},
    {ZARN_CVAR(r_hdrBloomFormat), "0", kSaved, Integers("0", "3"), kWatched | kNeverLatched, kDescribedByPipeline},
    {ZARN_CVAR(r_srgbTextures), "1", kSavedLatched, kSwitch, kWatched, kDescribedByPipeline},
    {ZARN_CVAR(r_framebufferSRGB), "1", kSaved, kSwitch, kWatched, kDescribedByPipeline},
    // Registered after the colour pipeline's own row, so this is the description that the console shows.
    {ZARN_CVAR(r_outputBackend), "0", kSaved, Integers("0", "5"), kWatched | kNeverLatched,
     "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux "
     "experimental HDR telemetry/prototype. Non-SDR output requires r_hdr 1 and platform support. Applies "
     "immediately."},
    {ZARN_CVAR(r_outputAllowExperimentalLinuxHDR), "0", kSaved, kSwitch, kWatched | kNeverLatched,
     kDescribedByPipeline},
    {ZARN_CVAR(r_tonemap), "0", kSaved, Integers("0", "2"), kWatched, kDescribedByPipeline},
    {ZARN_CVAR(r_tonemapExposure), "1.0", kSaved, Floats("0.1", "8.0"), kWatched, kTonemapExposureHelp},
    {ZARN_CVAR(r_hudExcludePostProcess), "1", kSaved, kSwitch, kWatched, "Keeps bloom off the models of the HUD."},

    // Colour grading and bloom.
    {ZARN_CVAR(r_colorGrade), "0", kSaved, Integers("0", "3"), kWatched, kColorGradeHelp},
    {ZARN_CVAR(r_colorGradeLift), "0 0 0", kSaved, kAny, kWatched, kColorGradeLiftHelp},
    {ZARN_CVAR(r_colorGradeGamma), "1 1 1", kSaved, kAny, kWatched, kColorGradeGammaHelp},
    {ZARN_CVAR(r_colorGradeGain), "1 1 1", kSaved, kAny, kWatched, kColorGradeGainHelp},
    {ZARN_CVAR(r_colorGradeWhitePoint), "6504", kSaved, Floats("1000", "40000"), kWatched, kColorGradeWhitePointHelp},
    {ZARN_CVAR(r_colorGradeAdaptWhitePoint), "6504", kSaved, Floats("1000", "40000"), kWatched,
     kColorGradeAdaptWhitePointHelp},
    {ZARN_CVAR(r_colorGradeLUT), "", kSaved, kAny, kWatched, kColorGradeLUTHelp},
    {ZARN_CVAR(r_colorGradeLUTScale), "4.0", kSaved, Floats("1.0", "32.0"), kWatched, kColorGradeLUTScaleHelp},
    {ZARN_CVAR(r_crt), "0", kSaved, Integers("0", "1"), kWatched | kNeverLatched,
     "Enable final-pass CRT emulation after gamma, tone mapping, bloom, and color grading. Requires r_fbo 1."},
    {ZARN_CVAR(r_crtAmount), "1.0", kSaved, Floats("0.0", "1.0"), kWatched | kNeverLatched,
     "Blend amount for r_crt final-pass CRT emulation."},
    {ZARN_CVAR(r_crtScanlineStrength), "0.55", kSaved, Floats("0.0", "1.0"), kWatched | kNeverLatched,
     "Scanline darkening strength for r_crt."},
    {ZARN_CVAR(r_crtMaskStrength), "0.35", kSaved, Floats("0.0", "1.0"), kWatched | kNeverLatched,
     "RGB phosphor mask strength for r_crt."},
    {ZARN_CVAR(r_crtCurvature), "0.01", kSaved, Floats("0.0", "0.25"), kWatched | kNeverLatched,
     "Screen curvature amount for r_crt."},
    {ZARN_CVAR(r_crtChromatic), "1.35", kSaved, Floats("0.0", "8.0"), kWatched | kNeverLatched,
     "Chromatic edge separation in source texels for r_crt."},
    {ZARN_CVAR(r_bloom), "0", kSaved, kAny, kNeverLatched, "Lets bright areas glow. Needs r_fbo."},
    {ZARN_CVAR(r_flareSceneLinear), "1", kSaved, kSwitch, kWatched, "Draws flares as linear light while r_hdr is on."},
    {ZARN_CVAR(r_bloom_threshold), "0.75", kSaved, kAny, kWatched, "The brightness from which pixels glow."},
    {ZARN_CVAR(r_bloom_threshold_mode), "0", kSaved, kAny, kWatched,
     "Color extraction mode:\n 0: (r|g|b) >= threshold\n 1: (r + g + b ) / 3 >= threshold\n 2: luma(r, g, b) >= "
     "threshold"},
    {ZARN_CVAR(r_bloom_soft_knee), "0.0", kSaved, Floats("0.0", "1.0"), kWatched, kDescribedByPipeline},
    {ZARN_CVAR(r_bloom_intensity), "0.5", kSaved, kAny, 0, "The strength of the glow."},
    {ZARN_CVAR(r_bloom_passes), "5", kSaved, Integers("3", "8"), kWatched | kNeverLatched,
     "The number of ever smaller pictures that the glow is made of."},
    {ZARN_CVAR(r_bloom_blend_base), "1", kSaved, Integers("0"), kWatched, "The first of those pictures that is used."},
    {ZARN_CVAR(r_bloom_modulate), "0", kSaved, kAny, kWatched,
     "Weighs the glow: 0 not at all, 1 by its own colour, 2 by its luminance."},
    {ZARN_CVAR(r_bloom_filter_size), "6", kSaved, Integers("1", "20"), kWatched, "The width of the glow's blur."},
    {ZARN_CVAR(r_bloom_reflection), "0", kSaved, Floats("-4", "4"), 0,
     "The strength of the glow's lens reflections. A negative value shows them alone."},

    // Motion blur and liquids.
    {ZARN_CVAR(r_motionBlur), "0", kSaved, kSwitch, kWatched | kNeverLatched,
     "Blurs the view as the camera turns. Needs r_fbo."},
    {ZARN_CVAR(r_motionBlurStrength), "0.25", kSaved, Floats("0.0", "1.0"), kWatched,
     "Camera-motion blur shutter scale. 0.25 is subtle; higher values increase the directional blur radius."},
    {ZARN_CVAR(r_liquid), "0", kSavedLatched, Integers("0", "2"), kWatched,
     "Refraction and reflection on liquids:\n 0: off\n 1: water\n 2: water, slime and lava"},
    {ZARN_CVAR(r_liquidResolution), "1.0", kSavedLatched, Floats("0.25", "1.0"), kWatched,
     "The size of the picture that liquids refract, as a share of the screen."},
    {ZARN_CVAR(r_liquidRefraction), "0.65", kSaved, Floats("0.0", "1.0"), kWatched, "How strongly liquids refract."},
    {ZARN_CVAR(r_liquidWarpScale), "1.0", kSaved, Floats("0.0", "2.0"), kWatched,
     "How far the waves of liquids bend the picture."},
    {ZARN_CVAR(r_liquidReflection), "0.65", kSaved, Floats("0.0", "1.0"), kWatched, "How strongly liquids reflect."},
    {ZARN_CVAR(r_liquidRipples), "1.0", kSaved, Floats("0.0", "2.0"), kWatched,
     "The height of ripples on liquids; 0 turns them off."},
};

}  // namespace

// A const at namespace scope is private to its file by default; the extern declaration in
// cvar_tables.h is what lets other files link to this one, so that include has to stay. The span
// copies nothing: it points at the array, which lives as long as the program, and takes its length
// from it, so a new row is registered without a count to update.
const std::span<const CvarRow> kEffectCvars = kEffectRows;
// Has to be registered after the backend's settings, whose descriptions some rows rely on, and
// before the bloom base is limited, which reads two records from this table. The order of rows
// inside the table is free as far as that limit goes, since it runs once the whole table is done.
// The span is built from constants, so it is ready before any start-up code of other files could
// read it.
const std::span<const CvarRow> kOutputCvars = kOutputRows;

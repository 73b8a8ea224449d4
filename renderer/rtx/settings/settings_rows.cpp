/*
 * Supplies three read-only views of setting rows. rtx_settings_rows joins a constant table of
 * tracer settings with an array of record pointers kept beside it, rtx_own_rows exposes a constant
 * table as it stands, and rtx_changed_rows starts from a constant table and extends it with shared
 * settings picked by the addresses of their records. rtx_register_settings registers the first two
 * views; the third is there for whoever registers the shared settings. The two built tables are
 * made on the first request and stay in place until the program ends, so a caller may keep a view.
 */
#include "renderer/rtx/settings/settings_rows.h"

#include <array>
#include <vector>

#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/module/settings.h"

// Defined outside the unnamed namespace because settings.cpp uses it too. It has static storage
// and so starts out null; its row in kOwnRows connects it to registration. That is why
// rtx_register_settings hands it to R_UseFogModeSetting only after it has registered rtx_own_rows:
// passed any earlier in the first registration, the pointer would still be null.
CvarRecord* r_fogMode;

namespace {

using namespace cvar_row;

/// A tracer setting: a row without its record, which the module keeps apart since the code reads the settings by
/// name where it uses them.
struct TracerSetting {
    // Doubles as the lookup key: code that needs the value passes this exact text, as rtx_vk_info
    // does with "rtx_rt_require". The compiler does not connect the two strings. If a name changes
    // here but not at its readers, the build still succeeds and the rtx_setting_ functions quietly
    // return the fallback of each caller, so search for the old text before renaming a row.
    const char* name;
    // Kept as text because registration and lookup both work on strings; the number appears only
    // when a reader converts it. The reader therefore has to pick the function that suits the row:
    // a default such as "0.88" belongs with rtx_setting_float, while rows bounded by Integers suit
    // rtx_setting_int. Keep the default inside the row's own bounds, as the present rows do.
    const char* defaultText;
    // The table uses three choices. kSavedLatched marks the rows whose help says that they require
    // vid_restart, such as rtx_rt_mode and rtx_rt_async_overlap, so change the flag and that
    // sentence together. kCvarNotArchived is used for diagnostic rows such as
    // rtx_rt_material_debug, and kSaved for the remaining ones. None of the tracer rows combines
    // flags by hand, unlike some of the shared rows further down.
    CvarFlags flags;
    // The limits are text as well, made by Integers or Floats. A single argument gives only the
    // lower limit: Floats("0") for rtx_rt_sun_intensity names no maximum. Where -1 means "no
    // override", the lower limit has to be -1 too; raising it to 0 for
    // rtx_rt_material_roughness_override would put the default outside the range and leave no way
    // to switch the override off. Limits belong to one row at a time. rtx_rt_budget_min_scale ends
    // at 1.0, where rtx_rt_budget_max_scale begins, so that pair cannot cross while both stay
    // within their limits.
    CvarBounds bounds;
    // A set of bits, although the tracer rows use only kWatched or 0. The rows with 0 are
    // rtx_debug_framegraph and rtx_debug_resource_lifetime. The shared rows use the same field
    // with several bits joined, for example kWatched | kStartUpOnly, so a tracer row could do that
    // as well without any change to this struct or to the copying loop.
    unsigned options;
    // Shown to the user, and for mode settings also the list of accepted numbers. Keep it in step
    // with the bounds: rtx_rt_debug_visualizer allows 0 to 10 and its text explains 0 to 10, so an
    // eleventh visualizer mode numbered 11 needs both a higher upper limit and another line of
    // text. Each "\n" starts a new line in the output, which is why the mode entries begin with
    // one.
    const char* help;
};

// To add a setting, add one row; the count, the record array and the built rows all take their
// size from this table. A row's position matters only as the index that pairs it with its slot in
// `records`, and since both are indexed alike, rows may be reordered freely. Nothing here checks
// for a name that occurs twice. The texts are string literals, which last as long as the program,
// so copying the pointers into the built rows is enough and no text has to be owned or freed.
constexpr TracerSetting kTracerSettings[] = {
    {"rtx_rt_surface_light_max", "16", kSaved, Integers("0", "16"), kWatched,
     "Maximum number of PVS-visible b3map_surfaceLight proxies selected as native RTX analytic lights."},
    {"rtx_debug_framegraph", "0", kCvarNotArchived, Integers("0", "2"), 0,
     "Render pass graph debug mode for rendererrtx backend:\n 0: disabled\n 1: print pass-order/lifecycle warnings\n "
     "2: warnings + per-frame pass sequence trace"},
    {"rtx_debug_resource_lifetime", "0", kCvarNotArchived, Integers("0", "2"), 0,
     "Vulkan resource lifecycle tracker for rendererrtx:\n 0: disabled\n 1: report resource lifetime violations\n 2: "
     "violations + lifecycle transitions (init/resize/shutdown)"},
    {"rtx_debug_gpu_markers", "1", kSavedLatched, Integers("0", "2"), kWatched,
     "Vulkan GPU marker mode for rendererrtx (requires vid_restart):\n 0: disabled\n 1: object names only\n 2: object "
     "names + command-buffer pass markers"},
    {"rtx_debug_vk_validation", "0", kSavedLatched, Integers("0", "1"), kWatched,
     "Enable Vulkan validation layers for rendererrtx instance creation (requires vid_restart):\n 0: disabled\n 1: "
     "enabled (if validation-capable build and layers are installed)"},
    {"rtx_caps_report", "1", kSaved, Integers("0", "2"), kWatched,
     "rendererrtx device capability report verbosity:\n 0: disabled\n 1: compact startup capability summary\n 2: "
     "verbose startup summary + vkinfo detail"},
    {"rtx_rt_mode", "0", kSavedLatched, Integers("0", "2"), kWatched,
     "Requested rendererrtx ray tracing capability mode (requires vid_restart):\n 0: raster fallback (default)\n 1: "
     "request ray-query capabilities while retaining raster output\n 2: request the ray-tracing pipeline; safely falls "
     "back when rtx_rt_require is 0"},
    {"rtx_rt_require", "0", kSavedLatched, Integers("0", "1"), kWatched,
     "Capability gating policy for rtx_rt_mode (requires vid_restart):\n 0: fallback to mode 0 when unsupported\n 1: "
     "fail startup when requested mode is unsupported"},
    {"rtx_rt_debug_visualizer", "0", kSaved, Integers("0", "10"), kWatched,
     "RT debug visualizer mode:\n 0: shaded\n 1: instance ID\n 2: barycentrics\n 3: hit normal\n 4: albedo\n 5: "
     "roughness\n 6: emissive\n 7: light-count heatmap\n 8: metallic\n 9: motion vectors\n 10: temporal history blend"},
    {"rtx_rt_as_build_budget_mb", "96", kSaved, Integers("0", "2048"), kWatched,
     "Per-frame AS build memory budget in MB:\n 0: unlimited\n >0: throttle or defer BLAS/TLAS rebuild work when "
     "exceeded"},
    {"rtx_rt_as_instance_budget", "1024", kSaved, Integers("1", "16384"), kWatched,
     "Maximum dynamic model entities ingested into RT geometry per frame."},
    {"rtx_rt_as_compaction", "1", kSavedLatched, Integers("0", "1"), kWatched,
     "Enable BLAS compaction and AS memory defragmentation workflow (requires vid_restart)."},
    {"rtx_rt_debug_as_stats", "0", kCvarNotArchived, Integers("0", "2"), kWatched,
     "RT AS stats verbosity:\n 0: disabled\n 1: startup and rebuild summaries\n 2: periodic TLAS/build, dispatch and "
     "throttled skip diagnostics"},
    {"rtx_rt_temporal_enable", "1", kSaved, Integers("0", "1"), kWatched,
     "Enable temporal reprojection and accumulation in RT resolve path."},
    {"rtx_rt_temporal_alpha", "0.88", kSaved, Floats("0", "0.98"), kWatched,
     "History blend factor for temporal accumulation (higher = more smoothing, more ghost risk)."},
    {"rtx_rt_temporal_clamp", "1.25", kSaved, Floats("0", "8"), kWatched,
     "Color clamp scale for temporal history rejection around current sample."},
    {"rtx_rt_temporal_depth_reject", "4.0", kSaved, Floats("0", "4096"), kWatched,
     "Depth mismatch threshold (world units) for temporal reprojection rejection."},
    {"rtx_rt_temporal_motion_reject", "18.0", kSaved, Floats("0", "256"), kWatched,
     "Motion-vector sensitivity multiplier for temporal history weight attenuation."},
    {"rtx_rt_temporal_camera_cut", "128.0", kSaved, Floats("0", "8192"), kWatched,
     "Camera position delta threshold (world units) that forces temporal history reset."},
    {"rtx_rt_spatial_denoise", "0", kSaved, Integers("0", "1"), kWatched,
     "Enable the experimental four-neighbour cross-bilateral RT filter (adds four radiance traces per pixel; disabled "
     "by default)."},
    {"rtx_rt_spatial_sigma_depth", "2.5", kSaved, Floats("0", "64"), kWatched,
     "Depth-domain falloff for spatial denoise weights."},
    {"rtx_rt_spatial_sigma_normal", "24.0", kSaved, Floats("0", "128"), kWatched,
     "Normal-domain sharpness for spatial denoise weights."},
    {"rtx_rt_firefly_threshold", "8.0", kSaved, Floats("0"), kWatched,
     "Luminance threshold for firefly suppression in RT resolve."},
    {"rtx_rt_firefly_strength", "0.75", kSaved, Floats("0", "1"), kWatched,
     "Firefly suppression intensity (0 disables clamping, 1 full clamp)."},
    {"rtx_rt_tonemap_mode", "2", kSaved, Integers("0", "2"), kWatched,
     "RT-local tone mapping operator for the effective SDR compatibility path. When the scene-linear target is active, "
     "the shared final pass uses r_tonemap instead:\n 0: disabled\n 1: Reinhard\n 2: ACES fitted"},
    {"rtx_rt_exposure", "1.0", kSaved, Floats("0.01", "32"), kWatched,
     "Manual RT-local exposure used by the effective SDR compatibility path when auto exposure is disabled. An active "
     "scene-linear target uses r_tonemapExposure in the shared final pass."},
    {"rtx_rt_auto_exposure", "1", kSaved, Integers("0", "1"), kWatched,
     "Enable RT-local exposure adaptation for the effective SDR compatibility path. The active scene-linear final pass "
     "remains controlled by r_tonemapExposure."},
    {"rtx_rt_exposure_speed", "0.08", kSaved, Floats("0", "1"), kWatched,
     "Exposure adaptation speed per frame (0 freezes exposure)."},
    {"rtx_rt_exposure_min", "0.2", kSaved, Floats("0.01", "32"), kWatched, "Lower clamp for RT exposure adaptation."},
    {"rtx_rt_exposure_max", "4.0", kSaved, Floats("0.01", "64"), kWatched, "Upper clamp for RT exposure adaptation."},
    {"rtx_rt_motion_dynamic_scale", "1.0", kSaved, Floats("0", "4"), kWatched,
     "Scale factor for dynamic-instance motion-vector reprojection compensation."},
    {"rtx_rt_post_validate", "1", kCvarNotArchived, Integers("0", "1"), kWatched,
     "Emit one-time runtime post-stack ordering validation log (RT -> bloom -> gamma/UI)."},
    {"rtx_rt_perf_timing", "0", kSaved, Integers("0", "2"), kWatched,
     "RT performance instrumentation mode:\n 0: disabled\n 1: periodic summary\n 2: per-frame timing summary "
     "(GPU/CPU)"},
    {"rtx_rt_perf_interval", "120", kSaved, Integers("1", "4096"), kWatched,
     "Frame interval for RT performance summary logging when rtx_rt_perf_timing = 1."},
    {"rtx_rt_adaptive_budget", "1", kSaved, Integers("0", "1"), kWatched,
     "Adaptive RT quality budget controller:\n 0: disabled\n 1: dynamically scales RT cost to track target frame time"},
    {"rtx_rt_target_frame_ms", "12.0", kSaved, Floats("4", "50"), kWatched,
     "Target frame time in milliseconds for adaptive RT budget and dynamic resolution control."},
    {"rtx_rt_budget_response", "0.18", kSaved, Floats("0.01", "1.0"), kWatched,
     "Adaptive RT budget response factor (higher reacts faster, lower is smoother)."},
    {"rtx_rt_budget_min_scale", "0.45", kSaved, Floats("0.1", "1.0"), kWatched,
     "Lower clamp for adaptive RT quality scaling."},
    {"rtx_rt_budget_max_scale", "1.25", kSaved, Floats("1.0", "2.0"), kWatched,
     "Upper clamp for adaptive RT quality scaling."},
    {"rtx_rt_dynamic_resolution", "0", kSaved, Integers("0", "1"), kWatched,
     "Enable experimental adaptive RT internal resolution scaling; disabled by default until reconstruction support is "
     "proven for the active formats."},
    {"rtx_rt_dynamic_resolution_min", "0.60", kSaved, Floats("0.25", "1.0"), kWatched,
     "Minimum internal RT resolution scale when dynamic resolution is enabled."},
    {"rtx_rt_dynamic_resolution_max", "1.00", kSaved, Floats("0.25", "1.5"), kWatched,
     "Maximum internal RT resolution scale when dynamic resolution is enabled."},
    {"rtx_rt_dynamic_resolution_rate", "0.08", kSaved, Floats("0.01", "1.0"), kWatched,
     "Dynamic resolution adaptation rate per frame."},
    {"rtx_rt_async_overlap", "0", kSavedLatched, Integers("0", "1"), kWatched,
     "Enable async queue overlap for selected RT-adjacent passes (requires vid_restart)."},
    {"rtx_rt_as_rebuild_interval", "1", kSaved, Integers("1", "16"), kWatched,
     "Minimum frame interval between dynamic BLAS rebuilds."},
    {"rtx_rt_as_dirty_threshold", "6.0", kSaved, Floats("0", "4096"), kWatched,
     "Dynamic scene centroid movement threshold (world units) before forcing a dynamic BLAS rebuild."},
    {"rtx_rt_texture_stream_budget_mb", "96", kSaved, Integers("0", "2048"), kWatched,
     "Per-frame texture upload streaming budget in MB (0 disables throttling)."},
    {"rtx_rt_texture_stream_stats", "0", kCvarNotArchived, Integers("0", "1"), kWatched,
     "Emit periodic texture streaming residency/throughput stats."},
    {"rtx_rt_prep_frame_stride", "1", kSaved, Integers("1", "8"), kWatched,
     "CPU prep workload frame stride for RT dynamic scene prep (higher spreads work across frames)."},
    {"rtx_rt_quality_preset", "3", kSaved, Integers("0", "4"), kWatched,
     "RT quality preset:\n 0: custom\n 1: low\n 2: medium\n 3: high\n 4: ultra"},
    {"rtx_rt_first_person_priority", "1", kSaved, Integers("0", "1"), kWatched,
     "Prioritize first-person weapon model ingestion when RT dynamic entity budget is exceeded."},
    {"rtx_rt_effect_radius_scale", "1.2", kSaved, Floats("0.1", "4"), kWatched,
     "Scale applied to RT proxy radius/width for sprites, beams, muzzle flashes, and projectile effects."},
    {"rtx_rt_effect_emissive_boost", "2.0", kSaved, Floats("0"), kWatched,
     "Additional emissive multiplier for combat readability effects (muzzle flashes/projectiles/trails)."},
    {"rtx_rt_marks_enable", "1", kSaved, Integers("0", "1"), kWatched,
     "Include RE_AddPoly mark/decal surfaces in RT dynamic geometry even when dynamic effect mode is limited."},
    {"rtx_rt_particle_volume", "1", kSaved, Integers("0", "1"), kWatched,
     "Enable volumetric-style shading approximation for particle/smoke/spark RT proxy materials."},
    {"rtx_rt_ui_passthrough", "1", kSaved, Integers("0", "1"), kWatched,
     "Skip RT trace dispatch for UI-only views (RDF_NOWORLDMODEL) to preserve console/HUD/cinematic composition."},
    {"rtx_rt_camera_mode_validate", "1", kSaved, Integers("0", "1"), kWatched,
     "Validate camera mode transitions (third-person, spectator, demo seek) and force temporal resets when needed."},
    {"rtx_rt_legacy_color_compat", "1", kSaved, Integers("0", "1"), kWatched,
     "Apply legacy r_intensity brightness compatibility shaping to native RT output before the shared final pass."},
    {"rtx_rt_raster_reference", "0", kSaved, Integers("0", "1"), kWatched,
     "RT primary-world shading policy:\n 0: native closest-hit RT lighting/material result (default)\n 1: use authored "
     "raster scene color/lightmaps as a compatibility reference with bounded RT visibility and ray-visible "
     "analytic-environment specular cues"},
    {"rtx_rt_readability_lift", "0", kSaved, Floats("-1", "1"), kWatched,
     "Gameplay readability lift applied after RT tone mapping."},
    {"rtx_rt_readability_contrast", "1", kSaved, Floats("0.2", "3"), kWatched,
     "Gameplay readability contrast multiplier in RT resolve."},
    {"rtx_rt_readability_saturation", "1", kSaved, Floats("0", "3"), kWatched,
     "Gameplay readability saturation multiplier in RT resolve."},
    {"rtx_rt_readability_shadow_floor", "0", kSaved, Floats("0", "0.5"), kWatched,
     "Minimum shadow luminance floor to preserve combat readability in dark regions."},
    {"rtx_rt_dynamic_blas", "0", kSaved, Integers("0", "1"), kWatched,
     "Enable the experimental dynamic-scene BLAS visibility/shadow proxy:\n 0: disabled (default; raster overlay "
     "preserves all entities/effects)\n 1: enabled (entities/effects can occlude RT shadow/visibility rays while "
     "raster remains authoritative for their primary color)"},
    {"rtx_rt_dynamic_effects", "1", kSaved, Integers("0", "2"), kWatched,
     "Dynamic RT effect proxy policy:\n 0: model geometry only\n 1: model geometry + sprite/beam proxies\n 2: mode 1 + "
     "RE_AddPoly surfaces"},
    {"rtx_rt_iqm_skinning", "1", kSaved, Integers("0", "2"), kWatched,
     "IQM skinning policy for RT geometry:\n 0: bind-pose/static vertices\n 1: full CPU skinned interpolation\n 2: "
     "skinned, current frame only (no interpolation)"},
    {"rtx_rt_masked_mode", "1", kSaved, Integers("0", "1"), kWatched,
     "Masked material handling policy:\n 0: force opaque in RT path\n 1: honor shader alpha-test classification "
     "metadata"},
    {"rtx_rt_masked_cutoff", "-1", kSaved, Floats("-1", "1"), kWatched,
     "Override alpha-test cutoff for masked materials:\n -1: use shader-derived cutoff\n 0..1: force explicit cutoff"},
    {"rtx_rt_material_debug", "0", kCvarNotArchived, Integers("0", "3"), kWatched,
     "RT material ingestion diagnostics:\n 0: disabled\n 1: extraction summary only\n 2: include world material "
     "entries\n 3: include world + dynamic material entries"},
    {"rtx_rt_material_heuristics", "0", kSaved, Integers("0", "1"), kWatched,
     "Experimental PBR/material guesses from legacy surface flags and shader/image names. Disabled by default because "
     "retail Brask Live names and gameplay flags are not PBR metadata."},
    {"rtx_rt_material_override", "0", kSaved, Integers("0", "3"), kWatched,
     "Global RT material override mode:\n 0: disabled\n 1: matte clay\n 2: chrome\n 3: emissive white"},
    {"rtx_rt_material_roughness_override", "-1", kSaved, Floats("-1", "1"), kWatched,
     "Per-material roughness override:\n -1: disabled\n 0..1: force roughness value for all translated materials"},
    {"rtx_rt_material_metallic_override", "-1", kSaved, Floats("-1", "1"), kWatched,
     "Per-material metallic override:\n -1: disabled\n 0..1: force metallic value for all translated materials"},
    {"rtx_rt_material_emissive_override", "-1", kSaved, Floats("-1"), kWatched,
     "Per-material emissive intensity override:\n -1: disabled\n >=0: force emissive scale for all translated "
     "materials"},
    {"rtx_rt_emissive_scale", "1.0", kSaved, Floats("0"), kWatched,
     "Global emissive baseline scale applied during material translation."},
    {"rtx_rt_emissive_keyword_boost", "2.5", kSaved, Floats("0"), kWatched,
     "Additional emissive boost applied when shader/image names include emissive keywords (light, glow, emissive)."},
    {"rtx_rt_shadow_mode", "2", kSaved, Integers("0", "2"), kWatched,
     "RT shadow ray policy:\n 0: disabled\n 1: hard shadows\n 2: soft shadow cone sampling"},
    {"rtx_rt_shadow_softness", "0.25", kSaved, Floats("0", "1"), kWatched,
     "Soft shadow cone width scalar used by RT shadow queries."},
    {"rtx_rt_indirect_bounce", "0", kSaved, Integers("0", "1"), kWatched,
     "Enable one experimental hemisphere visibility ray that occlusion-refines the bounded analytic environment "
     "diffuse term; this is not a secondary-radiance bounce."},
    {"rtx_rt_indirect_strength", "0.35", kSaved, Floats("0"), kWatched,
     "Scale for the always-on albedo-tinted analytic environment diffuse term used by native closest-hit shading."},
    {"rtx_rt_reflection_strength", "1.0", kSaved, Floats("0"), kWatched,
     "Scale for analytic-environment specular when a glossy visibility ray escapes scene geometry; scene-radiance "
     "reflection rays are not traced."},
    {"rtx_rt_sky_intensity", "1.0", kSaved, Floats("0"), kWatched,
     "Environment sky intensity for RT miss shading and analytic diffuse/specular evaluation."},
    {"rtx_rt_sun_intensity", "2.5", kSaved, Floats("0"), kWatched,
     "Directional sun light intensity multiplier for RT lighting (higher defaults keep RT scenes out of underexposed "
     "states)."},
    {"rtx_rt_world_light_scale", "0", kSaved, Floats("0"), kWatched,
     "Experimental scale for reconstructing BSP compile-time light entities as live RT direct lights. This is "
     "approximate and disabled by default; zero leaves only authored sun, sidecar, and dynamic lights."},
    {"rtx_rt_refractive_mode", "1", kSaved, Integers("0", "2"), kWatched,
     "Experimental translucent proxy strategy:\n 0: treat as opaque\n 1: analytic-environment transmission blend\n 2: "
     "IOR-directed analytic-environment transmission (not a scene-radiance refractive ray)"},
    {"rtx_rt_refractive_ior", "1.33", kSaved, Floats("1.0", "2.5"), kWatched,
     "Index of refraction used by RT translucent/refractive shading mode."},
    {"rtx_rt_max_lights", "64", kSaved, Integers("1", "256"), kWatched,
     "Maximum dynamic lights uploaded to RT shading per frame."},
};

// Must be a compile-time constant because it is a template argument of both std::array types
// below. Taking it from the table rather than writing a number keeps three things equal: the rows
// declared, the record slots reserved for them and the passes of the copying loop. With a number
// written by hand, a new row could be left out of registration without an error.
constexpr size_t kTracerSettingCount = std::size(kTracerSettings);

/// The records of the tracer's settings.
std::array<CvarRecord*, kTracerSettingCount> records;

// Turns each TracerSetting into the row type that registration takes by adding the one thing it
// lacks, the address of a record slot. That address must outlive this call, so the slots are in
// the namespace-scope array `records` and not in a local; the finished rows themselves are
// returned by value. rtx_settings_rows calls this once and keeps the result, so no second set of
// rows ever points at the same slots.
std::array<CvarRow, kTracerSettingCount> BuildTracerRows() {
    // Needs no initial values, because the loop runs over the same count as the array's size and
    // assigns every element before the return.
    std::array<CvarRow, kTracerSettingCount> rows;
    for (size_t i = 0; i < kTracerSettingCount; ++i) {
        const TracerSetting& setting = kTracerSettings[i];
        // The values are matched to CvarRow's fields by position: record, name, default, flags,
        // bounds, options, help. Name, default and help are all plain text pointers, so swapping
        // two of them would still compile and register nonsense; check this order whenever CvarRow
        // changes. For i = 0 the result is the address of records[0], "rtx_rt_surface_light_max",
        // "16", kSaved, Integers("0", "16"), kWatched and that row's help text.
        rows[i] = {&records[i],    setting.name,    setting.defaultText, setting.flags,
                   setting.bounds, setting.options, setting.help};
    }
    return rows;
}

/// Settings that only this module has besides its own tracer settings.
constexpr CvarRow kOwnRows[] = {
    {ZARN_CVAR(r_fogMode), "0", kSaved, Integers("0", "1"), kWatched,
     "Fog evaluation mode: 0 legacy 256x32 lookup, 1 full-precision analytic. Applies immediately."},
};

/// The shared settings that this module registers with rows of its own.
constexpr CvarRow kChangedRows[] = {
    {ZARN_CVAR(r_blLightingConfigVersion), "0", kCvarArchive | kCvarProtected, kSwitch, kWatched,
     "Internal version for one-time repair of inherited Dremm renderer defaults."},
    {ZARN_CVAR(r_dremmBloomConfigVersion), "0", kCvarArchive | kCvarProtected, kSwitch, kWatched,
     "Internal version for one-time repair of obsolete Zarn-authored Dremm bloom defaults."},
    {ZARN_CVAR(r_vbo), "1", kCvarArchive | kCvarLatched, kAny, 0,
     "Use Vertex Buffer Objects to cache static map geometry, may improve FPS on modern GPUs, increases hunk memory "
     "usage by 15-30MB (map-dependent)."},
    {ZARN_CVAR(r_globalFog), "0", kSavedLatched, Integers("0", "1"), kWatched,
     "Enable optional per-map depth-aware global fog from maps/<map>.fog. Requires \\r_fbo 1 and vid_restart; never "
     "changes BSP visibility or gameplay."},
    {ZARN_CVAR(r_globalFogStrength), "1.0", kSaved, Floats("0", "1"), kWatched,
     "Opacity multiplier for maps/<map>.fog global fog. Zero keeps the sidecar loaded but visually disabled."},
    {ZARN_CVAR(r_flares), "0", kSaved, kAny, 0, "Enables corona effects on light sources."},
    {ZARN_CVAR(r_depthFade), "1", kSavedLatched, Integers("0", "1"), kWatched,
     "Softens intersections between translucent particles and world geometry. Requires \\r_fbo 1 and vid_restart."},
    {ZARN_CVAR(r_dlightMode), "2", kCvarArchive, Integers("0", "2"), 0,
     "Dynamic light mode:\n 0: VB3 'fake' dynamic lights\n 1: High-quality per-pixel dynamic lights, slightly faster "
     "than VB3's on modern hardware\n 2: Same as 1 but applies to all MD3 models too"},
    {ZARN_CVAR(r_dlightSaturation), "0.8", kSaved, Floats("0", "1"), kWatched,
     "Adjusts dynamic light color saturation in linear light before rendering."},
    {ZARN_CVAR(r_dlightOverbrightGamut), "1", kSaved, Floats("0", "1"), kWatched,
     "Compresses overbright dynamic light chroma toward linear luminance; 0 preserves raw mod-provided colors."},
    {ZARN_CVAR(r_portalOnly), "0", kCvarCheat, kAny, 0,
     "Set to 1 to render only first portal view if it is present on the scene."},
    {ZARN_CVAR(r_flareSize), "40", kCvarCheat, kAny, 0, "Radius of light flares. Requires \\r_flares 1."},
    {ZARN_CVAR(r_flareFade), "10", kCvarCheat, kAny, 0, "Distance to fade out light flares. Requires \\r_flares 1."},
    {ZARN_CVAR(r_flareCoeff), "150", kCvarCheat, Floats("0.1"), 0,
     "Coefficient for the light flare intensity falloff function. Requires \\r_flares 1."},
    {ZARN_CVAR(r_speeds), "0", kCvarCheat, kAny, 0,
     "Prints out various debugging stats from PVS:\n 0: Disabled\n 1: Backend BSP\n 2: Frontend grid culling\n 3: "
     "Current view cluster index\n 4: Dynamic lighting\n 5: zFar clipping\n 6: Flares"},
    {ZARN_CVAR(r_offsetFactor), "-2", kCvarCheat | kCvarLatched, kAny, 0,
     "Offset factor for shaders with polygonOffset stages."},
    {ZARN_CVAR(r_offsetunits), "-1", kCvarCheat | kCvarLatched, kAny, 0,
     "Offset units for shaders with polygonOffset stages."},
    {ZARN_CVAR(r_screenshotNameFormat), "shot-{date}-{time}", kSaved, kAny, 0,
     "Controls auto-generated screenshot names. Tokens: {map}, {date}, {time}, {datetime}, {iter[:width]}, {cmd}, "
     "{type}."},
    {ZARN_CVAR(r_screenshotCaptureMode), "0", kSaved, Integers("0", "2"), 0,
     "Screenshot color policy: 0 SDR sRGB byte capture; 1 reserved scene-linear HDR request; 2 reserved HDR-output "
     "request. Reserved modes currently warn and fall back to SDR sRGB."},
    {ZARN_CVAR(r_bloom_threshold), "0.75", kSaved, kAny, kWatched,
     "Color level to extract to bloom texture, default is 0.75."},
    {ZARN_CVAR(r_bloom_intensity), "0.5", kSaved, kAny, kWatched, "Final bloom blend factor, default is 0.5."},
    {ZARN_CVAR(r_bloom_soft_knee), "0.0", kSaved, Floats("0.0", "1.0"), kWatched,
     "Softens scene-linear bloom extraction around r_bloom_threshold. 0 keeps the legacy hard cutoff; 1 uses a full "
     "threshold-width knee."},
    {ZARN_CVAR(r_ext_texture_filter_anisotropic), "1", kSavedLatched, Integers("0", "1"), kStartUpOnly,
     "Allow anisotropic filtering."},
    {ZARN_CVAR(r_ext_max_anisotropy), "8", kSavedLatched, Integers("1"), kStartUpOnly,
     "Sets maximum anisotropic level for your graphics driver. Requires \\r_ext_texture_filter_anisotropic."},
    {ZARN_CVAR(r_showsky), "0", kCvarLatched, kAny, kStartUpOnly, "Forces sky in front of all surfaces."},
    {ZARN_CVAR(r_fbo), "1", kSavedLatched, kAny, kStartUpOnly,
     "Use framebuffer objects, enables gamma correction in windowed mode and allows arbitrary video size and "
     "screenshot/video capture.\n Required for bloom, HDR rendering, anti-aliasing and greyscale effects."},
    {ZARN_CVAR(r_hdr), "1", kSavedLatched, Integers("-1", "1"), kWatched | kStartUpOnly,
     "Selects the scene-linear HDR render pipeline. Requires \\r_fbo 1.\n 0: display-referred SDR compatibility path\n "
     "1: scene-linear RGBA16F HDR pipeline with sRGB texture decode, floating-point bloom, and final tone mapping\n-1: "
     "legacy debug alias for \\r_hdrPrecision -1 without enabling scene-linear HDR\nHDR falls back to effective SDR "
     "when the required floating-point format features are unavailable."},
    {ZARN_CVAR(r_hdrPrecision), "0", kSavedLatched, Integers("-1", "16"), kWatched | kStartUpOnly,
     "Internal FBO color precision for the SDR display pipeline; \\r_hdr 1 always requests RGBA16F.\n 0: automatic "
     "8-bit SDR storage\n-1: debug 4-bit storage for banding tests\n 8: force 8-bit storage\n16: force 16-bit "
     "normalized SDR storage"},
    {ZARN_CVAR(r_srgbTextures), "1", kSavedLatched, Integers("0", "1"), kWatched | kStartUpOnly,
     "Use sRGB sampled-image formats for authored color images in the scene-linear HDR pipeline. Data, lightmap, fog, "
     "and utility textures stay linear/data."},
    {ZARN_CVAR(r_outputBackend), "0", kSavedLatched, Integers("0", "5"), kWatched | kStartUpOnly,
     "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux experimental "
     "HDR. Vulkan maps HDR output to HDR10 swapchain when requested and available."},
    {ZARN_CVAR(r_outputAllowExperimentalLinuxHDR), "0", kSavedLatched, Integers("0", "1"), kWatched | kStartUpOnly,
     "Allows Linux HDR output only when SDL reports HDR headroom and an explicit compositor/protocol path."},
    {ZARN_CVAR(r_tonemap), "0", kSaved, Integers("0", "2"), kWatched | kStartUpOnly,
     "Final-pass tone mapper used by the scene-linear HDR pipeline:\n 0: legacy gamma/overbright\n 1: Reinhard\n 2: "
     "ACES fitted filmic curve"},
    {ZARN_CVAR(r_hudExcludePostProcess), "1", kSaved, Integers("0", "1"), kWatched | kStartUpOnly,
     "Exclude later 3D HUD scenes (RDF_NOWORLDMODEL after the world view) from bloom and scene HDR post-processing "
     "where supported."},
    {ZARN_CVAR(r_bloom), "1", kSavedLatched, Integers("0", "1"), kStartUpOnly,
     "Enables bloom post-processing effect. Requires \\r_fbo 1."},
    {ZARN_CVAR(r_motionBlur), "0", kSavedLatched, Integers("0", "1"), kWatched | kStartUpOnly,
     "Enable camera-driven directional screen motion blur. Requires \\r_fbo 1 and vid_restart; HUD and console drawing "
     "remain sharp."},
    {ZARN_CVAR(r_liquidWarpScale), "1.0", kSaved, Floats("0.0", "2.0"), kWatched | kStartUpOnly,
     "Multiplier for ambient liquid-wave distortion; 1.0 is about 12 pixels at 1080 lines and scales with view "
     "height."},
    {ZARN_CVAR(r_liquidReflection), "0.65", kSaved, Floats("0.0", "1.0"), kWatched | kStartUpOnly,
     "Strength of the grazing-angle screen-space liquid reflection, with a bounded material-sheen fallback."},
    {ZARN_CVAR(r_liquidRipples), "1.0", kSaved, Floats("0.0", "2.0"), kWatched | kStartUpOnly,
     "Amplitude of visual ripple rings when players or projectiles enter, leave, or move through liquid; 0 disables "
     "the impulse feed."},
    {ZARN_CVAR(r_ext_multisample), "0", kSavedLatched, Integers("0", "64"), kStartUpOnly,
     "For anti-aliasing geometry edges, valid values: 0|2|4|6|8. Requires \\r_fbo 1."},
    {ZARN_CVAR(r_ext_supersample), "0", kSavedLatched, Integers("0", "1"), kStartUpOnly,
     "Super-sample anti-aliasing, requires \\r_fbo 1."},
    {ZARN_CVAR(r_ext_alpha_to_coverage), "0", kSavedLatched, Integers("0", "1"), kWatched | kStartUpOnly,
     "Use multisample alpha-to-coverage for alpha-tested texture edges when \\r_ext_multisample is active. Default off "
     "for strict legacy alpha-test parity."},
    {ZARN_CVAR(r_renderWidth), "800", kSavedLatched, Integers("96"), kStartUpOnly,
     "Video width to render to when \\r_renderScale > 0."},
    {ZARN_CVAR(r_renderHeight), "600", kSavedLatched, Integers("72"), kStartUpOnly,
     "Video height to render to when \\r_renderScale > 0."},
    {ZARN_CVAR(r_renderScale), "0", kSavedLatched, Integers("0", "4"), kStartUpOnly,
     "Scaling mode to be used with custom render resolution:\n 0 - disabled\n 1 - nearest filtering, stretch to full "
     "size\n 2 - nearest filtering, preserve aspect ratio (black bars on sides)\n 3 - linear filtering, stretch to "
     "full size\n 4 - linear filtering, preserve aspect ratio (black bars on sides)\n"},
};

/// The shared settings that this module does not offer.
CvarRecord** const kNotOffered[] = {
    &r_anaglyphMode,     &r_bloom_blend_base, &r_bloom_filter_size, &r_bloom_passes,
    &r_bloom_reflection, &r_flareSceneLinear, &r_framebufferSRGB,   &r_hdrBloomFormat,
};

/// Shared settings that keep the OpenGL module's rows but, here, only a start before the window exists registers.
CvarRecord** const kStartUpShared[] = {
    &r_tonemapExposure,
    &r_crt,
    &r_crtAmount,
    &r_crtScanlineStrength,
    &r_crtMaskStrength,
    &r_crtCurvature,
    &r_crtChromatic,
    &r_colorGrade,
    &r_colorGradeLift,
    &r_colorGradeGamma,
    &r_colorGradeGain,
    &r_colorGradeWhitePoint,
    &r_colorGradeAdaptWhitePoint,
    &r_colorGradeLUT,
    &r_colorGradeLUTScale,
    &r_motionBlurStrength,
    &r_liquid,
    &r_liquidResolution,
    &r_liquidRefraction,
};

// Combines three groups into one list: settings with a row written out here, shared settings
// restricted to start-up, and shared settings that are withheld. No setting is in more than one
// group at present, and it should stay that way, so that each has a single treatment. To give a
// setting from kStartUpShared a different default or range, take it out of that list and write a
// full row for it in kChangedRows, repeating kStartUpOnly there if it is still meant to apply.
std::vector<CvarRow> BuildChangedRows() {
    // Copies the constant table into a vector because the list still has to grow. The copied rows
    // come first, in table order, and already carry their own options: those from
    // r_ext_texture_filter_anisotropic to the end include kStartUpOnly, the earlier ones do not.
    // Their defaults matter elsewhere as well. r_fbo and r_hdr both start at "1", and the report
    // in gfx_info.cpp calls the scene linear only when r_fbo is not 0 and r_hdr is above 0, so the
    // value -1 that r_hdr also allows does not qualify.
    std::vector<CvarRow> rows(std::begin(kChangedRows), std::end(kChangedRows));
    // These entries are addresses of the global record pointers, not names or rows, so a setting
    // is identified by its variable and a misspelt one fails to compile. They can be listed before
    // anything is registered, because the address of a global is fixed even while the pointer in
    // it is null. Passing the option separately spares this file from repeating defaults, limits
    // and help that belong to the shared rows.
    vk_append_shared_rows(rows, kStartUpShared, kStartUpOnly);
    // Goes through the same helper as the group above and differs only in the option, kWithheld.
    // Settings are thus marked as not offered explicitly instead of just being left off the list.
    // Code that this module shares with others may name these variables, so anyone who moves one
    // out of kNotOffered has to choose its new treatment: a full row in kChangedRows or an entry
    // in kStartUpShared.
    vk_append_shared_rows(rows, kNotOffered, kWithheld);
    return rows;
}

}  // namespace

// The returned span only points at the rows and owns nothing, which is why they sit in a static
// inside the function: a plain local would be gone by the time the caller reads them. Repeated
// calls return the same rows with the same record slots, so registering again, for example after
// the back end restarts, addresses the same `records` entries as before.
std::span<const CvarRow> rtx_settings_rows() {
    // The initializer runs on the first call only, and the language guarantees that this happens
    // once even when several threads arrive together. Later calls just pass over this line, so the
    // loop in BuildTracerRows costs nothing after start-up.
    static const std::array<CvarRow, kTracerSettingCount> rows = BuildTracerRows();
    return rows;
}

// Needs no building step. By the field order that BuildTracerRows uses, a row has seven values,
// and the rows in kOwnRows write five after ZARN_CVAR, so the macro supplies the first two, the
// record and the name. Each row is therefore complete at compile time, and the table has static
// storage, so the span stays valid. A setting belongs here rather than in the tracer table when
// code reads it through a global record such as r_fogMode.
std::span<const CvarRow> rtx_own_rows() { return kOwnRows; }

// Kept apart from the other two views because these rows describe settings that the module shares
// with others: rtx_register_settings does not register them, so a row added to kChangedRows takes
// effect only through the caller of this function. A setting that exists in this module alone
// belongs in kOwnRows or in the tracer table instead, where rtx_register_settings picks it up.
std::span<const CvarRow> rtx_changed_rows() {
    // Built on first use rather than as a namespace-scope object. The build calls into another
    // source file for the shared rows, and the order in which global objects of different source
    // files are initialized is not fixed; by waiting for the first call, the list does not depend
    // on it. The vector is const and never grows afterwards, so its storage does not move and
    // spans handed out earlier remain valid.
    static const std::vector<CvarRow> rows = BuildChangedRows();
    return rows;
}

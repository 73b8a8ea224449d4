/*
 * Holds the cvar rows of this module as constant tables and derives more from the shared
 * renderer's tables. A changed row begins as a copy of the shared row, over which Changed lays the
 * parts that a RowChange gives; a cvar that is not offered is copied with kWithheld added. Both
 * kinds are looked up through vk_shared_row and joined in one list, built on the first call of
 * vk_changed_rows and constant from then on. The main and start-up rows are handed out as they
 * stand, and Backend_RegisterSettings decides when each set is registered.
 */
#include "renderer/vulkan/module/settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvar_tables.h"
#include "renderer/common/settings/cvars.h"

// Null until their rows are registered. The start-up rows are registered only while there is no
// window, so code that may run earlier has to test the pointer, as vk_note_device_choice does with
// r_device.
CvarRecord *r_dither, *r_presentBits, *r_device, *r_hdrDisplay, *r_hdrDisplayPaperWhite, *r_hdrDisplayMaxLuminance,
    *r_hdrDisplayMaxCLL, *r_hdrDisplayMaxFALL;

namespace {

using namespace cvar_row;

constexpr CvarFlags kLatchedUnlessDefault = kCvarArchive | kCvarLatched;
// For the two depth offset cvars. FillRasterization copies their values into each pipeline as it
// is built, so a change taken up midway would leave older and newer pipelines with different
// offsets.
constexpr CvarFlags kLatchedCheat = kCvarLatched | kCvarCheat;

constexpr CvarRow kMainRows[] = {
    {ZARN_CVAR(r_dither), "0", kSaved, kSwitch, kWatched,
     "Set dithering mode:\n 0 - disabled\n 1 - ordered\nRequires ^5\\r_fbo 1."},
    {ZARN_CVAR(r_presentBits), "24", kSavedLatched, Integers("16", "30"), 0,
     "Select color bits used for presentation surfaces\nRequires ^5\\r_fbo 1."},
};

/// Registered only while there is no window yet.
constexpr CvarRow kStartUpRows[] = {
    {ZARN_CVAR(r_device), "-1", kSavedLatched, Integers("-2"), 0,
     "Select physical device to render:\n 0+ - use explicit device index\n -1 - first discrete GPU\n -2 - first "
     "integrated GPU"},
    {ZARN_CVAR(r_hdrDisplay), "0", kSavedLatched, kSwitch, kWatched,
     "Enable native HDR10 swapchain presentation when supported. Requires \\r_fbo 1 and an HDR-capable display "
     "path."},
    {ZARN_CVAR(r_hdrDisplayPaperWhite), "203", kSaved, Floats("80", "500"), kWatched,
     "SDR reference white level in nits for native HDR presentation."},
    {ZARN_CVAR(r_hdrDisplayMaxLuminance), "1000", kSaved, Floats("200", "10000"), kWatched,
     "HDR display maximum luminance in nits for tone scale and HDR metadata."},
    {ZARN_CVAR(r_hdrDisplayMaxCLL), "1000", kSaved, Floats("200", "10000"), kWatched,
     "HDR10 metadata maximum content light level in nits."},
    {ZARN_CVAR(r_hdrDisplayMaxFALL), "400", kSaved, Floats("80", "10000"), kWatched,
     "HDR10 metadata maximum frame-average light level in nits."},
};

/// Whether this module's row watches the cvar for the end of the frame, or keeps the shared row's choice.
enum class Watch { kShared, kYes, kNo };

/// How a shared row is registered here; what is not given is the shared row's.
struct RowChange {
    // The address of the cvar's pointer variable, not of the cvar. It serves as the key into the
    // shared tables and is valid while the pointer itself is still null.
    CvarRecord** record;
    const char* defaultText = nullptr;
    // Replaces the shared flags as a whole and adds nothing to them: r_showsky ends with
    // kCvarLatched and no other flag. It is optional because an empty set of flags would be a
    // valid choice, different from none given.
    std::optional<CvarFlags> flags;
    std::optional<CvarBounds> bounds;
    // Three states are needed, since a plain yes or no could not say "as the shared row has it".
    // This touches the kWatched option alone; the row's other options are kept.
    Watch watch = Watch::kShared;
    const char* help = nullptr;
};

// The fields go by position, so nullptr, std::nullopt and Watch::kShared fill the places before a
// later field that is given. For example, r_flares keeps its shared default, flags and bounds,
// loses kWatched and gets a new help text. A record found in no shared table yields no row at all,
// without a message.
const RowChange kRowChanges[] = {
    {&r_vbo, "1", kLatchedUnlessDefault},
    {&r_offsetFactor, "-2", kLatchedCheat},
    {&r_offsetunits, "-1", kLatchedCheat},
    {&r_showsky, nullptr, kCvarLatched},
    {&r_bloom, "1", kSavedLatched, kSwitch},
    {&r_fbo, nullptr, kSavedLatched, std::nullopt, Watch::kNo,
     "Use framebuffer objects, enables gamma correction in windowed mode and allows arbitrary video size and "
     "screenshot/video capture.\n Required for bloom, motion blur, HDR rendering, anti-aliasing and greyscale "
     "effects."},
    {&r_hdr, "1", std::nullopt, std::nullopt, Watch::kShared,
     "Selects the scene-linear HDR render pipeline. Requires \\r_fbo 1.\n 0: display-referred SDR compatibility "
     "path\n 1: scene-linear HDR pipeline with exposure, bloom thresholding, tone mapping, and output transform\n-1: "
     "legacy debug alias for \\r_hdrPrecision -1 without enabling scene-linear HDR\nInternal framebuffer storage "
     "precision is controlled by \\r_hdrPrecision."},
    {&r_hdrPrecision, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Internal FBO color precision for the display pipeline.\n 0: automatic (8-bit SDR, 16-bit when \\r_hdr 1 or "
     "native HDR output is active)\n-1: debug 4-bit storage for banding tests\n 8: force 8-bit storage\n16: force "
     "16-bit storage"},
    {&r_srgbTextures, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Use sRGB sampled-image formats for authored color images in the scene-linear HDR pipeline. Data, lightmap, "
     "fog, and utility textures stay linear/data."},
    {&r_outputBackend, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux "
     "experimental HDR. Vulkan maps HDR output to HDR10 swapchain when requested and available."},
    {&r_outputAllowExperimentalLinuxHDR, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Allows Linux HDR output only when SDL reports HDR headroom and an explicit compositor/protocol path."},
    {&r_tonemap, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Final-pass tone mapper used by the scene-linear HDR pipeline:\n 0: legacy gamma/overbright\n 1: Reinhard\n 2: "
     "ACES fitted filmic curve"},
    {&r_hudExcludePostProcess, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Exclude 3D HUD scenes (RDF_NOWORLDMODEL after the world view) from bloom and scene HDR post-processing where "
     "supported. Motion blur always keeps HUD and console drawing sharp."},
    {&r_motionBlur, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Enable camera-driven directional screen motion blur. Requires \\r_fbo 1 and vid_restart; HUD and console "
     "drawing remain sharp."},
    {&r_ext_multisample, nullptr, kSavedLatched},
    {&r_ext_supersample, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Super-sample anti-aliasing, requires \\r_fbo 1."},
    {&r_ext_alpha_to_coverage, nullptr, kSavedLatched},
    {&r_renderWidth, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Video width to render to when \\r_renderScale > 0."},
    {&r_renderHeight, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Video height to render to when \\r_renderScale > 0."},
    {&r_renderScale, nullptr, kSavedLatched, std::nullopt, Watch::kShared,
     "Scaling mode to be used with custom render resolution:\n 0 - disabled\n 1 - nearest filtering, stretch to "
     "full size\n 2 - nearest filtering, preserve aspect ratio (black bars on sides)\n 3 - linear filtering, stretch "
     "to full size\n 4 - linear filtering, preserve aspect ratio (black bars on sides)\n"},
    {&r_flares, nullptr, std::nullopt, std::nullopt, Watch::kNo,
     "Controls map light flares: 0 disables them, 1 uses the classic corona, and 2 supplements the classic corona "
     "with layered high-quality lens artifacts."},
    {&r_depthFade, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Softens intersections between translucent particles and world geometry."},
    {&r_portalOnly, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Set to 1 to render only first portal view if it is present on the scene."},
    {&r_speeds, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Prints out various debugging stats from PVS:\n 0: Disabled\n 1: Backend BSP\n 2: Frontend grid culling\n 3: "
     "Current view cluster index\n 4: Dynamic lighting, dlight shadow planning, and CSM planning\n 5: zFar "
     "clipping\n 6: Flares\n 7: Vulkan GPU pass timings"},
    {&r_bloom_threshold, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Scene-linear color level to extract to bloom texture, default is 0.75. With tone mapping enabled this "
     "threshold is evaluated after tone-map exposure."},
    {&r_bloom_intensity, nullptr, std::nullopt, std::nullopt, Watch::kYes},
    {&r_bloom_soft_knee, nullptr, std::nullopt, std::nullopt, Watch::kShared,
     "Softens scene-linear bloom extraction around r_bloom_threshold. 0 keeps the legacy hard cutoff; 1 uses a full "
     "threshold-width knee."},
};

constexpr const char* kFlaresAsTheyAre = "0";

/// The OpenGL module's cvars that this one does not offer. Its screenshots are always SDR, so it has no capture
/// mode to choose. r_anaglyphMode stays offered: the client draws both eyes while it is set, and the module must see
/// the same value, or a cube-map capture would be let through in a stereo frame.
CvarRecord** const kNotOffered[] = {
    &r_hdrBloomFormat,   &r_framebufferSRGB,   &r_flareSceneLinear, &r_bloom_passes,
    &r_bloom_blend_base, &r_bloom_filter_size, &r_bloom_reflection, &r_screenshotCaptureMode,
};

}  // namespace

// Searches the tables in the order listed and returns the first match. The result points into the
// shared table itself, since a span does not own its rows, so it stays valid after the loop;
// callers copy the row before they change it.
const CvarRow* vk_shared_row(CvarRecord** record) {
    for (const std::span<const CvarRow> table : {kStatusCvars, kRepairCvars, kWorldCvars, kEffectCvars, kLightCvars,
                                                 kOutputCvars, kToolCvars, kContextCvars}) {
        // Compares addresses of pointer variables, so the search needs neither the cvar's name nor
        // a registered cvar.
        const auto found = std::ranges::find(table, record, &CvarRow::record);
        if (found != table.end()) return &*found;
    }
    return nullptr;
}

void vk_append_shared_rows(std::vector<CvarRow>& rows, std::span<CvarRecord** const> records, unsigned options) {
    for (CvarRecord** record : records) {
        if (const CvarRow* shared = vk_shared_row(record)) {
            CvarRow row = *shared;
            // Options are added to those the shared row has, in a copy, so the shared table is
            // left as it is.
            row.options |= options;
            rows.push_back(row);
        }
    }
}

namespace {

// Lays one change over a copy of the shared row. The order matters at the end: the test for
// latching reads the final flags, so it holds for a row latched by this module and for one that
// the shared table had latched already. For r_vbo the default becomes "1", the flags become
// archive and latched, and kNeverLatched is then cleared from the shared options; bounds and help
// stay the shared ones.
CvarRow Changed(const CvarRow& shared, const RowChange& change) {
    CvarRow row = shared;
    if (change.defaultText) row.defaultText = change.defaultText;
    if (change.flags) row.flags = *change.flags;
    if (change.bounds) row.bounds = *change.bounds;
    if (change.help) row.help = change.help;
    if (change.watch == Watch::kYes) row.options |= kWatched;
    if (change.watch == Watch::kNo) row.options &= ~kWatched;
    // A row that this module latches must stay latched.
    if (row.flags & kCvarLatched) row.options &= ~kNeverLatched;
    return row;
}

std::vector<CvarRow> BuildChangedRows() {
    std::vector<CvarRow> rows;
    for (const RowChange& change : kRowChanges) {
        if (const CvarRow* shared = vk_shared_row(change.record)) rows.push_back(Changed(*shared, change));
    }
    // Comes after the changed rows, and no cvar stands in both lists, so each record appears once.
    // A cvar added to both would get two rows, and the search below would stop at the first.
    vk_append_shared_rows(rows, kNotOffered, kWithheld);
    // This module draws its flares in the colours they have, whatever the scene's light.
    const auto flares = std::ranges::find(rows, &r_flareSceneLinear, &CvarRow::record);
    // r_flareSceneLinear is in kNotOffered, so this sets the default of a withheld row. The
    // pointer may be stored because it refers to a string literal, which lives as long as the
    // program.
    if (flares != rows.end()) flares->defaultText = kFlaresAsTheyAre;
    return rows;
}

}  // namespace

std::span<const CvarRow> vk_settings_rows() { return kMainRows; }

std::span<const CvarRow> vk_start_up_rows() { return kStartUpRows; }

std::span<const CvarRow> vk_changed_rows() {
    // A local static is built on the first call and kept until the program ends. The span returned
    // stays valid because the vector is never changed afterwards.
    static const std::vector<CvarRow> rows = BuildChangedRows();
    return rows;
}

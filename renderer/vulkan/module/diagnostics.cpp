/*
 * Reads the shared `vk` record, the cvars and the display configuration and prints them as console
 * text; nothing is stored back into them here. Small printers each give one group of lines, and
 * R_VkGfxInfo and R_VkInfo_f string them together in report order. The printers outside the
 * anonymous namespace can be called by another module's reports, which then supply what differs,
 * such as the tone-map domain. The gfxinfo command reaches its two halves through the hook table,
 * so a replaced table changes what it prints. The cvars are dereferenced directly, so they must be
 * registered before a report runs.
 */
#include "renderer/vulkan/module/diagnostics.h"

#include <cstring>

#include "renderer/common/backend.h"
#include "renderer/common/engine/reports.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/world_plan.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/settings.h"

namespace {

constexpr int kBytesPerKilobyte = 1024;
/// Display figures that the platform did not give are reported as these.
constexpr float kDefaultHeadroom = 1.0f;
// Stands in for the SDR white as well as the display maximum, so a report showing 203 for both may
// mean that the platform gave neither.
constexpr float kDefaultNits = 203;
/// r_tonemap's curves.
constexpr int kTonemapReinhard = 1;
constexpr int kTonemapAces = 2;
// A value of r_outputBackend, and so also the index of "hdr10-pq" in kOutputBackendNames; the two
// must move together.
constexpr int kBackendHdr10Pq = 3;

// Indexed by the value of r_outputBackend: the order is the meaning, and inserting a name in the
// middle would rename every later setting.
const char* kOutputBackendNames[] = {"auto",     "sdr-srgb",  "windows-scrgb",
                                     "hdr10-pq", "macos-edr", "linux-experimental-hdr"};

// Rounds down, so 1023 bytes print as 0. The division comes before the cast, which lets the result
// fit an int up to just under 2 TiB.
int Kilobytes(VkDeviceSize bytes) { return int(bytes / kBytesPerKilobyte); }
const char* Enabled(bool on) { return on ? "enabled" : "disabled"; }
// The text may be empty but not null, since its first character is read.
const char* TextOrUnknown(const char* text) { return *text ? text : "unknown"; }
// Zero and negative figures count as not given; so does a NaN, because its comparison is false.
float Positive(float value, float otherwise) { return value > 0 ? value : otherwise; }

/// Leads of the output-backend line: gfxinfo indents it under the presentation line, vkinfo starts it at the margin.
constexpr char kIndented[] = " ";
constexpr char kAtMargin[] = "";

/// The output description that both reports give; vkinfo adds the platform's reason for its choice.
void PrintOutputBackend(const char* lead, bool withReason) {
    const DisplayOutputInfo& info = vk.display_output;
    // The request is the raw setting and the selection is what `vk` holds, so the two can differ.
    // The line is left open for the reason that may follow.
    R_Print("%soutput backend: request %s, selected %s, native %s, display HDR %s, headroom %.2f, SDR white %.0f "
            "nits, display max %.0f nits, ICC %s/%i, driver %s, display %s",
            lead, vk_output_backend_name(r_outputBackend->integer), vk_output_transfer_name(int(vk.output_transfer)),
            vk_output_transfer_name(info.nativeKind), Enabled(info.hdrEnabled),
            Positive(info.headroom, kDefaultHeadroom), Positive(info.sdrWhiteNits, kDefaultNits),
            Positive(info.peakNits, kDefaultNits), info.iccPresent ? "yes" : "no", info.iccValue,
            TextOrUnknown(info.driverName), TextOrUnknown(info.displayName));
    // Ends the line begun above, so nothing else may print in between; the newline comes last with
    // or without a reason.
    if (withReason) R_Print(", reason: %s", *info.note ? info.note : "none");
    R_Print("\n");
}

void PrintPresentation() {
    // Metadata is mentioned only together with active HDR, even if its flag is set without it.
    R_Print(" presentation: %s, %s%s%s\n", vk_format_name(vk.present_format.format),
            vk_color_space_name(vk.present_format.color_space), vk.hdr_active ? ", native HDR" : "",
            vk.hdr_active && vk.hdr_metadata ? " + metadata" : "");
}

// Any setting other than 1 or 2, zero and out-of-range values included, reads as "legacy".
const char* ToneMapName() {
    switch (r_tonemap->integer) {
        case kTonemapAces: return "ACES";
        case kTonemapReinhard: return "Reinhard";
        default: return "legacy";
    }
}

}  // namespace

void vk_print_attachment_formats() {
    if (vk.color_format != vk.present_format.format) R_Print(" color: %s\n", vk_format_name(vk.color_format));
    // Compared with both formats already known to the reader. With presentation in A, and scene
    // colour and capture both in B, only the colour line appears; a capture in C gets its own
    // line. Depth has nothing to be compared with and is always printed.
    if (vk.capture_format != vk.color_format && vk.capture_format != vk.present_format.format) {
        R_Print(" capture: %s\n", vk_format_name(vk.capture_format));
    }
    R_Print(" depth: %s\n", vk_format_name(vk.depth_format));
}

void vk_print_driver_identity(bool with_driver_warning) {
    const GlConfig& config = display.config;
    R_Print("\nVK_VENDOR: %s\n", config.vendorText);
    R_Print("VK_RENDERER: %s\n", config.rendererText);
    R_Print("VK_VERSION: %s\n", config.versionText);
    // Passed as an argument rather than as the format, so a percent sign in the warning is printed
    // as it stands. No newline is added: the text has to bring its own.
    if (with_driver_warning && *vk.driver_warning) R_Print("%s", vk.driver_warning);
    R_PrintExtensionText("VK_EXTENSIONS: ");
    R_Print("\nVK_MAX_TEXTURE_SIZE: %d\n", config.maxTextureSize);
    R_Print("VK_MAX_TEXTURE_UNITS: %d\n", config.textureUnitCount);
    R_Print("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)\n", config.colorBits, config.depthBits,
            config.stencilBits);
}

void vk_print_tone_map_and_post(bool scene_linear) {
    R_Print("tone map: %s, exposure %.2f\n", ToneMapName(), r_tonemapExposure->value);
    const float gamma = R_CvarValueOr(r_gamma, 1.0f);
    // The exponent is the reciprocal of r_gamma, so 2.0 gives 0.500, and a gamma of 0 shows 1
    // instead of dividing by zero. The overbright scale is two to the power of the bits: 1 bit
    // gives 2.00.
    R_Print("post gamma: domain %s, shader %s, r_gamma %.2f, exponent %.3f, overbright scale %.2f\n",
            scene_linear ? "scene-linear" : "display-referred-sdr", vk.fbo ? "enabled" : "inactive", gamma,
            gamma != 0 ? 1.0f / gamma : 1.0f, float(1 << overbright.bits));
    R_Print("bloom: threshold %.2f, soft knee %.2f, intensity %.2f\n", r_bloom_threshold->value,
            r_bloom_soft_knee->value, r_bloom_intensity->value);
}

namespace {

// The order matters: active output wins over any request, so "requested unavailable" means that
// HDR was asked for by either setting and is not running.
const char* HdrState() {
    if (vk.hdr_active) return "active";
    if (r_hdrDisplay->integer || r_outputBackend->integer == kBackendHdr10Pq) return "requested unavailable";
    return "disabled";
}

void PrintColorPipeline() {
    R_Print("display HDR: %s, metadata: %s, paper white %.0f nits, max %.0f nits\n", HdrState(),
            Enabled(vk.hdr_active && vk.hdr_metadata), r_hdrDisplayPaperWhite->value, r_hdrDisplayMaxLuminance->value);
    PrintOutputBackend(kAtMargin, true);
    vk_print_tone_map_and_post(r_hdr->integer > 0);
    // The dynamic rendering feature can be enabled on the device while the passes still go through
    // render pass objects, which the suffix makes plain.
    R_Print("modern Vulkan: sync2 %s, dynamic rendering %s%s\n", Enabled(vk.sync2),
            vk.dynamic_rendering ? "feature enabled" : "disabled",
            vk.dynamic_rendering ? ", render-pass backend active" : "");
}

// Works through const references and resets nothing, so repeating the command does not disturb the
// counts.
void PrintCounters() {
    const vk_statistics& stats = vk.stats;
    const vk_memory_account& memory = vk.memory_account;
    R_Print("barriers: %u sync2 / %u legacy\n", stats.sync2_barriers, stats.legacy_barriers);
    R_Print("descriptor writes: %u, binds: %u calls / %u sets, material cache: %u hits / %u misses\n",
            stats.descriptor_writes, stats.descriptor_bind_calls, stats.descriptor_sets_bound,
            stats.material_cache_hits, stats.material_cache_misses);
    R_Print("command pool resets: %u frame / %u upload\n", stats.command_pool_resets.frame,
            stats.command_pool_resets.upload);
    R_Print("memory: %u allocs (%u peak), %iKb live / %iKb peak\n", memory.live_allocations, memory.peak_allocations,
            Kilobytes(memory.live_bytes), Kilobytes(memory.peak_bytes));
    // The category's enum value is the index into category_bytes, so that array needs an entry for
    // each kind named below.
    const auto category = [&memory](vk_memory_category kind) { return Kilobytes(memory.category_bytes[size_t(kind)]); };
    R_Print("memory categories: staging %iKb, geometry %iKb, storage %iKb, vbo %iKb, images %iKb, attachments %iKb, "
            "readback %iKb\n",
            category(vk_memory_category::kStaging), category(vk_memory_category::kGeometry),
            category(vk_memory_category::kStorage), category(vk_memory_category::kVbo),
            category(vk_memory_category::kImages), category(vk_memory_category::kAttachments),
            category(vk_memory_category::kReadback));
    R_Print("attachment pools: %u chunks, %iKb transient / %iKb lazily allocated\n", vk.image_memory_count,
            Kilobytes(stats.attachment_transient_bytes), Kilobytes(stats.attachment_lazy_bytes));
    // Summed in bytes and rounded once when printed: two chunks with 1536 bytes used each give
    // 3Kb, where rounding each first would give 2.
    VkDeviceSize used = 0, reserved = 0;
    for (uint32_t i = 0; i < vk.image_chunk_count; ++i) {
        used += vk.image_chunks[i].used;
        reserved += vk.image_chunks[i].allocation.size;
    }
    // The sizes are unsigned, so the slack is subtracted only when it is positive and cannot wrap
    // round. It is rounded by itself and may differ by one from the printed figures: 1536 used of
    // 3072 bytes prints 1Kb, 3Kb and a slack of 1Kb.
    R_Print("image chunks: %i, %iKb used / %iKb reserved (%iKb slack)\n", int(vk.image_chunk_count), Kilobytes(used),
            Kilobytes(reserved), reserved > used ? Kilobytes(reserved - used) : 0);
}

void PrintWorldPlan() {
    vk_plan_counters plan{};
    // When there are no statistics the report leaves the line out instead of showing a row of
    // zeros.
    if (!R_VboPlanStatistics(plan)) return;
    R_Print("world VBO record plan: %u queued, %u packets (%u opaque-recordable), %u device draws / %u soft draws, %u "
            "indexes, max packet %u%s\n",
            plan.queued, plan.packets, plan.opaque_recordable, plan.device_draws, plan.soft_draws, plan.indexes,
            plan.max_packet, plan.packet_overflows > 0 ? " (packet overflow)" : "");
}

}  // namespace

// Accepts any integer, since a setting can hold one: with six names, -1 and 6 both give "unknown".
// The size is cast to int to keep the comparison signed.
const char* vk_output_backend_name(int backend) {
    return backend >= 0 && backend < int(std::size(kOutputBackendNames)) ? kOutputBackendNames[backend] : "unknown";
}

// Uses the shared naming function and not kOutputBackendNames, so a name added to that table does
// not appear here.
const char* vk_output_transfer_name(int transfer) { return R_OutputKindName(transfer); }

// The plain table's gfx_info hook. It leaves out the gamma report, which R_GfxInfoCommand prints
// after it through a hook of its own.
void R_VkGfxInfo() {
    vk_print_driver_identity(true);
    PrintPresentation();
    PrintOutputBackend(kIndented, false);
    vk_print_attachment_formats();
    R_PrintModeLine();
}

void R_VkInfo_f() {
    R_Print("max_vertex_usage: %iKb\n", Kilobytes(vk.stats.max_vertex_usage));
    R_Print("max_push_size: %ib\n", int(vk.stats.max_push_size));
    R_Print("pipeline handles: %i\n", int(vk.pipeline_handles));
    R_Print("pipeline descriptors: %i, base: %i\n", int(vk.pipelines_count), int(vk.pipelines_world_base));
    // The file is named only once it exists: the cache came from it, or went to it.
    const bool cacheFile = vk.pipeline_cache_loaded || vk.pipeline_cache_saved_bytes;
    // Sizes are whole kilobytes, so a cache file of less than 1024 bytes is named but shown as
    // 0Kb.
    R_Print("pipeline cache: %s, loaded: %uKb, saved: %uKb\n", cacheFile ? vk.pipeline_cache_file : "none",
            vk.pipeline_cache_loaded_bytes / kBytesPerKilobyte, vk.pipeline_cache_saved_bytes / kBytesPerKilobyte);
    PrintColorPipeline();
    PrintCounters();
    PrintWorldPlan();
}

// Calls the hooks instead of R_VkGfxInfo, so that a module can replace either half alone. Neither
// pointer is checked, so a table must fill both.
void R_GfxInfoCommand() {
    vk_hooks().gfx_info();
    vk_hooks().gamma_info();
}

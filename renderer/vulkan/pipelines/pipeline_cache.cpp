/*
 * Keeps the driver's pipeline cache in a file named for the device, and builds missing pipeline
 * variants before drawing needs them. Loading resets the cache fields of `vk`, derives the file
 * name, and hands the file's bytes to the driver only when their header fits the device; otherwise
 * the cache starts empty. Saving relies on the name and handle that loading stored, so a load must
 * come first, and one failed save blocks later ones until the next load. Warming is separate from
 * the file: it walks the registered pipeline slots and fills the null ones.
 */
#include "renderer/vulkan/pipelines/pipeline_cache.h"

#include <cstring>
#include <vector>

#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

constexpr uint32_t kBytesPerKb = 1024;

// Rounds up so that a small cache never prints as 0 KB: 1 byte gives 1 and 1025 bytes give 2.
uint32_t RoundedKb(size_t bytes) { return uint32_t((bytes + kBytesPerKb - 1) / kBytesPerKb); }

vk_pipeline_cache_identity Identity(const VkPhysicalDeviceProperties& properties) {
    vk_pipeline_cache_identity identity = {properties.vendorID, properties.deviceID, properties.driverVersion, {}};
    std::memcpy(identity.uuid, properties.pipelineCacheUUID, VK_UUID_SIZE);
    return identity;
}

// A size of zero makes an empty cache, and Vulkan then ignores the data pointer, so an empty
// vector may be passed. The handle goes straight into `vk`.
VkResult CreateCache(const void* data, size_t size) {
    const VkPipelineCacheCreateInfo desc = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO, .initialDataSize = size, .pInitialData = data};
    return vkCreatePipelineCache(vk.device, &desc, nullptr, &vk.pipelineCache);
}

void ResetCacheRecord() {
    // Binding `vk` to its cache part limits the assignment to those fields. It only forgets the
    // handle, so an existing cache has to be destroyed before this runs.
    vk_pipeline_cache_record& record = vk;
    record = {};
}

/// Marks the save failed with a warning; the file on disk stays as it was.
void SaveFailed(const char* format, const char* detail) {
    R_Warn(format, detail);
    vk.pipeline_cache_save_failed = true;
}

void SaveFailedSize(const char* format, size_t bytes) {
    R_Warn(format, RoundedKb(bytes));
    vk.pipeline_cache_save_failed = true;
}

void SaveCache() {
    // The file name is empty when the load had no device properties, and there is then nowhere to
    // save.
    if (!vk.pipelineCache || !vkGetPipelineCacheData || !vk.pipeline_cache_file[0] || vk.pipeline_cache_save_failed) {
        return;
    }
    // With a null buffer the driver only reports the size it needs; the second call fills the
    // buffer and sets `size` to the bytes really written.
    size_t size = 0;
    VkResult result = vkGetPipelineCacheData(vk.device, vk.pipelineCache, &size, nullptr);
    if (result != VK_SUCCESS) {
        return SaveFailed("Vulkan: vkGetPipelineCacheData size query returned %s\n", vk_result_name(result));
    }
    // An empty cache is not a failure, and the file already on disk is kept.
    if (size == 0) return;
    if (size > kMaxPipelineCacheBytes)
        return SaveFailedSize("Vulkan: pipeline cache is too large to save (%u KB)\n", size);
    std::vector<uint8_t> data(size);
    result = vkGetPipelineCacheData(vk.device, vk.pipelineCache, &size, data.data());
    // VK_INCOMPLETE also lands here: if the cache grew after the size query, the truncated data is
    // not written.
    if (result != VK_SUCCESS) {
        return SaveFailed("Vulkan: vkGetPipelineCacheData returned %s while saving\n", vk_result_name(result));
    }
    if (size > kMaxPipelineCacheBytes) {
        return SaveFailedSize("Vulkan: pipeline cache grew too large to save (%u KB)\n", size);
    }
    // A write the engine could not make leaves the old file; saying it was saved would hide that.
    if (!R_WriteFile(vk.pipeline_cache_file, {data.data(), size})) {
        return SaveFailed("Vulkan: could not write pipeline cache %s\n", vk.pipeline_cache_file);
    }
    // The cast cannot lose bits, because the size was held to 32 MB above.
    vk.pipeline_cache_saved_bytes = uint32_t(size);
    R_DeveloperPrint("Vulkan: saved pipeline cache %s (%u KB)\n", vk.pipeline_cache_file, RoundedKb(size));
}

/// The main-load variant is needed only where the scene pass is resumed after each depth resolve.
bool ResumesAfterDepthResolve() {
    return vk_hooks().main_load_variant && vk.msaa && vk.depth_resolve && vk.depth_sample.image &&
           vk.depth_sample.view && vk.render_pass.main_load;
}

/// Builds one variant of a slot when it is missing; 1 when it was built.
uint32_t BuildVariant(vk_pipeline_index index, vk_pass_kind variant) {
    vk_pipeline_slot& slot = vk.pipelines[index];
    // A filled slot is left alone, so warming again builds only what is still missing.
    if (slot.variants[variant]) return 0;
    slot.variants[variant] = create_pipeline(slot.def, variant, index);
    return 1;
}

/// The variants built.
uint32_t BuildMissingVariants(bool include_screen_map) {
    // Both conditions are settled once for the whole table. With 100 definitions, resumed passes
    // and no screen map, at most 200 pipelines are built.
    const bool main_load = ResumesAfterDepthResolve();
    const bool screen_map = include_screen_map && vk.render_pass.screenmap;
    uint32_t built = 0;
    for (vk_pipeline_index i = 0; i < vk.pipelines_count; ++i) {
        built += BuildVariant(i, kPassMain);
        if (main_load) built += BuildVariant(i, kPassMainLoad);
        if (screen_map) built += BuildVariant(i, kPassScreenMap);
    }
    return built;
}

}  // namespace

void vk_load_pipeline_cache(const VkPhysicalDeviceProperties* properties) {
    ResetCacheRecord();
    // Holds a copy of the file's bytes, since `cached` goes out of scope before the cache is
    // created. It stays empty unless the header check passes.
    std::vector<uint8_t> accepted;
    if (properties) {
        const vk_pipeline_cache_identity identity = Identity(*properties);
        vk_pipeline_cache_file_name(identity, vk.pipeline_cache_file);
        const AssetFile cached(vk.pipeline_cache_file);
        // A missing or empty file is passed over silently; only one with unfitting contents is
        // reported as stale.
        if (cached && cached.Size() > 0) {
            if (vk_pipeline_cache_data_fits(cached.Bytes().data(), cached.Size(), identity)) {
                accepted.assign(cached.Bytes().begin(), cached.Bytes().end());
            } else {
                R_DeveloperPrint("Vulkan: ignoring stale pipeline cache %s\n", vk.pipeline_cache_file);
            }
        }
    }
    VkResult result = CreateCache(accepted.data(), accepted.size());
    // The driver may still refuse data whose header fits. A retry makes sense only if data was
    // given, and clearing `accepted` also keeps the loaded flag and byte count unset below.
    if (result != VK_SUCCESS && !accepted.empty()) {
        R_Warn("Vulkan: failed to load pipeline cache %s (%s), retrying empty\n", vk.pipeline_cache_file,
               vk_result_name(result));
        accepted.clear();
        result = CreateCache(nullptr, 0);
    }
    if (result != VK_SUCCESS) R_Fatal("Vulkan: vkCreatePipelineCache returned %s", vk_result_name(result));
    vk_name(VK_OBJECT_TYPE_PIPELINE_CACHE, vk.pipelineCache, "pipeline cache");
    if (!accepted.empty()) {
        vk.pipeline_cache_loaded = true;
        vk.pipeline_cache_loaded_bytes = uint32_t(accepted.size());
        R_DeveloperPrint("Vulkan: loaded pipeline cache %s (%u KB)\n", vk.pipeline_cache_file,
                         RoundedKb(accepted.size()));
    }
}

void vk_save_and_destroy_pipeline_cache() {
    // Saving reads the live handle, so it must come before the destruction. Nulling the handle
    // afterwards makes a second call do nothing.
    SaveCache();
    if (vk.pipelineCache) vkDestroyPipelineCache(vk.device, vk.pipelineCache, nullptr);
    vk.pipelineCache = VK_NULL_HANDLE;
}

void vk_warm_pipelines(bool include_screen_map) {
    // The main pass is required because every definition gets a main variant.
    if (!vk.device || !vk.render_pass.main) return;
    const int started = R_NowMilliseconds();
    const uint32_t built = BuildMissingVariants(include_screen_map);
    if (built)
        R_DeveloperPrint("Vulkan: warmed %u pipeline handles in %i msec\n", built, R_NowMilliseconds() - started);
}

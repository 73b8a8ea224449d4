#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The driver's pipeline cache, kept in a file between runs, and the building of known pipelines ahead of use.

/// Larger files are not loaded and larger caches not saved.
constexpr uint32_t kMaxPipelineCacheBytes = 32 * 1024 * 1024;
constexpr int kPipelineCacheNameSize = 64;

/// The piece of `vk` that the cache owns.
struct vk_pipeline_cache_record {
    VkPipelineCache pipelineCache;
    /// "cache/vkpc_...": empty when there were no device properties.
    char pipeline_cache_file[kPipelineCacheNameSize];
    /// The file's data was accepted and the cache made from it.
    bool pipeline_cache_loaded;
    uint32_t pipeline_cache_loaded_bytes;
    uint32_t pipeline_cache_saved_bytes;
    /// No save is tried again until the next load.
    bool pipeline_cache_save_failed;
};

/// Creates vk.pipelineCache from the file named for this device, or empty and with no file (no `properties`).
void vk_load_pipeline_cache(const VkPhysicalDeviceProperties* properties);
/// Writes the cache to its file, then destroys it.
void vk_save_and_destroy_pipeline_cache();
/// Builds the variants of every registered definition that the frames will need, and says how many it built.
void vk_warm_pipelines(bool include_screen_map);

/// What a cache file must match to be given to the driver.
struct vk_pipeline_cache_identity {
    uint32_t vendor_id;
    uint32_t device_id;
    uint32_t driver_version;
    uint8_t uuid[VK_UUID_SIZE];
};

/// "cache/vkpc_<vendor>_<device>_<driver>_<uuid hash>.bin".
void vk_pipeline_cache_file_name(const vk_pipeline_cache_identity& identity, char (&name)[kPipelineCacheNameSize]);
/// The file's bytes carry the driver's version-one header for this device, and are not too large.
bool vk_pipeline_cache_data_fits(const uint8_t* data, size_t size, const vk_pipeline_cache_identity& identity);

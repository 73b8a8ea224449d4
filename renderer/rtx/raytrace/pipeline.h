#pragma once

#include <array>

#include "renderer/rtx/raytrace/binding_table_rules.h"
#include "renderer/rtx/raytrace/rt_buffer.h"

// The fixed objects of the trace: the descriptor set layout with its pool and one set per frame in flight, the
// pipeline layout, the ray-tracing pipeline and its shader binding table. They are made on the first traced frame
// and kept until the ray tracer shuts down; a failure is reported and the frame stays rasterised.

struct vk_rt_pipeline_record {
    VkDescriptorPool descriptor_pool;
    VkDescriptorSetLayout set_layout;
    VkPipelineLayout pipeline_layout;
    std::array<VkDescriptorSet, kRtDescriptorSets> sets;
    /// The modules of the tracing stages, by RtStage; made with the module's other shader modules.
    std::array<VkShaderModule, kRtStageCount> modules;
    VkPipeline pipeline;
    vk_rt_buffer sbt;
    /// The table holds the handles of the current pipeline.
    bool sbt_valid;
    VkStridedDeviceAddressRegionKHR raygen_region, miss_region, hit_region, callable_region;
};
extern vk_rt_pipeline_record vk_rt_pipeline;

/// The pool, the set layout, the pipeline layout and the two sets; kept when all exist.
bool vk_rt_create_descriptors();
/// The pipeline and its binding table; kept while the table is valid.
bool vk_rt_create_pipeline();
/// Fetches the group handles of the pipeline and lays them out in a new binding table.
bool vk_rt_create_sbt();
/// Destroys the table, the pipeline, the layouts and the pool (the sets go with it).
void vk_rt_destroy_pipeline_objects();

/// The five tracing modules, made with the device's other shader modules when the tracing pipeline is the active
/// mode; a failure is fatal. In the other modes they stay null.
void vk_rt_create_shader_modules();
void vk_rt_destroy_shader_modules();

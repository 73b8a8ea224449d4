// The tracing pipeline and its binding table on the software driver with ray tracing, under the validation layer
// with synchronization checks: the descriptor layout must match what the tracing programs declare, and the table
// must hold each group's handle where the trace looks for it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "renderer/rtx/raytrace/builds.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/raytrace/pipeline.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/structure_rules.h"
#include "renderer/rtx/raytrace/structures.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/scene/rt_heap.h"
#include "renderer/rtx/scene/rt_records.h"
#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "tests/unit/renderer/rtx/driver_fixture.h"

// The module's own pointers, looked up here as the module's device start-up would.
RTX_RAY_TRACING_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
RTX_DEVICE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)

namespace {

/// The tracing modules, by stage index.
constexpr const char* kModuleNames[kRtStageCount] = {"rt raygen module", "rt miss module", "rt shadow miss module",
                                                     "rt closest-hit module", "rt any-hit module"};

// Gives each test a ray tracing device, a queue, a command pool and the shader modules, but no
// pipeline, so a test chooses when and under what conditions the pipeline is made. The state lives
// in globals such as vk and vk_rt_pipeline, which outlive the fixture object; whatever a test
// changes there must be put back before the next one runs.
class TracingPipelineOnDriver : public DriverFixture {
protected:
    void SetUp() override {
        DriverFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked here before physical_device_ is used.
        if (HasFatalFailure()) return;
        vk.physical_device = physical_device_;
        CreateDevice();
        // Device functions can be looked up only after CreateDevice has made the device, and the
        // calls further down need the pointers.
        vk_load_device_table(vk_device_entry_points(), vk.device);
// The function lists apply this macro to each of their names. It turns the name into the lookup
// string and also into the PFN_ type for the cast, so a listed name must match the Vulkan function
// exactly.
#define RTX_LOOK_UP(name) name = reinterpret_cast<PFN_##name>(vkGetDeviceProcAddr(vk.device, #name));
        RTX_RAY_TRACING_FUNCTIONS(RTX_LOOK_UP)
        RTX_DEVICE_FUNCTIONS(RTX_LOOK_UP)
#undef RTX_LOOK_UP
        ASSERT_NE(vkCreateRayTracingPipelinesKHR, nullptr) << "the driver cannot trace";
        // Family 0, index 0 is the single queue that CreateDevice requests. The command pool below
        // leaves its family index at zero, so its command buffers can be submitted to this queue.
        vkGetDeviceQueue(vk.device, 0, 0, &vk.queue);
        const VkCommandPoolCreateInfo pool = {.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        ASSERT_EQ(vkCreateCommandPool(vk.device, &pool, nullptr, &vk.command_pool), VK_SUCCESS);
        // The index i picks both the module name and the slot in vk_rt_pipeline.modules, so the
        // order of kModuleNames has to follow the stage indices. Swapping two names would hand a
        // stage the wrong program.
        for (uint32_t i = 0; i < kRtStageCount; ++i) {
            const std::span<const uint32_t> words = rtx_spirv_module(kModuleNames[i]);
            ASSERT_FALSE(words.empty()) << kModuleNames[i];
            // Vulkan wants codeSize in bytes although pCode points to 32-bit words: a module of
            // 300 words needs 1200 here.
            const VkShaderModuleCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                                   .codeSize = words.size_bytes(),
                                                   .pCode = words.data()};
            ASSERT_EQ(vkCreateShaderModule(vk.device, &desc, nullptr, &vk_rt_pipeline.modules[i]), VK_SUCCESS);
        }
    }

    // Objects made from the device go first and the device itself last, before the base fixture
    // cleans up. Handles are set to null because the globals carry over into the next test.
    void TearDown() override {
        vk_rt_destroy_pipeline_objects();
        vk_rt_destroy_buffer(&vk_rt_scratch);
        if (vk.command_pool) vkDestroyCommandPool(vk.device, vk.command_pool, nullptr);
        vk.command_pool = VK_NULL_HANDLE;
        // The buffers must be destroyed before the record is cleared, since clearing it drops the
        // handles that are needed to free them.
        vk_rt_destroy_temporal_buffers();
        vk_rt_temporal = {};
        // The loop takes references so that it can null the stored handles. A slot that a test has
        // already emptied is skipped.
        for (VkShaderModule& module : vk_rt_pipeline.modules) {
            if (module) vkDestroyShaderModule(vk.device, module, nullptr);
            module = VK_NULL_HANDLE;
        }
        if (vk.device) vkDestroyDevice(vk.device, nullptr);
        vk.device = VK_NULL_HANDLE;
        DriverFixture::TearDown();
    }

    // Needs vk.physical_device to be set. It enables just the features and extensions named here,
    // so a feature that the pipeline or its shaders come to need must be added here as well.
    void CreateDevice() {
        VkPhysicalDeviceRayTracingPipelineFeaturesKHR tracing = {
            .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR,
            .rayTracingPipeline = VK_TRUE};
        VkPhysicalDeviceAccelerationStructureFeaturesKHR structures = {
            .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR,
            .pNext = &tracing,
            .accelerationStructure = VK_TRUE};
        // This is the head of the feature chain: core12 points to structures, which points to
        // tracing. Dropping a pNext would leave the features behind it disabled. Buffer device
        // addresses are needed because the binding table regions and the acceleration structure
        // inputs are given to Vulkan as addresses.
        VkPhysicalDeviceVulkan12Features core12 = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES,
                                                   .pNext = &structures,
                                                   .shaderSampledImageArrayNonUniformIndexing = VK_TRUE,
                                                   .runtimeDescriptorArray = VK_TRUE,
                                                   .bufferDeviceAddress = VK_TRUE};
        // The back end's device table holds the swapchain calls.
        const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME, VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME,
                                    VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME,
                                    VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME};
        const float priority = 1.0f;
        const VkDeviceQueueCreateInfo queue = {.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO,
                                               .queueFamilyIndex = 0,
                                               .queueCount = 1,
                                               .pQueuePriorities = &priority};
        const VkDeviceCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO,
                                         .pNext = &core12,
                                         .queueCreateInfoCount = 1,
                                         .pQueueCreateInfos = &queue,
                                         .enabledExtensionCount = std::size(extensions),
                                         .ppEnabledExtensionNames = extensions};
        ASSERT_EQ(vkCreateDevice(vk.physical_device, &desc, nullptr, &vk.device), VK_SUCCESS);
    }
};

// Asks the driver for the group handles independently and compares them with the bytes in the
// table, at the places that the trace regions point to. A wrong offset or stride would otherwise
// show up only as the wrong shader running.
TEST_F(TracingPipelineOnDriver, TableHoldsEachGroupsHandleWhereTheTraceLooks) {
    ASSERT_TRUE(vk_rt_create_pipeline()) << (printed.empty() ? "" : printed.back());
    ASSERT_TRUE(vk_rt_pipeline.sbt_valid);
    // Remembered so that the second create call can be shown to return the same pipeline and not a
    // new one.
    const VkPipeline first = vk_rt_pipeline.pipeline;
    // Kept while valid.
    EXPECT_TRUE(vk_rt_create_pipeline());
    EXPECT_EQ(vk_rt_pipeline.pipeline, first);

    VkPhysicalDeviceRayTracingPipelinePropertiesKHR tracing = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
    // The tracing limits come back through the pNext chain: the call fills tracing along with the
    // core properties.
    VkPhysicalDeviceProperties2 properties = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2,
                                              .pNext = &tracing};
    vkGetPhysicalDeviceProperties2(vk.physical_device, &properties);
    const uint32_t size = tracing.shaderGroupHandleSize;
    std::vector<uint8_t> handles(size_t(size) * kRtGroupCount);
    // The driver returns the handles tightly packed, so group g starts at g times the handle size,
    // without the padding that the table may have between records.
    ASSERT_EQ(vkGetRayTracingShaderGroupHandlesKHR(vk.device, first, 0, kRtGroupCount, handles.size(), handles.data()),
              VK_SUCCESS);

    const VkDeviceAddress base = vk_rt_pipeline.sbt.device_address;
    // Indexed by group: ray generation, miss, shadow miss, hit. The two miss groups share a
    // region. The array has four entries, so a larger kRtGroupCount needs new entries here and in
    // within.
    const VkStridedDeviceAddressRegionKHR regions[] = {vk_rt_pipeline.raygen_region, vk_rt_pipeline.miss_region,
                                                       vk_rt_pipeline.miss_region, vk_rt_pipeline.hit_region};
    // Byte offset of a group's record inside its region. Only the shadow miss is not first; it
    // lies one stride in. If the miss region began 64 bytes into the table with a stride of 32,
    // the shadow miss handle would be at 96.
    const VkDeviceSize within[] = {0, 0, vk_rt_pipeline.miss_region.stride, 0};
    void* mapped = nullptr;
    ASSERT_EQ(vkMapMemory(vk.device, vk_rt_pipeline.sbt.memory, 0, VK_WHOLE_SIZE, 0, &mapped), VK_SUCCESS);
    const auto* table = static_cast<const uint8_t*>(mapped);
    for (uint32_t group = 0; group < kRtGroupCount; ++group) {
        // Vulkan puts the base alignment on the start of a region and not on each record, so the
        // offset in within is left out of this check.
        EXPECT_EQ(regions[group].deviceAddress % tracing.shaderGroupBaseAlignment, 0u) << group;
        // Subtracting the buffer's device address turns the region's address into an offset that
        // also works on the mapped pointer.
        const VkDeviceSize offset = regions[group].deviceAddress - base + within[group];
        EXPECT_EQ(std::memcmp(table + offset, handles.data() + size_t(group) * size, size), 0) << group;
    }
    vkUnmapMemory(vk.device, vk_rt_pipeline.sbt.memory);
    // Vulkan requires the ray generation region to have a size equal to its stride, since a trace
    // uses exactly one such record.
    EXPECT_EQ(vk_rt_pipeline.raygen_region.size, vk_rt_pipeline.raygen_region.stride);
    EXPECT_EQ(vk_rt_pipeline.miss_region.size, 2 * vk_rt_pipeline.miss_region.stride);
    EXPECT_EQ(vk_rt_pipeline.callable_region.size, 0u);
    // Googletest evaluates the streamed message only when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// Makes the heap refuse the temporary block for the handles, which is needed after the pipeline
// exists but before the table is filled. The failure must be reported once and leave no table
// buffer behind, and a plain second call must recover without any clean-up by the caller.
TEST_F(TracingPipelineOnDriver, AHandleBlockTheHeapRefusesLeavesTheTableInvalidUntilTheNextTry) {
    rtx_heap_fail_after(0);
    EXPECT_FALSE(vk_rt_create_pipeline());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "RTX RT: failed to allocate temporary shader group handle buffer\n");
    EXPECT_FALSE(vk_rt_pipeline.sbt_valid);
    EXPECT_EQ(vk_rt_pipeline.sbt.buffer, VK_NULL_HANDLE);
    // The next traced frame builds the pipeline and its table again.
    printed.clear();
    EXPECT_TRUE(vk_rt_create_pipeline());
    EXPECT_TRUE(vk_rt_pipeline.sbt_valid);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(TracingPipelineOnDriver, MissingModulesAreReportedAndNothingIsMade) {
    vkDestroyShaderModule(vk.device, vk_rt_pipeline.modules[kRtStageAnyHit], nullptr);
    // The slot is nulled after the module is destroyed, both to make it count as missing and to
    // keep TearDown from destroying it a second time.
    vk_rt_pipeline.modules[kRtStageAnyHit] = VK_NULL_HANDLE;
    EXPECT_FALSE(vk_rt_create_pipeline());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "RTX RT: ray tracing shader modules are missing\n");
    EXPECT_EQ(vk_rt_pipeline.pipeline, VK_NULL_HANDLE);
    EXPECT_FALSE(vk_rt_pipeline.sbt_valid);
}

// Covers the size check of an upload and the growth rule of vk_rt_ensure_buffer on two small
// host-visible buffers.
TEST_F(TracingPipelineOnDriver, UploadsStayInsideTheirBuffers) {
    constexpr VkMemoryPropertyFlags kHostMemory =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    vk_rt_buffer small{}, large{};
    ASSERT_TRUE(vk_rt_create_buffer(64, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, "small", &small));
    ASSERT_TRUE(vk_rt_create_buffer(256, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, "large", &large));
    std::vector<uint8_t> bytes(100);
    // The values run from 1 to 100, so none is zero and memory that was merely cleared cannot pass
    // for a finished copy.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i + 1);
    // 100 bytes do not fit into 64, so the upload must be refused as a whole and print one line.
    EXPECT_FALSE(vk_rt_upload(&small, bytes.data(), bytes.size()));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "RTX RT: upload size 100 exceeds buffer size 64\n");
    EXPECT_TRUE(vk_rt_upload(&large, bytes.data(), bytes.size()));
    void* mapped = nullptr;
    // The memory is host coherent, so the bytes can be read without invalidating the range first.
    // Vulkan forbids mapping memory that is already mapped, so the upload must not have left its
    // own mapping open.
    ASSERT_EQ(vkMapMemory(vk.device, large.memory, 0, VK_WHOLE_SIZE, 0, &mapped), VK_SUCCESS);
    EXPECT_EQ(std::memcmp(mapped, bytes.data(), bytes.size()), 0);
    vkUnmapMemory(vk.device, large.memory);

    // Growing keeps at least twice the old size.
    ASSERT_TRUE(vk_rt_ensure_buffer(&small, 100, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, "small"));
    // The request was for 100 bytes, but doubling the old 64 gives 128, and the larger of the two
    // wins.
    EXPECT_EQ(small.size, 128u);
    const VkBuffer kept = small.buffer;
    // 120 bytes fit into the 128 already there, so the same buffer must stay. Handles held
    // elsewhere remain valid in that case but not after a growth.
    ASSERT_TRUE(vk_rt_ensure_buffer(&small, 120, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, "small"));
    EXPECT_EQ(small.buffer, kept);
    vk_rt_destroy_buffer(&small);
    vk_rt_destroy_buffer(&large);
}

// Structure storage and scratch memory are both reached by device address. The scratch half checks
// that the address handed out is aligned and that enough room remains behind it.
TEST_F(TracingPipelineOnDriver, StructuresAndScratch) {
    vk_rt_as as{};
    ASSERT_TRUE(vk_rt_alloc_accel_struct(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, 4096, "test blas", &as));
    EXPECT_NE(as.handle, VK_NULL_HANDLE);
    EXPECT_EQ(as.size, 4096u);
    EXPECT_NE(as.storage.device_address, 0u);
    vk_rt_destroy_as(&as);
    EXPECT_EQ(as.storage.buffer, VK_NULL_HANDLE);

    ASSERT_TRUE(vk_rt_ensure_scratch(1000));
    VkDeviceAddress address = 0;
    ASSERT_TRUE(vk_rt_scratch_address(&address));
    EXPECT_EQ(address % kRtMinScratchAlignment, 0u);
    const VkBuffer kept = vk_rt_scratch.buffer;
    // A smaller request must not shrink or replace the buffer.
    ASSERT_TRUE(vk_rt_ensure_scratch(500));
    EXPECT_EQ(vk_rt_scratch.buffer, kept);
    ASSERT_TRUE(vk_rt_ensure_scratch(100000));
    // The address is fetched again because growing may have replaced the buffer, which makes the
    // earlier address stale.
    ASSERT_TRUE(vk_rt_scratch_address(&address));
    // Room is counted from the aligned address and not from the start of the buffer. If alignment
    // skipped 48 bytes, the buffer would have to hold at least 100048.
    EXPECT_GE(vk_rt_scratch.size - (address - vk_rt_scratch.device_address), 100000u);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// Returns a copy of the record in one frame slot, so the caller can inspect it after the memory is
// unmapped. It uses EXPECT because googletest's ASSERT macros need a function that returns void.
RtTemporalParamsBuffer ReadParams(uint32_t slot) {
    RtTemporalParamsBuffer params{};
    void* mapped = nullptr;
    EXPECT_EQ(vkMapMemory(vk.device, vk_rt_temporal.params[slot].memory, 0, VK_WHOLE_SIZE, 0, &mapped), VK_SUCCESS);
    if (mapped) std::memcpy(&params, mapped, sizeof(params));
    vkUnmapMemory(vk.device, vk_rt_temporal.params[slot].memory);
    return params;
}

// Follows the history flag through three writes: a first one with nothing to reuse, one after a
// valid trace, and one after a requested reset. The vk_rt_temporal global carries the state from
// one write to the next.
TEST_F(TracingPipelineOnDriver, TemporalRecordCarriesResetsIntoEachFrameSlot) {
    RtTemporalInputs inputs{};
    inputs.current.camera = {{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 1.0f, 0.75f};
    inputs.trace_width = 320;
    inputs.trace_height = 200;
    const RtTemporalSettings settings;
    ASSERT_TRUE(vk_rt_write_temporal_params(settings, inputs, 0));
    EXPECT_EQ(ReadParams(0).modes[3], kRtTemporalHistoryReset);
    EXPECT_EQ(vk_rt_temporal.reset_count, 1u);

    // The dispatch marks the history valid after a trace; a small step keeps it.
    vk_rt_temporal.history_valid = true;
    inputs.current.camera.origin = {4, 0, 0};
    ASSERT_TRUE(vk_rt_write_temporal_params(settings, inputs, 1));
    const RtTemporalParamsBuffer kept = ReadParams(1);
    EXPECT_EQ(kept.modes[3], kRtTemporalHistoryValid);
    // The camera now stands at x = 4, yet the record must hold the 0 of the write before it. The
    // previous width of 320 comes from that write too.
    EXPECT_EQ(kept.prevCameraOriginTanHalfFovX[0], 0.0f);
    EXPECT_EQ(kept.prevCameraRightWidth[3], 320.0f);

    // The request only marks a reset as pending; the next write of the parameters uses it up,
    // which is why reset_pending must be false afterwards.
    vk_rt_reset_history("test", false);
    ASSERT_TRUE(vk_rt_write_temporal_params(settings, inputs, 2));
    EXPECT_EQ(ReadParams(0).modes[3], kRtTemporalHistoryReset);
    EXPECT_FALSE(vk_rt_temporal.reset_pending);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

// Fills the scene by hand with one buffer, one structure and a few flags, then checks what an
// invalidation clears and what it leaves. Scratch memory holds no scene content, so it is kept for
// the next builds.
TEST_F(TracingPipelineOnDriver, InvalidationFreesTheSceneAndKeepsTheScratch) {
    constexpr VkMemoryPropertyFlags kHostMemory =
        VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    ASSERT_TRUE(vk_rt_create_buffer(256, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, kHostMemory, false, "rt world vertices",
                                    &vk_rt_scene.world.vertices));
    ASSERT_TRUE(vk_rt_alloc_accel_struct(VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR, 4096, "rt world blas",
                                         &vk_rt_scene.world.blas));
    vk_rt_scene.world_built = true;
    vk_rt_scene.stats.world_bytes = 5000;
    ASSERT_TRUE(vk_rt_ensure_scratch(1000));
    vk_rt_temporal.history_valid = true;
    // Both flags start out true, so the checks below prove that the invalidation clears them.
    vk_rt_dispatch_state.dispatched = vk_rt_dispatch_state.validation_printed = true;

    vk_rt_invalidate_state("world_map_load", true);
    EXPECT_FALSE(vk_rt_dispatch_state.dispatched);
    EXPECT_FALSE(vk_rt_dispatch_state.validation_printed);
    EXPECT_EQ(vk_rt_scene.world.vertices.buffer, VK_NULL_HANDLE);
    EXPECT_EQ(vk_rt_scene.world.blas.handle, VK_NULL_HANDLE);
    EXPECT_FALSE(vk_rt_scene.world_built);
    EXPECT_TRUE(vk_rt_scene.tlas_dirty);
    EXPECT_EQ(vk_rt_scene.invalidation_count, 1u);
    // The byte statistic describes work already done, so it stays although the buffers are gone.
    EXPECT_EQ(vk_rt_scene.stats.world_bytes, 5000u);
    EXPECT_NE(vk_rt_scratch.buffer, VK_NULL_HANDLE);
    EXPECT_TRUE(vk_rt_temporal.reset_pending);
    EXPECT_FALSE(vk_rt_temporal.history_valid);
    // The order matters: the scene's line comes first, then the line for the temporal reset that
    // the invalidation causes.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], "RTX RT: invalidating RT state (world_map_load)\n");
    EXPECT_EQ(printed[1], "RTX RT: temporal history reset (world_map_load)\n");

    uint64_t used = 0;
    // A build larger than the whole budget is let through while nothing has been spent, or it
    // could never run: 10 passes a limit of 8 with used at 0. Once that is charged, even 1 more is
    // refused and counted as throttled.
    EXPECT_TRUE(vk_rt_charge_build_budget(10, &used, 8, false));
    EXPECT_FALSE(vk_rt_charge_build_budget(1, &used, 8, false));
    EXPECT_EQ(vk_rt_scene.stats.throttled, 1u);
    // The buffer and the structure made above have been freed by the invalidation, so clearing the
    // record loses no handle. It keeps the counters out of later tests.
    vk_rt_scene = {};
    printed.clear();
}

// Both printers are driven by plain numbers, so no frame has to be traced. Raising the second
// argument of the performance line from 1 to 2 is enough to make it appear.
TEST_F(TracingPipelineOnDriver, PeriodicLinesFollowTheirSettings) {
    // These sizes appear in the performance line as (320x200).
    vk_rt_dispatch_state.trace_width = 320;
    vk_rt_dispatch_state.trace_height = 200;
    vk_rt_print_perf(7, 1, 120);
    EXPECT_TRUE(printed.empty());
    vk_rt_print_perf(7, 2, 120);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("RTX RT perf: cpu(ms) dyn=0.000"), std::string::npos);
    EXPECT_NE(printed[0].find("scale budget=1.000 dynres=1.000 (320x200)"), std::string::npos);

    vk_rt_scene.stats.throttled = 3;
    // Two conditions must hold together: 256 with setting 1 prints nothing, nor does 257 with
    // setting 2, while 256 with setting 2 prints the line.
    vk_rt_print_as_stats(256, 1);
    vk_rt_print_as_stats(257, 2);
    EXPECT_EQ(printed.size(), 1u);
    vk_rt_print_as_stats(256, 2);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[1].find("throttled=3 historyResets=0"), std::string::npos);
    vk_rt_scene = {};
    vk_rt_dispatch_state = {};
    printed.clear();
}

/// A floor of two triangles in the world's buffers, as the world build leaves them.
void UploadFloor(vk_rt_geometry_buffers* world) {
    // The structure build reads vertices and indices through device addresses, so the buffers need
    // the address flag as well as the build input flag.
    constexpr VkBufferUsageFlags kUsage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                                          VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT |
                                          VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    constexpr VkMemoryPropertyFlags kHost = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    std::array<RtPackedVertex, 4> vertices{};
    const float corners[4][2] = {{-64, -64}, {64, -64}, {64, 64}, {-64, 64}};
    // The corners form a square 128 units wide at height 0, with the fourth component set to 1.
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i].xyz = {corners[i][0], corners[i][1], 0, 1};
    // Both triangles use the diagonal from corner 0 to corner 2, which is why four vertices are
    // enough for six indices.
    const std::array<uint32_t, 6> indices = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(vk_rt_create_buffer(sizeof(vertices), kUsage, kHost, true, "rt world vertices", &world->vertices));
    ASSERT_TRUE(vk_rt_create_buffer(sizeof(indices), kUsage, kHost, true, "rt world indices", &world->indices));
    ASSERT_TRUE(vk_rt_upload(&world->vertices, vertices.data(), sizeof(vertices)));
    ASSERT_TRUE(vk_rt_upload(&world->indices, indices.data(), sizeof(indices)));
    world->vertex_count = 4;
    world->index_count = 6;
}

// Asks the driver how large a compacted copy of the structure would be. The structure must already
// be built, and Vulkan allows the query only for one built with compaction permitted.
uint64_t CompactedSizeOf(const vk_rt_as& as) {
    VkQueryPoolCreateInfo desc = {VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    desc.queryType = VK_QUERY_TYPE_ACCELERATION_STRUCTURE_COMPACTED_SIZE_KHR;
    desc.queryCount = 1;
    VkQueryPool pool = VK_NULL_HANDLE;
    EXPECT_EQ(vkCreateQueryPool(vk.device, &desc, nullptr, &pool), VK_SUCCESS);
    VkCommandBuffer commands = vk_begin_one_time_commands();
    // A query must be reset before it is written, so this has to be recorded ahead of the write.
    vkCmdResetQueryPool(commands, pool, 0, 1);
    vkCmdWriteAccelerationStructuresPropertiesKHR(commands, 1, &as.handle,
                                                  VK_QUERY_TYPE_ACCELERATION_STRUCTURE_COMPACTED_SIZE_KHR, pool, 0);
    EXPECT_TRUE(vk_submit_one_time_commands(commands, "test", false));
    uint64_t size = 0;
    // The 64-bit flag matches the type of size; without it the driver would write a 32-bit result.
    // The wait flag blocks until the value is there, so the pool can be destroyed right after.
    EXPECT_EQ(vkGetQueryPoolResults(vk.device, pool, 0, 1, sizeof(size), &size, sizeof(size),
                                    VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT),
              VK_SUCCESS);
    vkDestroyQueryPool(vk.device, pool, nullptr);
    return size;
}

// Takes one small world through the bottom level build, the optional compaction and the top level
// build. The dirty flag and the budget decide whether a top level build happens.
TEST_F(TracingPipelineOnDriver, WorldStructureIsCompactedWhenThatSavesAndTheTopLevelIsBuiltOnlyOnChange) {
    vk_rt_geometry_buffers& world = vk_rt_scene.world;
    UploadFloor(&world);
    ASSERT_TRUE(vk_rt_build_triangles_blas(&world.blas, world.vertices, 4, sizeof(RtPackedVertex), world.indices, 6,
                                           true, true, "rt world blas"));
    ASSERT_TRUE(world.blas.built);
    EXPECT_NE(world.blas.device_address, 0u);
    // Savings are counted only for a copy into a smaller structure; the driver's compacted size decides.
    const uint64_t compacted = CompactedSizeOf(world.blas);
    // Whether compaction pays off depends on the driver, so both outcomes are accepted, each with
    // its own consistent numbers. After a copy, the structure's size must equal the queried one.
    if (world.blas.compacted) {
        EXPECT_EQ(world.blas.size, compacted);
        EXPECT_GT(vk_rt_scene.stats.compaction_saved, 0u);
    } else {
        EXPECT_GE(compacted, world.blas.size);
        EXPECT_EQ(vk_rt_scene.stats.compaction_saved, 0u);
    }
    // Leaves the sizes in the test log, which shows which of the two branches this driver took.
    std::printf("world structure: %llu bytes, compacted size %llu, saved %llu\n",
                static_cast<unsigned long long>(world.blas.size), static_cast<unsigned long long>(compacted),
                static_cast<unsigned long long>(vk_rt_scene.stats.compaction_saved));

    vk_rt_scene.tlas_dirty = true;
    uint64_t used = 0;
    ASSERT_TRUE(vk_rt_build_tlas(&used, 0));
    // The world is the only geometry in the scene, so the top level holds a single instance.
    EXPECT_EQ(vk_rt_scene.instance_count, 1u);
    EXPECT_TRUE(vk_rt_scene.tlas_valid);
    EXPECT_FALSE(vk_rt_scene.tlas_dirty);
    // The counter grows with every top level build, so comparing it later reveals whether a build
    // took place.
    const uint64_t built = vk_rt_scene.stats.tlas_bytes;
    // Nothing changed: no build.
    ASSERT_TRUE(vk_rt_build_tlas(&used, 0));
    EXPECT_EQ(vk_rt_scene.stats.tlas_bytes, built);
    // A rebuilt bottom level makes the top level be built again.
    ASSERT_TRUE(vk_rt_build_triangles_blas(&world.blas, world.vertices, 4, sizeof(RtPackedVertex), world.indices, 6,
                                           true, false, "rt world blas"));
    // The flag is raised by hand, since this test calls the build functions directly.
    vk_rt_scene.tlas_dirty = true;
    ASSERT_TRUE(vk_rt_build_tlas(&used, 0));
    EXPECT_GT(vk_rt_scene.stats.tlas_bytes, built);
    // Over a budget that something already took, the build waits for a later dispatch.
    used = 1;
    vk_rt_scene.tlas_dirty = true;
    // One unit is already spent and the limit is 2, so a top level structure of any real size does
    // not fit. The call returns false and counts the delay.
    EXPECT_FALSE(vk_rt_build_tlas(&used, 2));
    EXPECT_EQ(vk_rt_scene.stats.throttled, 1u);

    vk_rt_invalidate_state("test", false);
    // The budget argument is again 0, as in the builds that succeeded, so this refusal comes from
    // the scene having been emptied.
    EXPECT_FALSE(vk_rt_build_tlas(&used, 0));
    vk_rt_scene = {};
    vk_rt_temporal = {};
    EXPECT_TRUE(printed.empty()) << printed.front();
}

}  // namespace

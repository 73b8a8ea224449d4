// The capability gate on a real driver, under the validation layer with synchronization checks. The test runs once
// on a driver with ray tracing and once on one without; RTX_GATE_EXPECT says which ("pass" or "fallback").

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_query.h"
#include "renderer/vulkan/api/entry_points.h"

namespace {

constexpr const char* kLayer = "VK_LAYER_KHRONOS_validation";
/// The scene format of a plain start: the traced output is blitted into it.
constexpr VkFormat kSceneFormat = VK_FORMAT_B8G8R8A8_UNORM;

// Global because the callback is a plain function and the messenger passes it no user pointer.
// TearDown() checks and empties it, so one test's messages don't count against the next.
std::vector<std::string> layerMessages;
// Read by LookUp(), so SetUp() has to open the library before anything asks for an entry point.
void* loader;

VKAPI_ATTR VkBool32 VKAPI_CALL OnLayerMessage(VkDebugUtilsMessageSeverityFlagBitsEXT, VkDebugUtilsMessageTypeFlagsEXT,
                                              const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
    // The text is copied because the callback data is valid only during the call.
    layerMessages.emplace_back(data->pMessage);
    // VK_FALSE lets the Vulkan call that caused the message go on. VK_TRUE would make it fail, and
    // the test would then see the layer's result instead of the driver's.
    return VK_FALSE;
}

void Print(PrintLevel, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}

// Must not return to the renderer, so it throws, and a fatal error then ends the test instead of
// the process. A text longer than 1023 characters is cut.
[[noreturn]] void Raise(ErrorLevel, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    throw std::runtime_error(text);
}

// A null instance finds only the global functions, such as vkEnumerateInstanceVersion. The others
// need the created instance.
void* LookUp(void* instance, const char* name) {
    const auto getProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(loader, "vkGetInstanceProcAddr"));
    return reinterpret_cast<void*>(getProcAddr(static_cast<VkInstance>(instance), name));
}

class GateOnDriver : public testing::Test {
protected:
    void SetUp() override {
        loader = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(loader, nullptr);
        RefImport table{};
        table.Print = Print;
        table.RaiseError = Raise;
        table.LookupVulkanFunction = LookUp;
        R_AttachEngine(table);
        // Only the global entry points can be resolved before an instance exists. The instance
        // table is loaded once CreateInstance() has filled instance_.
        vk_load_instance_table(vk_global_entry_points(), nullptr);

        const auto version =
            reinterpret_cast<PFN_vkEnumerateInstanceVersion>(LookUp(nullptr, "vkEnumerateInstanceVersion"));
        // A Vulkan 1.0 loader has no vkEnumerateInstanceVersion. The lookup then gives null and
        // this starting value stands.
        uint32_t loader_version = VK_API_VERSION_1_0;
        if (version) {
            ASSERT_EQ(version(&loader_version), VK_SUCCESS);
        }
        // Set before CreateInstance(), which puts it into the application's apiVersion. Query()
        // later passes the same number to the capability query.
        api_minor_ = rtx_requested_api_minor(loader_version);
        CreateInstance();
        vk_load_instance_table(vk_instance_entry_points(), instance_);

        // Room for one device: VK_INCOMPLETE only means that there are more, and the first listed
        // is used. Having no device gives VK_SUCCESS with a count of 0, which the last check
        // catches.
        uint32_t count = 1;
        const VkResult listed = vkEnumeratePhysicalDevices(instance_, &count, &physical_device_);
        ASSERT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
        ASSERT_EQ(count, 1u);
    }

    void TearDown() override {
        // The messenger belongs to the instance and has to go first. The null checks matter
        // because TearDown() also runs when SetUp() stopped early.
        if (messenger_) destroy_messenger_(instance_, messenger_, nullptr);
        if (instance_) vkDestroyInstance(instance_, nullptr);
        // Checked after vkDestroyInstance so that messages from the destruction count too. front()
        // is evaluated only when the expectation fails, so it is never called on an empty list.
        EXPECT_TRUE(layerMessages.empty()) << layerMessages.front();
        layerMessages.clear();
    }

    void CreateInstance() {
        const VkValidationFeatureEnableEXT checks[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
        const VkValidationFeaturesEXT features = {.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT,
                                                  .enabledValidationFeatureCount = 1,
                                                  .pEnabledValidationFeatures = checks};
        // Chained into the instance description, this reports on vkCreateInstance and
        // vkDestroyInstance themselves, which no messenger object can cover. Its own pNext carries
        // the request for synchronization checks.
        const VkDebugUtilsMessengerCreateInfoEXT messenger = {
            .sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT,
            .pNext = &features,
            .messageSeverity =
                VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
            .messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                           VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT,
            .pfnUserCallback = OnLayerMessage};
        // The surface calls are in the instance table, though no window is opened here.
        const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME, VK_KHR_SURFACE_EXTENSION_NAME};
        const VkApplicationInfo application = {.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                               .apiVersion = VK_MAKE_API_VERSION(0, 1, api_minor_, 0)};
        const VkInstanceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                                  .pNext = &messenger,
                                                  .pApplicationInfo = &application,
                                                  .enabledLayerCount = 1,
                                                  .ppEnabledLayerNames = &kLayer,
                                                  .enabledExtensionCount = std::size(extensions),
                                                  .ppEnabledExtensionNames = extensions};
        ASSERT_EQ(vkCreateInstance(&description, nullptr, &instance_), VK_SUCCESS);
        // The loader does not export extension functions as symbols, so they are looked up through
        // the instance.
        const auto create =
            reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(LookUp(instance_, "vkCreateDebugUtilsMessengerEXT"));
        destroy_messenger_ =
            reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(LookUp(instance_, "vkDestroyDebugUtilsMessengerEXT"));
        ASSERT_TRUE(create && destroy_messenger_);
        // The messenger for all calls in between. The validation features belong to the instance's
        // creation, so the copy drops them from its chain.
        VkDebugUtilsMessengerCreateInfoEXT lasting = messenger;
        lasting.pNext = nullptr;
        ASSERT_EQ(create(instance_, &lasting, nullptr, &messenger_), VK_SUCCESS);
    }

    rtx_device_capabilities Query() {
        uint32_t count = 0;
        // The first call gives only the count, and the second fills the array sized from it.
        vkEnumerateDeviceExtensionProperties(physical_device_, nullptr, &count, nullptr);
        std::vector<VkExtensionProperties> extensions(count);
        vkEnumerateDeviceExtensionProperties(physical_device_, nullptr, &count, extensions.data());
        const rtx_noted_extensions found = rtx_note_device_extensions(extensions);
        return rtx_query_device_capabilities(physical_device_, found,
                                             {.requested_api_minor = api_minor_, .scene_format = kSceneFormat});
    }

    // Returns the gate's list of what `mode` lacks on this device, empty when nothing is missing.
    // Returning the local array is fine, since the string copies it.
    static std::string Gate(const rtx_device_capabilities& device, int mode) {
        char missing[kGateListSize];
        rtx_capability_gate(device, mode, missing);
        std::fprintf(stderr, "gate %s: missing [%s]\n", rtx_rt_mode_name(mode), missing);
        return missing;
    }

    uint32_t api_minor_ = 0;
    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    PFN_vkDestroyDebugUtilsMessengerEXT destroy_messenger_ = nullptr;
    VkPhysicalDevice physical_device_ = VK_NULL_HANDLE;
};

TEST_F(GateOnDriver, LetsThroughWhatTheDriverCanTrace) {
    const char* expect = std::getenv("RTX_GATE_EXPECT");
    // The fixture has already made its instance by now, so TearDown() still checks for layer
    // messages when the test is skipped.
    if (!expect) GTEST_SKIP() << "RTX_GATE_EXPECT names no driver";
    const rtx_device_capabilities device = Query();
    EXPECT_EQ(api_minor_, 2u);
    EXPECT_TRUE(device.core_1_2);
    EXPECT_TRUE(device.features2_query);
    const std::string pipeline = Gate(device, kRtModePipeline);
    const std::string ray_query = Gate(device, kRtModeRayQuery);
    // Any value other than "pass" takes the fallback branch.
    if (std::string_view(expect) == "pass") {
        EXPECT_EQ(pipeline, "");
        EXPECT_EQ(ray_query, "");
        // Vulkan guarantees a recursion depth of only 1, so a driver can offer ray-tracing
        // pipelines and still fall short here.
        EXPECT_GE(device.max_ray_recursion_depth, 2u);
        EXPECT_TRUE(device.shader_group_layout_valid);
        EXPECT_TRUE(device.output_composition);
    } else {
        // Searched for by name instead of comparing the whole list, which may hold further entries
        // depending on the driver.
        EXPECT_NE(pipeline.find("VK_KHR_acceleration_structure"), std::string::npos);
        EXPECT_NE(pipeline.find("VK_KHR_ray_tracing_pipeline"), std::string::npos);
        EXPECT_NE(pipeline.find("ray-tracing pipeline limits"), std::string::npos);
        EXPECT_NE(ray_query.find("VK_KHR_ray_query"), std::string::npos);
        // Without the pipeline extension its properties are not read, which goes with the missing
        // "ray-tracing pipeline limits" above.
        EXPECT_FALSE(device.pipeline_properties_read);
    }
}

}  // namespace

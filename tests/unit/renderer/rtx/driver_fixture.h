#pragma once

// An instance on a software driver under the validation layer with synchronization checks, for tests that call
// the module's device code. Every layer message at warning level or above is kept, and the test fails on any.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/vulkan/api/entry_points.h"

class DriverFixture : public testing::Test {
protected:
    static inline std::vector<std::string> layerMessages;
    static inline std::vector<std::string> printed;

    void SetUp() override {
        loader_ = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(loader_, nullptr);
        getProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(loader_, "vkGetInstanceProcAddr"));
        RefImport table{};
        table.Print = Print;
        table.RaiseError = Raise;
        table.LookupVulkanFunction = LookUp;
        R_AttachEngine(table);
        vk_load_instance_table(vk_global_entry_points(), nullptr);
        const auto version =
            reinterpret_cast<PFN_vkEnumerateInstanceVersion>(LookUp(nullptr, "vkEnumerateInstanceVersion"));
        uint32_t loader_version = VK_API_VERSION_1_0;
        if (version) {
            ASSERT_EQ(version(&loader_version), VK_SUCCESS);
        }
        api_minor_ = rtx_requested_api_minor(loader_version);
        CreateInstance();
        vk_load_instance_table(vk_instance_entry_points(), instance_);
        uint32_t count = 1;
        const VkResult listed = vkEnumeratePhysicalDevices(instance_, &count, &physical_device_);
        ASSERT_TRUE(listed == VK_SUCCESS || listed == VK_INCOMPLETE);
        ASSERT_EQ(count, 1u);
    }

    void TearDown() override {
        if (messenger_) destroy_messenger_(instance_, messenger_, nullptr);
        if (instance_) vkDestroyInstance(instance_, nullptr);
        EXPECT_TRUE(layerMessages.empty()) << layerMessages.front();
        layerMessages.clear();
        printed.clear();
    }

    uint32_t api_minor_ = 0;
    VkInstance instance_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_device_ = VK_NULL_HANDLE;

private:
    static inline PFN_vkGetInstanceProcAddr getProcAddr;

    static VKAPI_ATTR VkBool32 VKAPI_CALL OnLayerMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                         VkDebugUtilsMessageTypeFlagsEXT,
                                                         const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
        layerMessages.emplace_back(data->pMessage);
        return VK_FALSE;
    }

    static void Print(PrintLevel, const char* format, ...) {
        char text[1024];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        std::fputs(text, stderr);
        printed.emplace_back(text);
    }

    [[noreturn]] static void Raise(ErrorLevel, const char* format, ...) {
        char text[1024];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        throw std::runtime_error(text);
    }

    static void* LookUp(void* instance, const char* name) {
        return reinterpret_cast<void*>(getProcAddr(static_cast<VkInstance>(instance), name));
    }

    void CreateInstance() {
        const VkValidationFeatureEnableEXT checks[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
        const VkValidationFeaturesEXT features = {.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT,
                                                  .enabledValidationFeatureCount = 1,
                                                  .pEnabledValidationFeatures = checks};
        VkDebugUtilsMessengerCreateInfoEXT messenger = {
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
        const char* layer = "VK_LAYER_KHRONOS_validation";
        const VkApplicationInfo application = {.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                               .apiVersion = VK_MAKE_API_VERSION(0, 1, api_minor_, 0)};
        const VkInstanceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                                  .pNext = &messenger,
                                                  .pApplicationInfo = &application,
                                                  .enabledLayerCount = 1,
                                                  .ppEnabledLayerNames = &layer,
                                                  .enabledExtensionCount = std::size(extensions),
                                                  .ppEnabledExtensionNames = extensions};
        ASSERT_EQ(vkCreateInstance(&description, nullptr, &instance_), VK_SUCCESS);
        const auto create =
            reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(LookUp(instance_, "vkCreateDebugUtilsMessengerEXT"));
        destroy_messenger_ =
            reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(LookUp(instance_, "vkDestroyDebugUtilsMessengerEXT"));
        ASSERT_TRUE(create && destroy_messenger_);
        messenger.pNext = nullptr;
        ASSERT_EQ(create(instance_, &messenger, nullptr, &messenger_), VK_SUCCESS);
    }

    void* loader_ = nullptr;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    PFN_vkDestroyDebugUtilsMessengerEXT destroy_messenger_ = nullptr;
};

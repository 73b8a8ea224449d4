#pragma once

// The system's Vulkan loader, opened for tests that drive the back end's device code through its own entry-point
// tables: an instance under the validation layer with synchronization checks, and the engine services the back end
// prints and fails through. Every layer message at warning level or above and every printed line are kept, for
// the test to check.

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/entry_points.h"

class ValidatedDriver {
public:
    /// The layer's messages since the test last cleared them.
    static inline std::vector<std::string> layerMessages;
    /// The lines the back end printed since the test last cleared them.
    static inline std::vector<std::string> printed;

    /// The services the back end needs to reach the driver; a test adds what else its code calls.
    static RefImport Services() {
        RefImport table{};
        table.Print = Print;
        table.RaiseError = Raise;
        table.LookupVulkanFunction = LookUp;
        return table;
    }

    /// Opens the loader; false where there is none. The engine services are attached next, then the instance made.
    bool Load() {
        loader_ = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!loader_) return false;
        getProcAddr = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(loader_, "vkGetInstanceProcAddr"));
        return getProcAddr != nullptr;
    }

    /// The loader's instance version; 1.0 for a loader that cannot tell.
    static VkResult LoaderVersion(uint32_t& version) {
        version = VK_API_VERSION_1_0;
        const auto query =
            reinterpret_cast<PFN_vkEnumerateInstanceVersion>(LookUp(nullptr, "vkEnumerateInstanceVersion"));
        return query ? query(&version) : VK_SUCCESS;
    }

    /// An instance of Vulkan 1.`api_minor` with the layer and its messenger, and the global and instance tables filled.
    VkResult CreateInstance(uint32_t api_minor) {
        vk_load_instance_table(vk_global_entry_points(), nullptr);
        const VkValidationFeatureEnableEXT checks[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
        const VkValidationFeaturesEXT features = {.sType = VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT,
                                                  .enabledValidationFeatureCount = std::size(checks),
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
        // The back end's instance table holds the surface calls, though no window is opened here.
        const char* extensions[] = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME, VK_KHR_SURFACE_EXTENSION_NAME};
        const char* layer = kLayer;
        const VkApplicationInfo application = {.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO,
                                               .apiVersion = VK_MAKE_API_VERSION(0, 1, api_minor, 0)};
        const VkInstanceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                                  .pNext = &messenger,
                                                  .pApplicationInfo = &application,
                                                  .enabledLayerCount = 1,
                                                  .ppEnabledLayerNames = &layer,
                                                  .enabledExtensionCount = std::size(extensions),
                                                  .ppEnabledExtensionNames = extensions};
        if (const VkResult made = vkCreateInstance(&description, nullptr, &instance); made != VK_SUCCESS) return made;
        vk_load_instance_table(vk_instance_entry_points(), instance);
        const auto create =
            reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(LookUp(instance, "vkCreateDebugUtilsMessengerEXT"));
        destroy_messenger_ =
            reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(LookUp(instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (!create || !destroy_messenger_) return VK_ERROR_EXTENSION_NOT_PRESENT;
        // The chained messenger covers only the instance's creation and end; this one lasts in between.
        messenger.pNext = nullptr;
        return create(instance, &messenger, nullptr, &messenger_);
    }

    /// Ends the messenger and the instance; the test ends its device first.
    void DestroyInstance() {
        if (messenger_) destroy_messenger_(instance, messenger_, nullptr);
        if (instance) vkDestroyInstance(instance, nullptr);
        messenger_ = VK_NULL_HANDLE;
        instance = VK_NULL_HANDLE;
    }

    VkInstance instance = VK_NULL_HANDLE;

private:
    static constexpr const char* kLayer = "VK_LAYER_KHRONOS_validation";
    static constexpr size_t kLineBytes = 2048;
    static inline PFN_vkGetInstanceProcAddr getProcAddr;

    static VKAPI_ATTR VkBool32 VKAPI_CALL OnLayerMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                         VkDebugUtilsMessageTypeFlagsEXT,
                                                         const VkDebugUtilsMessengerCallbackDataEXT* data, void*) {
        layerMessages.emplace_back(data->pMessage);
        return VK_FALSE;
    }

    static void Print(PrintLevel, const char* format, ...) {
        char text[kLineBytes];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        std::fputs(text, stderr);
        printed.emplace_back(text);
    }

    [[noreturn]] static void Raise(ErrorLevel, const char* format, ...) {
        char text[kLineBytes];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        throw std::runtime_error(text);
    }

    static void* LookUp(void* instance, const char* name) {
        return reinterpret_cast<void*>(getProcAddr(static_cast<VkInstance>(instance), name));
    }

    void* loader_ = nullptr;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    PFN_vkDestroyDebugUtilsMessengerEXT destroy_messenger_ = nullptr;
};

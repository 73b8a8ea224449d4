// Between the loader and the driver: every call goes through to the next link unchanged, except the device entry
// point named by ZARN_VK_HIDE, which is not found, and the one named by ZARN_VK_FAIL, which returns the result
// ZARN_VK_FAIL_RESULT (a number; VK_ERROR_INITIALIZATION_FAILED by default) without reaching the driver. The failing
// call must be one that returns a VkResult. An image acquisition can fail for a while only: it goes through
// ZARN_VK_FAIL_SKIP times first, then fails ZARN_VK_FAIL_COUNT times, then goes through again.

#include <vulkan/vk_layer.h>

#include <cstdlib>
#include <cstring>

#include "base/compiler.h"

namespace {

constexpr const char* kHiddenVariable = "ZARN_VK_HIDE";
constexpr const char* kFailingVariable = "ZARN_VK_FAIL";
constexpr const char* kResultVariable = "ZARN_VK_FAIL_RESULT";
constexpr const char* kSkipVariable = "ZARN_VK_FAIL_SKIP";
constexpr const char* kCountVariable = "ZARN_VK_FAIL_COUNT";
constexpr VkResult kFailure = VK_ERROR_INITIALIZATION_FAILED;
/// Without a count, a failing call fails for good.
constexpr long kForever = -1;

/// The next link of the one instance and the one device that a test makes at a time.
PFN_vkGetInstanceProcAddr nextInstanceLookup;
PFN_vkGetDeviceProcAddr nextDeviceLookup;
VkInstance currentInstance;

bool Named(const char* variable, const char* name) {
    const char* chosen = std::getenv(variable);
    return chosen && std::strcmp(chosen, name) == 0;
}

long Number(const char* variable, long otherwise) {
    const char* text = std::getenv(variable);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

VkResult ChosenFailure() { return VkResult(Number(kResultVariable, kFailure)); }

/// Stands in for the failing call: whatever its arguments, they are left alone.
VkResult VKAPI_CALL Fail() { return ChosenFailure(); }

PFN_vkAcquireNextImageKHR realAcquire;
long acquisitions;

/// True for the calls inside the failing window.
bool FailsNow(long call) {
    const long first = Number(kSkipVariable, 0), count = Number(kCountVariable, kForever);
    return call >= first && (count == kForever || call < first + count);
}

VkResult VKAPI_CALL AcquireNextImage(VkDevice device, VkSwapchainKHR swapchain, uint64_t timeout, VkSemaphore semaphore,
                                     VkFence fence, uint32_t* index) {
    if (FailsNow(acquisitions++)) return ChosenFailure();
    return realAcquire(device, swapchain, timeout, semaphore, fence, index);
}

template <typename Info>
Info* LinkInfo(const void* chain, VkStructureType type) {
    for (auto* info = static_cast<Info*>(const_cast<void*>(chain)); info;
         info = static_cast<Info*>(const_cast<void*>(info->pNext))) {
        if (info->sType == type && info->function == VK_LAYER_LINK_INFO) return info;
    }
    return nullptr;
}

VkResult VKAPI_CALL CreateInstance(const VkInstanceCreateInfo* create_info, const VkAllocationCallbacks* allocator,
                                   VkInstance* instance) {
    auto* link = LinkInfo<VkLayerInstanceCreateInfo>(create_info->pNext, VK_STRUCTURE_TYPE_LOADER_INSTANCE_CREATE_INFO);
    if (!link) return kFailure;
    nextInstanceLookup = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext;
    const auto create = reinterpret_cast<PFN_vkCreateInstance>(nextInstanceLookup(nullptr, "vkCreateInstance"));
    const VkResult result = create(create_info, allocator, instance);
    if (result == VK_SUCCESS) currentInstance = *instance;
    return result;
}

VkResult VKAPI_CALL CreateDevice(VkPhysicalDevice physical_device, const VkDeviceCreateInfo* create_info,
                                 const VkAllocationCallbacks* allocator, VkDevice* device) {
    auto* link = LinkInfo<VkLayerDeviceCreateInfo>(create_info->pNext, VK_STRUCTURE_TYPE_LOADER_DEVICE_CREATE_INFO);
    if (!link) return kFailure;
    const PFN_vkGetInstanceProcAddr instanceLookup = link->u.pLayerInfo->pfnNextGetInstanceProcAddr;
    nextDeviceLookup = link->u.pLayerInfo->pfnNextGetDeviceProcAddr;
    link->u.pLayerInfo = link->u.pLayerInfo->pNext;
    const auto create = reinterpret_cast<PFN_vkCreateDevice>(instanceLookup(currentInstance, "vkCreateDevice"));
    return create(physical_device, create_info, allocator, device);
}

PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice device, const char* name);

PFN_vkVoidFunction VKAPI_CALL GetInstanceProcAddr(VkInstance instance, const char* name) {
    if (std::strcmp(name, "vkGetInstanceProcAddr") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(GetInstanceProcAddr);
    if (std::strcmp(name, "vkCreateInstance") == 0) return reinterpret_cast<PFN_vkVoidFunction>(CreateInstance);
    if (std::strcmp(name, "vkCreateDevice") == 0) return reinterpret_cast<PFN_vkVoidFunction>(CreateDevice);
    if (std::strcmp(name, "vkGetDeviceProcAddr") == 0) return reinterpret_cast<PFN_vkVoidFunction>(GetDeviceProcAddr);
    return nextInstanceLookup ? nextInstanceLookup(instance, name) : nullptr;
}

PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice device, const char* name) {
    if (std::strcmp(name, "vkGetDeviceProcAddr") == 0) return reinterpret_cast<PFN_vkVoidFunction>(GetDeviceProcAddr);
    if (Named(kHiddenVariable, name)) return nullptr;
    const PFN_vkVoidFunction found = nextDeviceLookup(device, name);
    if (!found || !Named(kFailingVariable, name)) return found;
    if (std::strcmp(name, "vkAcquireNextImageKHR") == 0) {
        realAcquire = reinterpret_cast<PFN_vkAcquireNextImageKHR>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(AcquireNextImage);
    }
    return reinterpret_cast<PFN_vkVoidFunction>(Fail);
}

}  // namespace

ZARN_EXPORT VkResult VKAPI_CALL vkNegotiateLoaderLayerInterfaceVersion(VkNegotiateLayerInterface* interface) {
    if (interface->loaderLayerInterfaceVersion > CURRENT_LOADER_LAYER_INTERFACE_VERSION) {
        interface->loaderLayerInterfaceVersion = CURRENT_LOADER_LAYER_INTERFACE_VERSION;
    }
    interface->pfnGetInstanceProcAddr = GetInstanceProcAddr;
    interface->pfnGetDeviceProcAddr = GetDeviceProcAddr;
    interface->pfnGetPhysicalDeviceProcAddr = nullptr;
    return VK_SUCCESS;
}

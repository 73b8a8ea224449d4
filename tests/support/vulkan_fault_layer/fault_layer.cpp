// Between the loader and the driver: every call goes through to the next link unchanged, except
// - the device entry point named by ZARN_VK_HIDE, which is not found;
// - the calls named by ZARN_VK_FAIL (one name, or several separated by commas), which return the result
//   ZARN_VK_FAIL_RESULT (a number; VK_ERROR_INITIALIZATION_FAILED by default) instead of their own. A failing call
//   must be one that returns a VkResult.
//
// The calls of a frame (image acquisition, submission, fence wait and presentation) and the surface format query
// of a swapchain restart are counted, each on its own count: such a call goes
// through ZARN_VK_FAIL_SKIP times first, then fails ZARN_VK_FAIL_COUNT times (for good without a count), then goes
// through again. With ZARN_VK_FAIL_REACHES set to 1 a failing call of a frame still reaches the driver and only its
// result is replaced, so that the device is left as the call leaves it: a wait has waited, a frame was shown. With
// ZARN_VK_FAIL_WHEN naming a file, the counting begins once that file exists, so that a test can choose the moment.
// Any other call fails for good without reaching the driver.

#include <vulkan/vk_layer.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "base/compiler.h"

namespace {

constexpr const char* kHiddenVariable = "ZARN_VK_HIDE";
constexpr const char* kFailingVariable = "ZARN_VK_FAIL";
constexpr const char* kResultVariable = "ZARN_VK_FAIL_RESULT";
constexpr const char* kSkipVariable = "ZARN_VK_FAIL_SKIP";
constexpr const char* kCountVariable = "ZARN_VK_FAIL_COUNT";
constexpr const char* kReachesVariable = "ZARN_VK_FAIL_REACHES";
constexpr const char* kArmingVariable = "ZARN_VK_FAIL_WHEN";
constexpr char kNameSeparator = ',';
constexpr VkResult kFailure = VK_ERROR_INITIALIZATION_FAILED;
/// Without a count, a failing call fails for good.
constexpr long kForever = -1;

/// The next link of the one instance and the one device that a test makes at a time.
PFN_vkGetInstanceProcAddr nextInstanceLookup;
PFN_vkGetDeviceProcAddr nextDeviceLookup;
VkInstance currentInstance;

/// True when the variable names the call, alone or in its list.
bool Named(const char* variable, const char* name) {
    const char* chosen = std::getenv(variable);
    const size_t length = std::strlen(name);
    for (const char* entry = chosen; entry && *entry;) {
        const char* end = std::strchr(entry, kNameSeparator);
        const size_t entry_length = end ? size_t(end - entry) : std::strlen(entry);
        if (entry_length == length && std::strncmp(entry, name, length) == 0) return true;
        entry = end ? end + 1 : nullptr;
    }
    return false;
}

long Number(const char* variable, long otherwise) {
    const char* text = std::getenv(variable);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

VkResult ChosenFailure() { return VkResult(Number(kResultVariable, kFailure)); }

/// Stands in for a failing call that is not counted: whatever its arguments, they are left alone.
VkResult VKAPI_CALL Fail() { return ChosenFailure(); }

bool armed;

/// True once the file that starts the counting is there, or when no file was named.
bool Armed() {
    if (armed) return true;
    const char* path = std::getenv(kArmingVariable);
    struct stat status;
    armed = !path || !*path || stat(path, &status) == 0;
    return armed;
}

/// True for the uses inside the failing window.
bool FailsNow(long use) {
    const long first = Number(kSkipVariable, 0), count = Number(kCountVariable, kForever);
    return use >= first && (count == kForever || use < first + count);
}

/// A counted call: its next link, and the stand-in that fails it inside the window.
template <typename Function>
struct Counted;

template <typename... Arguments>
struct Counted<VkResult(VKAPI_PTR*)(Arguments...)> {
    static inline VkResult(VKAPI_PTR* next)(Arguments...);
    /// Uses of this call since the counting began.
    static inline long uses;

    static VkResult VKAPI_CALL Call(Arguments... arguments) {
        if (!Armed() || !FailsNow(uses++)) return next(arguments...);
        if (Number(kReachesVariable, 0)) next(arguments...);
        return ChosenFailure();
    }

    static PFN_vkVoidFunction Install(PFN_vkVoidFunction found) {
        next = reinterpret_cast<decltype(next)>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(Call);
    }
};

struct CountedCall {
    const char* name;
    PFN_vkVoidFunction (*install)(PFN_vkVoidFunction found);
};

constexpr CountedCall kCountedCalls[] = {
    {"vkAcquireNextImageKHR", Counted<PFN_vkAcquireNextImageKHR>::Install},
    {"vkQueueSubmit", Counted<PFN_vkQueueSubmit>::Install},
    {"vkWaitForFences", Counted<PFN_vkWaitForFences>::Install},
    {"vkQueuePresentKHR", Counted<PFN_vkQueuePresentKHR>::Install},
    {"vkGetPhysicalDeviceSurfaceFormatsKHR", Counted<PFN_vkGetPhysicalDeviceSurfaceFormatsKHR>::Install},
};

/// What the application is given in place of the chosen call.
PFN_vkVoidFunction Failing(const char* name, PFN_vkVoidFunction found) {
    for (const CountedCall& call : kCountedCalls) {
        if (std::strcmp(call.name, name) == 0) return call.install(found);
    }
    return reinterpret_cast<PFN_vkVoidFunction>(Fail);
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
    const PFN_vkVoidFunction found = nextInstanceLookup ? nextInstanceLookup(instance, name) : nullptr;
    if (!found || !Named(kFailingVariable, name)) return found;
    return Failing(name, found);
}

PFN_vkVoidFunction VKAPI_CALL GetDeviceProcAddr(VkDevice device, const char* name) {
    if (std::strcmp(name, "vkGetDeviceProcAddr") == 0) return reinterpret_cast<PFN_vkVoidFunction>(GetDeviceProcAddr);
    if (Named(kHiddenVariable, name)) return nullptr;
    const PFN_vkVoidFunction found = nextDeviceLookup(device, name);
    if (!found || !Named(kFailingVariable, name)) return found;
    return Failing(name, found);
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

/*
 * Loads a Vulkan library, looks up functions through its one entry point and creates a surface for
 * the main window. GLW_LoadVulkanLoader has to succeed before the other functions can do anything
 * useful. The library and `lookUp` belong together and are dropped together on unloading.
 */
#include "engine/platform/win32/desktop/main_window.h"
// This needs the declarations of windows.h.
#define VK_NO_PROTOTYPES
#define VK_USE_PLATFORM_WIN32_KHR
#include <vulkan/vulkan.h>

#include <bit>
#include <utility>

#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/text.h"
#include "engine/platform/win32/system/instance.h"
#include "engine/platform/window/window.h"

namespace {

/// A driver that was installed without the loader still has the entry point.
constexpr const char* kLoaders[] = {"vulkan-1.dll", "amdvlk32.dll", "igvk32.dll"};

void* library;
PFN_vkGetInstanceProcAddr lookUp;

}  // namespace

bool GLW_LoadVulkanLoader() {
    for (const char* name : kLoaders) {
        // Ends the search once one is loaded, and makes a repeated call succeed without loading
        // anything.
        if (library) break;
        library = Sys_LoadLibrary(name);
        // A library without the entry point is of no use, so it is freed and the next name gets
        // its turn.
        if (library && !Sys_BindSymbol(library, "vkGetInstanceProcAddr", lookUp))
            Sys_FreeLibrary(std::exchange(library, nullptr));
        Com_ConsolePrintf("...loading '%s' : %s\n", library ? WIN_ModulePath(library).c_str() : name,
                          library ? "success" : "failed");
    }
    return library != nullptr;
}

void GLW_UnloadVulkanLoader(bool unloadLibrary) {
    // When the library is to stay, `lookUp` stays valid too.
    if (!unloadLibrary || !library) return;
    Com_ConsolePrintf("...unloading Vulkan DLL\n");
    Sys_FreeLibrary(std::exchange(library, nullptr));
    lookUp = nullptr;
}

void* GLW_LookupVulkanFunction(void* instance, const char* name) {
    // Without the loader there is nothing to look up in.
    if (!lookUp) return nullptr;
    // The instance may be null for the few functions that are needed before one exists, such as
    // vkCreateInstance.
    return reinterpret_cast<void*>(lookUp(static_cast<VkInstance>(instance), name));
}

bool GLW_CreateVulkanSurface(void* instance, uint64_t* surface) {
    // This comes from an extension and is null when the instance was created without it, hence the
    // check below.
    const auto create =
        reinterpret_cast<PFN_vkCreateWin32SurfaceKHR>(GLW_LookupVulkanFunction(instance, "vkCreateWin32SurfaceKHR"));
    const VkWin32SurfaceCreateInfoKHR description = {VK_STRUCTURE_TYPE_WIN32_SURFACE_CREATE_INFO_KHR, nullptr, 0,
                                                     Sys_InstanceHandle(), mainWindow.handle};
    // The handle is a pointer in 64-bit builds and an integer in 32-bit ones, but has eight bytes
    // in both, so its bits can be copied. `surface` is written only on success.
    VkSurfaceKHR created = {};
    if (!create || create(static_cast<VkInstance>(instance), &description, nullptr, &created) != VK_SUCCESS)
        return false;
    *surface = std::bit_cast<uint64_t>(created);
    return true;
}

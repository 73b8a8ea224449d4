/*
 * Loads the OpenGL library, gives the window a pixel format and a context, and looks up the
 * functions of the driver. GLW_LoadGLDriver has to come before GLW_InitDriver, because the context
 * is made through the pointers that it binds. The way back is the reverse: GLW_ReleaseContext
 * still calls through `driver`, which GLW_UnloadGLDriver clears. The library, the device context
 * and the GL context are kept in globals, and a null one means that its step is still to be done.
 */
#include <algorithm>
#include <utility>

#include "engine/client/video/video_cvars.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/monitor.h"
#include "engine/platform/win32/desktop/pixel_format.h"
#include "engine/platform/win32/desktop/text.h"
#include "engine/platform/window/window.h"

namespace {

// Of WGL_ARB_create_context.
constexpr int kContextFlagsAttribute = 0x2094;
constexpr int kDebugContextBit = 0x1;

// Taken from the library at run time instead of being linked. The first four are required;
// `swapInterval` belongs to an extension and may stay null.
struct DriverFunctions {
    decltype(&wglCreateContext) createContext;
    decltype(&wglDeleteContext) deleteContext;
    decltype(&wglGetProcAddress) getProcAddress;
    decltype(&wglMakeCurrent) makeCurrent;
    BOOL(WINAPI* swapInterval)(int);
};

void* library;
DriverFunctions driver;
// Held from GLW_InitDriver until GLW_ReleaseContext, since the context and the buffer swap both
// work on it.
HDC deviceContext;
HGLRC context;

// Overwrites `function` even on failure, so a pointer from an earlier load does not linger.
template <typename Function>
bool Bind(const char* name, Function*& function) {
    function = reinterpret_cast<Function*>(GLW_LookupGLFunction(name));
    return function != nullptr;
}

// Prints the outcome of a step and passes it through, so that steps can be chained in a condition.
bool Reported(const char* step, bool succeeded, const char* success = "succeeded") {
    Com_ConsolePrintf("...%s: %s\n", step, succeeded ? success : "failed");
    return succeeded;
}

bool SetFormat(const BufferDepths& depths) {
    PIXELFORMATDESCRIPTOR format = GLW_BuildPixelFormatRequest(depths, GLW_WantsStereo());
    // Also replaces `format` with the description of the chosen one, which is what SetPixelFormat
    // gets below.
    const int number = GLW_ChoosePFD(deviceContext, format);
    if (number == 0) {
        Com_ConsolePrintf("...GLW_ChoosePFD failed\n");
        return false;
    }
    Com_ConsolePrintf("...PIXELFORMAT %d selected\n", number);
    if (SetPixelFormat(deviceContext, number, &format)) return true;
    Com_ConsolePrintf("...SetPixelFormat failed\n");
    return false;
}

/// Failing that, one of at most the desktop's depth and without stencil.
bool SetWantedFormat(int colorBits) {
    const BufferDepths wanted = GLW_WantedDepths(colorBits, false);
    const int desktopBits = GLW_CurrentMonitor().colorBits;
    // False when a second request would gain nothing. If the cvar and `colorBits` are 32 on a
    // 16-bit desktop, the second try asks for 16 bits of color, the same depth and no stencil.
    const bool canAskForLess = desktopBits != clVideoCvars.colorBits->integer || wanted.stencil != 0;
    if (SetFormat(wanted) || (canAskForLess && SetFormat({std::min(desktopBits, colorBits), wanted.depth, 0})))
        return true;
    Com_ConsolePrintf("...failed to find an appropriate PIXELFORMAT\n");
    return false;
}

// Replaces the ordinary context with a debug one. The ordinary one must exist first, because
// wglGetProcAddress finds extensions only while a context is current. When a step fails, the
// ordinary context stays in use.
void SwitchToDebugContext() {
    HGLRC(WINAPI * create)(HDC, HGLRC, const int*) = nullptr;
    if (!Bind("wglCreateContextAttribsARB", create))
        return Com_ConsolePrintf("...WGL debug context requested, but WGL_ARB_create_context is unavailable\n");
    // The list is made of pairs of name and value, and a zero ends it.
    constexpr int kAttributes[] = {kContextFlagsAttribute, kDebugContextBit, 0};
    const HGLRC debug = create(deviceContext, nullptr, kAttributes);
    if (!debug) return Com_ConsolePrintf("...WGL debug context creation failed, using legacy context\n");

    if (driver.makeCurrent(nullptr, nullptr) && driver.makeCurrent(deviceContext, debug)) {
        // Deletes the old context, which is no longer current, while `context` takes the new one.
        driver.deleteContext(std::exchange(context, debug));
        return Com_ConsolePrintf("...created WGL debug context\n");
    }
    // The new context could not be made current, so it is dropped and the old one is selected
    // again.
    driver.deleteContext(debug);
    driver.makeCurrent(deviceContext, context);
    Com_ConsolePrintf("...WGL debug context activation failed, using legacy context\n");
}

bool GLW_MakeContext() {
    context = driver.createContext(deviceContext);
    if (!Reported("creating GL context", context) ||
        !Reported("making context current", driver.makeCurrent(deviceContext, context))) {
        Com_ConsolePrintf("^3...failed hard\n");
        return false;
    }
    // The result does not depend on this, as the ordinary context is already good enough to go on
    // with.
    if (GLW_WantsDebugContext()) SwitchToDebugContext();
    return true;
}

// Reads back what the window really got, which can differ from the request in depths and in
// stereo. This overwrites the stereo setting that was noted when the request was built.
void RecordFormat() {
    PIXELFORMATDESCRIPTOR format = {};
    DescribePixelFormat(deviceContext, GetPixelFormat(deviceContext), sizeof(format), &format);
    GLW_Config().stereo = GLW_WantsStereo() && (format.dwFlags & PFD_STEREO);
    if (GLW_WantsStereo() && !GLW_Config().stereo) Com_ConsolePrintf("...failed to select stereo pixel format\n");
    GLW_RecordDepths({format.cRedBits + format.cGreenBits + format.cBlueBits, format.cDepthBits, format.cStencilBits});
}

}  // namespace

// May be called again while a context exists: the window then keeps its format and context, and
// just the record is refreshed.
bool GLW_InitDriver(int colorBits) {
    Com_ConsolePrintf("Initializing OpenGL driver\n");
    if (!deviceContext) {
        deviceContext = GetDC(mainWindow.handle);
        if (!Reported("getting DC", deviceContext)) return false;
    }
    // A window takes a pixel format only once, and keeps its context with it.
    if (!context && !(SetWantedFormat(colorBits) && GLW_MakeContext())) return false;
    RecordFormat();
    return true;
}

// Works from the inside out: the context stops being current, is deleted, and then the device
// context goes back to the window. The globals are emptied on the way, so a second call does
// nothing.
void GLW_ReleaseContext() {
    if (context) {
        Reported("wglMakeCurrent( NULL, NULL )", driver.makeCurrent(nullptr, nullptr), "success");
        Reported("deleting GL context", driver.deleteContext(std::exchange(context, nullptr)), "success");
    }
    if (deviceContext)
        Reported("releasing DC", ReleaseDC(mainWindow.handle, std::exchange(deviceContext, nullptr)), "success");
}

bool GLW_LoadGLDriver(const char* name) {
    // The library can still be here after an unload that kept it. Its functions are then simply
    // bound again.
    if (!library) {
        const std::string file = name + std::string(kSystem.librarySuffix);
        library = Sys_LoadLibrary(file.c_str());
        if (!library) {
            Com_ConsolePrintf("...loading '%s' : ^3failed\n", file.c_str());
            return false;
        }
        // Prints the full path, which shows which of several libraries of that name the system
        // picked.
        Com_ConsolePrintf("...loading '%s' : succeeded\n", WIN_ModulePath(library).c_str());
    }
    if (Bind("wglCreateContext", driver.createContext) && Bind("wglDeleteContext", driver.deleteContext) &&
        Bind("wglGetProcAddress", driver.getProcAddress) && Bind("wglMakeCurrent", driver.makeCurrent)) {
        return true;
    }
    Com_ConsolePrintf("Error resolving core Win32 functions\n");
    return false;
}

// One of the required functions stands for all four, and unloading clears it.
bool GLW_GLDriverIsLoaded() { return driver.makeCurrent != nullptr; }

void GLW_UnloadGLDriver(bool unloadLibrary) {
    // Cleared even when the library stays, so that the driver counts as unloaded until it is bound
    // again.
    driver = {};
    if (!unloadLibrary || !library) return;
    Com_ConsolePrint(kGLDriverUnloadingNotice);
    Sys_FreeLibrary(std::exchange(library, nullptr));
}

// The library's own exports come first, because wglGetProcAddress is meant for extensions and
// newer functions and does not return the old core ones. Until that function is bound, exports are
// the only source.
void* GLW_LookupGLFunction(const char* name) {
    if (void* exported = Sys_GetLibrarySymbol(library, name)) return exported;
    return driver.getProcAddress ? reinterpret_cast<void*>(driver.getProcAddress(name)) : nullptr;
}

// Needs a current context, like other lookups of extensions.
bool GLW_FindSwapControl() {
    const bool found = Bind("wglSwapIntervalEXT", driver.swapInterval);
    Com_ConsolePrint(found ? "...using WGL_EXT_swap_control\n" : "...WGL_EXT_swap_control not found\n");
    return found;
}

void GLW_SetSwapInterval(int interval) {
    if (driver.swapInterval) driver.swapInterval(interval);
}

bool GLW_SwapBuffers() { return SwapBuffers(deviceContext); }

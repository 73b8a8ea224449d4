/*
 * Fills `glx` by looking up each listed name, and leaves null whatever no suffix finds.
 */
#include "renderer/glx/core/driver.h"

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"

namespace {

template <typename Function>
void Resolve(Function& function, const char* name) {
    for (const char* suffix : {"", "ARB", "EXT"}) {
        function = reinterpret_cast<Function>(services.LookupGLFunction(B_FormatTemp("%s%s", name, suffix)));
        if (function) return;
    }
}

}  // namespace

void GLX_ResolveFunctions() {
    // Pointers from an earlier context must not survive, even when no lookup is possible.
    glx = {};
    if (!services.LookupGLFunction) return;
#define ZARN_GLX_RESOLVE(name) Resolve(glx.name, "gl" #name);
    ZARN_GLX_ALL(ZARN_GLX_RESOLVE)
#undef ZARN_GLX_RESOLVE
    if (glxCaps.khrDebug) return;
    // An address alone does not prove KHR_debug support, so callers can test these three for null.
    glx.ObjectLabel = nullptr;
    glx.PushDebugGroup = nullptr;
    glx.PopDebugGroup = nullptr;
}

/*
 * Connects the driver's debug output to the developer console and wraps shader batches in named
 * debug groups. The cvars drive it: their modification counts are compared once a frame, and a
 * difference turns the callback on or off or renews the message filter. One state record remembers
 * whether the callback is installed and how many groups are open, so that turning off can undo
 * both. Entry points are tested for null before use, because a context may offer only part of the
 * debug functions.
 */
#include "renderer/glx/core/debug.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/hooks.h"

namespace {

using namespace cvar_row;

CvarRecord *r_glxDebug, *r_glxDebugVerbose, *r_glxDebugGroups;

constexpr CvarRow kCvars[] = {
    {ZARN_CVAR(r_glxDebug), "0", kSavedForDevelopers, kSwitch, kNeverLatched,
     "Request a GLx debug context at startup and toggle debug-output callback wiring immediately when KHR_debug or "
     "ARB_debug_output is available."},
    DeveloperSwitch(ZARN_CVAR(r_glxDebugVerbose), "0",
                    "Print low-volume GLx debug notifications in addition to warnings and errors."),
    DeveloperSwitch(ZARN_CVAR(r_glxDebugGroups), "0",
                    "Wrap GLx-observed shader batches in KHR_debug groups when available."),
};

struct GLxDebugState {
    bool callbackInstalled = false;
    // Groups pushed and not yet popped. Only the push and pop functions below change it.
    int groupDepth = 0;
    // The value of CvarChanges() when the cvars were last applied.
    int seenChanges = 0;
} debug;

// A negative length tells OpenGL that the text ends at its null character.
constexpr GLsizei kTerminatedText = -1;

constexpr struct {
    GLenum value;
    const char* name;
} kMessageWords[] = {
    {GL_DEBUG_SEVERITY_NOTIFICATION, "notification"},
    {GL_DEBUG_SEVERITY_HIGH, "high"},
    {GL_DEBUG_SEVERITY_MEDIUM, "medium"},
    {GL_DEBUG_SEVERITY_LOW, "low"},
    {GL_DEBUG_TYPE_ERROR, "error"},
    {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated"},
    {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined"},
    {GL_DEBUG_TYPE_PORTABILITY, "portability"},
    {GL_DEBUG_TYPE_PERFORMANCE, "performance"},
    {GL_DEBUG_TYPE_OTHER, "other"},
    {GL_DEBUG_TYPE_MARKER, "marker"},
    {GL_DEBUG_TYPE_PUSH_GROUP, "push-group"},
    {GL_DEBUG_TYPE_POP_GROUP, "pop-group"},
    {GL_DEBUG_SOURCE_API, "api"},
    {GL_DEBUG_SOURCE_WINDOW_SYSTEM, "window-system"},
    {GL_DEBUG_SOURCE_SHADER_COMPILER, "shader-compiler"},
    {GL_DEBUG_SOURCE_THIRD_PARTY, "third-party"},
    {GL_DEBUG_SOURCE_APPLICATION, "application"},
    {GL_DEBUG_SOURCE_OTHER, "other"},
};

const char* WordFor(GLenum value) {
    for (const auto& word : kMessageWords) {
        if (word.value == value) return word.name;
    }
    return "unknown";
}

void APIENTRY PrintMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* text,
                           const void*) {
    // The filter in the driver needs KHR_debug, so this test is what silences notifications on a
    // context with only ARB_debug_output.
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION && !r_glxDebugVerbose->integer) return;
    R_DeveloperPrint("GLx debug [%s/%s/%s #%u]: %.*s\n", WordFor(source), WordFor(type), WordFor(severity), id, length,
                     GLX_TextOr(text, ""));
}

// A change to either cvar moves the sum. `r_glxDebugGroups` is left out because each push reads it
// afresh.
int CvarChanges() { return r_glxDebug->modificationCount + r_glxDebugVerbose->modificationCount; }

void ApplyFilter() {
    if (!glxCaps.khrDebug || !glx.DebugMessageControl) return;
    // No ids are listed, so the setting covers all messages of notification severity, whatever
    // their source and type.
    glx.DebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr,
                            r_glxDebugVerbose->integer != 0);
}

void TurnOn() {
    if (!glx.DebugMessageCallback) {
        return R_Warn("GLx debug requested, but debug-output callback functions are unavailable.\n");
    }
    if (glxCaps.khrDebug && !glx.Enable) return R_Warn("GLx KHR_debug requested, but glEnable is unavailable.\n");
    // GL_DEBUG_OUTPUT came with KHR_debug; ARB_debug_output has no such switch, only the
    // synchronous one below.
    if (glxCaps.khrDebug) glx.Enable(GL_DEBUG_OUTPUT);
    // Synchronous output makes the driver call PrintMessage on the thread of the GL call, before
    // that call returns.
    if (glx.Enable) glx.Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    ApplyFilter();
    glx.DebugMessageCallback(PrintMessage, nullptr);
    debug.callbackInstalled = true;
}

// Also runs when nothing was turned on: a debug context starts with GL_DEBUG_OUTPUT enabled, so a
// cvar of 0 has to disable it. It reads `glxCaps`, which must still be filled at shutdown.
void TurnOff() {
    while (debug.groupDepth > 0) GLX_PopDebugGroup();
    if (debug.callbackInstalled) glx.DebugMessageCallback(nullptr, nullptr);
    debug.callbackInstalled = false;
    if (!glx.Disable) return;
    if (glxCaps.debugOutput) glx.Disable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    if (glxCaps.khrDebug) glx.Disable(GL_DEBUG_OUTPUT);
}

void ApplyCvars() {
    // Noted before anything is tried, so a failed TurnOn warns once and is not repeated until a
    // cvar changes again.
    debug.seenChanges = CvarChanges();
    if (!r_glxDebug->integer) {
        TurnOff();
    } else if (debug.callbackInstalled) {
        ApplyFilter();
    } else if (glxCaps.debugOutput) {
        TurnOn();
    }
}

}  // namespace

void GLX_DebugRegisterCvars() { R_RegisterCvars(kCvars); }

void GLX_DebugInit() { ApplyCvars(); }

void GLX_DebugFrame() {
    // Before the bootstrap and after the shutdown there is no context to change.
    if (!glxCaps.glConfig) return;
    if (debug.seenChanges != CvarChanges()) ApplyCvars();
}

void GLX_DebugShutdown() { TurnOff(); }

bool GLX_DebugCallbackInstalled() { return debug.callbackInstalled; }

void GLX_DebugPrintStatus() {
    R_Print("  debug output callback: %s\n", GLX_YesNo(debug.callbackInstalled));
    R_Print("  KHR_debug groups: %s requested, %s available\n", GLX_YesNo(r_glxDebugGroups->integer),
            GLX_YesNo(glx.PushDebugGroup && glx.PopDebugGroup));
}

bool GLX_DebugLabelObject(GLenum identifier, GLuint name, const char* label) {
    // Name 0 is no object, and an empty label would remove the one in place. `label` itself must
    // not be null.
    if (!glx.ObjectLabel || !name || !*label) return false;
    glx.ObjectLabel(identifier, name, kTerminatedText, label);
    return true;
}

void GLX_PushShaderDebugGroup(const char* shaderName, int vertexCount, int indexCount, int passCount) {
    // Both functions are required, since a group that could not be popped would stay open.
    if (!glx.PushDebugGroup || !glx.PopDebugGroup || !r_glxDebugGroups->integer) return;
    char label[192];
    B_Format(label, "shader %s verts %i indexes %i passes %i", GLX_ShaderLabel(shaderName), vertexCount, indexCount,
             passCount);
    glx.PushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, kTerminatedText, label);
    ++debug.groupDepth;
}

void GLX_PopDebugGroup() {
    // Ignores a pop whose push was skipped, which would underflow the driver's stack. The depth
    // decides, not the cvar, so a group still closes if the cvar is turned off in between.
    if (debug.groupDepth == 0) return;
    glx.PopDebugGroup();
    --debug.groupDepth;
}

/*
 * Registers the video cvars and keeps two overlapping sets in step, the retail settings and the
 * client's own. Registration decides which set leads, publishing writes back what the started
 * renderer reported, and a watcher notices changes in between. A user's change is recognised by
 * comparing modification counts with the snapshot in knownCounts. Code that writes a retail
 * setting must therefore renew the snapshot afterwards, or its own write will pass for the user's.
 */
#include "engine/client/video/video_cvars.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "engine/client/video/screen_layout.h"
#include "engine/client/video/video_modes.h"
#include "engine/common/cvar/cvar.h"

// The records are null until the first registration, so code that can run earlier has to test
// them.
VideoCvars clVideoCvars;

namespace {

constexpr CvarFlags kRestart = kCvarArchive | kCvarLatched;
constexpr CvarFlags kRestartIfChanged = kRestart | kCvarSkipDefault;
constexpr CvarFlags kReport = kCvarReadOnly | kCvarProtected;
// Spans the two special modes and the 25 entries of the mode table, 0 to 24. It has to grow with
// that table.
constexpr CvarRange kModeRange = IntegerRange("-2", "24");
// The same lower limit as the smallest side that a window restore accepts.
constexpr CvarRange kSizeRange = IntegerRange("4", nullptr);
constexpr CvarRange kAnyInteger = IntegerRange(nullptr, nullptr);

// Each entry needs a record, because CurrentCounts reads through it. The order here is also the
// order of the counts in a snapshot.
constexpr CvarSpec kRetailSettings[] = {
    {&clVideoCvars.windowedMode, "r_windowedMode", "12", kRestart | kCvarProtected | kCvarUserSetting,
     "The mode of a window; -1 uses r_windowedWidth and r_windowedHeight.", kModeRange},
    {&clVideoCvars.windowedWidth, "r_windowedWidth", "1600", kRestart, nullptr, kSizeRange},
    {&clVideoCvars.windowedHeight, "r_windowedHeight", "1024", kRestart, nullptr, kSizeRange},
    {&clVideoCvars.stereo, "r_stereo", "0", kRestart, nullptr, kBooleanRange},
    {&clVideoCvars.gammaControl, "r_ext_gamma_control", "1", kRestart | kCvarUserSetting,
     "Allows the display's gamma ramp to be used."},
};

// Entries without a record are reached by name only.
constexpr CvarSpec kStatusCvars[] = {
    {nullptr, "r_aspectRatio", "0", kRestart | kCvarUserSetting, nullptr, IntegerRange("0", "3")},
    {&clVideoCvars.noFastRestart, "r_noFastRestart", "0", kCvarArchive, "Makes every vid_restart open a new window.",
     kBooleanRange},
    {nullptr, "r_gl_vendor", "", kReport},
    {nullptr, "r_gl_renderer", "", kReport},
    {nullptr, "r_gl_reserved", "0", kReport},
    {nullptr, "r_lastValidRenderer", "", kCvarArchive},
    {&clVideoCvars.retailVideoBridge, "r_blRetailVideoBridge", "0", kCvarArchive | kCvarProtected},
};

constexpr CvarSpec kWindowCvars[] = {
    {&clVideoCvars.allowSoftwareGL, "r_allowSoftwareGL", "0", kCvarLatched},
    {&clVideoCvars.swapInterval, "r_swapInterval", "0", kCvarArchiveIfChanged,
     "How many display refreshes each frame waits for."},
    {&clVideoCvars.glDriver, "r_glDriver", "opengl32", kRestartIfChanged},
    {&clVideoCvars.displayRefresh, "r_displayRefresh", "0", kRestartIfChanged | kCvarUserSetting,
     "The full-screen refresh rate; 0 keeps the desktop's.", IntegerRange("0", "500")},
    {&clVideoCvars.xPos, "vid_xpos", "3", kCvarArchive, nullptr, kAnyInteger},
    {&clVideoCvars.yPos, "vid_ypos", "22", kCvarArchive, nullptr, kAnyInteger},
    {&clVideoCvars.noBorder, "r_noborder", "0", kRestartIfChanged, nullptr, kBooleanRange},
    {&clVideoCvars.mode, "r_mode", "-2", kRestart, "-2 the desktop's size, -1 the custom size, or one of \\modelist.",
     kModeRange},
    {&clVideoCvars.modeFullscreen, "r_modeFullscreen", "-2", kRestart, "The mode in full screen; empty uses r_mode."},
    {&clVideoCvars.fullscreen, "r_fullscreen", "1", kRestart},
    {&clVideoCvars.customPixelAspect, "r_customPixelAspect", "1", kRestartIfChanged},
    {&clVideoCvars.customWidth, "r_customWidth", "1600", kRestart, nullptr, kSizeRange},
    {&clVideoCvars.customHeight, "r_customHeight", "1024", kRestart, nullptr, kSizeRange},
    {&clVideoCvars.colorBits, "r_colorbits", "0", kRestartIfChanged, nullptr, IntegerRange("0", "32")},
    {&clVideoCvars.stencilBits, "r_stencilbits", "8", kRestartIfChanged, nullptr, IntegerRange("0", "8")},
    {&clVideoCvars.depthBits, "r_depthbits", "0", kRestartIfChanged, nullptr, IntegerRange("0", "32")},
    {&clVideoCvars.drawBuffer, "r_drawBuffer", "GL_BACK", kCvarCheat},
    {&clVideoCvars.renderer, "cl_renderer", "glx", kRestart, "The renderer: glx, vk or rtx."},
};

constexpr std::string_view kRendererNames[] = {"glx", "vk", "rtx"};

/// The values of r_aspectRatio.
enum AspectClass { kAspectStandard, kAspect16By9, kAspect16By10, kAspectNarrow };

using RetailCounts = std::array<int, std::size(kRetailSettings)>;

/// The modification counts of the retail settings after the client's own last change to them. Any other change is the
/// user's. Nothing before the first registration.
std::optional<RetailCounts> knownCounts;

// Needs the retail settings to be registered, since it follows their records without a test.
RetailCounts CurrentCounts() {
    RetailCounts counts;
    std::ranges::transform(kRetailSettings, counts.begin(),
                           [](const CvarSpec& spec) { return (*spec.record)->modificationCount; });
    return counts;
}

// False before the first snapshot, when there is nothing to compare with.
bool UserChangedRetailSettings() { return knownCounts && *knownCounts != CurrentCounts(); }

/// Before the first registration: whether the configuration came from the retail game.
bool FoundRetailConfiguration() {
    // Works only ahead of registration, which fills in the default texts. After it the bridge cvar
    // would read "0" and no longer be empty, and the retail settings would have text even if no
    // configuration had set them.
    return !knownCounts && !Cvar_TextOf("r_blRetailVideoBridge")[0] &&
           std::ranges::any_of(kRetailSettings, [](const CvarSpec& spec) { return Cvar_TextOf(spec.name)[0] != '\0'; });
}

// The retail settings lead: they are copied to the cvars that do the same work. Setting the
// bridge, which is archived, keeps them in the lead in later runs.
void FollowRetailSettings() {
    Cvar_Store("r_blRetailVideoBridge", "1");
    Cvar_Store("r_stereoEnabled", clVideoCvars.stereo->text);
    // The two cvars have opposite senses: a gamma control of 1 stores 0 here.
    Cvar_StoreInt("r_ignoreHWGamma", !clVideoCvars.gammaControl->integer);
}

// The other direction: the client's own mode is copied over the retail one. These stores raise the
// modification counts, so the caller must take a snapshot next.
void MirrorIntoRetailSettings() {
    Cvar_Store("r_windowedMode", clVideoCvars.mode->text);
    // The size matters only to the custom mode, so for any other mode the retail width and height
    // keep their values.
    if (clVideoCvars.mode->integer != kVideoModeCustom) return;
    Cvar_Store("r_windowedWidth", clVideoCvars.customWidth->text);
    Cvar_Store("r_windowedHeight", clVideoCvars.customHeight->text);
}

// Tests the widest class first, because a 16:9 size would also pass the 16:10 test. 1920 x 1080
// gives 17280 on both sides and is 16:9, as is anything wider. 1680 x 1050 fails that with 15120
// against 16800 but passes the next with 16800 on both sides. 1280 x 1024 is narrow, as 3840 is
// less than 4096.
AspectClass ClassifyAspect(int64_t width, int64_t height) {
    if (height < 1) return kAspectStandard;
    if (width * 9 >= height * 16) return kAspect16By9;
    if (width * 10 >= height * 16) return kAspect16By10;
    return width * 3 < height * 4 ? kAspectNarrow : kAspectStandard;
}

}  // namespace

void CL_RegisterVideoCvars() {
    // Asked before the cvars are registered, since registering them wipes out the evidence.
    const bool foundRetail = FoundRetailConfiguration();
    Cvar_RegisterAll(kRetailSettings);
    Cvar_RegisterAll(kStatusCvars);
    Cvar_RegisterAll(kWindowCvars);

    // Any one of three signs puts the retail settings in the lead: a configuration found at the
    // first registration, a bridge set earlier, or a change since the last snapshot.
    if (foundRetail || clVideoCvars.retailVideoBridge->integer || UserChangedRetailSettings()) {
        FollowRetailSettings();
    } else {
        MirrorIntoRetailSettings();
    }
    // Takes in the client's own stores above, so that they do not count as the user's at the next
    // check.
    knownCounts = CurrentCounts();
    // A saved name that is not in the list falls back to the default, glx.
    if (!CL_IsRendererName(clVideoCvars.renderer->text)) Cvar_ForceDefault("cl_renderer");
}

void CL_PublishVideoCvars() {
    const GlConfig& config = clVideo.config;
    Cvar_StoreInt("r_aspectRatio", ClassifyAspect(config.videoWidth, config.videoHeight));
    Cvar_Store("r_gl_vendor", config.vendorText);
    Cvar_Store("r_gl_renderer", config.rendererText);
    Cvar_StoreInt("r_gl_reserved", Cvar_IntOf("r_blOcclusionQueries") != 0);
    // Skipped for an empty name, so that the last one known is kept.
    if (config.rendererText[0]) Cvar_Store("r_lastValidRenderer", config.rendererText);

    // A level's start must not cancel a change that waits for the next video restart.
    if (!clVideoCvars.stereo->latchedText) Cvar_StoreInt("r_stereo", Cvar_IntOf("r_stereoEnabled") != 0);
    // Covers the store to r_stereo above.
    knownCounts = CurrentCounts();
}

// Setting the bridge makes the next registration follow the retail settings. The new snapshot
// ensures that one change is handled once, not in each frame.
void CL_WatchRetailVideoCvars() {
    if (!UserChangedRetailSettings()) return;
    Cvar_Store("r_blRetailVideoBridge", "1");
    knownCounts = CurrentCounts();
}

void CL_StoreWindowedSize(int width, int height) {
    // The width and height count only in the custom mode; a table mode would override them.
    Cvar_StoreInt("r_windowedMode", kVideoModeCustom);
    Cvar_StoreInt("r_windowedWidth", width);
    Cvar_StoreInt("r_windowedHeight", height);
    // Or the restart would put r_mode back over them.
    CL_WatchRetailVideoCvars();
}

// Compares the text itself, and case matters, so "GLX" is no match. The name must not be null.
bool CL_IsRendererName(const char* name) { return std::ranges::find(kRendererNames, name) != std::end(kRendererNames); }

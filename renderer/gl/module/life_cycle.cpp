/*
 * Brings the renderer up and down around an OpenGL context that may outlive it. R_Init clears the
 * shared state, then starts a context or takes up the one that an earlier RE_Shutdown kept;
 * RE_Shutdown releases level data, GLx, the context if asked to, and last the engine's
 * allocations. Whether gl.Viewport is set tells the two starts apart, while glInitialised says
 * that the state is ready for drawing. The Backend functions answer the shared code's questions
 * from the same state.
 */
#include "renderer/gl/module/life_cycle.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "renderer/common/backend.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/entry_points.h"
#include "renderer/common/engine/render_size.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/images/scratch_images.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/registration.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/shadow_passes.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/ad_cells.h"
#include "renderer/common/world/visibility.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/module/report.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"
#include "renderer/glx/hooks.h"

namespace {

/// r_outputBackend from here up asks for more than ordinary sRGB.
constexpr int kFirstWideOutput = 2;

/// A change to any of these makes the framebuffers anew.
constexpr CvarRecord** kChainCvars[] = {
    &r_ext_multisample, &r_hdrPrecision, &r_hdrBloomFormat, &r_fbo,        &r_ext_supersample, &r_renderWidth,
    &r_renderHeight,    &r_renderScale,  &r_bloom_passes,   &r_csmShadows, &r_csmCascadeCount, &r_csmResolution,
};

/// OpenGL is in the state that the renderer expects.
bool glInitialised;
/// Flares need a depth buffer that can be read, which the chain provides for when it starts.
bool chainHasFlares;

bool HasContext() { return gl.Viewport != nullptr; }

// The config holds the window's size on entry, so it is saved before R_ChooseRenderSize; the post
// chain later reads videoWidth and videoHeight as the render size.
void ChooseRenderSize() {
    display.windowWidth = display.config.videoWidth;
    display.windowHeight = display.config.videoHeight;
    R_ChooseRenderSize(R_PostChainWanted());
}

void StartContext() {
    GlConfig& config = display.config;
    if (!services.GLW_StartOpenGL) R_Fatal("OpenGL interface is not initialized");
    services.GLW_StartOpenGL(&config);
    R_ResolveCoreFunctions();
    R_InitExtensions();
    // A context that was kept with its window is in no known state.
    GL_SetDefaultState();
    GLX_Bootstrap(config, GL_ExtensionText());
    ChooseRenderSize();
    R_InitPostProcessing();
    chainHasFlares = r_flares->integer;

    // The service runs even under r_ignorehwgamma, which then overrides its answer.
    config.deviceGamma = false;
    services.InitDeviceGamma(&config);
    if (r_ignorehwgamma->integer) config.deviceGamma = false;
    R_PrintGLInfo();
}

void R_InitOpenGL() {
    if (HasContext()) {
        R_UpdateRenderScale(false);
        GLX_Bootstrap(display.config, GL_ExtensionText());
        // The framebuffers outlived the renderer, whose shutdown made GLx forget them.
        R_NotePostFboState();
        RB_DisableARBPrograms();
    } else {
        StartContext();
    }
    // Needed after a fresh start too: starting the post chain has changed bindings since
    // StartContext set the defaults.
    GL_SetDefaultState();
    R_ApplyTextureFilterMode(r_textureMode->text);
    glInitialised = true;
}

/// All that belongs to a level, and lies on the hunk or points into it.
void ReleaseLevel() {
    R_ReleaseAdCellQueries();
    R_ResetWorldBuffers();
    R_ForgetCachedShadows();
    R_ForgetPostImages();
    R_ForgetScratchImages();
    R_ClearScreenshotRequests();
    R_ForgetWorld();
    R_DestroyAllImages();
    R_ShutdownFonts();
}

void ReleaseContext(RendererShutdown depth) {
    // Deleting the chain's objects goes through gl, so it comes before the functions are cleared.
    if (HasContext()) R_ShutdownPostProcessing();
    R_ClearGLFunctions();
    GL_ClearStateCache();
    if (depth != kShutdownKeepWindow && services.ShutdownOpenGL)
        services.ShutdownOpenGL(depth == kShutdownUnloadDriver);
    display = {};
}

// Even with HDR and the chain on, some final step must ask for it: with neither tone mapping nor
// grading, r_outputBackend 1 gives false and 2 gives true.
bool DecodesSrgbTextures() {
    return glCaps.srgbTextures && r_srgbTextures->integer && r_hdr->integer > 0 && r_fbo->integer &&
           (r_tonemap->integer > 0 || r_colorGrade->integer > 0 || r_outputBackend->integer >= kFirstWideOutput);
}

}  // namespace

// Without a context the traits keep their defaults. A context kept by RE_Shutdown gives
// contextReady false until R_InitOpenGL has run again.
BackendTraits Backend_Traits() {
    if (!HasContext()) return {};
    const bool chain = RE_FramebufferChainActive();
    return {.contextReady = glInitialised,
            .multitexture = glCaps.multitexture,
            .borderClamp = glCaps.borderClamp,
            .programs = glCaps.programs,
            .postChainActive = chain,
            .decodesSrgbTextures = chain && DecodesSrgbTextures(),
            .bakesIntensity = true,
            .occlusionQueries = glCaps.occlusionQueries,
            .countsEmptyShadowFaces = true};
}

const char* Backend_Name() { return "glx"; }

std::span<const CvarRow> Backend_ChangedCvars() { return {}; }
bool Backend_OffersTestLights() { return true; }

void Backend_RegisterSettings() { GLX_Register(); }

// Returns whether the chain was started anew. std::exchange stores the new flare state and yields
// the old one: with chainHasFlares false and r_flares 1, false != true asks for a restart, and the
// next call finds both equal.
bool Backend_ApplyChangedSettings() {
    const bool flaresSwitched = std::exchange(chainHasFlares, r_flares->integer != 0) != (r_flares->integer != 0);
    const bool restart = flaresSwitched || std::any_of(std::begin(kChainCvars), std::end(kChainCvars),
                                                       [](CvarRecord** cvar) { return (*cvar)->modified; });
    // Comes before FBO_StartChain, which asks whether the programs are available.
    RB_BuildARBPrograms();
    if (restart) FBO_StartChain();
    return restart;
}

void R_Init() {
    R_Print("----- R_Init -----\n");
    R_ResetFrontEnd();
    backEnd = {};
    backEnd.entity = &backEnd.worldEntity;
    std::memset(static_cast<void*>(&tess), 0, sizeof(tess));
    glInitialised = false;
    R_InitFrontEndState();

    R_InitOpenGL();
    // Reads glCaps, so it has to follow R_InitOpenGL.
    services.SetCvarForced(r_blOcclusionQueries->name, glCaps.occlusionQueries ? "1" : "0");
    R_InitImageSystem();
    R_PrintGammaInfo();
    R_InitShaderSystem();
    R_InitSkinTable();
    R_InitModelTable();
    R_InitFreeType();

    if (const GLenum error = gl.GetError()) R_Warn("glGetError() = 0x%x\n", error);
    R_Print("----- finished R_Init -----\n");
}

void RE_Shutdown(RendererShutdown depth) {
    R_Print("RE_Shutdown( %i )\n", depth);
    R_RemoveCommands();
    GLX_RemoveCommands();
    ReleaseLevel();
    GLX_Shutdown(depth);
    // With kShutdownKeepContext, gl and display stay filled in, which sends the next R_InitOpenGL
    // down its short path.
    if (depth != kShutdownKeepContext) ReleaseContext(depth);
    services.FreeRendererAllocations();
    renderer.registered = glInitialised = false;
}

// glFinish blocks until the GPU is done, so it is called only when this frame has drawn a view.
void RE_FinishPendingGL() {
    if (HasContext() && backEnd.frame.viewDrawn) gl.Finish();
}

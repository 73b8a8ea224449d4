/*
 * Makes, draws into and hands out the depth-only shadow atlases, each a texture and a framebuffer
 * in one shared record. The create functions pick a layout from the cvars and fill the record
 * through CreateAtlas. In a frame, a Begin call drops the atlas's drawn mark and binds it, and the
 * matching End call goes back to the scene and sets the mark, which decides whether a Bind call
 * gives the texture or 0. The sun's atlas is also made on demand when a query asks for it.
 */
#include "renderer/gl/shadows/atlases.h"

#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/api/objects.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/framebuffer.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shadows/atlas_life.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/glx/hooks.h"

namespace {

/// Where an atlas is made; the scene's units stay as they were.
constexpr int kAtlasUnit = 1;

// CreateAtlas passes a fixed argument list to these texts, so their conversions must keep this
// order: four ints in the first, two strings in the second.
struct AtlasDescription {
    const char* createdFormat;  ///< Width, height, tile size and count.
    const char* failedFormat;   ///< Status and error.
};

constexpr AtlasDescription kSunAtlas = {"...sky-sun shadow atlas %ix%i (%i px cascades, %i cascades)\n",
                                        "Failed to create sky-sun shadow atlas FBO (status %s, error %s)\n"};
constexpr AtlasDescription kDlightAtlas = {"...dynamic-light shadow atlas %ix%i (%i px faces, %i lights)\n",
                                           "Failed to create dynamic-light shadow atlas FBO (status %s, error %s)\n"};
constexpr AtlasDescription kSpotAtlas = {"...spotlight shadow atlas %ix%i (%i px tiles, %i lights)\n",
                                         "Failed to create spotlight shadow atlas FBO (status %s, error %s)\n"};

// The layout stays empty until the framebuffer proves complete, so a half-made atlas does not
// count as existing.
struct ShadowAtlas {
    GlTexture texture;
    GlFramebuffer framebuffer;
    ShadowAtlasLayout layout{};
    bool rendered = false;
    uint32_t generation = 0;

    bool Exists() const { return gl.BindFramebuffer && texture && framebuffer && layout.tileSize > 0; }
    /// Never 0, so that no cache can match an atlas that was never made.
    void Advance() {
        // Unsigned overflow wraps: 4294967295 goes to 0, and from there straight to 1.
        if (++generation == 0) generation = 1;
    }
};

struct Atlases {
    ShadowAtlas sun, dlight, spot;
    bool sunFailed = false;  ///< Not tried again until the chain starts anew.
} atlases;

ShadowAtlas& AtlasOf(ShadowAtlasKind kind) {
    return kind == ShadowAtlasKind::kSun      ? atlases.sun
           : kind == ShadowAtlasKind::kDlight ? atlases.dlight
                                              : atlases.spot;
}

// Draw and read buffers belong to the bound framebuffer, so the window is bound before GL_BACK is
// set.
void BackToWindow() {
    FBO_BindTarget(GL_FRAMEBUFFER, 0);
    gl.DrawBuffer(GL_BACK);
    gl.ReadBuffer(GL_BACK);
}

// Also works on an atlas that was never made, and moves its generation even then. Unit 0 is
// selected afterwards.
void DeleteAtlas(ShadowAtlas& atlas) {
    if (atlas.framebuffer) FBO_BindTarget(GL_FRAMEBUFFER, 0);
    atlas.framebuffer.Reset();
    if (atlas.texture) GL_BindUnitTexture(kAtlasUnit, 0);
    atlas.texture.Reset();
    GL_SelectTexture(0);
    atlas.layout = {};
    atlas.rendered = false;
    // A first making counts twice: from 0, the deletion inside CreateAtlas gives 1 and success
    // gives 2.
    atlas.Advance();
}

void CreateDepthTexture(const ShadowAtlasLayout& layout, GlTexture& texture) {
    GL_BindUnitTexture(kAtlasUnit, texture.Create());
    // With no data given, the depths are undefined until CreateAtlas clears them.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, layout.width, layout.height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                  nullptr);
    // GL's default minifying filter wants mipmaps, which this texture lacks; nearest also keeps
    // neighbouring depths from being blended.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Reads past the border get the edge texel, not a tile from the opposite side.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

/// Binds it for depth alone, over the whole atlas.
void BindForDrawing(const ShadowAtlas& atlas) {
    FBO_BindTarget(GL_FRAMEBUFFER, atlas.framebuffer);
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
    // glClear obeys the scissor box and the depth mask, so callers bind through here first and
    // clear afterwards.
    GL_ViewportAndScissor({0, 0, atlas.layout.width, atlas.layout.height});
    GL_State(GLS_DEPTHMASK_TRUE);
}

// `layout` must not be the atlas's own, since DeleteAtlas empties that before the size is used. An
// empty layout or a lack of framebuffers returns before anything is touched, so an earlier atlas
// survives; a later failure leaves none.
bool CreateAtlas(ShadowAtlas& atlas, const ShadowAtlasLayout& layout, const AtlasDescription& description) {
    if (!layout || !glCaps.framebuffers) return false;
    DeleteAtlas(atlas);
    // Errors left by earlier calls would otherwise turn up in the failure message.
    GL_DrainErrors();
    CreateDepthTexture(layout, atlas.texture);
    FBO_BindTarget(GL_FRAMEBUFFER, atlas.framebuffer.Create());
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, atlas.texture, 0);
    // There is no colour attachment, and a draw or read buffer that names one can make the
    // framebuffer incomplete, so both are turned off before the status is asked.
    gl.DrawBuffer(GL_NONE);
    gl.ReadBuffer(GL_NONE);
    const GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        R_Warn(description.failedFormat, GL_EnumName(status), GL_EnumName(gl.GetError()));
        DeleteAtlas(atlas);
        BackToWindow();
        return false;
    }
    // BindForDrawing takes its viewport from the layout, so this comes first.
    atlas.layout = layout;
    BindForDrawing(atlas);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    atlas.Advance();
    BackToWindow();
    GL_SelectTexture(0);
    R_Print(description.createdFormat, layout.width, layout.height, layout.tileSize, layout.lightCount);
    return true;
}

/// The scene's framebuffer, or the window without the chain.
void ReturnToScene() {
    // The sun and spot passes can begin without the chain, so the window is a possible target
    // here.
    if (RE_FramebufferChainActive()) {
        FBO_BindScene();
        gl.DrawBuffer(GL_COLOR_ATTACHMENT0);
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        BackToWindow();
    }
}

// `usable` is settled before the unit is selected: the sun's check may make the atlas, which ends
// with unit 0 selected.
void BindOrUnbind(int unit, const ShadowAtlas& atlas, bool usable) {
    GL_SelectTexture(unit);
    GL_BindTextureName(usable ? GLuint{atlas.texture} : 0);
}

int MaxTextureSize() { return display.config.maxTextureSize; }

bool SunShadowsAllowed() {
    return RB_ARBStatus().sunShadowProgramsReady && !r_shadowCorrectness->integer && r_csmShadows->integer &&
           display.config.textureUnitCount > 1 && gl.BindFramebuffer;
}

}  // namespace

bool R_CreateSunShadowAtlas() {
    if (r_shadowCorrectness->integer || !r_csmShadows->integer || atlases.sunFailed) return false;
    const ShadowAtlasLayout layout =
        R_SunShadowAtlasLayout(r_csmCascadeCount->integer, r_csmResolution->integer, MaxTextureSize());
    // An empty layout is not marked as a failure, so other cvar values can still lead to an atlas
    // later.
    if (!layout) return false;
    const bool created = CreateAtlas(atlases.sun, layout, kSunAtlas);
    // Queries come here through R_SunShadowAtlasEnsure; without this mark, each would repeat a
    // failing creation and its warning.
    atlases.sunFailed = !created;
    return created;
}

bool R_CreateDlightShadowAtlas() {
    const bool harness = r_shadowCorrectness->integer;
    if (!harness && (!r_dlightShadows->integer || r_dlightShadowMaxLights->integer < 1)) return false;
    if (!r_dlightMode->integer || R_DlightMode() == kDlightsProjected) return false;
    // With r_shadowCorrectness on, the shadow switch and the light limit are passed over: a limit
    // of 8 still makes room for 1 light.
    const int lights = harness ? 1 : r_dlightShadowMaxLights->integer;
    return CreateAtlas(atlases.dlight,
                       R_DlightShadowAtlasLayout(lights, r_dlightShadowResolution->integer, MaxTextureSize()),
                       kDlightAtlas);
}

bool R_CreateSpotShadowAtlas() {
    if (r_shadowCorrectness->integer || !r_spotShadows->integer || r_spotShadowMaxLights->integer <= 0) return false;
    return CreateAtlas(
        atlases.spot,
        R_SpotShadowAtlasLayout(r_spotShadowMaxLights->integer, r_spotShadowResolution->integer, MaxTextureSize()),
        kSpotAtlas);
}

void R_DeleteShadowAtlases() {
    DeleteAtlas(atlases.sun);
    DeleteAtlas(atlases.dlight);
    DeleteAtlas(atlases.spot);
    atlases.sunFailed = false;
}

uint32_t R_ShadowAtlasGeneration(ShadowAtlasKind kind) { return AtlasOf(kind).generation; }
// The reference is to the live record, so it reads as empty after a deletion;
// Backend_ShadowAtlasLayout returns a copy.
const ShadowAtlasLayout& R_ShadowAtlasLayout(ShadowAtlasKind kind) { return AtlasOf(kind).layout; }

bool R_SunShadowAtlasEnsure() {
    // The settings come first, so an atlas that exists is reported as absent while they forbid it,
    // though its texture stays.
    if (!SunShadowsAllowed()) return false;
    if (!atlases.sun.Exists()) R_CreateSunShadowAtlas();
    return atlases.sun.Exists();
}

// An atlas made by this very call is not ready yet, as its drawn mark is still false.
bool R_SunShadowAtlasReady() { return R_SunShadowAtlasEnsure() && atlases.sun.rendered; }

bool R_DlightShadowAtlasReady() {
    const bool wanted = r_dlightShadows->integer || r_shadowCorrectness->integer;
    return RE_FramebufferChainActive() && atlases.dlight.Exists() && RB_ARBStatus().dlightShadowProgramsReady &&
           r_dlightMode->integer && wanted && display.config.textureUnitCount > 2 && atlases.dlight.rendered;
}

bool RB_SpotShadowAtlasReady() { return atlases.spot.Exists(); }
bool R_SpotShadowAtlasRendered() { return RB_SpotShadowAtlasReady() && atlases.spot.rendered; }

bool RB_BeginSunShadowPass() {
    // The mark falls before the existence check, so a pass that cannot begin leaves the atlas
    // unready.
    atlases.sun.rendered = false;
    if (!atlases.sun.Exists()) return false;
    BindForDrawing(atlases.sun);
    // The other two passes keep the old depths here, and Backend_BeginShadowTile clears just the
    // tile about to be drawn.
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    return true;
}

bool RB_BeginDlightShadowPass() {
    atlases.dlight.rendered = false;
    if (!RE_FramebufferChainActive() || !atlases.dlight.Exists()) return false;
    GLX_CountDlightState(GLxDlightCounter::kShadowTargetBind);
    BindForDrawing(atlases.dlight);
    GLX_CountDlightState(GLxDlightCounter::kStateChange);
    return true;
}

bool RB_BeginSpotShadowPass() {
    atlases.spot.rendered = false;
    if (!RB_SpotShadowAtlasReady()) return false;
    BindForDrawing(atlases.spot);
    return true;
}

void RB_EndSunShadowPass() {
    ReturnToScene();
    atlases.sun.rendered = true;
}

void RB_EndSpotShadowPass() {
    ReturnToScene();
    atlases.spot.rendered = true;
}

void RB_EndDlightShadowPass() {
    // RB_BeginDlightShadowPass refuses to begin without the chain, so this has no window case as
    // ReturnToScene does.
    if (RE_FramebufferChainActive()) {
        FBO_BindScene();
        GLX_CountDlightState(GLxDlightCounter::kShadowTargetRestore);
        gl.DrawBuffer(GL_COLOR_ATTACHMENT0);
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    atlases.dlight.rendered = true;
}

// Tells whether there is an atlas to draw into, not whether it holds shadows; for the sun, asking
// may make it.
bool Backend_ShadowAtlasReady(ShadowAtlasKind kind) {
    return kind == ShadowAtlasKind::kSun ? R_SunShadowAtlasEnsure() : AtlasOf(kind).Exists();
}

bool Backend_ShadowAtlasRendered(ShadowAtlasKind kind) {
    switch (kind) {
        case ShadowAtlasKind::kSun: return R_SunShadowAtlasReady();
        case ShadowAtlasKind::kDlight: return R_DlightShadowAtlasReady();
        case ShadowAtlasKind::kSpot: return R_SpotShadowAtlasRendered();
    }
    return false;
}

uint32_t Backend_ShadowAtlasGeneration(ShadowAtlasKind kind) { return R_ShadowAtlasGeneration(kind); }
ShadowAtlasLayout Backend_ShadowAtlasLayout(ShadowAtlasKind kind) { return R_ShadowAtlasLayout(kind); }

// Sets the drawn mark without a pass, so that the depths already in the atlas count as this
// frame's.
void Backend_KeepShadowAtlas(ShadowAtlasKind kind) {
    ShadowAtlas& atlas = AtlasOf(kind);
    if (atlas.Exists()) atlas.rendered = true;
}

void RB_BindSunShadowAtlas(int unit) { BindOrUnbind(unit, atlases.sun, R_SunShadowAtlasReady()); }

void RB_BindDlightShadowAtlas(int unit) {
    // Checked once, so that the binding and the counter agree.
    const bool usable = R_DlightShadowAtlasReady();
    BindOrUnbind(unit, atlases.dlight, usable);
    GLX_CountDlightState(usable ? GLxDlightCounter::kShadowTextureBound : GLxDlightCounter::kShadowTextureUnbound);
}

void RB_BindSpotShadowAtlas(int unit) { BindOrUnbind(unit, atlases.spot, R_SpotShadowAtlasRendered()); }

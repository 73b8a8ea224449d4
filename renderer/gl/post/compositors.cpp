#include <algorithm>
#include <cmath>

#include "abi/world/contents.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/world/world.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"

namespace {

constexpr int kColorUnit = 0;
constexpr int kDepthUnit = 1;

/// A developer line that is printed once for each build of the programs.
class OnceForPrograms {
public:
    bool Due() {
        const unsigned build = RB_ARBStatus().build;
        if (printed_ && build_ == build) return false;
        printed_ = true;
        build_ = build;
        return true;
    }

private:
    bool printed_ = false;
    unsigned build_ = 0;
};

OnceForPrograms fogState, fogActive, underwaterState, underwaterActive;
int underwaterFrame = -1;

/// The sRGB curve undone, for a colour that the last pass will bring back to the display.
float DecodeSrgb(float value) {
    if (value <= 0) return 0;
    if (value <= 0.04045f) return value / 12.92f;
    if (value < 1) return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return 1;
}

/// A display colour as the scene holds it before the last pass scales it again.
Vec3 SceneColor(const Vec3& display) {
    const bool linear = R_SceneLinear();
    float scale = R_OverbrightFactor();
    if (linear) scale *= R_TonemapExposure();
    const float inverse = scale > 0 ? 1 / scale : 1;
    Vec3 color = display;
    for (int channel = 0; channel < 3; ++channel) {
        color[channel] = (linear ? DecodeSrgb(display[channel]) : display[channel]) * inverse;
    }
    return color;
}

/// Pushes the matrices while a view's are loaded, so that the view can go on afterwards.
class Scoped2D {
public:
    Scoped2D() : pushed_(!backEnd.projection2D) {
        if (pushed_) PushBoth();
        RB_Begin2D();
    }
    ~Scoped2D() {
        if (pushed_) PopBoth();
        backEnd.projection2D = false;
    }
    Scoped2D(const Scoped2D&) = delete;
    Scoped2D& operator=(const Scoped2D&) = delete;

private:
    static void PushBoth() {
        gl.MatrixMode(GL_PROJECTION);
        gl.PushMatrix();
        gl.MatrixMode(GL_MODELVIEW);
        gl.PushMatrix();
    }
    static void PopBoth() {
        gl.MatrixMode(GL_PROJECTION);
        gl.PopMatrix();
        gl.MatrixMode(GL_MODELVIEW);
        gl.PopMatrix();
    }
    bool pushed_;
};

/// The scene and output records take turns: one is read, the other drawn.
bool CanComposite() {
    const int current = postChain.sceneIndex;
    if (current != kSlotScene && current != kSlotOutput) return false;
    return CurrentSceneRecord().color && PostRecord(current == kSlotScene ? kSlotOutput : kSlotScene);
}

/// Draws the effect over the view with the bound program's parameters set by `setParameters`. Only the view's own
/// rectangle is touched: a smaller view drawn over another leaves the other's picture as it was.
template <typename Setup>
void Composite(ArbProgram program, bool withDepth, Setup setParameters) {
    const int current = postChain.sceneIndex;
    FramebufferRecord& source = PostRecord(current);
    FramebufferRecord& target = PostRecord(current == kSlotScene ? kSlotOutput : kSlotScene);
    const PixelRect area = R_ViewAreaInRender();
    {
        const Scoped2D projection;
        // The scene becomes the target: it takes what lies beside the view as it is.
        if (current != kSlotScene) FBO_Blit(source, target, GL_NEAREST);
        FBO_Bind(target);
        GL_Scissor(area);
        RB_SetCopyState();
        GL_BindUnitTexture(kColorUnit, source.color);
        GL_BindUnitTexture(kDepthUnit, withDepth ? static_cast<GLuint>(postChain.sceneDepth) : 0);
        GL_SelectTexture(0);
        RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(program));
        setParameters();
        RB_DrawFullscreenQuad();
        RB_DisableARBPrograms();
        GL_BindUnitTexture(kDepthUnit, 0);
        GL_SelectTexture(0);
        if (current == kSlotScene) FBO_Blit(target.framebuffer, area, source.framebuffer, area, GL_NEAREST);
        FBO_Bind(PostRecord(kSlotScene));
        postChain.sceneIndex = kSlotScene;
    }
}

const char* FogModeName(GlobalFogMode mode) {
    switch (mode) {
        case GlobalFogMode::kExp: return "exp";
        case GlobalFogMode::kExp2: return "exp2";
        case GlobalFogMode::kLinear: break;
    }
    return "linear";
}

const GlobalFogSettings* LoadedFog() { return world && world->globalFog.loaded ? &world->globalFog : nullptr; }

/// How a liquid that the eye is in looks.
struct Medium {
    int32_t contents;
    float warp;
    float density;  ///< Per unit of distance, when the depth is known.
    Vec3 color;     ///< sRGB.
};

/// In the order in which they win when the eye is in several at once.
constexpr Medium kMedia[] = {
    {kContentsLava, 1.4f, 0.025f, {0.55f, 0.13f, 0.02f}},
    {kContentsSlime, 0.85f, 0.006f, {0.1f, 0.22f, 0.06f}},
    {kContentsWater, 1.0f, 0.0022f, {0.1f, 0.28f, 0.38f}},
};

const Medium* MediumOf(int32_t contents) {
    for (const Medium& medium : kMedia) {
        if (contents & medium.contents) return &medium;
    }
    return nullptr;
}

/// 1.0 of r_underwaterWarp moves the picture about this many pixels on a screen of kWarpReferenceHeight lines.
constexpr float kWarpPixels = 11;
constexpr float kWarpReferenceHeight = 1080;
constexpr float kMaxWarp = 2;
constexpr float kDispersionScale = 0.22f;
constexpr float kMaxAbsorption = 0.92f;
/// The waves' time wraps after 40 pi seconds, which every wave's period divides.
constexpr double kWavePeriod = 125.66370614;

bool UnderwaterAllowed(const Medium*& medium) {
    const SceneState& scene = backEnd.scene;
    const PixelRect& viewport = backEnd.view.viewport;
    const PixelRect render = R_RenderArea();
    if (!r_underwater->integer || !r_underwaterWarp || !r_underwaterDispersion || !r_underwaterFog ||
        !r_underwaterVignette || !postChain.active || !RB_ARBProgramsReady() ||
        !RB_ARBStatus().underwaterProgramReady || !scene.HasWorld() || scene.underwater.amount <= 0) {
        return false;
    }
    medium = MediumOf(scene.underwater.contents);
    return medium && !backEnd.view.IsThroughPortal() && !cubeMapCapture.active && !display.config.stereo &&
           !(r_anaglyphMode && r_anaglyphMode->integer) && viewport.x == 0 && viewport.y == 0 &&
           viewport.width == render.width && viewport.height == render.height && underwaterFrame != renderer.frameCount;
}

/// Without a multisampled scene the depth that the outline reads is the scene target's own depth, bound while the
/// outline draws. The driver may let the next view's depth clear and surfaces run before every read of the outline is
/// done: the outline then finds edges in the next view's depth, in lines along the driver's tiles. The reads are
/// finished before anything else can write that depth.
void FinishReadingBoundDepth() {
    if (postChain.sceneDepthAttached && !postChain.multisampleActive) gl.Finish();
}

}  // namespace

void RB_GlobalFogComposite() {
    const GlobalFogSettings* fog = LoadedFog();
    const bool programReady = RB_ARBStatus().globalFogProgramReady;
    const int sceneFlags = backEnd.scene.flags;
    if (r_globalFog->integer && fog && fogState.Due()) {
        R_DeveloperPrint("Global fog: OpenGL compositor state fbo %i depth %i program %i rdflags 0x%x\n",
                         postChain.active, RB_SceneDepthAvailable(), programReady, sceneFlags);
    }
    if (!r_globalFog->integer || !fog || !backEnd.scene.HasWorld() || !RB_ARBProgramsReady() || !programReady ||
        !RB_SceneDepthAvailable()) {
        return;
    }
    const float opacity = std::clamp(r_globalFogStrength->value * fog->opacity, 0.0f, 1.0f);
    const float nearDistance = R_NearDistance();
    const float farDistance = backEnd.view.farDistance;
    if (opacity <= 0 || nearDistance <= 0 || nearDistance >= farDistance) return;
    const Vec3 color = SceneColor(fog->color);
    RB_EnsureSceneDepthCopy();
    if (!RB_SceneDepthValid()) return;
    if (fogActive.Due()) {
        R_DeveloperPrint("Global fog: OpenGL compositor active (%s, density %.6f, effective opacity %.3f)\n",
                         FogModeName(fog->mode), fog->density, opacity);
    }
    if (postChain.multisampleActive) FBO_ResolveMultisample(false);
    if (!CanComposite()) return;
    Composite(ARBP_GLOBAL_FOG_FP, true, [&] {
        RB_SetFragmentLocals(0,
                             {{color.x, color.y, color.z, opacity},
                              {fog->start, fog->end, fog->density, static_cast<float>(fog->mode)},
                              {nearDistance, farDistance, farDistance - nearDistance, fog->coversSky ? 1.0f : 0.0f}});
    });
}

void RB_UnderwaterComposite() {
    const SceneState& scene = backEnd.scene;
    const bool programReady = RB_ARBStatus().underwaterProgramReady;
    if (r_underwater->integer && underwaterState.Due()) {
        R_DeveloperPrint("Underwater view: OpenGL compositor state fbo %i program %i depth %i rdflags 0x%x\n",
                         postChain.active, programReady, static_cast<bool>(postChain.sceneDepth), scene.flags);
    }
    const Medium* medium = nullptr;
    if (!UnderwaterAllowed(medium)) return;

    const PixelRect render = R_RenderArea();
    const float submerged = scene.underwater.amount;
    const float lines = render.height < 1 ? 1 : static_cast<float>(render.height) / kWarpReferenceHeight;
    const float warp = std::clamp(std::clamp(r_underwaterWarp->value, 0.0f, kMaxWarp) * medium->warp, 0.0f, kMaxWarp);
    const float warpPixels = warp * kWarpPixels * lines * submerged;
    const float dispersion = std::clamp(r_underwaterDispersion->value, 0.0f, 1.0f) * kDispersionScale;
    const float absorption = std::clamp(r_underwaterFog->value, 0.0f, 1.0f) * submerged;
    const float vignette = std::clamp(r_underwaterVignette->value, 0.0f, 1.0f) * submerged;
    if (warpPixels <= 0 && absorption <= 0 && vignette <= 0) return;
    const float nearDistance = R_NearDistance();
    const float farDistance = backEnd.view.farDistance;
    if (nearDistance <= 0 || nearDistance >= farDistance) return;

    if (postChain.sceneDepth) RB_EnsureSceneDepthCopy();
    const bool depthValid = RB_SceneDepthValid();
    const float density = depthValid ? medium->density : 0;
    const Vec3 color = SceneColor(medium->color);
    FBO_ResolvePendingMultisample();
    if (!CanComposite()) return;
    underwaterFrame = renderer.frameCount;
    if (underwaterActive.Due()) {
        R_DeveloperPrint("Underwater view: OpenGL compositor active (contents 0x%x, density %.6f, depth %i, warp %.2f "
                         "px, fog %.2f, edge %.2f)\n",
                         scene.underwater.contents, density, depthValid, warpPixels, absorption, vignette);
    }

    // The time is read before the 2D projection sets the clock to the wall's.
    const auto t = static_cast<float>(std::fmod(scene.time * 0.001, kWavePeriod));
    const float aspect = render.height < 1 ? 1 : static_cast<float>(render.width) / render.height;
    const auto width = static_cast<float>(render.width);
    const auto height = static_cast<float>(render.height);
    Composite(ARBP_UNDERWATER_FP, depthValid, [&] {
        RB_SetFragmentLocals(0, {{6.1f * aspect, -13.8f * aspect, 12.2f * aspect, 0},
                                 {7.4f, 9.9f, -26.4f, 0},
                                 {1.15f * t, 1.7f * t, 2.6f * t, 0},
                                 {0.342234f, -0.242491f, 0.062859f, 1 + dispersion},
                                 {0.430553f, 0.176629f, -0.136194f, 1 - dispersion},
                                 {color.x, color.y, color.z, kMaxAbsorption * submerged},
                                 {density, nearDistance * farDistance, nearDistance, farDistance - nearDistance},
                                 {warpPixels / width, warpPixels / height, vignette, absorption}});
    });
}

void RB_WorldCelOutline() {
    if (!RB_CelShadingWorldEnabled() || !backEnd.scene.HasWorld() || !RB_ARBProgramsReady() || !postChain.active ||
        !postChain.sceneDepth) {
        return;
    }
    const float width = std::clamp(r_celShadingWorldWidth->value, 1.0f, 8.0f);
    const float alpha = std::clamp(r_celShadingWorldAlpha->value, 0.0f, 1.0f);
    const float threshold = std::clamp(r_celShadingWorldDepthThreshold->value, 0.0001f, 0.02f);
    if (alpha <= 0) return;
    RB_EnsureSceneDepthCopy();
    if (!RB_SceneDepthValid()) return;

    const PixelRect render = R_RenderArea();
    const Scoped2D projection;
    FBO_BindScene();
    GL_Scissor(R_ViewAreaInRender());
    GL_SetCullMode(CullType::kTwoSided);
    GL_State(GLS_DEPTHTEST_DISABLE | kBlendAlpha);
    GL_BindUnitTexture(0, postChain.sceneDepth);
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_OUTLINE_FP));
    RB_SetFragmentLocal(
        0, {width / static_cast<float>(render.width), width / static_cast<float>(render.height), threshold, alpha});
    RB_DrawFullscreenQuad();
    RB_DisableARBPrograms();
    FinishReadingBoundDepth();
}

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/gl/lighting/light_programs.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"

// Static world casters drawn depth only straight from the world buffers, moved off their surfaces towards the light
// by the caster program.

namespace {

/// The caster program is bound.
bool offsetMode;

bool Holds(const DrawSurface& caster, int entityNumber) {
    return entityNumber == kWorldEntityNumber && r_vbo->integer && RB_SurfaceWorldBufferItem(*caster.surface);
}

bool Draw(const DrawSurface& caster, const Shader& shader) {
    // The current view is the light's.
    if (!offsetMode) offsetMode = RB_BindCasterOffsetProgram(backEnd.view.origin);
    if (!offsetMode) return false;
    GL_SetCullMode(shader.cullType);
    return RB_DrawWorldBufferItemDepth(shader, RB_SurfaceWorldBufferItem(*caster.surface));
}

void End() {
    if (!offsetMode) return;
    RB_LeaveWorldBufferDepthMode();
    RB_DisableARBPrograms();
    offsetMode = false;
}

constexpr WorldBufferCasterDraws kCasterDraws = {Holds, Draw, End};

}  // namespace

const WorldBufferCasterDraws* Backend_WorldBufferCasterDraws() { return &kCasterDraws; }

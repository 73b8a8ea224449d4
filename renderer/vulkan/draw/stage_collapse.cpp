#include <array>

#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/draw/stage_merge_rules.h"

// Stages merged into multi-texture stages while a shader is finished, and the back end's records of its stages.

namespace {

/// The modes of the shader being finished, from its merge to its records.
std::array<vk_stage_merge, kMaxShaderStages> pending;

}  // namespace

int Backend_CollapseStages(std::span<ShaderPass> stages) {
    return vk_collapse_stages(stages, pending, display.config.textureUnitCount);
}

void Backend_ShaderFinished(Shader& shader) {
    shader.backend = &R_HunkNew<BackendShader>();
    for (size_t i = 0; i < shader.stages.size(); i++) {
        BackendPass& record = R_HunkNew<BackendPass>();
        if (shader.multitextured && i < pending.size()) {
            record.multitexture_mode = pending[i].modes;
            record.second_fog_adjust = pending[i].second_fog_adjust;
        }
        shader.stages[i].backend = &record;
    }
    pending = {};
    vk_select_stage_pipelines(shader);
}

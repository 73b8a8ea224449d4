// Builds the Vulkan pipeline of a definition for one kind of render pass.

#include <array>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/pipelines/pipeline_rules.h"
#include "renderer/vulkan/pipelines/spec_constants.h"
#include "renderer/vulkan/pipelines/vertex_input.h"

namespace {

/// The modules of a definition: a vertex and a fragment program.
struct ModulePair {
    // Null when the program's family has no module for that stage; the two stages are looked up
    // independently.
    VkShaderModule vertex;
    VkShaderModule fragment;
};

// Picks the vertex module from the program's family. Where there is one module with fog and one
// without, the bool is the index: light_vert[0] is plain, light_vert[1] has fog. The generic,
// identity and fixed colour families have more variants, whose place in the table a slot function
// works out. A family that exists only as a fragment program, such as kLinearLight, ends in the
// default case.
VkShaderModule VertexModule(const vk_shader_program& program, bool fog) {
    const vk_shader_modules& m = vk.modules;
    switch (program.vertex) {
        case vk_module_family::kSingleColor: return m.color_vert;
        case vk_module_family::kFogOnly: return m.fog_vert;
        case vk_module_family::kDot: return m.dot_vert;
        case vk_module_family::kLiquid: return m.liquid_vert;
        case vk_module_family::kLight: return m.light_vert[fog];
        case vk_module_family::kCsmShadow: return m.csm_vert;
        case vk_module_family::kCasterOffset: return m.caster_offset_vert;
        case vk_module_family::kGeneric:
            return m.vert[vk_generic_vertex_slot(program.textures, program.color_layers, program.env, fog)];
        case vk_module_family::kIdentity:
            return m.identity_vert[vk_plain_vertex_slot(program.textures, program.env, fog)];
        case vk_module_family::kFixedColor:
            return m.fixed_color_vert[vk_plain_vertex_slot(program.textures, program.env, fog)];
        default: return VK_NULL_HANDLE;
    }
}

// The fragment family is chosen separately from the vertex family, so a program may pair two
// different ones. Unlike the vertex slots, these slots do not depend on program.env. A new family
// needs a case here, in VertexModule, or in both, or its stage gets a null module.
VkShaderModule FragmentModule(const vk_shader_program& program, bool fog) {
    const vk_shader_modules& m = vk.modules;
    switch (program.fragment) {
        case vk_module_family::kSingleColor: return m.color_frag;
        case vk_module_family::kFogOnly: return m.fog_frag;
        case vk_module_family::kDot: return m.dot_frag;
        case vk_module_family::kLiquid: return m.liquid_frag;
        case vk_module_family::kLight: return m.light_frag[fog];
        case vk_module_family::kLinearLight: return m.linear_light_frag[fog];
        case vk_module_family::kDepthFragment: return m.depth_frag;
        case vk_module_family::kCsmShadow: return m.csm_frag;
        case vk_module_family::kPortalRestore: return m.portal_restore_frag;
        case vk_module_family::kEntityColor: return m.entity_color_frag[fog];
        case vk_module_family::kGeneric:
            return m.frag[vk_generic_fragment_slot(program.textures, program.color_layers, fog)];
        case vk_module_family::kIdentity: return m.identity_frag[vk_plain_fragment_slot(program.textures, fog)];
        case vk_module_family::kFixedColor: return m.fixed_color_frag[vk_plain_fragment_slot(program.textures, fog)];
        default: return VK_NULL_HANDLE;
    }
}

ModulePair Modules(const vk_pipeline_def& def) {
    // Fog has to be asked for by the definition and exist for the shader type. A request for a
    // type without a fog variant quietly gets the plain modules.
    const bool fog = def.fog_variant && vk_shader_type_has_fog_variant(def.shader_type);
    const vk_shader_program& program = vk_shader_type_program(def.shader_type);
    return {VertexModule(program, fog), FragmentModule(program, fog)};
}

/// Everything the create info points at, kept alive while the pipeline is made.
struct PipelineState {
    // Some members point at others: the fragment stage at spec.info, blend at blend_attachment,
    // dynamic at dynamic_states. A copy would still point into the original, so the Fill functions
    // take the state by reference and it must stay in place until the pipeline is made.
    vk_spec_block<kSceneSpecConstantCount> spec;
    std::array<VkPipelineShaderStageCreateInfo, 2> stages;
    VkPipelineVertexInputStateCreateInfo vertex_input;
    VkPipelineInputAssemblyStateCreateInfo input_assembly;
    VkPipelineViewportStateCreateInfo viewport;
    VkPipelineRasterizationStateCreateInfo rasterization;
    VkPipelineMultisampleStateCreateInfo multisample;
    VkPipelineDepthStencilStateCreateInfo depth_stencil;
    VkPipelineColorBlendAttachmentState blend_attachment;
    VkPipelineColorBlendStateCreateInfo blend;
    std::array<VkDynamicState, 3> dynamic_states;
    VkPipelineDynamicStateCreateInfo dynamic;
};

void FillStages(PipelineState& s, const vk_pipeline_def& def, VkSampleCountFlagBits samples) {
    const ModulePair modules = Modules(def);
    // The cvar pointer may be null, which counts as off. FillMultisample builds the same inputs,
    // so the shader constants and the fixed alpha-to-coverage state rest on the same facts; change
    // both together.
    const vk_scene_spec_inputs inputs = {samples, r_ext_alpha_to_coverage && r_ext_alpha_to_coverage->integer};
    s.spec.Set(vk_scene_spec_constants(def, inputs));
    // The liquid program takes its parameters from its own uniform block.
    const VkSpecializationInfo* spec = def.shader_type == kShaderLiquid ? nullptr : &s.spec.info;
    // The vertex stage gets no specialization constants; only the fragment stage does.
    s.stages[0] = {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                   .stage = VK_SHADER_STAGE_VERTEX_BIT,
                   .module = modules.vertex,
                   .pName = "main"};
    s.stages[1] = {.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO,
                   .stage = VK_SHADER_STAGE_FRAGMENT_BIT,
                   .module = modules.fragment,
                   .pName = "main",
                   .pSpecializationInfo = spec};
}

/// Each attribute has a binding of its own, numbered as its location. The lists stay as they are until the next
/// pipeline's begin.
void FillVertexInput(PipelineState& s, const vk_pipeline_def& def) {
    // The lists live outside PipelineState and are shared by successive builds. Without the reset,
    // the attributes of the previous pipeline would be added to this one's.
    vk_reset_vertex_input();
    for (const vk_vertex_attribute& a : vk_vertex_layout(vk_shader_type_program(def.shader_type).layout)) {
        // An attribute at location 3 with stride 8 gives binding 3 with stride 8 and attribute 3
        // reading from binding 3, so draws have to bind each vertex stream at the number of its
        // location.
        vk_push_vertex_binding(a.location, a.stride);
        vk_push_vertex_attribute(a.location, a.location, a.format);
    }
    const vk_vertex_input& input = vk_current_vertex_input();
    s.vertex_input = {.sType = VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO,
                      .vertexBindingDescriptionCount = input.binding_count,
                      .pVertexBindingDescriptions = input.bindings.data(),
                      .vertexAttributeDescriptionCount = input.attribute_count,
                      .pVertexAttributeDescriptions = input.attributes.data()};
    s.input_assembly = {.sType = VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO,
                        .topology = vk_topology(def.primitives)};
}

void FillRasterization(PipelineState& s, const vk_pipeline_def& def, uint32_t state_bits, vk_pass_kind variant) {
    // Mirrored views reverse the winding of triangles, so the mirror flag takes part in the
    // choice. An unknown culling mode gives an empty result, which ends in R_Drop before *cull is
    // read.
    const std::optional<VkCullModeFlags> cull = vk_cull_mode(def.face_culling, def.mirror != 0);
    if (!cull) R_Drop("create_pipeline: invalid face culling mode %i\n", int(def.face_culling));
    VkPolygonMode mode = VK_POLYGON_MODE_FILL;
    // The dot shader draws points even when the line mode bit is set, because it is tested first.
    if (def.shader_type == kShaderDot) {
        mode = VK_POLYGON_MODE_POINT;
    } else if (state_bits & kStateLineMode) {
        mode = VK_POLYGON_MODE_LINE;
    }
    s.rasterization = {.sType = VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO,
                       .polygonMode = mode,
                       .cullMode = *cull,
                       .frontFace = VK_FRONT_FACE_CLOCKWISE,
                       .lineWidth = def.line_width ? float(def.line_width) : 1.0f};
    if (vk_is_shadow_pass(variant)) {
        // The shadow passes set their bias per draw.
        s.rasterization.depthBiasEnable = VK_TRUE;
    } else if (def.polygon_offset) {
        s.rasterization.depthBiasEnable = VK_TRUE;
        // The signs are turned round. With this module's defaults, r_offsetunits -1 and
        // r_offsetFactor -2, the pipeline gets a constant factor of 1 and a slope factor of 2. The
        // values are fixed in the pipeline, so a later change of the cvars does not reach it.
        s.rasterization.depthBiasConstantFactor = -r_offsetunits->value;
        s.rasterization.depthBiasSlopeFactor = -r_offsetFactor->value;
    }
}

void FillMultisample(PipelineState& s, const vk_pipeline_def& def, VkSampleCountFlagBits samples) {
    const vk_scene_spec_inputs inputs = {samples, r_ext_alpha_to_coverage && r_ext_alpha_to_coverage->integer};
    // The sample count must match the attachments of the render pass used. minSampleShading has no
    // effect, as sample shading itself is left disabled.
    s.multisample = {.sType = VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO,
                     .rasterizationSamples = samples,
                     .minSampleShading = 1.0f,
                     .alphaToCoverageEnable = vk_uses_alpha_to_coverage(def, inputs)};
}

void FillDepthStencil(PipelineState& s, const vk_pipeline_def& def, uint32_t state_bits, vk_pass_kind variant) {
    constexpr uint32_t kStencilMask = 0xFF;
    // In Vulkan a disabled depth test also stops depth writes, so kStateDepthWrite does nothing
    // together with kStateDepthTestOff. The compare operation depends on the pass as well as on
    // the state bits.
    s.depth_stencil = {.sType = VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO,
                       .depthTestEnable = !(state_bits & kStateDepthTestOff),
                       .depthWriteEnable = (state_bits & kStateDepthWrite) != 0,
                       .depthCompareOp = vk_depth_compare(state_bits, variant),
                       .stencilTestEnable = def.shadow_phase != vk_shadow_phase::kNone,
                       .minDepthBounds = 0.0f,
                       .maxDepthBounds = 1.0f};
    if (def.shadow_phase == vk_shadow_phase::kNone) return;
    const vk_stencil_rule rule = vk_shadow_phase_stencil(def.shadow_phase, def.face_culling);
    // The order is fail, pass, depth fail, compare: the stencil value changes only where both the
    // stencil and the depth test pass. Front and back get the same rule, since the rule was
    // already chosen by the face culling.
    const VkStencilOpState op = {VK_STENCIL_OP_KEEP, rule.pass_op, VK_STENCIL_OP_KEEP, rule.compare_op,
                                 kStencilMask,       kStencilMask, rule.reference};
    s.depth_stencil.front = op;
    s.depth_stencil.back = op;
}

void FillBlend(PipelineState& s, const vk_pipeline_def& def, uint32_t state_bits, vk_pass_kind variant) {
    VkPipelineColorBlendAttachmentState& a = s.blend_attachment;
    a = {.colorWriteMask = vk_color_write_mask(def)};
    // With no blend bits, blending stays disabled and the shader's colour replaces what is there,
    // within the write mask. With some set, both factors must be valid: a source factor without a
    // destination factor ends in R_Drop. Alpha uses the same factors as colour, and both results
    // are added.
    if (state_bits & kStateBlendBits) {
        const std::optional<VkBlendFactor> source = vk_source_blend_factor(state_bits);
        if (!source) R_Drop("create_pipeline: invalid src blend state bits\n");
        const std::optional<VkBlendFactor> dest = vk_dest_blend_factor(state_bits);
        if (!dest) R_Drop("create_pipeline: invalid dst blend state bits\n");
        a.blendEnable = VK_TRUE;
        a.srcColorBlendFactor = a.srcAlphaBlendFactor = *source;
        a.dstColorBlendFactor = a.dstAlphaBlendFactor = *dest;
        a.colorBlendOp = a.alphaBlendOp = VK_BLEND_OP_ADD;
    }
    // The shadow atlases have no colour attachment.
    s.blend = {.sType = VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO,
               .attachmentCount = vk_is_shadow_pass(variant) ? 0u : 1u,
               .pAttachments = &a};
}

void FillDynamic(PipelineState& s, vk_pass_kind variant) {
    // The depth bias must stay last, because the count below cuts the list: shadow passes use all
    // three states, other passes only the first two. Listing it for the others would oblige their
    // draws to set a bias.
    s.dynamic_states = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_DEPTH_BIAS};
    s.dynamic = {.sType = VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO,
                 .dynamicStateCount = vk_is_shadow_pass(variant) ? 3u : 2u,
                 .pDynamicStates = s.dynamic_states.data()};
    s.viewport = {
        .sType = VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO, .viewportCount = 1, .scissorCount = 1};
}

// The three shadow kinds share one render pass, dlight_shadow, which vk_destroy_render_passes
// accordingly destroys once. A kind without a case of its own falls to the main pass.
VkRenderPass VariantRenderPass(vk_pass_kind variant) {
    switch (variant) {
        case kPassMainLoad: return vk.render_pass.main_load;
        case kPassScreenMap: return vk.render_pass.screenmap;
        case kPassDlightShadow:
        case kPassSpotShadow:
        case kPassCsmShadow: return vk.render_pass.dlight_shadow;
        default: return vk.render_pass.main;
    }
}

// Vulkan requires the pipeline's sample count to agree with its render pass, so a change here has
// to go with one in VariantRenderPass or in how that pass is made. Shadow atlases are always
// single-sampled.
VkSampleCountFlagBits VariantSamples(vk_pass_kind variant) {
    if (variant == kPassScreenMap) return vk.screenmap_samples;
    if (vk_is_shadow_pass(variant)) return VK_SAMPLE_COUNT_1_BIT;
    return vk_raster_samples;
}

/// The shadow atlases have no colour: a caster that discards nothing needs no fragment program there.
bool DrawsDepthOnly(const vk_pipeline_def& def, vk_pass_kind variant) {
    // An alpha-tested caster needs its fragment program to discard the holes, and
    // kShaderDepthFragment is a type with a depth fragment program to run. For the rest
    // create_pipeline passes a stage count of 1, which works because the vertex stage is first in
    // the array.
    return vk_is_shadow_pass(variant) && !(def.state_bits & kStateAlphaTest) && def.shader_type != kShaderDepthFragment;
}

}  // namespace

// Builds one definition for one kind of pass: the state is filled in steps, the create info points
// into it, and the driver reads it all within the call. The same definition needs a separate
// pipeline for each variant, since render pass, sample count and depth bias can differ. The caller
// receives the handle and has to keep it.
VkPipeline create_pipeline(const vk_pipeline_def& def, vk_pass_kind variant, vk_pipeline_index index) {
    // Comes first, because the shader type is then used to look up the program, the modules and
    // the vertex layout. kLastShaderType itself is still valid.
    if (def.shader_type > kLastShaderType) R_Drop("create_pipeline: unknown shader type %i\n", int(def.shader_type));
    const uint32_t state_bits = vk_pipeline_state_bits(def);
    const VkSampleCountFlagBits samples = VariantSamples(variant);

    PipelineState s{};
    FillStages(s, def, samples);
    FillVertexInput(s, def);
    FillRasterization(s, def, state_bits, variant);
    FillMultisample(s, def, samples);
    FillDepthStencil(s, def, state_bits, variant);
    FillBlend(s, def, state_bits, variant);
    FillDynamic(s, variant);

    const VkGraphicsPipelineCreateInfo create_info = {
        .sType = VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO,
        .stageCount = DrawsDepthOnly(def, variant) ? 1u : uint32_t(s.stages.size()),
        .pStages = s.stages.data(),
        .pVertexInputState = &s.vertex_input,
        .pInputAssemblyState = &s.input_assembly,
        .pViewportState = &s.viewport,
        .pRasterizationState = &s.rasterization,
        .pMultisampleState = &s.multisample,
        .pDepthStencilState = &s.depth_stencil,
        .pColorBlendState = &s.blend,
        .pDynamicState = &s.dynamic,
        .layout = def.shader_type == kShaderDot ? vk.pipeline_layout_storage : vk.pipeline_layout,
        .renderPass = VariantRenderPass(variant),
        .subpass = 0,
        .basePipelineIndex = -1};
    VkPipeline pipeline = VK_NULL_HANDLE;
    // The pipeline cache lets the driver reuse earlier compilation work;
    // vk_save_and_destroy_pipeline_cache saves it at shutdown.
    vk_check(vkCreateGraphicsPipelines(vk.device, vk.pipelineCache, 1, &create_info, nullptr, &pipeline),
             "vkCreateGraphicsPipelines( vk.device, vk.pipelineCache, 1, &create_info, NULL, &pipeline )");
    // Definition 12 built for variant 1 is named "pipeline def#12, pass#1", so messages of
    // debugging tools lead back to the definition.
    vk_name(VK_OBJECT_TYPE_PIPELINE, pipeline, B_FormatTemp("pipeline def#%i, pass#%i", int(index), int(variant)));
    // Counted only after the result was checked. vk_shutdown sets the count back by resetting
    // `vk`.
    ++vk.pipeline_handles;
    return pipeline;
}

#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

// What a pipeline definition's shader type draws with: its module pair and its vertex attributes, as the draw code
// binds them.

/// One vertex attribute: its location (also its binding), the name the programs give it, its format and stride.
struct VertexAttribute {
    uint32_t location;
    const char* name;
    VkFormat format;
    uint32_t stride;
};

/// The attributes of a vertex layout, 0..15.
std::vector<VertexAttribute> VertexLayout(int layout);

struct ShaderTypeModules {
    std::string vertex;
    std::string fragment;
    int layout;
};

constexpr int kShaderTypes = 68;
constexpr int kDotType = 5;
constexpr int kLiquidType = 6;
constexpr int kDepthType = 9;

ShaderTypeModules TypeModules(int type);
/// Whether the type has fog variants of its modules.
bool HasFogVariant(int type);
/// The module in the slot after a module: its fog variant.
std::string FogVariant(std::string module);

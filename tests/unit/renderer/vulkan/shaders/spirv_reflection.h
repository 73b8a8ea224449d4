#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "renderer/vulkan/shaders/specialization.h"

// What a SPIR-V module declares at its edges, read from its decorations: enough to hold the programs to the
// layouts that the draw code binds.

enum class SpirvStage { Vertex, Fragment, RayGeneration, AnyHit, ClosestHit, Miss, Other };

struct SpirvMember {
    std::string name;
    uint32_t offset;
    bool operator==(const SpirvMember&) const = default;
};

/// A descriptor by its variable's name; a block without one by its type's name.
struct SpirvBinding {
    uint32_t set;
    uint32_t binding;
    bool operator==(const SpirvBinding&) const = default;
};

struct SpirvSpecConstant {
    uint32_t id;
    SpecKind kind;
    bool operator==(const SpirvSpecConstant&) const = default;
};

struct SpirvReflection {
    uint32_t version = 0;
    std::vector<std::string> entryPoints;
    SpirvStage stage = SpirvStage::Other;
    bool originUpperLeft = false;
    bool earlyFragmentTests = false;
    /// Interface variables by name, with their locations.
    std::map<std::string, uint32_t> inputs;
    std::map<std::string, uint32_t> outputs;
    std::map<std::string, SpirvBinding> bindings;
    /// Members of every block (uniform, storage or push constant) by the block's type name.
    std::map<std::string, std::vector<SpirvMember>> blocks;
    /// Members of every laid-out structure, blocks and the records inside them, by type name.
    std::map<std::string, std::vector<SpirvMember>> structs;
    /// The stride of arrays of a named structure.
    std::map<std::string, uint32_t> arrayStrides;
    /// The name of the push-constant block, if any.
    std::optional<std::string> pushConstantBlock;
    std::map<std::string, SpirvSpecConstant> specConstants;
};

/// Reads a module; an empty optional when the words are not a SPIR-V module.
std::optional<SpirvReflection> ReflectSpirv(std::span<const uint32_t> words);

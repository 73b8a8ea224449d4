#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "renderer/common/shaders/shader_pass.h"

// Which stages may be computed once, when the map loads, and kept in the static world buffer.

/// The vertex bit of the environment coordinates that the vertex stage computes for bundle 0.
constexpr uint32_t kStageEnvironmentInVertexStage = 0x200;

/// The bytes a vertex of the stages' colours and coordinates takes, when none of the stages changes from frame to
/// frame; none otherwise. `masks` holds each stage's attribute mask.
std::optional<uint32_t> vk_static_stage_bytes(std::span<const ShaderPass> stages, std::span<const uint32_t> masks);

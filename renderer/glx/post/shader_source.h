#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/post/plans.h"

// The text of the generated post/output program for a plan, in one of the dialects of GLSL.

constexpr size_t kGLxPostVertexTextSize = 1024;
constexpr size_t kGLxPostFragmentTextSize = 30000;

struct GLxPostSourceDescription {
    bool valid;
    bool truncated;
    GLxPostTarget target;
    int version;
    uint32_t sourceHash;
    uint32_t features;
    int vertexLength, fragmentLength;
};

/// Both texts go into the caller's buffers.
GLxPostSourceDescription GLX_BuildPostSource(const GLxPostPlan& plan, GLxPostTarget target, std::span<char> vertexText,
                                             std::span<char> fragmentText);

/// r_glxPostShaderTarget, or none for the automatic choice.
bool GLX_ParsePostShaderTarget(std::string_view text, GLxPostTarget& target);
/// The dialect that a context of that tier and version prefers.
GLxPostTarget GLX_AutomaticPostTarget(GLxTier tier, GLxVersion version);

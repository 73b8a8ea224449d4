#pragma once

#include <array>
#include <cstdint>

#include "renderer/common/math/white_balance.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/ir/post_products.h"
#include "renderer/glx/post/output_description.h"

// What the frame's last passes do, as a plan for the generated program and as a graph for the executor.

/// Each bit is a define of the generated program, of the same name.
enum GLxPostFeatures : uint32_t {
    GLX_POST_LEGACY_GAMMA = 0x1,
    GLX_POST_SCENE_LINEAR = 0x2,
    GLX_POST_LIFT_GAMMA_GAIN = 0x4,
    GLX_POST_WHITE_POINT = 0x8,
    GLX_POST_LUT_3D = 0x10,
    GLX_POST_TONEMAP_REINHARD_SIMPLE = 0x20,
    GLX_POST_TONEMAP_ACES_FITTED = 0x40,
    GLX_POST_ENCODE_SRGB = 0x80,
    GLX_POST_ENCODE_HDR10_PQ = 0x100,
    GLX_POST_LINEAR_OUTPUT = 0x200,
    GLX_POST_BT2020_OUTPUT = 0x400,
    GLX_POST_GAMUT_COMPRESS = 0x800,
    GLX_POST_OUTPUT_TRANSFORM = 0x1000,
    GLX_POST_BLOOM_COMBINE = 0x2000,
    GLX_POST_GREYSCALE = 0x4000,
    GLX_POST_DISPLAY_P3_OUTPUT = 0x8000,
    GLX_POST_HDR_HEADROOM_OUTPUT = 0x10000,
    GLX_POST_GAMUT_CLIP = 0x20000,
    GLX_POST_CRT = 0x40000,
};

/// One full-screen pass.
struct GLxPostPlan {
    bool sceneLinear;
    bool outputTransform;
    bool bloom;
    bool greyscale;
    bool crt;
    GLxGradeMode grade;
    GLxToneMapper toneMapper;
    GLxTransfer transfer;
    GLxPrimaries primaries;
    GLxGamutMap gamutMap;
    bool lut;
    bool whitePoint;
    bool descriptionValid;
    uint32_t features;  ///< GLxPostFeatures.
    uint32_t hash;
    int textureCount;
    int uniformCount;
};

GLxPostPlan GLX_BuildPostPlan(const GLxOutputDescription& description, bool bloom, bool outputTransform);
uint32_t GLX_PostFeatureWord(const GLxPostPlan& plan);

/// Rows from the source white to the target white.
Matrix3 GLX_WhitePointMatrix(float sourceKelvin, float targetKelvin);

constexpr int kGLxMaxPostNodes = 6;

/// Why a graph cannot be run by GLx alone.
enum GLxPostGraphReason : uint32_t {
    kGLxGraphTier = 0x1,
    kGLxGraphNotRequested = 0x2,
    kGLxGraphNotReady = 0x4,
    kGLxGraphNoPrograms = 0x8,
    kGLxGraphAlternateFinal = 0x10,
    kGLxGraphInvalidDescription = 0x20,
    kGLxGraphNoFramebufferFunctions = 0x40,
    kGLxGraphNodeLimit = 0x80,
    kGLxGraphNodesRefused = 0x400,
    kGLxGraphNoShaderPath = 0x800,
};

/// How the graph's last node reaches the display.
enum class GLxFinalStage { kNone, kBloomFinal, kGammaDirect, kGammaBlit, kAlternate };

/// The frame as the graph is built from it.
struct GLxPostFrameState {
    GLxTier tier;
    GLxOutputDescription description;
    bool requested, ready, programs, framebufferFunctions;
    bool alternateFinal;  ///< The output goes through a record first: render scaling, or a hidden window.
    bool external;        ///< Drawn offscreen for someone else.
    bool capture;
    bool captureReady;
    bool bloom;
    bool shaderPathUsable;
};

struct GLxPostGraphNode {
    GLxPostNodeKind kind;
    int input;
    int secondary;
    bool variant;
    uint32_t frameFlags;
    GLxOutputDescription description;
    bool executable;
};

struct GLxPostGraph {
    std::array<GLxPostGraphNode, kGLxMaxPostNodes> nodes{};
    int nodeCount = 0;
    bool descriptionValid = false;
    int executableNodes = 0;
    bool outputExecutable = false;
    bool allExecutable = false;
    uint32_t reasons = 0;  ///< GLxPostGraphReason bits.
    GLxFinalStage finalStage = GLxFinalStage::kNone;
    uint32_t hash = 0;

    bool Has(GLxPostNodeKind kind) const;
};

GLxPostGraph GLX_BuildPostGraph(const GLxPostFrameState& frame);
/// What the executor is told of a node or of the output.
GLxOutputRecord GLX_OutputRecordOf(const GLxOutputDescription& description);

/*
 * Turns an output description and the frame's state into two results: a GLxPostPlan, which says
 * what one full-screen pass does, and a GLxPostGraph, which lists the frame's last passes as nodes
 * along with the reasons that keep GLx from running them alone. The plan's choices are made first;
 * the feature word, the counts and the hash are then derived from them in that order. The graph
 * collects its reasons, adds nodes in pass order, counts the executable ones and is hashed last.
 * No state is kept between calls.
 */
#include "renderer/glx/post/plans.h"

#include <cmath>

#include "base/bytes/hash.h"
#include "renderer/glx/core/counting.h"

namespace {

constexpr float kMinWhite = 1000;
constexpr float kMaxWhite = 40000;
/// Two white points closer than this are the same.
constexpr float kWhiteTolerance = 1;
// A size outside 2 to 64, or a scale of 0 or above 64, switches the plan's table off without
// making the description invalid.
constexpr int kMinLutSize = 2;
constexpr int kMaxLutSize = 64;
constexpr float kMaxLutScale = 64;
// An amount of 0.001 or less counts as off, which saves the CRT feature bit and its two uniforms.
constexpr float kCrtThreshold = 0.001f;

// Narrower than the white points a valid description may hold: 1000 K is accepted there but
// becomes 1667 K in GLX_WhitePointMatrix.
constexpr float kMinKelvin = 1667;
constexpr float kMaxKelvin = 25000;
constexpr float kMinimumResponse = 0.000001f;

constexpr uint32_t kPlanHashPrime = 16777619;

bool GradeHasBalance(GLxGradeMode grade) {
    return grade == GLxGradeMode::kLiftGammaGain || grade == GLxGradeMode::kLiftGammaGainLut3d;
}
bool GradeHasLut(GLxGradeMode grade) {
    return grade == GLxGradeMode::kLut3d || grade == GLxGradeMode::kLiftGammaGainLut3d;
}
// These transfers get both the linear-output and the HDR-headroom bit. kHdr10Pq belongs neither
// here nor to the sRGB group, as it has an encode bit of its own.
bool IsLinearTransfer(GLxTransfer transfer) {
    return transfer == GLxTransfer::kLinearSrgb || transfer == GLxTransfer::kScrgb || transfer == GLxTransfer::kMacEdr;
}
bool IsSrgbTransfer(GLxTransfer transfer) {
    return transfer == GLxTransfer::kSdrSrgb || transfer == GLxTransfer::kScreenshotSrgb;
}
bool WithinWhite(float kelvin) { return kelvin >= kMinWhite && kelvin <= kMaxWhite; }

uint32_t Bit(bool on, uint32_t bit) { return on ? bit : 0; }

uint32_t Word(bool value) { return value ? 1 : 0; }
template <typename Enum>
uint32_t Word(Enum value) {
    return static_cast<uint32_t>(value);
}

// Mixes whole words, each with one xor and one multiplication, so the order of the fields counts.
// Float settings such as exposure are not part of it: two descriptions that differ only there give
// the same plan hash. The feature word goes in last and must be set by then.
uint32_t PlanHash(const GLxPostPlan& plan) {
    const uint32_t words[] = {
        Word(plan.sceneLinear), Word(plan.outputTransform), Word(plan.bloom),      Word(plan.greyscale),
        Word(plan.crt),         Word(plan.grade),           Word(plan.toneMapper), Word(plan.transfer),
        Word(plan.primaries),   Word(plan.gamutMap),        Word(plan.lut),        Word(plan.whitePoint)};
    uint32_t hash = kFnv32Basis;
    for (const uint32_t word : words) hash = (hash ^ word) * kPlanHashPrime;
    hash = (hash ^ plan.features) * kPlanHashPrime;
    // A result of 0 becomes 1, so the 0 of an empty record cannot be the hash of a real plan.
    return hash ? hash : 1;
}

// Every pass starts from four. A scene-linear HDR10 plan with bloom, lift-gamma-gain and gamut
// compression has 4 + 1 + 6 + 1 + 1 = 13.
int UniformCount(const GLxPostPlan& plan) {
    int count = 4;
    if (plan.bloom) ++count;
    // The six are counted for the grade mode alone, also when plan.whitePoint is off.
    if (GradeHasBalance(plan.grade)) count += 6;
    if (plan.lut) count += 2;
    if (plan.transfer == GLxTransfer::kHdr10Pq) ++count;
    // The two features share one, so compression together with a headroom output adds 1 and not 2.
    if (plan.features & (GLX_POST_GAMUT_COMPRESS | GLX_POST_HDR_HEADROOM_OUTPUT)) ++count;
    if (plan.crt) count += 2;
    if (plan.features & GLX_POST_LEGACY_GAMMA) ++count;
    return count;
}

// An infinite temperature ends up at the minimum like a NaN; only finite values are clamped to the
// nearer end.
float ClampKelvin(float kelvin) {
    return std::isfinite(kelvin) ? std::fmin(std::fmax(kelvin, kMinKelvin), kMaxKelvin) : kMinKelvin;
}

Vec3 FiniteOrZero(Vec3 value) {
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(value[axis])) value[axis] = 0;
    }
    return value;
}

// The executable flag is not hashed. The description enters as its own hash, so any field of it,
// exposure included, feeds into the node's hash and from there into the graph's.
uint32_t NodeHash(const GLxPostGraphNode& node) {
    const uint32_t words[] = {Word(node.kind),
                              static_cast<uint32_t>(node.input),
                              static_cast<uint32_t>(node.secondary),
                              Word(node.variant),
                              node.frameFlags,
                              GLX_OutputDescriptionHash(node.description)};
    return GLX_HashWords(words);
}

// Compares by enumerator order, so a tier placed between these two counts as modern too.
bool ModernTier(GLxTier tier) { return tier >= GLxTier::kGL3X && tier <= GLxTier::kGL46; }

/// The description that an export carries when the chain cannot say what it captures.
GLxOutputDescription ExportDefaults() {
    GLxOutputDescription description;
    description.transfer = GLxTransfer::kScreenshotSrgb;
    return description;
}

// One bit per fact, from requested in bit 0 to bloom in bit 8. A ready chain with bloom and
// nothing special gives 1 + 2 + 4 + 8 + 0x100 = 0x10F. The tier and shaderPathUsable are not in
// it; they reach the graph's hash through the reason bits.
uint32_t FrameFlags(const GLxPostFrameState& frame) {
    return Word(frame.requested) | Word(frame.ready) << 1 | Word(frame.programs) << 2 |
           Word(frame.framebufferFunctions) << 3 | Word(frame.alternateFinal) << 4 | Word(frame.external) << 5 |
           Word(frame.capture) << 6 | Word(frame.captureReady) << 7 | Word(frame.bloom) << 8;
}

}  // namespace

// Reads the plan's choices only, never its counts or hash, so GLX_BuildPostPlan can call it before
// those are filled.
uint32_t GLX_PostFeatureWord(const GLxPostPlan& plan) {
    const bool linear = plan.sceneLinear;
    // A pass without the output transform stays linear and gets no grading, tone-mapping or
    // encoding bit, since the final pass applies those. Scene-linear with bloom gives 0x2 + 0x200
    // + 0x2000 = 0x2202.
    if (!plan.outputTransform) {
        return Bit(linear, GLX_POST_SCENE_LINEAR) | GLX_POST_LINEAR_OUTPUT | Bit(plan.bloom, GLX_POST_BLOOM_COMBINE);
    }
    const GLxTransfer transfer = plan.transfer;
    // The default description without bloom gives 0x1 + 0x1000 = 0x1001: display-referred output
    // gets legacy gamma and no sRGB encode bit. Scene-linear with ACES to SDR sRGB gives 0x2 +
    // 0x40 + 0x80 + 0x1000 = 0x10C2.
    return Bit(!linear, GLX_POST_LEGACY_GAMMA) | Bit(linear, GLX_POST_SCENE_LINEAR) |
           Bit(linear && GradeHasBalance(plan.grade), GLX_POST_LIFT_GAMMA_GAIN) |
           Bit(plan.whitePoint, GLX_POST_WHITE_POINT) | Bit(plan.lut, GLX_POST_LUT_3D) |
           Bit(linear && plan.toneMapper == GLxToneMapper::kReinhardSimple, GLX_POST_TONEMAP_REINHARD_SIMPLE) |
           Bit(linear && plan.toneMapper == GLxToneMapper::kAcesFitted, GLX_POST_TONEMAP_ACES_FITTED) |
           Bit(linear && IsSrgbTransfer(transfer), GLX_POST_ENCODE_SRGB) |
           Bit(transfer == GLxTransfer::kHdr10Pq, GLX_POST_ENCODE_HDR10_PQ) |
           Bit(IsLinearTransfer(transfer), GLX_POST_LINEAR_OUTPUT) |
           Bit(plan.primaries == GLxPrimaries::kBt2020, GLX_POST_BT2020_OUTPUT) |
           Bit(plan.gamutMap == GLxGamutMap::kCompress, GLX_POST_GAMUT_COMPRESS) | GLX_POST_OUTPUT_TRANSFORM |
           Bit(plan.bloom, GLX_POST_BLOOM_COMBINE) | Bit(plan.greyscale, GLX_POST_GREYSCALE) |
           Bit(plan.primaries == GLxPrimaries::kDisplayP3, GLX_POST_DISPLAY_P3_OUTPUT) |
           Bit(IsLinearTransfer(transfer), GLX_POST_HDR_HEADROOM_OUTPUT) |
           Bit(plan.gamutMap == GLxGamutMap::kClip, GLX_POST_GAMUT_CLIP) | Bit(plan.crt, GLX_POST_CRT);
}

// An invalid description is noted in descriptionValid but planned all the same, so callers that
// need usable values pass it through GLX_OutputDescriptionOrDefault first.
GLxPostPlan GLX_BuildPostPlan(const GLxOutputDescription& d, bool bloom, bool outputTransform) {
    GLxPostPlan plan{};
    plan.sceneLinear = d.space == GLxColorSpace::kSceneLinear;
    plan.descriptionValid = GLX_OutputDescriptionValid(d);
    plan.outputTransform = outputTransform;
    plan.bloom = bloom;
    plan.greyscale = outputTransform && d.greyscale != 0;
    plan.crt = outputTransform && d.crtAmount > kCrtThreshold;
    // Grading and tone mapping belong to a final pass in scene-linear space. Elsewhere the plan
    // records none and legacy whatever the description asks, so such requests do not change its
    // hash.
    const bool graded = outputTransform && plan.sceneLinear;
    plan.grade = graded ? d.grade : GLxGradeMode::kNone;
    plan.toneMapper = graded ? d.toneMapper : GLxToneMapper::kLegacy;
    plan.transfer = d.transfer;
    plan.primaries = d.primaries;
    plan.gamutMap = d.gamutMap;
    // An unusable table does not change plan.grade: with kLut3d and a lutSize of 1 the grade
    // stays, but no texture, uniform or feature bit is spent on the table.
    plan.lut = graded && GradeHasLut(d.grade) && d.lutSize >= kMinLutSize && d.lutSize <= kMaxLutSize &&
               d.lutScale > 0 && d.lutScale <= kMaxLutScale;
    // The difference must exceed the tolerance: 6504 K to 6505 K needs no adaptation, 6504 K to
    // 6506 K does.
    plan.whitePoint = graded && GradeHasBalance(d.grade) && WithinWhite(d.sourceWhite) && WithinWhite(d.targetWhite) &&
                      std::fabs(d.sourceWhite - d.targetWhite) > kWhiteTolerance;
    // Has to come before the two calls below: UniformCount tests feature bits and PlanHash mixes
    // the word in.
    plan.features = GLX_PostFeatureWord(plan);
    plan.textureCount = 1 + (bloom ? 1 : 0) + (plan.lut ? 1 : 0);
    plan.uniformCount = UniformCount(plan);
    plan.hash = PlanHash(plan);
    return plan;
}

// The temperatures are clamped on the way in and non-finite components zeroed on the way out, so
// R_AdaptWhitePoint is handed finite vectors only.
Matrix3 GLX_WhitePointMatrix(float sourceKelvin, float targetKelvin) {
    const Vec3 source = FiniteOrZero(R_ColorTemperatureToXYZ(ClampKelvin(sourceKelvin), kMinimumResponse));
    const Vec3 target = FiniteOrZero(R_ColorTemperatureToXYZ(ClampKelvin(targetKelvin), kMinimumResponse));
    return R_AdaptWhitePoint(source, target, kMinimumResponse);
}

bool GLxPostGraph::Has(GLxPostNodeKind kind) const {
    for (int node = 0; node < nodeCount; ++node) {
        if (nodes[static_cast<size_t>(node)].kind == kind) return true;
    }
    return false;
}

GLxOutputRecord GLX_OutputRecordOf(const GLxOutputDescription& description) {
    return {.valid = GLX_OutputDescriptionValid(description),
            .displayReferred = description.space == GLxColorSpace::kDisplayReferred,
            .srgbTransfer = IsSrgbTransfer(description.transfer),
            .hash = GLX_OutputDescriptionHash(description)};
}

GLxPostGraph GLX_BuildPostGraph(const GLxPostFrameState& frame) {
    GLxPostGraph graph;
    const GLxOutputDescription& description = frame.description;
    graph.descriptionValid = GLX_OutputDescriptionValid(description);
    const uint32_t flags = FrameFlags(frame);
    uint32_t& reasons = graph.reasons;
    if (!ModernTier(frame.tier)) reasons |= kGLxGraphTier;
    if (!frame.requested) reasons |= kGLxGraphNotRequested;
    if (!frame.ready) reasons |= kGLxGraphNotReady;
    if (!frame.programs) reasons |= kGLxGraphNoPrograms;
    if (!frame.framebufferFunctions) reasons |= kGLxGraphNoFramebufferFunctions;
    if (frame.alternateFinal) reasons |= kGLxGraphAlternateFinal;
    if (!graph.descriptionValid) reasons |= kGLxGraphInvalidDescription;
    // Asked only on a modern tier, so an older one reports kGLxGraphTier without this bit on top.
    if (ModernTier(frame.tier) && !frame.shaderPathUsable) reasons |= kGLxGraphNoShaderPath;

    bool overflow = false;
    // A node's input is the number of nodes before it, which makes the graph a straight chain;
    // secondary stays -1. A full array sets overflow, and nothing is written past its end.
    const auto add = [&](GLxPostNodeKind kind, const GLxOutputDescription& nodeDescription) {
        if (graph.nodeCount == kGLxMaxPostNodes) {
            overflow = true;
            return;
        }
        GLxPostGraphNode& node = graph.nodes[static_cast<size_t>(graph.nodeCount)];
        node = {.kind = kind,
                .input = graph.nodeCount,
                .secondary = -1,
                .variant = frame.bloom,
                .frameFlags = flags,
                .description = nodeDescription};
        node.executable = node.input >= 0 && GLX_OutputDescriptionValid(nodeDescription) && ModernTier(frame.tier);
        ++graph.nodeCount;
    };

    // Plain means that nothing stands between the last pass and the window. Only then can bloom
    // itself be the final pass; otherwise it runs before the final one.
    const bool plain = !frame.alternateFinal && !frame.external && !frame.capture;
    if (frame.bloom) add(plain ? GLxPostNodeKind::kBloomFinal : GLxPostNodeKind::kBloomPrefinal, description);
    if (graph.descriptionValid && description.grade != GLxGradeMode::kNone)
        add(GLxPostNodeKind::kColorGrade, description);
    if (graph.descriptionValid && description.toneMapper != GLxToneMapper::kLegacy)
        add(GLxPostNodeKind::kToneMap, description);
    // The alternate path wins over the others. Bloom with a capture and a legacy description gives
    // kBloomPrefinal, kGammaBlit and kExport, three nodes; a frame with none of these is
    // kGammaDirect alone.
    if (frame.alternateFinal) {
        graph.finalStage = GLxFinalStage::kAlternate;
        add(GLxPostNodeKind::kResolve, description);
    } else if (frame.bloom && plain) {
        // No node is added, since kBloomFinal from above is already the last pass.
        graph.finalStage = GLxFinalStage::kBloomFinal;
    } else if (plain) {
        graph.finalStage = GLxFinalStage::kGammaDirect;
        add(GLxPostNodeKind::kGammaDirect, description);
    } else {
        graph.finalStage = GLxFinalStage::kGammaBlit;
        add(GLxPostNodeKind::kGammaBlit, description);
    }
    if (frame.capture && !frame.alternateFinal)
        add(GLxPostNodeKind::kExport, frame.captureReady ? description : ExportDefaults());
    // A frame asks for at most five nodes (bloom, grade, tone map, final, export), one below the
    // limit. A new kind of node has to keep that in mind.
    if (overflow || graph.nodeCount == 0) reasons |= kGLxGraphNodeLimit;

    for (int node = 0; node < graph.nodeCount; ++node)
        graph.executableNodes += graph.nodes[static_cast<size_t>(node)].executable;
    const bool chainReady = frame.requested && frame.ready && frame.programs && frame.framebufferFunctions;
    // Refused nodes are reported only when the chain itself was ready; otherwise the bits set
    // earlier already tell why.
    if (graph.nodeCount > 0 && graph.executableNodes < graph.nodeCount && chainReady) reasons |= kGLxGraphNodesRefused;
    // The precision test shuts out kGLxPrecisionDebug, which is -1 and valid in a description.
    // captureReady is required even if the frame has no capture.
    graph.outputExecutable = graph.descriptionValid && frame.captureReady && description.precisionResolved > 0 &&
                             static_cast<int32_t>(description.transfer) < static_cast<int32_t>(GLxTransfer::kCount);
    graph.allExecutable = graph.executableNodes == graph.nodeCount && graph.outputExecutable && reasons == 0;

    // The reasons are part of the hash, so every bit has to be set before this point.
    uint32_t words[] = {static_cast<uint32_t>(graph.nodeCount), flags, Word(graph.descriptionValid), reasons,
                        GLX_OutputDescriptionHash(description)};
    uint32_t hash = GLX_HashWords(words);
    for (int node = 0; node < graph.nodeCount; ++node) {
        const uint32_t nodeHash = NodeHash(graph.nodes[static_cast<size_t>(node)]);
        // The hash so far is passed on with each node's, so the order of the nodes counts.
        hash = GLX_HashWords({&nodeHash, 1}, hash);
    }
    graph.hash = hash;
    return graph;
}

#pragma once

#include <array>
#include <cstdint>

// How one frame's final image is formed and encoded: the colour space, the display's transfer and primaries, the
// exposure, tone mapping, grading and CRT look.

enum class GLxTransfer : int32_t { kSdrSrgb, kLinearSrgb, kScrgb, kHdr10Pq, kMacEdr, kScreenshotSrgb, kCount };
enum class GLxColorSpace : int32_t { kDisplayReferred, kSceneLinear, kCount };
enum class GLxToneMapper : int32_t { kLegacy, kReinhardSimple, kAcesFitted, kCount };
enum class GLxGradeMode : int32_t { kNone, kLiftGammaGain, kLut3d, kLiftGammaGainLut3d, kCount };
enum class GLxPrimaries : int32_t { kSrgb, kDisplayP3, kBt2020, kNative, kCount };
enum class GLxGamutMap : int32_t { kNone, kClip, kCompress, kCount };
enum class GLxExposureAlgorithm : int32_t { kManual, kSimpleAverage, kHistogramPercentile, kCount };
/// Where the picture leaves the renderer for the display.
enum class GLxDisplayBackend : int32_t { kSdrSrgb, kWindowsScrgb, kHdr10Pq, kMacosEdr, kLinuxExperimentalHdr, kCount };
/// r_outputBackend: 0 lets the display choose, the others are the back ends above, one up.
constexpr int32_t kGLxRequestAuto = 0;
constexpr int32_t kGLxRequestCount = 6;

constexpr int32_t kGLxPrecisionAuto = 0;
constexpr int32_t kGLxPrecision8 = 8;
constexpr int32_t kGLxPrecision16 = 16;
constexpr int32_t kGLxPrecisionDebug = -1;

/// Every field is 32 bits, in this order.
struct GLxOutputDescription {
    GLxTransfer transfer = GLxTransfer::kSdrSrgb;
    GLxColorSpace space = GLxColorSpace::kDisplayReferred;
    GLxToneMapper toneMapper = GLxToneMapper::kLegacy;
    GLxGradeMode grade = GLxGradeMode::kNone;
    GLxPrimaries primaries = GLxPrimaries::kSrgb;
    GLxGamutMap gamutMap = GLxGamutMap::kNone;
    GLxExposureAlgorithm exposureAlgorithm = GLxExposureAlgorithm::kManual;
    int32_t requestedBackend = kGLxRequestAuto;
    GLxDisplayBackend backend = GLxDisplayBackend::kSdrSrgb;
    GLxDisplayBackend nativeBackend = GLxDisplayBackend::kSdrSrgb;
    int32_t autoExposureActive = 0;
    int32_t hdrOutput = 0;
    int32_t experimentalOutput = 0;
    int32_t displayHdr = 0;
    int32_t displayHeadroomAvailable = 0;
    int32_t iccPresent = 0;
    int32_t iccValue = 0;  ///< Never negative.
    int32_t sceneLinearRunning = 0;
    int32_t precisionRequested = kGLxPrecisionAuto;
    int32_t precisionResolved = kGLxPrecision8;
    int32_t renderScale = 0;
    float exposure = 1;
    float bloomThreshold = 0.75f;
    float bloomKnee = 0;
    float paperWhite = 203;  ///< Nits, as are the four after it.
    float maxOutput = 203;
    float displayHeadroom = 1;
    float displaySdrWhite = 203;
    float displayMax = 203;
    float greyscale = 0;
    float legacyGamma = 1;
    float overbright = 1;
    float crtAmount = 0;
    float crtScanline = 0.55f;
    float crtMask = 0.35f;
    float crtCurvature = 0.01f;
    float crtChromatic = 1.35f;  ///< In source texels.
    float inverseWidth = 1;
    float inverseHeight = 1;
    std::array<float, 3> lift{0, 0, 0};
    std::array<float, 3> gamma{1, 1, 1};
    std::array<float, 3> gain{1, 1, 1};
    float sourceWhite = 6504;  ///< Kelvin.
    float targetWhite = 6504;
    float lutSize = 0;
    float lutScale = 4;
};
constexpr int kGLxOutputDescriptionWords = 52;
static_assert(sizeof(GLxOutputDescription) == kGLxOutputDescriptionWords * sizeof(int32_t));

bool GLX_OutputDescriptionValid(const GLxOutputDescription& description);
/// The description, or the defaults when it is not valid.
GLxOutputDescription GLX_OutputDescriptionOrDefault(const GLxOutputDescription& description);
/// FNV-1a over all its words.
uint32_t GLX_OutputDescriptionHash(const GLxOutputDescription& description);

/// The linear HDR path of Linux is an experiment that needs all of this.
bool GLX_IsLinuxHdrOutput(const GLxOutputDescription& description);

const char* GLX_OutputTransferName(GLxTransfer transfer);
const char* GLX_DisplayBackendName(GLxDisplayBackend backend);
const char* GLX_RequestedBackendName(int32_t request);
const char* GLX_ColorSpaceName(GLxColorSpace space);
const char* GLX_ToneMapperName(GLxToneMapper toneMapper);
const char* GLX_GradeModeName(GLxGradeMode grade);
const char* GLX_PrimariesName(GLxPrimaries primaries);
const char* GLX_GamutMapName(GLxGamutMap gamutMap);
const char* GLX_ExposureAlgorithmName(GLxExposureAlgorithm algorithm);

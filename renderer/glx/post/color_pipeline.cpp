/*
 * Decides how a frame's colours reach the display: it measures exposure from sampled scene
 * colours, tracks what the display can do, and builds the description of the final output. These
 * parts meet in one static state record, so the cvars must be registered before a display refresh
 * or a description is made. A refresh stores a validated display and counts changes by comparing
 * hashes; building a description reads that display, the resolved exposure and the cvars. The
 * caller stores the description, and the contract check, the frame telemetry and the reports then
 * read the stored copy.
 */
#include "renderer/glx/post/color_pipeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/bytes/hash.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/settings/pipeline_help.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/report_text.h"

namespace {

// Automatic exposure.

constexpr int kHistogramBins = 64;
// Luma is measured in log2 from -12 to 12, so the 64 bins are 0.375 wide each.
constexpr float kLog2Range = 12;
constexpr float kMinLuma = 0.000001f;
constexpr float kMaxLuma = 1048576;
constexpr float kMaxReductionLog2 = 24;
constexpr int kMaxGrid = 128;
constexpr float kMaxExposure = 64;

/// r_glxAutoExposure.
enum ExposureMode { kModeManual, kModeTiered, kModeSimple, kModeHistogram, kModeCount };

// The fallback is returned as it is, without clamping, so it must itself lie in the range. The
// minimum must not exceed the maximum, as std::clamp requires.
float Limit(float value, float fallback, float minimum, float maximum) {
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

// Compares enumerators by order, so a tier added between these two counts as modern.
bool ModernTier(GLxTier tier) { return tier >= GLxTier::kGL3X && tier <= GLxTier::kGL46; }

// A negative or non-finite channel counts as 0, so one bad channel does not spoil the sum. The
// weights add up to 1, so a grey sample keeps its value.
float Luma(const Vec4& sample) {
    const auto channel = [](float value) { return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; };
    return 0.2126f * channel(sample.x) + 0.7152f * channel(sample.y) + 0.0722f * channel(sample.z);
}

}  // namespace

// Clears the measurement and the adaptation history but carries the four frame counters over,
// because the report shows running totals. With hasResolved back at its default, the next
// automatic result is taken without blending.
void GLX_ColorResetExposure(GLxExposureState& state, float exposure) {
    const float value = Limit(exposure, 1, 0, kMaxExposure);
    const GLxExposureState counters = state;
    state = {};
    state.current = state.resolved = state.manual = value;
    state.histogramFrames = counters.histogramFrames;
    state.simpleFrames = counters.simpleFrames;
    state.fallbackFrames = counters.fallbackFrames;
    state.failures = counters.failures;
}

float GLX_ColorResolveExposure(GLxExposureState& state, const GLxExposureSettings& settings, float manualExposure,
                               std::span<const Vec4> samples, int width, int height) {
    // A mode outside the enumeration is treated as manual instead of being clamped to the nearest
    // mode.
    const int mode = settings.mode >= 0 && settings.mode < kModeCount ? settings.mode : kModeManual;
    const float manual = Limit(manualExposure, 1, 0, kMaxExposure);
    if (mode == kModeManual) {
        // Manual mode resets on each call, so switching automatic exposure back on starts from a
        // fresh measurement and not from an old value.
        GLX_ColorResetExposure(state, manual);
        return manual;
    }
    const bool modern = ModernTier(settings.tier);
    const bool histogram = (mode == kModeTiered || mode == kModeHistogram) && modern;
    const GLxExposureAlgorithm algorithm =
        histogram ? GLxExposureAlgorithm::kHistogramPercentile : GLxExposureAlgorithm::kSimpleAverage;
    const float percentile = Limit(settings.percentile, 80, 1, 99);
    const float targetLuma = Limit(settings.targetLuma, 0.18f, 0.01f, 4);
    float minimum = Limit(settings.minimum, 0.125f, 0.01f, kMaxExposure);
    float maximum = Limit(settings.maximum, 8, 0.01f, kMaxExposure);
    const float adapt = Limit(settings.adapt, 0.15f, 0, 1);
    // The two limits come from separate cvars and may be set the wrong way round; std::clamp below
    // needs them in order.
    if (maximum < minimum) std::swap(minimum, maximum);

    // Read before the state is overwritten: a change of algorithm is recognised further down by
    // comparing with it.
    const GLxExposureAlgorithm previous = state.algorithm;
    state.enabled = true;
    state.mode = mode;
    state.algorithm = algorithm;
    // Set when a mode that wants the histogram runs on a tier without it. Choosing the simple
    // average on purpose is no fallback.
    state.fallback = !histogram && mode != kModeSimple;
    state.gridWidth = width;
    state.gridHeight = height;
    state.percentile = percentile;
    state.targetLuma = targetLuma;
    state.manual = manual;

    std::array<int, kHistogramBins> bins{};
    int count = 0;
    double sum = 0;
    // The size limits come first, so the product is formed for sides of 1 to 128 and reaches 16384
    // at most. A span shorter than the grid makes the whole grid invalid.
    const bool gridValid = width >= 1 && width <= kMaxGrid && height >= 1 && height <= kMaxGrid &&
                           samples.size() >= static_cast<size_t>(width * height);
    if (gridValid) {
        for (const Vec4& sample : samples.first(static_cast<size_t>(width * height))) {
            const float luma = Luma(sample);
            // Black samples are left out. Counted, they would land at -12 and pull the measured
            // level down in scenes with large dark areas.
            if (luma <= 0) continue;
            const float log2 = std::clamp(std::log2(std::clamp(luma, kMinLuma, kMaxLuma)), -kLog2Range, kLog2Range);
            // A luma of 1 has log2 0 and falls in bin 32; 0.18 has about -2.47 and falls in bin
            // 25. The top value of 12 works out as 64, which the clamp brings back to bin 63.
            const int bin =
                std::clamp(static_cast<int>(std::floor((log2 + kLog2Range) / (2 * kLog2Range) * kHistogramBins)), 0,
                           kHistogramBins - 1);
            ++bins[static_cast<size_t>(bin)];
            sum += log2;
            ++count;
        }
    }
    state.samples = count;
    // With nothing to measure, the manual value is used and stored as the resolved one.
    // hasResolved is left as it was, so after an earlier success the next measurement with the
    // same algorithm blends from the manual value.
    if (!gridValid || count == 0) {
        ++state.failures;
        state.fallback = true;
        state.resolved = state.current = manual;
        return manual;
    }

    float log2 = kLog2Range;
    state.bin = -1;
    if (histogram) {
        // The number of samples that must lie at or below the chosen bin, rounded up: 80 percent
        // of 7 samples is 5.6, so 6. The percentile is at most 99, so the running total gets there
        // before the bins end.
        const int wanted = std::max(1, static_cast<int>(std::ceil(percentile * 0.01f * static_cast<float>(count))));
        int running = 0;
        for (int bin = 0; bin < kHistogramBins; ++bin) {
            running += bins[static_cast<size_t>(bin)];
            if (running >= wanted) {
                state.bin = bin;
                // The middle of the bin stands for its samples. Bin 25 gives 25.5 / 64 * 24 - 12 =
                // -2.4375, a luma of about 0.185.
                log2 = (static_cast<float>(bin) + 0.5f) / kHistogramBins * (2 * kLog2Range) - kLog2Range;
                break;
            }
        }
    } else {
        // Averaging logarithms gives a geometric mean, so a few very bright samples weigh less:
        // lumas of 1 and 4 average to 2, not 2.5.
        log2 = static_cast<float>(sum / count);
    }
    log2 = std::clamp(log2, -kMaxReductionLog2, kMaxReductionLog2);
    const float luma = std::clamp(std::exp2(log2), kMinLuma, kMaxLuma);
    // Brings the measured luma to the target: 0.18 over 0.045 is 4. A manual value of 2 then makes
    // 8, and a manual value of 4 would make 16, which the second clamp holds at the default
    // maximum of 8.
    const float reduction = std::clamp(targetLuma / luma, minimum, maximum);
    const float target = std::clamp(reduction * manual, minimum, maximum);
    // Moves part of the way towards the target on each call: from 1 towards 2 with a factor of
    // 0.15 gives 1.15. The first result, or the first after a change of algorithm, is taken whole,
    // since the two algorithms measure differently.
    state.resolved = state.hasResolved && previous == algorithm
                         ? std::clamp(state.resolved + (target - state.resolved) * adapt, minimum, maximum)
                         : target;
    state.hasResolved = true;
    state.current = state.resolved;
    state.scale = reduction;
    state.target = target;
    state.measuredLog2 = log2;
    state.measuredLuma = luma;
    if (histogram) {
        ++state.histogramFrames;
    } else {
        ++state.simpleFrames;
    }
    if (state.fallback) ++state.fallbackFrames;
    return state.resolved;
}

// The display.

namespace {

constexpr float kMinSdrWhite = 80;
constexpr float kMaxNits = 10000;
constexpr float kMaxHeadroom = 64;
constexpr uint32_t kValidHashSeed = 67918732;
constexpr uint32_t kInvalidHashSeed = 84696351;

// Tells whether the reported native kind is backed by the capability flags. The Linux kind needs a
// compositor path as well as HDR support. The SDR kind gives false, which is harmless because the
// caller then sets SDR.
bool NativeBackendSupported(const DisplayOutputInfo& d) {
    switch (d.nativeKind) {
        case kOutputWindowsScrgb: return d.scrgbSupported || d.hdr10Supported;
        case kOutputHdr10Pq: return d.hdr10Supported;
        case kOutputMacEdr: return d.macEdrSupported;
        case kOutputLinuxExperimentalHdr: return d.linuxHdrSupported && d.linuxCompositorPath;
        default: return false;
    }
}

// One FNV-1a step on a whole word. The multiplication wraps at 32 bits, and the result depends on
// the order of the words.
uint32_t Fold(uint32_t hash, uint32_t word) { return (hash ^ word) * kFnv32Prime; }

// Rounding to a fixed step keeps small jitter in a reported level from looking like a change:
// 203.04 and 203 nits both give 2030 at a scale of 10. A non-finite value gives 0.
int32_t RoundedTimes(float value, float scale) {
    return std::isfinite(value) ? static_cast<int32_t>(std::lround(value * scale)) : 0;
}

uint32_t FoldText(uint32_t hash, const char* text, size_t size) {
    for (size_t i = 0; i < size && text[i]; ++i) hash = Fold(hash, static_cast<uint8_t>(text[i]));
    // The extra multiplication marks the end of the text, so that moving a character from the end
    // of one name to the start of the next changes the hash.
    return hash * kFnv32Prime;
}

// Shared by the hash and the change flags, so both watch the same seven capabilities.
std::array<int32_t, 7> CapabilityFlags(const DisplayOutputInfo& d) {
    return {d.reservedFlag,      d.scrgbSupported,     d.hdr10Supported,     d.macEdrSupported,
            d.linuxHdrSupported, d.secondReservedFlag, d.linuxCompositorPath};
}

}  // namespace

// Works on a copy and settles the fields in order of dependence: the SDR white is the lower limit
// for the peak, and the peak is the upper limit for the full-frame level.
DisplayOutputInfo GLX_ValidateDisplay(const DisplayOutputInfo& reported) {
    DisplayOutputInfo d = reported;
    if (d.nativeKind < kOutputSdrSrgb || d.nativeKind >= kOutputKindCount) d.nativeKind = kOutputSdrSrgb;
    d.sdrWhiteNits = Limit(d.sdrWhiteNits, kDefaultSdrWhiteNits, kMinSdrWhite, kMaxNits);
    d.headroom = Limit(d.headroom, 1, 1, kMaxHeadroom);
    // A headroom of 1 offers nothing above SDR white. The mark must go, because ChooseBackend
    // accepts known headroom as a sign that HDR output is possible.
    if (d.headroom <= 1) d.headroomKnown = 0;
    d.peakNits = Limit(d.peakNits, d.sdrWhiteNits, d.sdrWhiteNits, kMaxNits);
    // The peak must be settled by now. It is no lower than the SDR white, which keeps the limits
    // of this clamp in order.
    d.fullFrameNits = Limit(d.fullFrameNits, d.sdrWhiteNits, d.sdrWhiteNits, d.peakNits);
    // A negative value means no usable profile, so the presence mark goes too; the next line
    // clears the value when the mark is not set. The two fields therefore agree in the hash.
    if (d.iccValue < 0) d.iccPresent = d.iccValue = 0;
    if (!d.iccPresent) d.iccValue = 0;
    if (!NativeBackendSupported(d)) d.nativeKind = kOutputSdrSrgb;
    return d;
}

// Identifies the state of a display in one word, so that a refresh can tell at once whether
// anything it watches has changed. It expects validated input; the flags are reduced to 0 or 1 so
// that different non-zero values hash alike.
uint32_t GLX_DisplayHash(const DisplayOutputInfo& d) {
    uint32_t hash = d.valid ? kValidHashSeed : kInvalidHashSeed;
    hash = Fold(hash, static_cast<uint32_t>(d.displayId));
    hash = FoldText(hash, d.driverName, sizeof(d.driverName));
    hash = FoldText(hash, d.displayName, sizeof(d.displayName));
    const int32_t words[] = {d.nativeKind,
                             d.hdrEnabled != 0,
                             d.headroomKnown != 0,
                             RoundedTimes(d.sdrWhiteNits, 10),
                             RoundedTimes(d.headroom, 100),
                             RoundedTimes(d.peakNits, 10),
                             RoundedTimes(d.fullFrameNits, 10),
                             d.iccPresent != 0,
                             d.iccValue};
    for (const int32_t word : words) hash = Fold(hash, static_cast<uint32_t>(word));
    for (const int32_t flag : CapabilityFlags(d)) hash = Fold(hash, flag != 0);
    // The result is never 0.
    return hash ? hash : 1;
}

// Sorts a difference into bits, with the same rounding as the hash, so that a drift too small for
// the hash raises no bit here. CountChange and the debug line depend on the bit values.
uint32_t GLX_DisplayChanges(const DisplayOutputInfo& a, const DisplayOutputInfo& b) {
    uint32_t changes = 0;
    if (a.valid != b.valid) changes |= 0x1;
    if (a.displayId != b.displayId || std::strncmp(a.driverName, b.driverName, sizeof(a.driverName)) ||
        std::strncmp(a.displayName, b.displayName, sizeof(a.displayName))) {
        changes |= 0x2;
    }
    if (a.nativeKind != b.nativeKind) changes |= 0x4;
    if ((a.hdrEnabled != 0) != (b.hdrEnabled != 0)) changes |= 0x8;
    if ((a.headroomKnown != 0) != (b.headroomKnown != 0) ||
        RoundedTimes(a.headroom, 100) != RoundedTimes(b.headroom, 100)) {
        changes |= 0x10;
    }
    if (RoundedTimes(a.sdrWhiteNits, 10) != RoundedTimes(b.sdrWhiteNits, 10) ||
        RoundedTimes(a.peakNits, 10) != RoundedTimes(b.peakNits, 10) ||
        RoundedTimes(a.fullFrameNits, 10) != RoundedTimes(b.fullFrameNits, 10)) {
        changes |= 0x20;
    }
    if ((a.iccPresent != 0) != (b.iccPresent != 0) || a.iccValue != b.iccValue) changes |= 0x40;
    if (CapabilityFlags(a) != CapabilityFlags(b)) changes |= 0x80;
    // With no difference found the identity bit is given, so the result is never 0. Call this
    // after the hashes have been found to differ, not to test for equality.
    return changes ? changes : 0x2;
}

// The pipeline's state and settings.

namespace {

using namespace cvar_row;

CvarRecord *r_glxPostProcessDebug, *r_glxColorPipelineDebug, *r_glxAutoExposure, *r_glxAutoExposurePercentile,
    *r_glxAutoExposureTargetLuma, *r_glxAutoExposureMin, *r_glxAutoExposureMax, *r_glxAutoExposureAdapt,
    *r_hdrDisplayPaperWhite, *r_hdrDisplayMaxLuminance;

constexpr CvarFlags kColorFlags = kSaved;

// The back end registers the shared names again, with the same defaults, after GLx; registering them here
// first gives the pipeline its records before the display is read, and the descriptions given here stand.
constexpr CvarRow kCvars[] = {
    DeveloperCvar(ZARN_CVAR(r_glxPostProcessDebug), "0",
                  "Print GLx framebuffer, render-scale, gamma, and bloom parity diagnostics."),
    DeveloperCvar(ZARN_CVAR(r_glxColorPipelineDebug), "0",
                  "Print per-frame GLx color-pipeline telemetry: 1 CSV, 2 JSON."),
    {ZARN_CVAR(r_hdr), "0", kSavedLatched, Integers("-1", "1"), 0,
     "Selects the HDR-capable FBO render pipeline. Legacy tone mapping preserves Brask III lighting; non-legacy tone "
     "mapping, color grading, and explicit HDR output use scene-linear color. Requires vid_restart so FBO storage and "
     "texture sRGB decode state rebuild together."},
    {ZARN_CVAR(r_hdrPrecision), "0", kColorFlags, Integers("-1", "16"), kNeverLatched,
     "Internal FBO color precision for SDR/debug paths: 0 automatic, -1 debug 4-bit, 8 force 8-bit, 16 force 16-bit. "
     "r_hdr 1 always uses RGBA16F. Applies after the current frame."},
    {ZARN_CVAR(r_hdrBloomFormat), "0", kColorFlags, Integers("0", "3"), kNeverLatched,
     "HDR bloom/extract intermediate storage: 0 automatic, 1 RGBA16F, 2 R11G11B10F for RGB bloom, 3 RG16F for "
     "positive two-channel roles with RGB bloom fallback. Applies when bloom FBOs are recreated."},
    {ZARN_CVAR(r_srgbTextures), "1", kSavedLatched, Integers("0", "1"), 0,
     "Use sRGB texture formats for authored color images when the HDR path is actually running scene-linear color. "
     "Requires vid_restart so existing textures can be reloaded safely."},
    {ZARN_CVAR(r_framebufferSRGB), "1", kColorFlags, kAny, 0,
     "Allow GL_FRAMEBUFFER_SRGB when the draw target is an sRGB framebuffer."},
    {ZARN_CVAR(r_tonemap), "0", kColorFlags, kAny, 0,
     "Final-pass tone mapper for the scene-linear HDR pipeline: 0 legacy, 1 simple Reinhard (legacy alias Reinhard), "
     "2 ACES-fitted (legacy alias ACES)."},
    {ZARN_CVAR(r_tonemapExposure), "1.0", kColorFlags, kAny, 0, kTonemapExposureHelp},
    {ZARN_CVAR(r_glxAutoExposure), "0", kColorFlags, Integers("0", "3"), kNeverLatched,
     "GLx scene-linear exposure reduction: 0 manual, 1 tiered auto, 2 force simple average fallback, 3 force histogram "
     "percentile on modern tiers with safe fallback."},
    {ZARN_CVAR(r_glxAutoExposurePercentile), "80", kColorFlags, Floats("1", "99"), kNeverLatched,
     "Luminance percentile used by GLx histogram auto exposure on modern tiers."},
    {ZARN_CVAR(r_glxAutoExposureTargetLuma), "0.18", kColorFlags, Floats("0.01", "4.0"), kNeverLatched,
     "Scene-linear luma target for GLx auto exposure reduction."},
    {ZARN_CVAR(r_glxAutoExposureMin), "0.125", kColorFlags, Floats("0.01", "64"), kNeverLatched,
     "Minimum resolved GLx auto-exposure multiplier."},
    {ZARN_CVAR(r_glxAutoExposureMax), "8.0", kColorFlags, Floats("0.01", "64"), kNeverLatched,
     "Maximum resolved GLx auto-exposure multiplier."},
    {ZARN_CVAR(r_glxAutoExposureAdapt), "0.15", kColorFlags, Floats("0", "1"), kNeverLatched,
     "Per-frame blend factor for GLx auto exposure changes; 1 applies the current reduction immediately."},
    {ZARN_CVAR(r_colorGrade), "0", kColorFlags, kAny, 0, kColorGradeHelp},
    {ZARN_CVAR(r_colorGradeLift), "0 0 0", kColorFlags, kAny, 0, kColorGradeLiftHelp},
    {ZARN_CVAR(r_colorGradeGamma), "1 1 1", kColorFlags, kAny, 0, kColorGradeGammaHelp},
    {ZARN_CVAR(r_colorGradeGain), "1 1 1", kColorFlags, kAny, 0, kColorGradeGainHelp},
    {ZARN_CVAR(r_colorGradeWhitePoint), "6504", kColorFlags, kAny, 0, kColorGradeWhitePointHelp},
    {ZARN_CVAR(r_colorGradeAdaptWhitePoint), "6504", kColorFlags, kAny, 0, kColorGradeAdaptWhitePointHelp},
    {ZARN_CVAR(r_colorGradeLUT), "", kColorFlags, kAny, 0, kColorGradeLUTHelp},
    {ZARN_CVAR(r_colorGradeLUTScale), "4.0", kColorFlags, kAny, 0, kColorGradeLUTScaleHelp},
    {ZARN_CVAR(r_hdrDisplayPaperWhite), "203", kColorFlags, kAny, 0,
     "SDR reference white level in nits for color-managed output transforms."},
    {ZARN_CVAR(r_hdrDisplayMaxLuminance), "1000", kColorFlags, kAny, 0,
     "Display/output maximum luminance in nits for tone scale and HDR metadata."},
    {ZARN_CVAR(r_outputBackend), "0", kColorFlags, Integers("0", "5"), kNeverLatched,
     "Final display output backend: 0 auto, 1 SDR sRGB, 2 Windows scRGB, 3 HDR10 PQ, 4 macOS EDR, 5 Linux "
     "experimental HDR telemetry/prototype. Applies immediately."},
    {ZARN_CVAR(r_outputAllowExperimentalLinuxHDR), "0", kColorFlags, Integers("0", "1"), kNeverLatched,
     "Allow Linux HDR telemetry/prototype output only when SDL reports HDR headroom and an explicit "
     "compositor/protocol path. Applies immediately."},
    {ZARN_CVAR(r_screenshotCaptureMode), "0", kColorFlags, Integers("0", "2"), kNeverLatched,
     kScreenshotCaptureModeHelp},
    {ZARN_CVAR(r_bloom_threshold), "0.75", kColorFlags, kAny, 0, nullptr},
    {ZARN_CVAR(r_bloom_threshold_mode), "0", kColorFlags, kAny, 0, nullptr},
    {ZARN_CVAR(r_bloom_soft_knee), "0.0", kColorFlags, kAny, 0,
     "Softens scene-linear bloom extraction around r_bloom_threshold."},
};

// Counted in frames since the last refresh: after one on frame 2 the next regular one comes on
// frame 17.
constexpr int kRefreshInterval = 15;
constexpr int kEarlyRefreshFrames = 2;
constexpr float kMinPaperWhite = 80, kMaxPaperWhite = 500;
constexpr float kMinMaxLuminance = 200;

// The values index kCaptureNames, so both must keep the same order.
enum class CaptureRequest { kSdr, kHdrSceneLinear, kHdrOutput };
constexpr const char* kCaptureNames[] = {"sdr-srgb", "hdr-scene-linear", "hdr-output"};
/// Every capture, HDR requests included, is taken as SDR sRGB bytes after the final output transform.
constexpr const char* kCaptureHdrAware = "no";

// What is known about the loaded grading table. The modification count ties the note to one value
// of r_colorGradeLUT; -1 marks a note that belongs to none yet.
struct LutNote {
    bool noted = false, valid = false;
    int size = 0;
    float scale = 4;
    int modificationCount = -1;
};

// Results of the last colour audit, kept so that the frame telemetry and the reports can print
// them without being given the facts again.
struct ColorContract {
    bool decodeAvailable, framebufferSrgbAvailable, framebufferSrgb;
    bool decodeExpected, consistent, decodeInForce, targetFloat, shaderEncode, valid;
    uint32_t missing, stale;
};

// The state shared by the functions below. The display and its hash belong together and are
// replaced in GLX_ColorRefreshDisplay; the description is the one that the caller stored last, not
// the one built last.
struct ColorState {
    DisplayOutputInfo display{}, previous{};
    uint32_t hash = 0, previousHash = 0;
    bool displayQueried = false;
    GLxOutputDescription description;
    GLxExposureState exposure;
    LutNote lut;
    CaptureRequest capture = CaptureRequest::kSdr;
    ColorContract contract{};
    int refreshFrame = 0, framesSeen = 0;
    int watchedChanges = -1;
    uint32_t queries = 0, changes = 0, capabilityChanges = 0, backendChanges = 0, hdrChanges = 0, headroomChanges = 0,
             luminanceChanges = 0, iccChanges = 0, lastChangeFrame = 0, lastChangeFlags = 0;
    uint32_t sdrCaptures = 0, hdrRequests = 0, unsupportedRequests = 0;
    bool csvHeaderPrinted = false;
    uint32_t telemetryFrames = 0;
} color;

// The values that stand when the query service is absent. The record starts zeroed, so valid is 0
// and ChooseBackend stays with SDR until a query fills it in.
DisplayOutputInfo DefaultDisplay() {
    DisplayOutputInfo d{};
    d.displayId = -1;
    d.sdrWhiteNits = kDefaultSdrWhiteNits;
    d.headroom = 1;
    d.peakNits = d.fullFrameNits = kDefaultSdrWhiteNits;
    // Copying one byte less than the array holds leaves the zeroed last byte as the terminator.
    std::strncpy(d.note, "display output query unavailable", sizeof(d.note) - 1);
    return d;
}

// One sum stands for four cvars. As long as the counts only grow, a change to one of them changes
// the sum. The records are read without a null check, so registration must come first.
int WatchedChanges() {
    return r_outputBackend->modificationCount + r_outputAllowExperimentalLinuxHDR->modificationCount +
           r_hdrDisplayPaperWhite->modificationCount + r_hdrDisplayMaxLuminance->modificationCount;
}

// One change may raise several counters: flags of 0x30 count for headroom and for luminance, but
// as a single change in the total.
void CountChange(uint32_t flags) {
    ++color.changes;
    // 0x83 joins validity (0x1), identity (0x2) and the capability flags (0x80).
    if (flags & 0x83) ++color.capabilityChanges;
    if (flags & 0x4) ++color.backendChanges;
    if (flags & 0x8) ++color.hdrChanges;
    if (flags & 0x10) ++color.headroomChanges;
    if (flags & 0x20) ++color.luminanceChanges;
    if (flags & 0x40) ++color.iccChanges;
}

bool BackendCapable(GLxDisplayBackend backend, const DisplayOutputInfo& d) {
    switch (backend) {
        case GLxDisplayBackend::kWindowsScrgb: return d.scrgbSupported;
        case GLxDisplayBackend::kHdr10Pq: return d.hdr10Supported;
        case GLxDisplayBackend::kMacosEdr: return d.macEdrSupported;
        case GLxDisplayBackend::kLinuxExperimentalHdr:
            // The Linux path is offered only when the user has allowed it, even if the display
            // reports both capabilities. An automatic request is held to this as well.
            return r_outputAllowExperimentalLinuxHDR->integer && d.linuxHdrSupported && d.linuxCompositorPath;
        default: return false;
    }
}

// Starts from SDR and leaves it only when the display is valid, can take the wanted backend, and
// either has HDR enabled or reports headroom. A request that cannot be met falls back to SDR and
// not to another HDR backend.
GLxDisplayBackend ChooseBackend(int request, const DisplayOutputInfo& d) {
    GLxDisplayBackend wanted = GLxDisplayBackend::kSdrSrgb;
    if (request == kGLxRequestAuto) {
        // The native kinds and the backends must share their numbering for this cast to hold.
        wanted = static_cast<GLxDisplayBackend>(d.nativeKind);
    } else if (request > 1 && request < kGLxRequestCount) {
        // Requests are numbered one higher than backends because 0 means automatic: a request of
        // 3, HDR10 PQ in the cvar's text, becomes backend 2. Request 1 is SDR, which is already
        // set.
        wanted = static_cast<GLxDisplayBackend>(request - 1);
    }
    if (wanted == GLxDisplayBackend::kSdrSrgb || !d.valid || !BackendCapable(wanted, d) ||
        !(d.hdrEnabled || d.headroomKnown)) {
        return GLxDisplayBackend::kSdrSrgb;
    }
    return wanted;
}

struct BackendOutput {
    GLxTransfer transfer;
    GLxPrimaries primaries;
    GLxGamutMap gamut;
};

// The transfer, primaries and gamut handling that go with a backend. They are chosen together so
// that a description cannot pair the transfer of one backend with the primaries of another.
BackendOutput OutputOf(GLxDisplayBackend backend) {
    switch (backend) {
        case GLxDisplayBackend::kWindowsScrgb: return {GLxTransfer::kScrgb, GLxPrimaries::kSrgb, GLxGamutMap::kNone};
        case GLxDisplayBackend::kHdr10Pq: return {GLxTransfer::kHdr10Pq, GLxPrimaries::kBt2020, GLxGamutMap::kCompress};
        case GLxDisplayBackend::kMacosEdr:
            return {GLxTransfer::kMacEdr, GLxPrimaries::kDisplayP3, GLxGamutMap::kCompress};
        case GLxDisplayBackend::kLinuxExperimentalHdr:
            return {GLxTransfer::kLinearSrgb, GLxPrimaries::kNative, GLxGamutMap::kNone};
        default: return {GLxTransfer::kSdrSrgb, GLxPrimaries::kSrgb, GLxGamutMap::kNone};
    }
}

// The three values start at the fallback before the text is scanned. Afterwards a non-finite one
// returns to the fallback and the others are clamped one by one.
std::array<float, 3> ReadTriple(const char* text, float fallback, float minimum, float maximum) {
    std::array<float, 3> values{fallback, fallback, fallback};
    B_ScanNumbers(text, values[0], values[1], values[2]);
    for (float& value : values) value = Limit(value, fallback, minimum, maximum);
    return values;
}

int RequestedPrecision() {
    const int precision = r_hdrPrecision->integer;
    if (precision == kGLxPrecisionAuto || precision == kGLxPrecision8 || precision == kGLxPrecision16 ||
        precision == kGLxPrecisionDebug) {
        return precision;
    }
    // The cvar's range also admits numbers that name no precision, such as 12. These count as
    // automatic, or as the debug precision when r_hdr is negative.
    return r_hdr->integer < 0 ? kGLxPrecisionDebug : kGLxPrecisionAuto;
}

}  // namespace

// The null check lets this be called before the cvars are registered; the answer is then false.
bool GLX_PostDebugLevel(int level) { return r_glxPostProcessDebug && r_glxPostProcessDebug->integer >= level; }

// Registration comes first because the refresh and the capture update read the records. On a
// repeated call the description and exposure start again, while the display history and its
// counters stay.
void GLX_ColorRegisterCvars() {
    R_RegisterCvars(kCvars);
    color.description = {};
    GLX_ColorResetExposure(color.exposure, 1);
    GLX_ColorRefreshDisplay();
    GLX_ColorUpdateCapture();
}

// Queries the display, stores the validated result, and records a change when the hash differs
// from the last one.
void GLX_ColorRefreshDisplay() {
    // Replaced on each query, changed or not, so it holds the display as the last query left it.
    // That is the state the change flags must be compared with.
    color.previous = color.display;
    DisplayOutputInfo reported = DefaultDisplay();
    if (services.QueryDisplayOutput) services.QueryDisplayOutput(&reported);
    const DisplayOutputInfo display = GLX_ValidateDisplay(reported);
    const uint32_t hash = GLX_DisplayHash(display);
    ++color.queries;
    color.display = display;
    // Noted on each refresh, so that a cvar change causes one extra query and not one on each
    // following frame.
    color.watchedChanges = WatchedChanges();
    color.refreshFrame = color.framesSeen;
    // The first query has nothing to compare with. It sets the baseline and is counted as a query
    // but not as a change.
    if (!color.displayQueried) {
        color.displayQueried = true;
        color.hash = color.previousHash = hash;
        return;
    }
    if (hash == color.hash) return;
    const uint32_t flags = GLX_DisplayChanges(color.previous, display);
    CountChange(flags);
    color.previousHash = color.hash;
    color.hash = hash;
    color.lastChangeFrame = static_cast<uint32_t>(color.framesSeen);
    color.lastChangeFlags = flags;
    if (GLX_PostDebugLevel(1)) {
        R_Print("GLx display-output change: frame %u flags 0x%08x hash 0x%08x -> 0x%08x backend %s -> %s hdr %s -> %s "
                "headroom %.2f -> %.2f reason: %s\n",
                color.lastChangeFrame, flags, color.previousHash, hash,
                GLX_DisplayBackendName(static_cast<GLxDisplayBackend>(color.previous.nativeKind)),
                GLX_DisplayBackendName(static_cast<GLxDisplayBackend>(display.nativeKind)),
                GLX_YesNo(color.previous.hdrEnabled), GLX_YesNo(display.hdrEnabled), color.previous.headroom,
                display.headroom, GLX_TextOr(display.note, "none"));
    }
}

void GLX_ColorFrameRefresh() {
    ++color.framesSeen;
    // Three causes lead to a query: the first two frames, a change to one of the four watched
    // cvars, and 15 frames without one. Other frames pay for a few comparisons.
    if (color.framesSeen <= kEarlyRefreshFrames || WatchedChanges() != color.watchedChanges ||
        color.framesSeen - color.refreshFrame >= kRefreshInterval) {
        GLX_ColorRefreshDisplay();
    }
}

// Builds a new description from the cvars, the stored display and the resolved exposure. Apart
// from dropping an outdated table note it changes no state; it takes effect once handed to
// GLX_ColorSetDescription. The display should be refreshed first, since its fields are copied from
// the last query.
GLxOutputDescription GLX_ColorBuildOutputDescription(bool sceneLinear, int renderScale, float greyscale,
                                                     float legacyGamma, float overbright) {
    GLxOutputDescription d;
    const DisplayOutputInfo& display = color.display;
    d.space = sceneLinear ? GLxColorSpace::kSceneLinear : GLxColorSpace::kDisplayReferred;
    d.sceneLinearRunning = sceneLinear;
    d.renderScale = renderScale;
    if (sceneLinear) {
        d.exposure = Limit(r_tonemapExposure->value, 1, 0.1f, 8);
        // A measured exposure replaces the cvar's value and may reach 64, where the manual one
        // stops at 8. Before the first successful measurement the manual value stays.
        if (color.exposure.enabled && color.exposure.hasResolved) {
            d.exposure = std::clamp(color.exposure.resolved, 0.0f, kMaxExposure);
            d.exposureAlgorithm = color.exposure.algorithm;
            d.autoExposureActive = 1;
        }
    }
    d.bloomThreshold = Limit(r_bloom_threshold->value, 0.75f, 0, 64);
    d.bloomKnee = Limit(r_bloom_soft_knee->value, 0, 0, 1);
    d.crtAmount = r_crt->integer ? Limit(r_crtAmount->value, 0, 0, 1) : 0;
    d.paperWhite = Limit(r_hdrDisplayPaperWhite->value, kDefaultSdrWhiteNits, kMinPaperWhite, kMaxPaperWhite);
    const float maxLuminance = Limit(r_hdrDisplayMaxLuminance->value, kMinMaxLuminance, kMinMaxLuminance, kMaxNits);

    d.requestedBackend = std::clamp(r_outputBackend->integer, 0, kGLxRequestCount - 1);
    d.nativeBackend = static_cast<GLxDisplayBackend>(display.nativeKind);
    // HDR output needs scene-linear colour, so a display-referred frame gets SDR whatever was
    // requested.
    d.backend = sceneLinear ? ChooseBackend(d.requestedBackend, display) : GLxDisplayBackend::kSdrSrgb;
    const BackendOutput output = OutputOf(d.backend);
    d.transfer = output.transfer;
    d.primaries = output.primaries;
    d.gamutMap = output.gamut;
    d.hdrOutput = d.backend != GLxDisplayBackend::kSdrSrgb;
    d.experimentalOutput = d.backend == GLxDisplayBackend::kLinuxExperimentalHdr;
    // SDR output peaks at paper white. HDR output takes the configured maximum, lowered to the
    // display's peak but never below paper white: 1000 nits on a 600 nit display gives 600, and
    // with paper white at 203 a peak of 150 gives 203.
    d.maxOutput = d.paperWhite;
    if (d.hdrOutput) {
        d.maxOutput = std::max(d.paperWhite, maxLuminance);
        if (display.peakNits > 0) d.maxOutput = std::max(std::min(d.maxOutput, display.peakNits), d.paperWhite);
    }
    if (sceneLinear) {
        const int tone = r_tonemap->integer;
        // An unknown tone mapper falls back to legacy, whereas the grade below is clamped, so a
        // grade of 7 becomes 3.
        d.toneMapper = tone == 1 || tone == 2 ? static_cast<GLxToneMapper>(tone) : GLxToneMapper::kLegacy;
        d.grade = static_cast<GLxGradeMode>(std::clamp(r_colorGrade->integer, 0, 3));
    }
    d.precisionRequested = RequestedPrecision();
    // A scene-linear frame resolves to 16 bits regardless of the request. The requested value is
    // kept beside it for the report.
    if (sceneLinear) {
        d.precisionResolved = kGLxPrecision16;
    } else if (d.precisionRequested == kGLxPrecision8 || d.precisionRequested == kGLxPrecision16 ||
               d.precisionRequested == kGLxPrecisionDebug) {
        d.precisionResolved = d.precisionRequested;
    } else {
        d.precisionResolved = r_hdr->integer < 0 ? kGLxPrecisionDebug : kGLxPrecision8;
    }
    d.displayHdr = display.hdrEnabled != 0;
    d.displayHeadroomAvailable = display.headroomKnown != 0;
    d.iccPresent = display.iccPresent != 0;
    d.iccValue = display.iccValue;
    d.displayHeadroom = display.headroom;
    d.displaySdrWhite = display.sdrWhiteNits;
    d.displayMax = display.peakNits;
    d.greyscale = Limit(greyscale, 0, 0, 1);
    d.legacyGamma = Limit(legacyGamma, 1, 0.01f, 16);
    d.overbright = Limit(overbright, 1, 0, 64);
    d.crtScanline = Limit(r_crtScanlineStrength->value, 0.55f, 0, 1);
    d.crtMask = Limit(r_crtMaskStrength->value, 0.35f, 0, 1);
    d.crtCurvature = Limit(r_crtCurvature->value, 0.01f, 0, 0.25f);
    d.crtChromatic = Limit(r_crtChromatic->value, 1.35f, 0, 8);
    // Without a configuration the description's defaults stay. A size below 1 gives an inverse of
    // 1 and avoids a division by zero.
    if (const GlConfig* config = glxCaps.glConfig) {
        d.inverseWidth = config->videoWidth < 1 ? 1 : 1.0f / static_cast<float>(config->videoWidth);
        d.inverseHeight = config->videoHeight < 1 ? 1 : 1.0f / static_cast<float>(config->videoHeight);
    }

    d.lift = ReadTriple(r_colorGradeLift->text, 0, -1, 1);
    d.gamma = ReadTriple(r_colorGradeGamma->text, 1, 0.1f, 8);
    d.gain = ReadTriple(r_colorGradeGain->text, 1, 0, 8);
    if (sceneLinear) {
        d.sourceWhite = Limit(r_colorGradeWhitePoint->value, 6504, 1000, 40000);
        d.targetWhite = Limit(r_colorGradeAdaptWhitePoint->value, 6504, 1000, 40000);
    }
    d.lutScale = Limit(r_colorGradeLUTScale->value, 4, 1, 32);
    // A note made for an earlier value of the cvar says nothing about the new table, so it is
    // reset to its defaults with the new count.
    if (color.lut.modificationCount != r_colorGradeLUT->modificationCount)
        color.lut = {.modificationCount = r_colorGradeLUT->modificationCount};
    if (d.grade == GLxGradeMode::kLut3d || d.grade == GLxGradeMode::kLiftGammaGainLut3d) {
        // Before the table has been noted, a size of 16 is assumed. Once noted, its real size is
        // used, or 0 when it was not usable.
        if (color.lut.noted) {
            d.lutSize = color.lut.valid && color.lut.size > 1 ? static_cast<float>(color.lut.size) : 0;
            d.lutScale = color.lut.scale > 0 ? color.lut.scale : 4;
        } else {
            d.lutSize = 16;
        }
    }
    // These grades do not use lift, gamma, gain or white points. Neutral values are put in place
    // so that cvars with no effect do not show up in the description.
    if (d.grade == GLxGradeMode::kNone || d.grade == GLxGradeMode::kLut3d) {
        d.lift = {0, 0, 0};
        d.gamma = d.gain = {1, 1, 1};
        d.sourceWhite = d.targetWhite = 6504;
    }
    return d;
}

const GLxOutputDescription& GLX_ColorDescription() { return color.description; }
void GLX_ColorSetDescription(const GLxOutputDescription& description) { color.description = description; }

// Records the outcome of loading a grading table. A table needs a size of at least 2 to be usable;
// otherwise the size becomes 0 and the scale 4. The note is tied to the present value of the cvar,
// so it lasts until that changes.
void GLX_ColorNoteLut(bool valid, int size, float scale) {
    const bool usable = valid && size > 1;
    color.lut.noted = true;
    color.lut.valid = usable;
    color.lut.size = usable ? size : 0;
    color.lut.scale = usable && scale > 0 ? scale : 4;
    color.lut.modificationCount = r_colorGradeLUT->modificationCount;
    // The stored description is corrected at once if its grade uses a table, without waiting for
    // the next build.
    GLxOutputDescription& d = color.description;
    if (d.grade == GLxGradeMode::kLut3d || d.grade == GLxGradeMode::kLiftGammaGainLut3d) {
        d.lutSize = static_cast<float>(color.lut.size);
        d.lutScale = color.lut.scale;
    }
}

// Values other than 1 and 2 mean an SDR capture.
void GLX_ColorUpdateCapture() {
    const int mode = R_CvarIntegerOr(r_screenshotCaptureMode, 0);
    color.capture = mode == 1   ? CaptureRequest::kHdrSceneLinear
                    : mode == 2 ? CaptureRequest::kHdrOutput
                                : CaptureRequest::kSdr;
}

// Counts by the request that was last read, so GLX_ColorUpdateCapture must run after the cvar
// changes. An HDR request raises both counters, because the capture is still taken as SDR.
void GLX_ColorCountCapture() {
    if (color.capture == CaptureRequest::kSdr) {
        ++color.sdrCaptures;
        return;
    }
    ++color.hdrRequests;
    ++color.unsupportedRequests;
}

// Checks that textures, scene target and framebuffer agree with the stored description about where
// sRGB is decoded and encoded. The description must be stored first, since the space and transfer
// are read from it.
void GLX_ColorUpdateContract(const GLxColorChainFacts& facts) {
    constexpr uint32_t kFloatFormats[] = {0x822F, 0x881A, 0x881B, 0x8C3A};
    ColorContract& c = color.contract;
    const GLxOutputDescription& d = color.description;
    const bool linear = d.sceneLinearRunning != 0;
    c.decodeAvailable = facts.srgbDecodeAvailable;
    c.framebufferSrgbAvailable = facts.framebufferSrgbAvailable;
    c.framebufferSrgb = facts.framebufferSrgb;
    c.decodeExpected = linear && r_srgbTextures->integer && facts.srgbDecodeAvailable;
    // With decoding expected, 40 sRGB textures of which 38 are decoded leave 2 missing. With
    // decoding not expected, each decoded texture is stale instead, so at most one of the two
    // counts is non-zero.
    c.missing = c.decodeExpected ? facts.srgbTextures - facts.srgbDecoded : 0;
    c.stale = c.decodeExpected ? 0 : facts.srgbDecoded;
    c.consistent = !c.missing && !c.stale && !facts.unexpectedDecodes;
    c.decodeInForce = c.decodeExpected && c.consistent;
    c.targetFloat = linear && std::find(std::begin(kFloatFormats), std::end(kFloatFormats), facts.sceneFormat) !=
                                  std::end(kFloatFormats);
    // For SDR output of a scene-linear frame the final shader does the sRGB encoding itself.
    c.shaderEncode = d.space == GLxColorSpace::kSceneLinear && d.transfer == GLxTransfer::kSdrSrgb;
    // Three conditions must hold. A linear frame needs a ready framebuffer object with a float
    // target; the shader and the framebuffer must not both encode to sRGB, which would brighten
    // the image twice; and the textures must be consistent.
    c.valid =
        !(linear && (!facts.fboReady || !c.targetFloat)) && !(c.shaderEncode && facts.framebufferSrgb) && c.consistent;
}

// Prints one telemetry line per call from the stored description and contract, so both must be up
// to date for the frame. Level 1 gives CSV, higher levels give JSON, and lower ones nothing.
void GLX_ColorPrintFrame(uint32_t frame, uint32_t internalFormat, uint32_t format, uint32_t type) {
    const int level = R_CvarIntegerOr(r_glxColorPipelineDebug, 0);
    if (level < 1) return;
    const GLxOutputDescription& d = color.description;
    const ColorContract& c = color.contract;
    ++color.telemetryFrames;
    const char* backend = GLX_DisplayBackendName(d.backend);
    const char* space = GLX_ColorSpaceName(d.space);
    const char* transfer = GLX_OutputTransferName(d.transfer);
    const bool framebufferSrgb = c.framebufferSrgb;
    if (level == 1) {
        // The header comes before the first CSV line and is not repeated when the cvar is switched
        // off and on. Its columns must stay in step with the format below.
        if (!color.csvHeaderPrinted) {
            color.csvHeaderPrinted = true;
            R_Print(
                "glx: color-frame-csv frame,backend,space,transfer,exposure,paperWhiteNits,maxOutputNits,srgbDecode,"
                "framebufferSrgb,internalFormat,textureFormat,textureType,sceneTargetFloat,shaderSrgbEncode,"
                "contractValid\n");
        }
        R_Print("glx: color-frame-csv %u,%s,%s,%s,%.4f,%.1f,%.1f,%s,%s,0x%04x,0x%04x,0x%04x,%s,%s,%s\n", frame, backend,
                space, transfer, d.exposure, d.paperWhite, d.maxOutput, GLX_YesNo(c.decodeInForce),
                GLX_YesNo(framebufferSrgb), internalFormat, format, type, GLX_YesNo(c.targetFloat),
                GLX_YesNo(c.shaderEncode), GLX_YesNo(c.valid));
        return;
    }
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    R_Print(
        "glx: color-frame-json {\"frame\":%u,\"backend\":\"%s\",\"space\":\"%s\",\"transfer\":\"%s\",\"exposure\":%.4f,"
        "\"paperWhiteNits\":%.1f,\"maxOutputNits\":%.1f,\"srgbDecode\":%s,\"framebufferSrgb\":%s,"
        "\"internalFormat\":\"0x%04x\",\"textureFormat\":\"0x%04x\",\"textureType\":\"0x%04x\","
        "\"sceneTargetFloat\":%s,\"shaderSrgbEncode\":%s,\"contractValid\":%s}\n",
        frame, backend, space, transfer, d.exposure, d.paperWhite, d.maxOutput, flag(c.decodeInForce),
        flag(framebufferSrgb), internalFormat, format, type, flag(c.targetFloat), flag(c.shaderEncode), flag(c.valid));
}

// Applies the same rule as GLX_ColorResolveExposure, so a caller that asks for the mode first gets
// the one that will be used.
int GLX_ColorAutoExposureMode() {
    const int mode = R_CvarIntegerOr(r_glxAutoExposure, 0);
    return mode >= 0 && mode < kModeCount ? mode : kModeManual;
}

// Passes the raw cvar values on; limits and the order of minimum and maximum are settled in
// GLX_ColorResolveExposure. The shared exposure state is updated, so a second call in one frame
// would adapt twice.
float GLX_ColorResolveFrameExposure(float manualExposure, std::span<const Vec4> samples, int width, int height) {
    const GLxExposureSettings settings = {.mode = GLX_ColorAutoExposureMode(),
                                          .tier = glxCaps.productTier,
                                          .percentile = r_glxAutoExposurePercentile->value,
                                          .targetLuma = r_glxAutoExposureTargetLuma->value,
                                          .minimum = r_glxAutoExposureMin->value,
                                          .maximum = r_glxAutoExposureMax->value,
                                          .adapt = r_glxAutoExposureAdapt->value};
    return GLX_ColorResolveExposure(color.exposure, settings, manualExposure, samples, width, height);
}

void GLX_ColorResetFrameExposure(float exposure) { GLX_ColorResetExposure(color.exposure, exposure); }

// Prints the stored state without recomputing it, so the figures are those of the last
// description, refresh and audit. The names of driver and display come from the display record, as
// the description does not carry them.
void GLX_ColorPrintReport(const char* lastOutput) {
    const GLxOutputDescription& d = color.description;
    const GLxExposureState& e = color.exposure;
    const DisplayOutputInfo& display = color.display;
    const ColorContract& c = color.contract;
    R_Print("  color pipeline: space %s, transfer %s, tone-map %s, exposure %.2f, grade %s, paper-white %.0f nits, max "
            "%.0f nits\n",
            GLX_ColorSpaceName(d.space), GLX_OutputTransferName(d.transfer), GLX_ToneMapperName(d.toneMapper),
            d.exposure, GLX_GradeModeName(d.grade), d.paperWhite, d.maxOutput);
    R_Print("  CRT: amount %.2f, scanlines %.2f, mask %.2f, curvature %.3f, chromatic %.2f texels, legacy gamma %.3f, "
            "overbright %.2f\n",
            d.crtAmount, d.crtScanline, d.crtMask, d.crtCurvature, d.crtChromatic, d.legacyGamma, d.overbright);
    R_Print("  exposure reduction: mode %i, algorithm %s, enabled %s, fallback %s, samples %i/%ix%i, percentile %.1f, "
            "target-luma %.3f, measured-log2 %.3f, measured-luma %.4f, manual %.2f, scale %.3f, target %.2f, frames %u "
            "histogram/%u simple/%u failures/%u\n",
            e.mode, GLX_ExposureAlgorithmName(e.algorithm), GLX_YesNo(e.enabled), GLX_YesNo(e.fallback), e.samples,
            e.gridWidth, e.gridHeight, e.percentile, e.targetLuma, e.measuredLog2, e.measuredLuma, e.manual, e.scale,
            e.target, e.histogramFrames, e.simpleFrames, e.failures, e.fallbackFrames);
    R_Print("  output colorimetry: primaries %s, gamut-map %s, precision requested %i resolved %i\n",
            GLX_PrimariesName(d.primaries), GLX_GamutMapName(d.gamutMap), d.precisionRequested, d.precisionResolved);
    R_Print(
        "  output backend: request %s, selected %s, native %s, hardware %s, experimental %s, display-hdr %s, headroom "
        "%.2f, sdr-white %.0f nits, display-max %.0f nits, icc %s/%i, driver %s, display %s, reason: %s\n",
        GLX_RequestedBackendName(d.requestedBackend), GLX_DisplayBackendName(d.backend),
        GLX_DisplayBackendName(d.nativeBackend), GLX_YesNo(d.hdrOutput), GLX_YesNo(d.experimentalOutput),
        GLX_YesNo(d.displayHdr), d.displayHeadroom, d.displaySdrWhite, d.displayMax, GLX_YesNo(d.iccPresent),
        d.iccValue, GLX_TextOr(display.driverName, "none"), GLX_TextOr(display.displayName, "none"),
        GLX_TextOr(display.note, "none"));
    R_Print(
        "  display state: queries %u, changes %u, capability %u, backend %u, hdr %u, headroom %u, luminance %u, icc "
        "%u, last-frame %u, flags 0x%08x, hash 0x%08x, previous 0x%08x\n",
        color.queries, color.changes, color.capabilityChanges, color.backendChanges, color.hdrChanges,
        color.headroomChanges, color.luminanceChanges, color.iccChanges, color.lastChangeFrame, color.lastChangeFlags,
        color.hash, color.previousHash);
    R_Print("  color grade stage: mode %s, lift %.2f/%.2f/%.2f, gamma %.2f/%.2f/%.2f, gain %.2f/%.2f/%.2f, white-point "
            "%.0f->%.0f K, lut-size %.0f, lut-scale %.2f\n",
            GLX_GradeModeName(d.grade), d.lift[0], d.lift[1], d.lift[2], d.gamma[0], d.gamma[1], d.gamma[2], d.gain[0],
            d.gain[1], d.gain[2], d.sourceWhite, d.targetWhite, d.lutSize, d.lutScale);
    const char* captureName = kCaptureNames[static_cast<size_t>(color.capture)];
    // The selected capture is printed as the first name whatever the request, and the request
    // beside it shows whether the two differ. The final encode names the caller's last output
    // unless the shader does the encoding.
    R_Print("  color audit: srgb-decode %s requested %s available %s, framebuffer-srgb %s requested %s available %s, "
            "capture %s, capture-request %s, capture-hdr-aware %s, capture-supported %s, target-float %s, final-encode "
            "%s, contract %s, texture-consistent %s, stale-srgb-decode %u\n",
            GLX_YesNo(c.decodeInForce), GLX_YesNo(r_srgbTextures->integer), GLX_YesNo(c.decodeAvailable),
            GLX_YesNo(c.framebufferSrgb), GLX_YesNo(r_framebufferSRGB->integer), GLX_YesNo(c.framebufferSrgbAvailable),
            kCaptureNames[0], captureName, kCaptureHdrAware, GLX_YesNo(color.capture == CaptureRequest::kSdr),
            GLX_YesNo(c.targetFloat), c.shaderEncode ? "shader-srgb" : lastOutput, GLX_YesNo(c.valid),
            GLX_YesNo(c.consistent), c.stale);
    R_Print("  capture policy: request %s, selected %s, hdr-aware %s, supported %s, SDR frames %u, HDR requests %u, "
            "unsupported requests %u\n",
            captureName, kCaptureNames[0], kCaptureHdrAware, GLX_YesNo(color.capture == CaptureRequest::kSdr),
            color.sdrCaptures, color.hdrRequests, color.unsupportedRequests);
}

void GLX_ColorPrintFrameDisplay() {
    R_Print("glx: display state queries %u changes %u last-frame %u flags 0x%08x hash 0x%08x\n", color.queries,
            color.changes, color.lastChangeFrame, color.lastChangeFlags, color.hash);
}

// A shorter form of the audit for per-frame output. It is not given the last output, so it prints
// none when the shader does not encode.
void GLX_ColorPrintFrameAudit() {
    const ColorContract& c = color.contract;
    R_Print("glx: color audit srgb-decode %s framebuffer-srgb %s target-float %s final-encode %s contract %s "
            "texture-consistent %s stale-srgb-decode %u\n",
            GLX_YesNo(c.decodeInForce), GLX_YesNo(c.framebufferSrgb), GLX_YesNo(c.targetFloat),
            c.shaderEncode ? "shader-srgb" : "none", GLX_YesNo(c.valid), GLX_YesNo(c.consistent), c.stale);
    R_Print("glx: capture policy request %s selected %s sdr-frames %u hdr-requests %u unsupported %u\n",
            kCaptureNames[static_cast<size_t>(color.capture)], kCaptureNames[0], color.sdrCaptures, color.hdrRequests,
            color.unsupportedRequests);
}

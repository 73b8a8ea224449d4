/*
 * Judges whether a GLxOutputDescription is usable, hashes it and turns its enums into names for
 * reports. Validation first wants finite floats, then checks ranges, enums and precision, and last
 * the rules that tie fields together for native primaries and HDR output. One failed test rejects
 * the description as a whole: nothing is clamped or repaired, and GLX_OutputDescriptionOrDefault
 * then hands back the plain SDR defaults. No state is kept between calls.
 */
#include "renderer/glx/post/output_description.h"

#include <bit>
#include <cmath>

#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/report_text.h"

namespace {

// Needs an enum that counts up from 0 and ends in kCount. Both bounds matter because the stored
// word is signed: -1 fails, and so does kCount itself, so a GLxGamutMap passes for 0 to 2 only.
template <typename Enum>
constexpr bool InRange(Enum value) {
    return static_cast<int32_t>(value) >= 0 && static_cast<int32_t>(value) < static_cast<int32_t>(Enum::kCount);
}

// Both ends are inclusive, and a NaN fails because its comparisons are false.
constexpr bool Within(float value, float minimum, float maximum) { return value >= minimum && value <= maximum; }

// Kelvin limits for the source and the target white.
constexpr float kMinWhite = 1000;
constexpr float kMaxWhite = 40000;
constexpr float kMaxCurvature = 0.25f;
constexpr float kMaxChromatic = 8;

// The fields are listed by hand, so a float added to GLxOutputDescription has to be added here as
// well. FloatsInRange relies on this test having passed: value < 0 is false for a NaN, and an
// infinite exposure is not negative either.
bool FloatsFinite(const GLxOutputDescription& d) {
    const float singles[] = {d.exposure,        d.bloomThreshold,  d.bloomKnee,     d.paperWhite,  d.maxOutput,
                             d.displayHeadroom, d.displaySdrWhite, d.displayMax,    d.greyscale,   d.legacyGamma,
                             d.overbright,      d.crtAmount,       d.crtScanline,   d.crtMask,     d.crtCurvature,
                             d.crtChromatic,    d.inverseWidth,    d.inverseHeight, d.sourceWhite, d.targetWhite,
                             d.lutSize,         d.lutScale};
    for (const float value : singles) {
        if (!std::isfinite(value)) return false;
    }
    for (const auto* triple : {&d.lift, &d.gamma, &d.gain}) {
        for (const float value : *triple) {
            if (!std::isfinite(value)) return false;
        }
    }
    return true;
}

// Greyscale and lift have no range here, so a negative lift is legal as long as it is finite.
bool FloatsInRange(const GLxOutputDescription& d) {
    for (const float value : {d.exposure, d.bloomThreshold, d.paperWhite, d.maxOutput, d.displayHeadroom,
                              d.displaySdrWhite, d.displayMax, d.overbright}) {
        if (value < 0) return false;
    }
    // The inverse sizes and legacyGamma must be above 0, while the CRT amounts may be 0. A
    // crtCurvature of 0.25 still passes, 0.26 does not.
    if (d.iccValue < 0 || !Within(d.bloomKnee, 0, 1) || !Within(d.crtAmount, 0, 1) || !Within(d.crtScanline, 0, 1) ||
        !Within(d.crtMask, 0, 1) || !Within(d.crtCurvature, 0, kMaxCurvature) ||
        !Within(d.crtChromatic, 0, kMaxChromatic) || d.inverseWidth <= 0 || d.inverseHeight <= 0 ||
        d.legacyGamma <= 0) {
        return false;
    }
    for (int channel = 0; channel < 3; ++channel) {
        if (d.gamma[channel] <= 0 || d.gain[channel] < 0) return false;
    }
    // A lutSize of 0 or 1 and a lutScale of 0 are valid here. GLX_BuildPostPlan leaves the table
    // out for them, so the rest of the description is not lost.
    return Within(d.sourceWhite, kMinWhite, kMaxWhite) && Within(d.targetWhite, kMinWhite, kMaxWhite) &&
           d.lutSize >= 0 && d.lutScale >= 0;
}

bool EnumsInRange(const GLxOutputDescription& d) {
    const bool ranges = InRange(d.transfer) && InRange(d.space) && InRange(d.toneMapper) && InRange(d.grade) &&
                        InRange(d.primaries) && InRange(d.gamutMap) && InRange(d.exposureAlgorithm) &&
                        InRange(d.backend) &&
                        static_cast<int32_t>(d.nativeBackend) < static_cast<int32_t>(GLxDisplayBackend::kCount) &&
                        d.requestedBackend < kGLxRequestCount;
    // Manual exposure contradicts a running auto exposure, so the pair is refused even though each
    // field is fine alone.
    return ranges && !(d.exposureAlgorithm == GLxExposureAlgorithm::kManual && d.autoExposureActive);
}

// Auto is a legal request but not a legal result: the resolved precision must be 8, 16 or debug.
// Scene-linear accepts 16 only, so a scene-linear description resolved to 8 is invalid.
bool PrecisionValid(const GLxOutputDescription& d) {
    const auto resolvable = [](int32_t p) {
        return p == kGLxPrecision8 || p == kGLxPrecision16 || p == kGLxPrecisionDebug;
    };
    if (!resolvable(d.precisionResolved) ||
        !(resolvable(d.precisionRequested) || d.precisionRequested == kGLxPrecisionAuto)) {
        return false;
    }
    return d.space != GLxColorSpace::kSceneLinear || d.precisionResolved == kGLxPrecision16;
}

// Without HDR output there is nothing to tie together. With it, each back end dictates its
// transfer and primaries: kHdr10Pq with kBt2020 passes, the same with kSrgb fails. The SDR back
// end lands in the default case and so cannot carry HDR.
bool HdrOutputConsistent(const GLxOutputDescription& d) {
    if (!d.hdrOutput) return true;
    if (d.space != GLxColorSpace::kSceneLinear) return false;
    switch (d.backend) {
        case GLxDisplayBackend::kWindowsScrgb:
            return d.transfer == GLxTransfer::kScrgb && d.primaries == GLxPrimaries::kSrgb;
        case GLxDisplayBackend::kHdr10Pq:
            return d.transfer == GLxTransfer::kHdr10Pq && d.primaries == GLxPrimaries::kBt2020;
        case GLxDisplayBackend::kMacosEdr:
            return d.transfer == GLxTransfer::kMacEdr && d.primaries == GLxPrimaries::kDisplayP3;
        case GLxDisplayBackend::kLinuxExperimentalHdr: return GLX_IsLinuxHdrOutput(d);
        default: return false;
    }
}

// These tables are indexed by the enum's value, so the strings must keep the order of the
// enumerators.
constexpr const char* kTransferNames[] = {"sdr-srgb", "linear-srgb", "scrgb", "hdr10-pq", "mac-edr", "screenshot-srgb"};
constexpr const char* kBackendNames[] = {"sdr-srgb", "windows-scrgb", "hdr10-pq", "macos-edr",
                                         "linux-experimental-hdr"};
// One entry longer than the back end names because 0 is auto: request 3 and back end 2 are both
// hdr10-pq.
constexpr const char* kRequestNames[] = {"auto",     "sdr-srgb",  "windows-scrgb",
                                         "hdr10-pq", "macos-edr", "linux-experimental-hdr"};
constexpr const char* kSpaceNames[] = {"display-referred-sdr", "scene-linear"};
constexpr const char* kToneMapperNames[] = {"legacy", "reinhard-simple", "aces-fitted"};
constexpr const char* kGradeNames[] = {"none", "lift-gamma-gain", "lut3d", "lgg-lut3d"};
constexpr const char* kPrimariesNames[] = {"srgb-bt709", "display-p3", "bt2020", "native"};
constexpr const char* kGamutNames[] = {"none", "clip", "compress"};
constexpr const char* kAlgorithmNames[] = {"manual", "simple-average", "histogram-percentile"};

}  // namespace

bool GLX_IsLinuxHdrOutput(const GLxOutputDescription& d) {
    return d.transfer == GLxTransfer::kLinearSrgb && d.space == GLxColorSpace::kSceneLinear &&
           d.primaries == GLxPrimaries::kNative && d.backend == GLxDisplayBackend::kLinuxExperimentalHdr &&
           d.hdrOutput && d.displayHdr;
}

bool GLX_OutputDescriptionValid(const GLxOutputDescription& d) {
    if (!FloatsFinite(d) || !FloatsInRange(d) || !EnumsInRange(d) || !PrecisionValid(d)) return false;
    // HdrOutputConsistent accepts anything while hdrOutput is 0, so native primaries outside the
    // Linux path have to be refused here.
    if (d.primaries == GLxPrimaries::kNative && !GLX_IsLinuxHdrOutput(d)) return false;
    return HdrOutputConsistent(d);
}

GLxOutputDescription GLX_OutputDescriptionOrDefault(const GLxOutputDescription& description) {
    return GLX_OutputDescriptionValid(description) ? description : GLxOutputDescription{};
}

uint32_t GLX_OutputDescriptionHash(const GLxOutputDescription& description) {
    // The cast works on bits, not on values: 0.0f and -0.0f compare equal but feed different words
    // into the hash. It compiles only while the word count matches the size of the struct.
    const auto words = std::bit_cast<std::array<uint32_t, kGLxOutputDescriptionWords>>(description);
    return GLX_HashWords(words);
}

const char* GLX_OutputTransferName(GLxTransfer transfer) { return GLX_NameIn(kTransferNames, transfer); }
const char* GLX_DisplayBackendName(GLxDisplayBackend backend) { return GLX_NameIn(kBackendNames, backend); }
const char* GLX_RequestedBackendName(int32_t request) { return GLX_NameIn(kRequestNames, request); }
const char* GLX_ColorSpaceName(GLxColorSpace space) { return GLX_NameIn(kSpaceNames, space); }
const char* GLX_ToneMapperName(GLxToneMapper toneMapper) { return GLX_NameIn(kToneMapperNames, toneMapper); }
const char* GLX_GradeModeName(GLxGradeMode grade) { return GLX_NameIn(kGradeNames, grade); }
const char* GLX_PrimariesName(GLxPrimaries primaries) { return GLX_NameIn(kPrimariesNames, primaries); }
const char* GLX_GamutMapName(GLxGamutMap gamutMap) { return GLX_NameIn(kGamutNames, gamutMap); }
const char* GLX_ExposureAlgorithmName(GLxExposureAlgorithm algorithm) { return GLX_NameIn(kAlgorithmNames, algorithm); }

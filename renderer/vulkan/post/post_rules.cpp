/*
 * Turns the post-processing settings into plain numbers, without a device call and without state
 * kept between calls. The largest part fills one array of specialization constants: a caller's
 * settings go through clamps and mode choices, and each result lands at the index its program
 * constant has. The pass kind switches some constants off, so one settings block gives different
 * words for different passes. The rest works out blur sizes, liquid looks, the cel outline and the
 * blur reach in the same way, from arguments to a returned value.
 */
#include "renderer/vulkan/post/post_rules.h"

#include <cmath>

#include "base/math/scalar.h"
#include "base/text/numbers.h"
#include "renderer/vulkan/pipelines/spec_constants.h"

namespace {

// Numbers of the constants in the programs.
enum : int {
    // These are array indices as well as constant ids. The unscoped kGamma here is an id and has
    // nothing to do with vk_post_kind::kGamma, which is always written with its scope.
    kGamma = 0,
    kObScale = 1,
    kGreyscale = 2,
    kThreshold = 3,
    kFactor = 4,
    kExtractMode = 5,
    kBaseModulate = 6,
    kDitherMode = 7,
    kDepthR = 8,
    kDepthG = 9,
    kDepthB = 10,
    kOutputColorSpace = 11,
    kPaperWhite = 12,
    kMaxNits = 13,
    kToneMapMode = 14,
    kToneMapExposure = 15,
    kSoftKnee = 16,
    kSceneLinearMode = 17,
    kColorGradeMode = 18,
    // Lift, gamma and gain each take three ids in a row, one per channel, which is why the numbers
    // jump 19, 22, 25, 28. The white-balance matrix then takes nine, 28 to 36.
    kGradeLift = 19,
    kGradeGamma = 22,
    kGradeGain = 25,
    kWhitePoint = 28,
    kLutSize = 37,
    kLutScale = 38,
    kCrtMode = 39,
    kCrtAmount = 40,
    kCrtScanlines = 41,
    kCrtMask = 42,
    kCrtCurvature = 43,
    kCrtChromatic = 44,
    // The highest id must stay one below kPostSpecConstantCount, now 46; a new constant after this
    // one needs that count raised too.
    kCubemapCaptureMode = 45,
};

// The limits below go to B_ClampFloat, which takes minimum, maximum and then the value.
constexpr float kMinPaperWhite = 80;
constexpr float kMaxPaperWhite = 500;
constexpr float kMaxDisplayNits = 10000;
constexpr float kMinExposure = 0.1f;
constexpr float kMaxExposure = 8;
constexpr float kMinLutScale = 1;
constexpr float kMaxLutScale = 32;
/// The CRT effect is off below this amount.
constexpr float kCrtThreshold = 0.001f;
constexpr float kMaxCrtCurvature = 0.25f;
constexpr float kMaxCrtChromatic = 8;

// The values work like two bits: 1 for the balance, 2 for the table, 3 for both. They are also the
// numbers written to the program.
enum : int { kGradeOff = 0, kGradeBalance = 1, kGradeLut = 2, kGradeBoth = 3 };

struct ChannelRange {
    float fallback, minimum, maximum;
};
constexpr ChannelRange kLiftRange = {0, -1, 1};
constexpr ChannelRange kGammaRange = {1, 0.1f, 8};
constexpr ChannelRange kGainRange = {1, 0, 8};

// Maxima are listed by colour, not by bit position, so RGB and BGR orders of one format share an
// entry. Alpha is left out.
struct FormatMaxima {
    VkFormat format;
    vk_channel_maxima maxima;
};
constexpr vk_channel_maxima k4Bit = {15, 15, 15};
constexpr vk_channel_maxima k565 = {31, 63, 31};
constexpr vk_channel_maxima k5551 = {31, 31, 31};
constexpr vk_channel_maxima k8Bit = {255, 255, 255};
constexpr vk_channel_maxima k10Bit = {1023, 1023, 1023};
constexpr vk_channel_maxima k16Bit = {65535, 65535, 65535};
constexpr FormatMaxima kFormatMaxima[] = {
    {VK_FORMAT_R4G4B4A4_UNORM_PACK16, k4Bit},
    {VK_FORMAT_B4G4R4A4_UNORM_PACK16, k4Bit},
    {VK_FORMAT_R5G6B5_UNORM_PACK16, k565},
    {VK_FORMAT_B5G6R5_UNORM_PACK16, k565},
    {VK_FORMAT_R5G5B5A1_UNORM_PACK16, k5551},
    {VK_FORMAT_B5G5R5A1_UNORM_PACK16, k5551},
    {VK_FORMAT_A1R5G5B5_UNORM_PACK16, k5551},
    {VK_FORMAT_R8G8B8A8_UNORM, k8Bit},
    {VK_FORMAT_R8G8B8A8_SNORM, k8Bit},
    {VK_FORMAT_R8G8B8A8_SRGB, k8Bit},
    {VK_FORMAT_B8G8R8A8_UNORM, k8Bit},
    {VK_FORMAT_B8G8R8A8_SNORM, k8Bit},
    {VK_FORMAT_B8G8R8A8_SRGB, k8Bit},
    {VK_FORMAT_A8B8G8R8_UNORM_PACK32, k8Bit},
    {VK_FORMAT_A8B8G8R8_SNORM_PACK32, k8Bit},
    {VK_FORMAT_A8B8G8R8_SRGB_PACK32, k8Bit},
    {VK_FORMAT_A2R10G10B10_UNORM_PACK32, k10Bit},
    {VK_FORMAT_A2B10G10R10_UNORM_PACK32, k10Bit},
    {VK_FORMAT_R16G16B16A16_UNORM, k16Bit},
    {VK_FORMAT_R16G16B16A16_SNORM, k16Bit},
};

// The channels start at the fallback, so one the scan leaves unwritten keeps it. Clamping comes
// after the scan: a gain of "9 1 -2" becomes 8, 1, 0.
std::array<float, 3> ReadChannels(std::string_view text, const ChannelRange& range) {
    std::array<float, 3> channels = {range.fallback, range.fallback, range.fallback};
    B_ScanNumbers(text, channels[0], channels[1], channels[2]);
    for (float& channel : channels) channel = B_ClampFloat(range.minimum, range.maximum, channel);
    return channels;
}

using Words = vk_spec_writer<kPostSpecConstantCount>;

// The brightest output level, never below paper_white. A display peak counts only with HDR output
// and when it reaches paper white; it can lower the setting but not raise it. With paper white 200
// and a setting of 1000, a peak of 600 gives 600, a peak of 1500 gives 1000, and an unknown peak
// of 0 gives 1000.
float MaxNits(const vk_post_settings& s, float paper_white) {
    const float setting = B_ClampFloat(paper_white, kMaxDisplayNits, s.max_luminance);
    if (s.hdr_output && s.display_peak >= paper_white) return B_ClampFloat(paper_white, setting, s.display_peak);
    return setting;
}

// The other kinds get tone-map mode 0 whatever the setting says.
bool TonemapsFor(vk_post_kind kind) {
    return kind == vk_post_kind::kGamma || kind == vk_post_kind::kBloomExtract || kind == vk_post_kind::kCapture ||
           kind == vk_post_kind::kCubemapCapture;
}

// Without the balance, the neutral values are written instead of the settings: lift 0, gamma 1,
// gain 1 and the identity matrix. The grade strings are then not even scanned.
void FillGrade(Words& w, const vk_post_settings& s) {
    const int mode = vk_color_grade_mode(s);
    w.Int(kColorGradeMode, mode);
    const bool balance = vk_grade_balances(mode);
    w.Floats(kGradeLift, balance ? ReadChannels(s.lift, kLiftRange) : std::array<float, 3>{0, 0, 0});
    w.Floats(kGradeGamma, balance ? ReadChannels(s.grade_gamma, kGammaRange) : std::array<float, 3>{1, 1, 1});
    w.Floats(kGradeGain, balance ? ReadChannels(s.gain, kGainRange) : std::array<float, 3>{1, 1, 1});
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float identity = row == column ? 1.0f : 0.0f;
            // Row by row from id 28: row 1, column 2 goes to 28 + 3 + 2 = 33.
            w.Float(kWhitePoint + row * 3 + column, balance ? s.white_balance[row][column] : identity);
        }
    }
    // Size 0 tells the program that no table is in use, while the scale below is written in every
    // mode.
    w.Int(kLutSize, vk_grade_uses_lut(mode) ? s.lut_size : 0);
    w.Float(kLutScale, B_ClampFloat(kMinLutScale, kMaxLutScale, s.lut_scale));
}

// The amounts are written for every kind, but the mode is on only for the gamma and capture
// passes, and only when the clamped amount is above kCrtThreshold.
void FillCrt(Words& w, const vk_post_settings& s, vk_post_kind kind) {
    const float amount = B_ClampFloat(0, 1, s.crt_amount);
    const bool output = kind == vk_post_kind::kGamma || kind == vk_post_kind::kCapture;
    w.Int(kCrtMode, s.crt && amount > kCrtThreshold && output);
    w.Float(kCrtAmount, amount);
    w.Float(kCrtScanlines, B_ClampFloat(0, 1, s.crt_scanlines));
    w.Float(kCrtMask, B_ClampFloat(0, 1, s.crt_mask));
    w.Float(kCrtCurvature, B_ClampFloat(0, kMaxCrtCurvature, s.crt_curvature));
    w.Float(kCrtChromatic, B_ClampFloat(0, kMaxCrtChromatic, s.crt_chromatic));
}

}  // namespace

// A linear search through the table. An unlisted format gives nullopt, and the caller chooses the
// substitute, such as kDefaultChannelMaxima.
std::optional<vk_channel_maxima> vk_format_channel_maxima(VkFormat format) {
    for (const FormatMaxima& entry : kFormatMaxima) {
        if (entry.format == format) return entry.maxima;
    }
    return std::nullopt;
}

// The two scene conditions come first and override any setting. After them, out-of-range values go
// to the nearest mode: -1 gives 0, and 7 gives 3.
int vk_color_grade_mode(const vk_post_settings& settings) {
    if (!settings.scene_linear || !settings.scene_gradable) return kGradeOff;
    if (settings.color_grade < kGradeOff) return kGradeOff;
    return settings.color_grade > kGradeBoth ? kGradeBoth : settings.color_grade;
}

bool vk_grade_balances(int mode) { return mode == kGradeBalance || mode == kGradeBoth; }
bool vk_grade_uses_lut(int mode) { return mode == kGradeLut || mode == kGradeBoth; }

// The array starts zeroed and each helper writes its own ids. Programs receive ready values, such
// as the inverse of gamma and the overbright factor: 2 bits give 1 << 2 = 4.
vk_post_spec_words vk_post_spec_constants(vk_post_kind kind, const vk_post_settings& s) {
    vk_post_spec_words words{};
    Words w{words};
    w.Float(kGamma, 1.0f / s.gamma);
    w.Float(kObScale, float(1 << s.overbright_bits));
    w.Float(kGreyscale, s.greyscale);
    w.Float(kThreshold, s.bloom_threshold);
    w.Float(kFactor, s.bloom_intensity);
    w.Int(kExtractMode, s.bloom_threshold_mode);
    w.Int(kBaseModulate, s.bloom_modulate);
    w.Int(kDitherMode, s.dither);
    w.Int(kDepthR, int(s.channels.red));
    w.Int(kDepthG, int(s.channels.green));
    w.Int(kDepthB, int(s.channels.blue));
    // Only the gamma pass converts to the HDR output; captures and the passes before it keep 0.
    w.Int(kOutputColorSpace, kind == vk_post_kind::kGamma && s.hdr_output);
    // Clamped before MaxNits is called, because it is the lower bound there.
    const float paper_white = B_ClampFloat(kMinPaperWhite, kMaxPaperWhite, s.paper_white);
    w.Float(kPaperWhite, paper_white);
    w.Float(kMaxNits, MaxNits(s, paper_white));
    w.Int(kToneMapMode, s.scene_linear && TonemapsFor(kind) ? s.tonemap : 0);
    w.Float(kToneMapExposure, B_ClampFloat(kMinExposure, kMaxExposure, s.exposure));
    w.Float(kSoftKnee, B_ClampFloat(0, 1, s.soft_knee));
    w.Int(kSceneLinearMode, s.scene_linear);
    FillGrade(w, s);
    FillCrt(w, s, kind);
    w.Int(kCubemapCaptureMode, kind == vk_post_kind::kCubemapCapture);
    return words;
}

// The capture size itself is not in the result. Integer halving rounds down, so a height of 1080
// gives 540, 270, 135 and then 67 for as many levels as there are.
std::array<vk_blur_level, kBlurPassCount / 2> vk_blur_levels(uint32_t capture_width, uint32_t capture_height) {
    std::array<vk_blur_level, kBlurPassCount / 2> levels{};
    uint32_t width = capture_width, height = capture_height;
    for (vk_blur_level& level : levels) {
        width /= 2;
        height /= 2;
        level = {width, height};
    }
    return levels;
}

namespace {

// The word struct is required: a function of the same name is declared in the header and hides the
// type.
constexpr struct vk_liquid_view kLavaView = {1.4f, 0.025f, {0.55f, 0.13f, 0.02f}};
constexpr struct vk_liquid_view kSlimeView = {0.85f, 0.006f, {0.1f, 0.22f, 0.06f}};
constexpr struct vk_liquid_view kWaterView = {1.0f, 0.0022f, {0.1f, 0.28f, 0.38f}};

}  // namespace

// Contents with several liquid bits take the first match, and contents with none count as water.
// The reference is to a constant with static lifetime, so it may be kept.
const struct vk_liquid_view& vk_liquid_view(int32_t contents) {
    if (contents & kContentsLava) return kLavaView;
    if (contents & kContentsSlime) return kSlimeView;
    return kWaterView;
}

// Warp is clamped twice, before and after the liquid's factor, so lava at setting 2 gives 2.8 and
// is cut back to 2. Slime at setting 1 and full amount moves the picture 0.85 * 11 = 9.35 pixels
// at 1080 lines and 18.7 at 2160. A render height of 0 counts as 1080. Dispersion alone is not
// scaled by the amount.
vk_underwater_look vk_underwater_look_of(int32_t contents, float amount, const vk_underwater_settings& settings,
                                         uint32_t render_height) {
    constexpr float kMaxWarp = 2, kWarpPixelsAt1080 = 11, kReferenceLines = 1080, kMaxDispersion = 0.22f;
    const float k = vk_liquid_view(contents).warp_factor;
    const float warp = B_ClampFloat(0, kMaxWarp, B_ClampFloat(0, kMaxWarp, settings.warp) * k);
    const float lines = render_height ? float(render_height) / kReferenceLines : 1.0f;
    return {.amount = amount,
            .contents = contents,
            .warp_pixels = warp * kWarpPixelsAt1080 * lines * amount,
            .dispersion = B_ClampFloat(0, 1, settings.dispersion) * kMaxDispersion,
            .fog = B_ClampFloat(0, 1, settings.fog) * amount,
            .vignette = B_ClampFloat(0, 1, settings.vignette) * amount};
}

// Defaults are filled in before the clamp, so both paths end in range: a missing width gives 2, a
// width of 0 gives 1.
vk_cel_outline vk_cel_outline_of(std::optional<float> width, std::optional<float> alpha,
                                 std::optional<float> threshold) {
    constexpr float kMaxWidth = 8, kDefaultWidth = 2, kDefaultAlpha = 1, kDefaultThreshold = 0.0015f;
    constexpr float kMinThreshold = 0.0001f, kMaxThreshold = 0.02f;
    return {B_ClampFloat(1, kMaxWidth, width.value_or(kDefaultWidth)),
            B_ClampFloat(0, 1, alpha.value_or(kDefaultAlpha)),
            B_ClampFloat(kMinThreshold, kMaxThreshold, threshold.value_or(kDefaultThreshold))};
}

float vk_soft_focus_reach(float sigma) {
    // The three taps of the blur sit a little further out than one sigma.
    constexpr float kTapSpread = 1.2f, kKernelVariance = 0.9f;
    // Dividing by the root of the kernel's variance fits it to the wanted sigma: 2 gives 2 / 0.949
    // * 1.2, about 2.53 pixels. Zero or negative sigma means no reach.
    return sigma > 0 ? sigma / std::sqrt(kKernelVariance) * kTapSpread : 0.0f;
}

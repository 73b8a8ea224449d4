/*
 * Turns the grading settings into the vectors that the output programs read as local parameters.
 * Whether the scene is linear decides where the overbright factor goes. The grade mode decides
 * whether lift, gamma, gain and white balance take effect or give way to neutral values. No GL
 * state is touched and nothing is kept between calls.
 */
#include "renderer/gl/post/grade_params.h"

#include <algorithm>

#include "base/text/numbers.h"

namespace {

/// r_colorGrade: lift, gamma and gain with the white balance; the table; both.
constexpr int kGradeBalance = 1;
constexpr int kGradeBoth = 3;

constexpr float kMinWhitePoint = 1000;
constexpr float kMaxWhitePoint = 40000;
constexpr float kMinLutScale = 1;
constexpr float kMaxLutScale = 32;
/// The grade's table without one of its own.
constexpr int kIdentityLutSize = 16;
constexpr float kDefaultLutScale = 4;
constexpr float kLutTexelCentre = 0.5f;

struct ChannelRange {
    float fallback, minimum, maximum;
};
constexpr ChannelRange kLift = {0, -1, 1};
// The minimum has to stay above 0, because 1 is divided by this value: the inverse lies between
// 0.125 and 10.
constexpr ChannelRange kGamma = {1, 0.1f, 8};
constexpr ChannelRange kGain = {1, 0, 8};

Vec3 ReadChannels(std::string_view text, const ChannelRange& range) {
    // A channel that the scan leaves alone keeps the fallback. Clamping comes last, so a gain of
    // 20 ends as 8.
    Vec3 channels = {range.fallback, range.fallback, range.fallback};
    B_ScanNumbers(text, channels.x, channels.y, channels.z);
    for (int channel = 0; channel < 3; ++channel) {
        channels[channel] = B_ClampFloat(range.minimum, range.maximum, channels[channel]);
    }
    return channels;
}

Vec4 Row(const Vec3& row) { return {row.x, row.y, row.z, 0}; }

}  // namespace

OutputLocals R_ComputeOutputLocals(const GradeSettings& settings) {
    OutputLocals result{};
    auto& locals = result.values;
    const bool linear = settings.sceneLinear;
    const float gamma = settings.inverseGamma;
    locals[0] = {gamma, gamma, gamma, linear ? 1 : settings.overbright};
    // Overbright is applied once, here or in local 0. With exposure 1.5 and overbright 2, a linear
    // scene gets 3 here and 1 there; otherwise it is 1.5 here and 2 there.
    const float scale = linear ? settings.exposure * settings.overbright : settings.exposure;
    locals[2] = {scale, scale, scale, 1};
    const float linearFlag = linear ? 1.0f : 0.0f;
    locals[3] = {linearFlag, linearFlag, linearFlag, 1};

    const bool grade = linear && (settings.colorGrade == kGradeBalance || settings.colorGrade == kGradeBoth);
    Vec3 lift = ReadChannels(settings.lift, kLift);
    Vec3 inverseGamma = ReadChannels(settings.gamma, kGamma);
    Vec3 gain = ReadChannels(settings.gain, kGain);
    Matrix3 balance = kIdentityMatrix3;
    if (grade) {
        // Up to here the variable holds the gamma as it was read; 2 becomes 0.5.
        inverseGamma = {1 / inverseGamma.x, 1 / inverseGamma.y, 1 / inverseGamma.z};
        balance = R_WhiteBalanceMatrix(B_ClampFloat(kMinWhitePoint, kMaxWhitePoint, settings.whitePoint),
                                       B_ClampFloat(kMinWhitePoint, kMaxWhitePoint, settings.adaptWhitePoint));
    } else {
        lift = {};
        inverseGamma = gain = {1, 1, 1};
    }

    const float lutScale = B_ClampFloat(kMinLutScale, kMaxLutScale, settings.lutScale);
    result.lutActive = settings.lutActive;
    // An active table must bring a size above 0, since local 10 divides by it.
    result.lutSize = settings.lutActive ? settings.lutSize : kIdentityLutSize;
    result.lutScale = settings.lutActive ? lutScale : kDefaultLutScale;
    const auto size = static_cast<float>(result.lutSize);

    locals[4] = {lift.x, lift.y, lift.z, 0};
    locals[5] = {inverseGamma.x, inverseGamma.y, inverseGamma.z, 1};
    locals[6] = {gain.x, gain.y, gain.z, 1};
    locals[7] = Row(balance[0]);
    locals[8] = Row(balance[1]);
    locals[9] = Row(balance[2]);
    // For a size of 16 the last three are 15, 0.0625 and 0.00390625.
    locals[10] = {lutScale, size - 1, 1 / size, 1 / (size * size)};
    locals[11] = {kLutTexelCentre, size, 1 / result.lutScale, 0};
    return result;
}

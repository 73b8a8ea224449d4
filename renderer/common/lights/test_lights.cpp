/*
 * Holds the state of a console command that shows moving test lights. The command fills or clears
 * that state, and R_AddTestDlights reads it to submit the lights for a scene, placed by the
 * scene's time and view. A timed test ends when R_AddTestDlights first finds its end time reached.
 */
#include "renderer/common/lights/test_lights.h"

#include <algorithm>
#include <optional>

#include "base/math/trig.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"

namespace {

constexpr Vec3 kColors[] = {{1, 0.3f, 0.18f},  {0.2f, 0.65f, 1}, {0.35f, 1, 0.35f},
                            {1, 0.85f, 0.25f}, {0.9f, 0.35f, 1}, {0.35f, 1, 0.95f}};
// One turn takes 2 pi / 0.0007 milliseconds, or about 9 seconds.
constexpr double kRadiansPerMillisecond = 0.0007;
/// The half axes of the ellipse that the lights run along, as shares of its distance.
constexpr Vec2 kOrbit = {0.75f, 0.35f};

struct Argument {
    int position;
    float fallback, minimum, maximum;
};
constexpr Argument kIntensity = {2, 320, 1, 2048};
constexpr Argument kDistance = {3, 192, 0, 2048};
constexpr Argument kHeight = {4, 24, -1024, 1024};
constexpr Argument kSeconds = {5, 15, 0, 1e6f};

struct TestLights {
    int count;  ///< 0 while they are off.
    float intensity, distance, height;
    std::optional<int> endTime;
};
TestLights test;

// An argument that was not given yields the fallback; a given one is held to its limits.
float Read(const Argument& argument) {
    if (argument.position >= services.ArgCount()) return argument.fallback;
    return B_ClampFloat(argument.minimum, argument.maximum, B_TextToFloat(services.ArgText(argument.position)));
}

void Start() {
    // The count is at least 1, so starting always switches the lights on. The new value also
    // leaves endTime empty, which drops the deadline of an earlier test.
    test = {std::clamp(B_TextToInt(services.ArgText(1)), 1, kMaxMaskedLights), Read(kIntensity), Read(kDistance),
            Read(kHeight)};
    if (const float seconds = Read(kSeconds); seconds > 0) {
        // The largest time, 1e6 seconds, is 1e9 milliseconds and still fits an int.
        test.endTime = B_WrappingAdd(services.MillisecondClock(), B_FloatToInt(seconds * 1000));
    }
}

}  // namespace

void R_DlightTest_f() {
    const std::string_view first = services.ArgText(1);
    if (B_SameTextNoCase(first, "off") || first == "0") {
        test = {};
        return R_Print("r_dlightTest disabled\n");
    }
    if (services.ArgCount() > 1) Start();
    R_Print("r_dlightTest: %s count:%i intensity:%.1f distance:%.1f height:%.1f %s\n", test.count ? "on" : "off",
            test.count, test.intensity, test.distance, test.height, test.endTime ? "timed" : "persistent");
    R_Print("usage: r_dlightTest <count> [intensity] [distance] [height] [seconds], or r_dlightTest off\n");
}

void R_AddTestDlights(const SceneDef& scene) {
    // Looking at the sign of the wrapped difference keeps the test right when the clock overflows
    // between start and end.
    if (test.endTime && B_WrappingSub(services.MillisecondClock(), *test.endTime) >= 0) {
        test = {};
        return R_Print("r_dlightTest finished\n");
    }
    for (int i = 0; i < test.count; ++i) {
        // Spreads the lights evenly, four of them 90 degrees apart. At a count of 0 the loop does
        // not run, so nothing is divided by it.
        const auto [sine, cosine] = B_SinCos(i * 2 * kPiDouble / test.count + scene.time * kRadiansPerMillisecond);
        // At the default distance of 192 and height of 24, the lights stay 192 ahead and swing 144
        // to either side and 67.2 up and down around that height.
        const Vec3 offset = Vec3{1, cosine * kOrbit.x, sine * kOrbit.y} * test.distance + Vec3{0, 0, test.height};
        R_AddDynamicLightRecord(scene.viewOrigin + B_VecFromLocal(offset, scene.viewAxis), test.intensity,
                                kColors[i % std::ssize(kColors)]);
    }
}

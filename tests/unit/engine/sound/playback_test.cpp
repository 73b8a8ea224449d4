// Plays in real time into files, through OpenAL Soft's wave output and SDL's disk driver, and listens to those.

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "abi/client/sound.h"
#include "abi/game/limits.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/sound/backend.h"
#include "engine/sound/host.h"
#include "engine/sound/sound.h"
#include "tests/support/core/test_core.h"
#include "tests/support/maps/test_maps.h"
#include "tests/unit/engine/sound/tone.h"
#include "tests/unit/engine/sound/wave_output.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// Must agree with the s_khz 48 that Start sets, because times and pitches are worked out from
// frame counts with this rate.
constexpr int kRate = 48000;
constexpr int kFrameMsec = 5;
/// However busy the machine, a device that still plays writes something within this time.
constexpr auto kStallLimit = std::chrono::seconds(10);
constexpr int kSource = 100;
// Left of the listener is positive y, right is negative y. The wall therefore begins 100 units to
// the right.
constexpr Vec3 kListener = {0, 0, 64};

/// The listener faces along x, with a wall on the right.
constexpr std::string_view kYard = R"(
    room [-2048 -512 0] [2048 512 512] ashlar
    box [-2048 -150 0] [2048 -100 512] ashlar
)";

// Matches the samples in the output file, four bytes for each pair, so a recording can be read
// straight into an array of these.
struct Frame {
    int16_t left, right;
};

struct Recording : std::vector<Frame> {
    // The root mean square of one side. The squares are summed as doubles, so long and loud
    // recordings do not overflow. An empty recording would divide zero by zero and give NaN, which
    // fails every comparison.
    double Level(int16_t Frame::*side = &Frame::left) const {
        double sum = 0;
        for (const Frame& frame : *this) sum += Square<double>(frame.*side);
        return std::sqrt(sum / static_cast<double>(size()));
    }

    /// From the commonest length of eight waves, so that a stall of the machine does not count.
    double Hertz() const {
        // A rise is the frame where the left side goes from negative to zero or above, which
        // happens once in each wave of a plain tone.
        std::vector<int> rises, lengths;
        for (size_t i = 1; i < size(); ++i) {
            if (at(i - 1).left < 0 && at(i).left >= 0) rises.push_back(static_cast<int>(i));
        }
        // Measuring eight waves together lessens the rounding to whole frames. At 480 Hz they last
        // 800 frames, and 8 * 48000 / 800 gives 480 back; one frame more changes that by only 0.6
        // Hz. Fewer than nine rises leave no length, and the result is 0.
        for (size_t i = 8; i < rises.size(); ++i) lengths.push_back(rises[i] - rises[i - 8]);
        std::ranges::sort(lengths);
        return lengths.empty() ? 0 : 8.0 * kRate / lengths[lengths.size() / 2];
    }

    bool HasGap() const {
        // search_n hands over the frame and the value searched for, and the value is ignored. A
        // gap is 48 quiet frames in a row, one millisecond, which is longer than a loud tone
        // spends near zero as it crosses.
        const auto quiet = [](const Frame& frame, int) { return std::abs(frame.left) < 50; };
        return std::search_n(begin(), end(), kRate / 1000, 0, quiet) != end();
    }
};

class Playback : public testing::Test {
protected:
    Playback() {
        // The output settings must be in the environment before Start opens a device. The member
        // output is already initialized here, since members come before the constructor's body.
        UseWaveOutput();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);

        core.AddFile("tone.wav", ToneFile(200));
        CM_LoadMapFromMemory("yard", datagen::WriteBsp(BuildTestMap(kYard).file));
        // The map path has the same stem as the maps/yard.audiozones that the reverb tests write.
        Snd_SetHost({
            .windowIsActive = [] { return true; },
            .windowIsMinimized = [] { return false; },
            .nativeWindow = []() -> void* { return nullptr; },
            .mapPath = [] { return "maps/yard.bsp"; },
            .captureFrameRate = [] { return 0.0f; },
        });
    }
    ~Playback() override {
        // The sound system is shut down before its output is removed, and while core still exists.
        // A test may already have torn it down itself, so this can be the second call.
        Snd_Teardown();
        RemoveWaveOutput();
    }

    void Start(const std::string& backend, const std::string& settings = "set s_alReverb 0") {
        // The settings run before Snd_Initialize so that they apply to the device being opened.
        // Reverb is off by default here because its tail would blur the measurements. A caller's
        // own settings replace that default entirely.
        core.Run("set s_khz 48; set s_backend " + backend + ";" + settings);
        Snd_Initialize();
        Snd_StartRegistration();
        tone = Snd_RegisterSample("tone.wav", false);
    }

    /// Runs frames until the device has played for that long.
    Recording Record(
        int msec, const std::function<void()>& eachFrame = [] {}) {
        // Progress is measured by what the device has written, not by the clock, so a slow machine
        // takes longer but still delivers the full length.
        const auto played = [&] { return std::filesystem::file_size(output) / sizeof(Frame); };
        Recording recording;
        recording.resize(static_cast<size_t>(msec * kRate / 1000));
        const auto start = played();
        auto heard = start;
        auto lastHeard = std::chrono::steady_clock::now();
        while (heard < start + recording.size()) {
            // Looping sounds last for one frame only. They are cleared first and eachFrame adds
            // them again, so leaving them out of a later recording is how they are stopped.
            Snd_ResetLoopingSounds();
            eachFrame();
            Snd_UpdateEntityPosition(0, kListener);
            Snd_SetListener(0, kListener, kIdentityAxis, false);
            Snd_FrameUpdate(kFrameMsec);
            std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMsec));
            const auto now = std::chrono::steady_clock::now();
            // Any growth of the file restarts the stall timer, so only an unbroken silence of the
            // writer longer than stallLimit counts as a failure.
            if (const auto written = played(); written != heard) {
                heard = written;
                lastHeard = now;
            } else if (now - lastHeard > stallLimit) {
                // This failure is not fatal, and the caller goes on with a recording of full
                // length that holds only zeros.
                ADD_FAILURE() << "the " << Cvar_TextOf("s_backendActive") << " device stopped playing after "
                              << heard - start << " of " << recording.size() << " frames";
                return recording;
            }
        }
        std::ifstream file(output, std::ios::binary);
        // Skips what was written before this call. Recording 200 ms then reads 9600 frames, or
        // 38400 bytes, from there.
        file.seekg(static_cast<std::streamoff>(start * sizeof(Frame)));
        file.read(reinterpret_cast<char*>(recording.data()),
                  static_cast<std::streamsize>(recording.size() * sizeof(Frame)));
        return recording;
    }

    /// The tone at a place, once everything has settled.
    Recording Hear(Vec3 offset, Vec3 velocity = {}) {
        // The source is put at the same place every frame and merely claims a velocity, so
        // distance stays constant and any change of pitch comes from the velocity alone.
        const auto loop = [&] { Snd_AddLoopingSound(kSource, kListener + offset, velocity, tone); };
        Record(700, loop);
        return Record(200, loop);
    }

    TestCore core;
    SoundHandle tone = 0;
    const std::string output = WaveOutputPath();
    // Not a constant, so that the test of a stalled device can shorten the wait.
    std::chrono::milliseconds stallLimit = kStallLimit;
};

class EachBackend : public Playback, public testing::WithParamInterface<const char*> {
protected:
    // The start is here and not in a constructor because ASSERT needs a function returning void,
    // and a fatal failure in SetUp keeps the test body from running.
    void SetUp() override {
        Start(GetParam());
        // The mixer can take over when OpenAL fails to start. Without this check the openal tests
        // could pass while listening to the legacy back end.
        ASSERT_STREQ(Cvar_TextOf("s_backendActive"), GetParam()) << core.TakeOutput();
    }
};

INSTANTIATE_TEST_SUITE_P(Sound, EachBackend, testing::Values("openal", "legacy"));

TEST_P(EachBackend, DirectionAndDistanceAreHeard) {
    const Recording onTheLeft = Hear({0, 200, 0});
    EXPECT_GT(onTheLeft.Level(&Frame::left), 2 * onTheLeft.Level(&Frame::right));
    const Recording near = Hear({100, 0, 0});
    EXPECT_NEAR(near.Hertz(), kToneHertz, 3);
    EXPECT_GT(near.Level(), 1.5 * Hear({900, 0, 0}).Level());
}

TEST_P(EachBackend, MusicLoopsWithoutAGap) {
    core.Run("s_musicVolume 1; music tone.wav");
    Record(500);
    // A busy machine can starve the device now and then.
    bool gapless = false;
    // The sample lasts 200 ms, so any 450 ms hold at least two seams. A gap in the loop itself
    // would show in every attempt, and therefore one clean recording is enough.
    for (int attempt = 0; attempt < 10 && !gapless; ++attempt) gapless = !Record(450).HasGap();
    EXPECT_TRUE(gapless);

    core.Run("stopmusic");
    // Leaves time for music that is already queued to play out before silence is expected.
    Record(500);
    EXPECT_LT(Record(100).Level(), 5);
}

TEST_F(Playback, AnApproachingSourceRisesInPitch) {
    Start("openal");
    // The source is ahead on positive x and moves towards negative x, that is, towards the
    // listener.
    EXPECT_GT(Hear({100, 0, 0}, {-900, 0, 0}).Hertz(), kToneHertz + 20);
}

TEST_F(Playback, TheMixerSpeedsUpAMissileThatShootsPast) {
    Start("legacy");
    EXPECT_GT(Hear({60, 0, 0}, {-900, 0, 0}).Hertz(), kToneHertz + 20);
}

TEST_F(Playback, AWallMufflesWhatIsBehindIt) {
    Start("openal");
    // Both places are 300 units away, one on each side, and each is judged by the ear facing it.
    // The wall between y -150 and -100 is then the only difference.
    EXPECT_LT(Hear({0, -300, 0}).Level(&Frame::right), 0.8 * Hear({0, 300, 0}).Level(&Frame::left));
}

TEST_F(Playback, AHallZoneLeavesATail) {
    core.AddFile("maps/yard.audiozones",
                 "audiozones 1 zone all { bounds -999 -999 -999 999 999 999 environment hall }");
    // The zones are written as text and compiled by the external tool. That must succeed before
    // Start, and the bounds enclose both the listener and the source.
    ASSERT_EQ(std::system((ZARN_AZBC " " + core.PathOf("maps/yard.audiozones") + " >/dev/null").c_str()), 0);
    // Empty settings leave s_alReverb at its default, as the tail is what is being tested.
    Start("openal", "");
    Hear({200, 0, 0});
    EXPECT_THAT(core.Run("s_alDebugDump"), HasSubstr("hall"));
    // No loop is added any more, so the source stops. After 250 ms the direct sound is gone, and
    // what is still heard is the tail.
    Record(250);
    EXPECT_GT(Record(100).Level(), 5);
}

TEST_F(Playback, AHallRingsLongerThanASmallRoom) {
    const auto tailIn = [&](const std::string& environment) {
        core.AddFile("maps/yard.audiozones",
                     "audiozones 1 zone all { bounds -999 -999 -999 999 999 999 environment " + environment + " }");
        EXPECT_EQ(std::system((ZARN_AZBC " " + core.PathOf("maps/yard.audiozones") + " >/dev/null").c_str()), 0);
        Start("openal", "");
        Hear({200, 0, 0});
        Record(250);
        const double tail = Record(100).Level();
        // Closes the device so that the next environment begins with a fresh start, its zone file
        // having replaced this one.
        Snd_Teardown();
        return tail;
    };
    const double hall = tailIn("hall");
    EXPECT_GT(hall, 2 * tailIn("small-room"));
}

TEST_F(Playback, ALostDeviceIsReopened) {
    Start("openal");
    // The fault is raised while the device is running. The next update, a full second long, brings
    // the poll that notices it.
    setenv("OPENAL_FAULT", "unplugged", 1);
    Snd_FrameUpdate(1000);
    EXPECT_THAT(core.TakeOutput(), AllOf(HasSubstr("device disconnected"), HasSubstr("device recovery: re")));
    unsetenv("OPENAL_FAULT");
    Snd_FrameUpdate(1000);
    EXPECT_GT(Hear({100, 0, 0}).Level(), 500);
}

TEST_F(Playback, RecoveryWaitsForALossUnlessForced) {
    Start("openal");
    EXPECT_THAT(core.Run("s_alRecoverDevice"), HasSubstr("recovery skipped: device still reports connected"));
    // Forced, the device is recovered although nothing is wrong with it, and it must still be
    // audible afterwards.
    EXPECT_THAT(core.Run("s_alRecoverDevice force"),
                AllOf(HasSubstr("OpenAL device recovery: re"), HasSubstr("OpenAL capability matrix:")));
    EXPECT_GT(Hear({100, 0, 0}).Level(), 500);
}

TEST_F(Playback, WithoutAutomaticRecoveryALossIsOnlyReported) {
    Start("openal", "set s_alReverb 0; set s_alAutoRecover 0");
    core.TakeOutput();
    setenv("OPENAL_FAULT", "unplugged", 1);
    // Three polls see the same loss. The first and last match being at one position proves that it
    // was reported once only.
    for (int poll = 0; poll < 3; ++poll) Snd_FrameUpdate(1000);
    std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("device disconnected"));
    EXPECT_EQ(output.find("device disconnected"), output.rfind("device disconnected"));
    EXPECT_THAT(output, Not(HasSubstr("device recovery")));

    unsetenv("OPENAL_FAULT");
    // The return of the connection is likewise announced once, though two polls see it.
    for (int poll = 0; poll < 2; ++poll) Snd_FrameUpdate(1000);
    output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("reports connected again"));
    EXPECT_EQ(output.find("connected again"), output.rfind("connected again"));
}

TEST_F(Playback, TheConnectionIsPolledOnceASecond) {
    Start("openal", "set s_alReverb 0; set s_alAutoRecover 0");
    core.TakeOutput();
    setenv("OPENAL_FAULT", "unplugged", 1);
    // 62 frames of 16 ms make 992 ms, just short of the poll. The 63rd brings the total to 1008 ms
    // and the loss is found.
    for (int frame = 0; frame < 62; ++frame) Snd_FrameUpdate(16);
    EXPECT_THAT(core.TakeOutput(), Not(HasSubstr("device disconnected")));
    Snd_FrameUpdate(16);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("device disconnected"));
}

TEST_F(Playback, TheDefaultSampleStandsInWithATone) {
    Start("openal", "set s_alReverb 0; set developer 1");
    EXPECT_EQ(Snd_RegisterSample("sound/absent.wav", false), kDefaultSound);
    // Case and the direction of slashes do not matter, so this is the same entry as before and the
    // missing file is not reported again.
    EXPECT_EQ(Snd_RegisterSample("SOUND\\Absent.wav", false), kDefaultSound);
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("couldn't load sound: sound/absent.wav"));
    EXPECT_EQ(output.find("couldn't load sound"), output.rfind("couldn't load sound")) << output;
    EXPECT_EQ(Snd_RegisterSample("Tone.WAV", false), tone);

    const std::string list = core.Run("s_list");
    EXPECT_THAT(list, HasSubstr("   0 : sound/feedback/hit.wav [mono 22050 Hz 250 ms fallback]"));
    EXPECT_THAT(list, HasSubstr(" : tone.wav [mono 22050 Hz 200 ms]"));
    EXPECT_THAT(list, HasSubstr(" : sound/absent.wav [missing]"));
}

TEST_P(EachBackend, RequestsForWhatIsNotThereAreRefused) {
    // Registering the tone again returns its existing handle, and as it is the newest sample, the
    // next number is the first one out of range.
    const auto outOfRange = static_cast<SoundHandle>(Snd_RegisterSample("tone.wav", false) + 1);
    core.TakeOutput();
    // A bad sample handle costs only a warning and the request is dropped, whereas the bad entity
    // numbers below raise an error.
    Snd_StartSound(nullptr, kSource, kChannelAuto, outOfRange);
    Snd_StartLocalSound(-1, kChannelAuto);
    Snd_AddLoopingSound(kSource, kListener, {}, outOfRange);
    Snd_AddRealLoopingSound(kSource, kListener, {}, outOfRange);
    const std::string warnings = core.TakeOutput();
    for (const std::string& expected :
         {"^3S_StartSound: handle " + std::to_string(outOfRange) + " out of range\n",
          std::string("^3S_StartLocalSound: handle -1 out of range\n"),
          "^3S_AddLoopingSound: handle " + std::to_string(outOfRange) + " out of range\n",
          "^3S_AddRealLoopingSound: handle " + std::to_string(outOfRange) + " out of range\n"}) {
        EXPECT_THAT(warnings, HasSubstr(expected));
    }

    // Entity numbers stop at kMaxGameEntities - 1, so the limit itself, 1024, is the first one
    // refused.
    EXPECT_EQ(RaisedError([&] { Snd_StartSound(nullptr, kMaxGameEntities, kChannelAuto, tone); }),
              "S_StartSound: bad entitynum 1024");
    EXPECT_EQ(RaisedError([&] { Snd_UpdateEntityPosition(-1, kListener); }),
              "S_UpdateEntityPosition: bad entitynum -1");
    const Vec3 somewhere = kListener;
    EXPECT_EQ(RaisedError([&] { Snd_StartSound(&somewhere, kMaxGameEntities, kChannelAuto, tone); }), std::nullopt)
        << "a sound with a place of its own needs no entity";
}

TEST_F(Playback, TheRegistryRefusesTheSampleAfterTheLast) {
    Start("openal");
    std::optional<std::string> error;
    // The loop ends at the first error. The bound of 5000 only keeps the test finite if no error
    // ever comes.
    for (int i = 0; !error && i < 5000; ++i) {
        error = RaisedError([&] { Snd_RegisterSample(("sound/absent" + std::to_string(i)).c_str(), false); });
    }
    EXPECT_EQ(error, "S_FindName: out of sfx_t");
    EXPECT_EQ(RaisedError([&] { Snd_RegisterSample("sound/absent4095", false); }), "S_FindName: out of sfx_t");
    // Looking up a name that is already registered needs no free slot, so it works even when the
    // registry is full.
    EXPECT_EQ(Snd_RegisterSample("sound/absent7", false), kDefaultSound);
}

TEST_F(Playback, TheInfoNamesALoopOnlyWhenThereIsOne) {
    core.AddFile("other.wav", ToneFile(100));
    Start("openal");
    // A single name serves as both opening and loop, and no separate loop is listed. A second
    // name, as below, becomes the loop.
    std::string info = core.Run("music tone.wav; s_info");
    EXPECT_THAT(info, AllOf(HasSubstr("Background track: tone.wav"), Not(HasSubstr("Background loop"))));
    EXPECT_THAT(info, HasSubstr("Context attributes: requested\n"));
    info = core.Run("music tone.wav other.wav; s_info");
    EXPECT_THAT(info, HasSubstr("Background loop: other.wav"));
}

TEST_F(Playback, ALibraryWithoutExtensionsStillPlays) {
    // Set before Start, so that the extensions are already missing when the device is opened.
    setenv("OPENAL_FAULT", "no-extensions", 1);
    Start("openal", "");
    EXPECT_STREQ(Cvar_TextOf("s_backendActive"), "openal");
    EXPECT_GT(Hear({100, 0, 0}).Level(), 500);
    // Runs every report in turn without the extensions it would describe. Only the answer about
    // recovery is checked; the others just have to return.
    EXPECT_THAT(core.Run("s_info; s_list; s_alListDevices; s_alListHrtfs; s_alConfigHints; s_alRecoverDevice force"),
                HasSubstr("recovery is unavailable"));
}

TEST_F(Playback, ADeviceThatStopsPlayingFailsTheRecordingRatherThanHangingIt) {
    Start("openal");
    setenv("OPENAL_FAULT", "stalled", 1);
    Snd_FrameUpdate(1000);
    stallLimit = std::chrono::seconds(1);
    testing::TestPartResultArray failures;
    {
        // Catches the failure that Record adds, which would otherwise fail this very test. The
        // inner block ends the interception before the checks below, so their own failures are
        // reported normally.
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        Record(200);
    }
    // Fatal, because the next line reads the first result and there must be one.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_THAT(failures.GetTestPartResult(0).message(), HasSubstr("the openal device stopped playing after"));
}

TEST_F(Playback, TheMixerTakesOverWithoutADevice) {
    setenv("OPENAL_FAULT", "no-device", 1);
    Start("openal");
    EXPECT_STREQ(Cvar_TextOf("s_backendActive"), "legacy");
}

}  // namespace

/*
 * Runs the scripts under sounds/ in parallel and puts the files they make into the pak. A sound's
 * block works on one buffer of samples, in the order of its commands, so an effect reaches just
 * the voices written before it. After the block the buffer is scaled to the sound's level and
 * encoded.
 */
#include "tools/datagen/sounds/sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/formats/wav_writer.h"
#include "tools/datagen/pipeline/parallel.h"
#include "tools/datagen/script/script.h"
#include "tools/datagen/sounds/synthesiser.h"

namespace datagen {
namespace {

constexpr float kLongestSound = 120;
constexpr float kSemitonesPerOctave = 12;
constexpr float kHighestFeedback = 0.9f;

struct Recording {
    Samples samples;
    uint32_t seed;  ///< Makes each noise different.
};

template <Waveform kWaveform>
void Play(Recording& recording, Command& command) {
    // A note of 12 doubles the pitch and one of -12 halves it. The end pitch is transposed too, so
    // a slide keeps its ratio.
    const float transposition = std::exp2(command.Number("note", 0) / kSemitonesPerOctave);
    const float pitch = command.Number();
    const Voice voice = {
        .waveform = kWaveform,
        .pitch = pitch * transposition,
        .endPitch = command.Number("to", pitch) * transposition,
        .start = command.Number("at", 0),
        .length = command.Number(),
        .gain = command.Number("gain", 1),
        .attack = command.Number("attack", 0.002f),
        .hold = command.Number("hold", 0),
        .formant = command.Number("filter", 0),
        .resonance = command.Number("q", 0.7f),
        .metal = command.Number("metal", 0),
        .wobble = command.Number("wobble", 0),
        .vibrato = command.Number("vibrato", 0),
        .tremolo = command.Number("tremolo", 0),
        .seed = ++recording.seed,
    };
    // The synthesiser divides by the first pitch, the length, the attack and the resonance, and
    // raises the ratio of the two pitches to a power.
    const bool positive = std::min({voice.pitch, voice.endPitch, voice.length, voice.attack, voice.resonance}) > 0;
    if (!positive || voice.start < 0 || voice.start + voice.length > kLongestSound) {
        Fail(command.Where(), "a pitch or a time is out of range");
    }
    AddVoice(recording.samples, voice);
}

void Echo(Recording& recording, Command& command) {
    const float delay = B_ClampFloat(0, 1, command.Number());
    // The loop in AddEcho runs until the level has died away: 43 steps at a feedback of 0.9, but
    // endless at 1.
    AddEcho(recording.samples, delay, std::min(command.Number(), kHighestFeedback));
}

void Drive(Recording& recording, Command& command) { Overdrive(recording.samples, command.Number()); }

void Loop(Recording& recording, Command& command) {
    CloseLoop(recording.samples, B_ClampFloat(0, kLongestSound, command.Number()));
}

constexpr CommandEntry<Recording> kVoiceCommands[] = {
    {"sine", Play<Waveform::kSine>},
    {"triangle", Play<Waveform::kTriangle>},
    {"square", Play<Waveform::kSquare>},
    {"saw", Play<Waveform::kSaw>},
    {"noise", Play<Waveform::kNoise>},
    {"echo", Echo},
    {"drive", Drive},
    {"loop", Loop},
};

struct Studio {
    const FileSet& sources;
    FileSet made;
    uint32_t soundCount = 0;
};

void Sound(Studio& studio, Command& command) {
    constexpr uint32_t kSeedsPerSound = 7919;
    const std::string name = command.Text();
    const float level = B_ClampFloat(0, 1, command.Number("level", 0.7f));
    // The first sound of a script starts from 7919 and the second from 15838; Play counts up from
    // there, one seed a voice.
    Recording recording = {{}, ++studio.soundCount * kSeedsPerSound};
    command.RunBlock([&](Command& voice) { Dispatch(kVoiceCommands, recording, voice); });
    if (recording.samples.empty()) Fail(command.Where(), "'%s' has no voice", name.c_str());
    studio.made.Add(name + ".wav", WriteWav(Normalised(recording.samples, level), kSampleRate));
}

void Copy(Studio& studio, Command& command) {
    // Read in a statement of its own, because the order in which a call evaluates its arguments is
    // not fixed.
    const std::string text = studio.sources.Text(command.Text());
    studio.made.AddText(command.Text(), text);
}

constexpr CommandEntry<Studio> kCommands[] = {{"sound", Sound}, {"copy", Copy}};

}  // namespace

void GenerateSounds(Build& build) {
    const std::vector<std::string> paths = build.sources.List("sounds/", ".synth");
    std::vector<Studio> studios(paths.size(), {build.sources, {}});
    ParallelFor(paths.size(), [&](size_t index) {
        RunScript(build.sources, paths[index], [&](Command& command) { Dispatch(kCommands, studios[index], command); });
    });
    // Merged one after another in the order of the paths, so the pak does not depend on which
    // script finished first.
    for (const Studio& studio : studios) {
        for (const auto& [path, bytes] : studio.made) build.pak.Add(path, bytes);
    }
}

}  // namespace datagen

#include "engine/sound/codecs/codec.h"
#include "engine/sound/openal/samples/sound_shaders.h"
#include "tests/support/core/test_core.h"

// The input is a sound file, and the file of weapon sound shaders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestCore core;
    const char* name = AsText({data, size}).starts_with("Ogg") ? "vorbis.ogg" : "wave.wav";
    core.AddFile(name, ByteSpan(data, size));
    SoundCodec_Load(name);

    SoundShaderRules rules;
    rules.Parse(std::string(AsText({data, size})).c_str());
    rules.find(normalizeSampleName("sound/weapons/rail.wav"));
    core.TakeOutput();
    return 0;
}

#include "engine/sound/codecs/codec.h"
#include "tests/support/core/test_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestCore core;
    const char* name = AsText({data, size}).starts_with("Ogg") ? "vorbis.ogg" : "wave.wav";
    core.AddFile(name, ByteSpan(data, size));
    SoundCodec_Load(name);
    core.TakeOutput();
    return 0;
}

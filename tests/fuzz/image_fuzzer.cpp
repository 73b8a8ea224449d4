#include "renderer/common/images/image_file.h"
#include "tests/support/renderer/fake_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FakeEngine engine;
    engine.AddFile("picture", ByteSpan(data, size));
    engine.AddFile("pics/colormap.pcx", "\x0A\x05\x01\x08" + std::string(893, '\x0C'));
    // No reader raises an error for what a file holds: one that does ends the fuzzer.
    for (const auto load : {ReadPNGImage, LoadTGA, R_LoadPCXImage, LoadBMP, R_LoadWAL}) load("picture");
    engine.TakePrinted();
    return 0;
}

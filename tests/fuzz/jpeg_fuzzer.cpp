// Decodes the input as a picture for the renderers, and encodes what came out again.

#include <vector>

#include "engine/client/video/jpeg.h"
#include "engine/common/memory/zone.h"
#include "tests/support/core/test_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestCore core;
    core.AddFile("picture.jpg", ByteSpan(data, size));
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    // A picture that cannot be read is a warning, never an error.
    LoadJPG("picture.jpg", &pixels, &width, &height);
    if (pixels) {
        // The decoder gives four bytes a pixel, and the encoder takes three.
        constexpr int kQuality = 90;
        std::vector<uint8_t> packed(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < packed.size(); ++i) packed[i] = pixels[i / 3 * 4 + i % 3];
        CL_RefSaveJPG("again.jpg", kQuality, width, height, packed.data(), 0);
        Z_Free(pixels);
    }
    core.TakeOutput();
    return 0;
}

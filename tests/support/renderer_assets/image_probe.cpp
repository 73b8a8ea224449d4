// image_probe FILE OUT: loads FILE as the renderer does, JPEG files through the engine's decoder, and writes its RGBA
// pixels to OUT, and a screenshot of them to OUT.png. It prints the size and then any warnings, or else why the file
// did not load.

#include <fstream>
#include <iostream>

#include "base/text/path.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image_file.h"
#include "tests/support/renderer/fake_engine.h"
#include "tests/support/renderer_assets/engine_jpeg.h"

namespace {

void Save(const std::string& path, std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void WriteScreenshot(DecodedImage& image, const char* path) {
    constexpr int kPadding = 2;
    std::vector<uint8_t> rows;
    for (int y = image.height - 1; y >= 0; --y) {
        for (const ByteColor pixel : image.Row(y)) rows.insert(rows.end(), {pixel.r, pixel.g, pixel.b});
        rows.resize(rows.size() + kPadding);
    }
    WritePNGScreenshot(path, image.width, image.height, rows, kPadding);
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 3) return 2;
    FakeEngine engine;
    EngineJpeg jpeg;
    const std::string name = "picture." + std::string(B_ExtensionOf(arguments[1]));
    std::ifstream file(arguments[1], std::ios::binary);
    const std::string contents(std::istreambuf_iterator<char>(file), {});
    engine.AddFile(name, contents);
    jpeg.AddFile(name, contents);

    DecodedImage image;
    char loadedName[kMaxGamePath];
    const std::string error = ErrorOf([&] { image = R_ReadImageFile(name.c_str(), loadedName); });
    if (!image) {
        std::cout << error << engine.TakePrinted();
        return 1;
    }
    std::cout << image.width << ' ' << image.height << '\n' << engine.TakePrinted();
    const std::string out = arguments[2];
    Save(out, {reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size() * sizeof(ByteColor)});
    WriteScreenshot(image, "shot.png");
    Save(out + ".png", engine.files["shot.png"]);
    return 0;
}

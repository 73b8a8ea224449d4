// The input serves as a font for glyph pages, as a saved record and as a text.

#include "renderer/common/fonts/font_files.h"
#include "renderer/common/fonts/fonts.h"
#include "tests/support/renderer_assets/asset_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AssetRig rig;
    std::string input(data, data + size);
    rig.AddFile(kSansFontFile, TestFontFile());
    rig.Restart();
    R_InitFreeType();

    TextBounds bounds;
    RE_MeasureTTFText(input.data(), input.data() + size, kFaceSans, 12, kWholeText, &bounds);
    RE_DrawTTFText(0, 0, input.c_str(), kFaceSans, 12, kWholeText, nullptr, false);

    FontInfo font;
    rig.AddFile("fonts/test.ttf", input);
    RE_RegisterFont("fonts/test.ttf", 16, &font);
    input.resize(sizeof(FontInfo));
    rig.AddFile("fonts/fontImage_test_20.dat", input);
    RE_RegisterFont("fonts/test.ttf", 20, &font);
    return 0;
}

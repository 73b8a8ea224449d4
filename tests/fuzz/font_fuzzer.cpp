// The input serves as a retail face, as a font for glyph pages, as a saved record and as a text.

#include "renderer/common/fonts/font_files.h"
#include "renderer/common/fonts/fonts.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

/// Pairs that fonts kern, characters beyond ASCII, and a character that few fonts have.
constexpr const char* kSampleText = "AVAWTaToYo fi \xC3\xA4\xC3\xB8\xE2\x82\xAC \xE4\xB8\xAD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AssetRig rig;
    std::string input(data, data + size);
    TextBounds bounds;

    rig.AddFile(kSansFontFile, input);
    rig.Restart();
    R_InitFreeType();
    RE_MeasureTTFText(kSampleText, nullptr, kFaceSans, 12, kWholeText, &bounds);
    RE_DrawTTFText(0, 0, kSampleText, kFaceSans, 30, kWholeText, nullptr, false);

    rig.AddFile(kSansFontFile, TestFontFile());
    rig.Restart();
    R_InitFreeType();
    RE_MeasureTTFText(input.data(), input.data() + size, kFaceSans, 12, kWholeText, &bounds);
    RE_DrawTTFText(0, 0, input.c_str(), kFaceSans, 12, kWholeText, nullptr, false);

    FontInfo font;
    rig.AddFile("fonts/test.ttf", input);
    RE_RegisterFont("fonts/test.ttf", 16, &font);
    input.resize(sizeof(FontInfo));
    rig.AddFile("fonts/fontImage_test_20.dat", input);
    RE_RegisterFont("fonts/test.ttf", 20, &font);
    rig.TakePrinted();
    return 0;
}

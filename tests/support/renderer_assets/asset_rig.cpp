/*
 * Builds a renderer that tests can load images, shaders, skins and models into. The constructor
 * does the work needed once, then calls Restart, which clears what the last level left and sets up
 * the asset tables again. The font accessors stand apart and share no state with the rig.
 */
#include "tests/support/renderer_assets/asset_rig.h"

#include <algorithm>
#include <fstream>

#include "abi/renderer/cinematic.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/images/fog_curve.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/waves.h"
#include "renderer/common/world/lightmaps.h"

AssetRig::AssetRig() {
    services.LoadJPG = [](const char*, uint8_t** pixels, int*, int*) { *pixels = nullptr; };
    services.CIN_PlayCinematic = [](const char*, int, int, int, int, int) { return kNoCinematic; };
    R_InitWaveTables();
    R_InitHalfPowerTable();
    // Frame data is allocated before the hunk mark is set, so Restart can rewind to the mark and
    // still keep it.
    R_ResetFrontEnd();
    R_AllocFrameData();
    SetHunkMark();
    renderer.registered = true;
    Restart();
}

AssetRig::~AssetRig() { R_ShutdownFonts(); }

void AssetRig::Restart() {
    R_ShutdownFonts();
    R_ResetFrameLists();
    RE_ResetScene();
    lightmaps = {};
    RewindHunk();
    // The result is dropped on purpose: messages from before the restart do not mix with those of
    // the new start.
    TakePrinted();
    R_InitImageSystem();
    R_InitShaderSystem();
    R_InitSkinTable();
    R_InitModelTable();
}

void AssetRig::AddImage(const std::string& path, int width, int height, ByteColor color) {
    DecodedImage image(width, height);
    std::ranges::fill(image.pixels, color);
    AddFile(path, R_EncodeTgaWithAlpha(image));
}

namespace {

std::string ReadWholeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

const std::string& TestFontFile() {
    // Read at the first call and kept, so the reference stays valid for later callers. A file that
    // cannot be opened gives an empty string.
    static const std::string bytes = ReadWholeFile(ZARN_TEST_FONT);
    return bytes;
}

const std::string& TestCffFontFile() {
    static const std::string bytes = ReadWholeFile(ZARN_TEST_CFF_FONT);
    return bytes;
}

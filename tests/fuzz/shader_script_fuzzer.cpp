/*
 * Gives the renderer the input as a shader script and as a skin file, then loads the shader "test"
 * once with a lightmap and once lit by vertex.
 */
#include "renderer/common/models/skin.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/lightmaps.h"
#include "tests/support/renderer_assets/asset_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AssetRig rig;
    rig.AddImage("a.tga");
    rig.AddFile("scripts/test.shaderx", ByteSpan(data, size));
    rig.AddFile("test.skin", ByteSpan(data, size));
    rig.SetCvar("r_vertexLight", "0");
    ErrorOf([] {
        rig.Restart();
        // One image is enough, because the lookup below uses lightmap 0.
        lightmaps = {.images = {&builtinImages.fog, 1}, .merged = true, .columns = 2, .rows = 2, .scale = {0.5f, 0.5f}};
        R_FindOrLoadShader("test", 0, true);
        rig.SetCvar("r_vertexLight", "1");
        R_FindOrLoadShader("test", kLightmapByVertex, true);
        RE_RegisterSkin("test.skin");
    });
    return 0;
}

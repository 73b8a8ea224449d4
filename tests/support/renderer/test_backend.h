#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "renderer/common/backend.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/lights/dynamic_light.h"
#include "tests/support/renderer/fake_engine.h"

struct TextureLevel {
    int width = 0;
    int height = 0;
    std::vector<ByteColor> pixels;
};

struct DrawnBatch {
    const Shader* shader;
    int vertexCount;
    int indexCount;
};

/// One of the test back end's shadow atlases, and what the shadow passes did with it.
struct TestShadowAtlas {
    bool ready = true;
    bool begins = true;  ///< Its pass can begin.
    bool rendered = false;
    uint32_t generation = 1;
    ShadowAtlasLayout layout = {.tileSize = 256, .width = 1536, .height = 1536};
    int passes = 0;                ///< Begun.
    int kept = 0;                  ///< Times that what it held was taken for the frame's.
    std::vector<PixelRect> tiles;  ///< The viewports of the tiles drawn, in their order.
};

/// A back end that draws nothing and keeps what it is given. Its frame has x in the red channel and y in the green.
struct TestBackend {
    BackendTraits traits = {.contextReady = true,
                            .multitexture = true,
                            .borderClamp = true,
                            .programs = true,
                            .bakesIntensity = true,
                            .occlusionQueries = true};
    /// The levels of each texture, by the name of its image.
    std::map<std::string, std::vector<TextureLevel>> textures;
    std::vector<PackedLight> projectedLights;
    int liveQueryPairs = 0;
    std::vector<int> executed;         ///< The kinds of the render commands.
    std::vector<ScreenQuad> pictures;  ///< Of the picture commands among them.
    std::vector<DrawnBatch> batches;
    int worldBufferUnbinds = 0;
    int modelViewLoads = 0;
    float depth = 1;                               ///< Of every pixel.
    std::array<TestShadowAtlas, 3> shadowAtlases;  ///< By ShadowAtlasKind.

    TestShadowAtlas& Atlas(ShadowAtlasKind kind) { return shadowAtlases[static_cast<size_t>(kind)]; }
};
extern TestBackend testBackend;

/// A fake engine for a renderer whose back end is the test back end, which it starts afresh.
class TestBackendEngine : public FakeEngine {
public:
    TestBackendEngine() { testBackend = {}; }
};

#pragma once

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

/// A back end that draws nothing and keeps what it is given. Its frame has x in the red channel and y in the green.
struct TestBackend {
    BackendTraits traits = {.contextReady = true,
                            .multitexture = true,
                            .borderClamp = true,
                            .programs = true,
                            .bakesIntensity = true,
                            .spotShadowAtlasReady = true,
                            .occlusionQueries = true};
    /// The levels of each texture, by the name of its image.
    std::map<std::string, std::vector<TextureLevel>> textures;
    std::vector<PackedLight> projectedLights;
    int liveQueryPairs = 0;
    std::vector<int> executed;         ///< The kinds of the render commands.
    std::vector<ScreenQuad> pictures;  ///< Of the picture commands among them.
    std::vector<DrawnBatch> batches;
    int worldBufferUnbinds = 0;
    float depth = 1;  ///< Of every pixel.
};
extern TestBackend testBackend;

/// A fake engine for a renderer whose back end is the test back end, which it starts afresh.
class TestBackendEngine : public FakeEngine {
public:
    TestBackendEngine() { testBackend = {}; }
};

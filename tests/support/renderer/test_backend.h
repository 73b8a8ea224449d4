#pragma once

#include <map>
#include <string>
#include <vector>

#include "renderer/common/backend.h"
#include "renderer/common/lights/dynamic_light.h"

struct TextureLevel {
    int width = 0;
    int height = 0;
    std::vector<ByteColor> pixels;
};

/// A back end that draws nothing and keeps what it is given.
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
};
extern TestBackend testBackend;

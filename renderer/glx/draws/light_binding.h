#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "renderer/glx/ir/products.h"

// Projected dynamic lights as draws and packets carry them.

/// One light as the programs read it: 32 bytes.
struct GLXProjectedDlightRecord {
    static constexpr uint32_t kLastStyle = 7;

    std::array<float, 3> origin;
    float radius;
    std::array<float, 3> color;
    uint32_t style;

    bool Valid() const;
};
static_assert(sizeof(GLXProjectedDlightRecord) == 32);

enum class GLxBindingKind { kWorldPacket, kDynamicDraw };

/// The lights bound to one product.
struct GLxLightBinding {
    GLxBindingKind kind = GLxBindingKind::kDynamicDraw;
    GLxPassKind pass = GLxPassKind::kDynamicLights;
    int packet = -1;  ///< Of a world packet.
    GLxDrawRole role = GLxDrawRole::kDlight;
    GLxLightRange lights;
    bool programUsable = false;

    bool Valid() const;
};

/// How the lights reached the program.
struct GLxLightUpload {
    bool failed = false;
    bool complete = false;  ///< Every light of the binding is in the program's reach.
    bool storage = false;   ///< In a storage buffer, not in uniforms.
    bool boundHere = false;
};

/// The records of the frame's lights, in the arena.
std::span<const GLXProjectedDlightRecord> GLX_ProjectedLightRecords(const GLxLightRange& range);

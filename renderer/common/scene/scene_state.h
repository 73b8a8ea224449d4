#pragma once

#include <span>

#include "base/fixed_vector.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/common/scene/surface.h"

/// A convex polygon of at least three vertices, in world space.
struct ScenePoly : Surface {
    ShaderHandle shader;
    int fogIndex;
    std::span<const PolyVertex> vertices;
};

constexpr int kMaxSceneRipples = 8;
/// The most surface-light proxies a scene hands to a back end that lights with them itself.
constexpr int kMaxSelectedLightProxies = 16;
/// In milliseconds.
constexpr int kRippleLifetime = 2400;

/// How far the view has turned to that from inside a liquid.
struct UnderwaterFade {
    int32_t contents;  ///< One liquid's bit, or 0.
    float amount;      ///< 0..1.
};

/// A scene as it is being rendered: the caller's camera and all that was added for it.
struct SceneState : SceneDef {
    StereoFrame stereoFrame;  ///< Set by RE_BeginFrame.
    double seconds;           ///< The time. The back end shifts its own copy by each entity's shader time.
    std::span<SceneEntity> entities;
    /// Bit i of a surface's mask of projected lights is light i of these.
    std::span<DynamicLight> lights;
    std::span<ScenePoly> polygons;
    FixedVector<LiquidRipple, kMaxSceneRipples> ripples;
    UnderwaterFade underwater;
    /// Chosen by the module's selector, when it has one; the most important first.
    FixedVector<SurfaceLightProxy, kMaxSelectedLightProxies> selectedProxies;
    int litSurfaceCount;  ///< In the frame, up to and including this view.
    /// Drawn small into the screen map, ahead of the frame's first view that it copies. Views through the portals
    /// that it sees are drawn into it too; the one that is not completes it.
    bool drawsScreenMap;

    bool HasWorld() const { return !(flags & RDF_NOWORLDMODEL); }
};

#pragma once

#include "abi/renderer/scene.h"

/// The light that falls on an entity. Colours are in 0..255, and directions are unit vectors in its own space.
struct EntityLighting {
    Vec3 direction;  ///< Toward the light.
    Vec3 ambient;
    ByteColor ambientBytes;
    Vec3 directed;
    Vec3 shadowDirection;  ///< For stencil shadows, while dynamic lights are drawn per pixel.
};

/// An entity of a scene, with what the front end has worked out about it.
struct SceneEntity : refEntity {
    bool integerShaderTime;
    bool needsDlights;  ///< Projected dynamic lights reach it in this view.
    bool lit;           ///< `lighting` is filled.
    EntityLighting lighting;

    /// When its shader clock starts, in seconds.
    double ShaderTimeSeconds() const { return integerShaderTime ? ShaderTimeMilliseconds() * 0.001 : shaderTime; }
};

/// Entity numbers fill twelve bits of a sort key, and the last stands for the world.
constexpr int MAX_REFENTITIES = 4095;
constexpr int kWorldEntityNumber = MAX_REFENTITIES;

#pragma once

#include <array>
#include <string>

#include "base/math/vec3.h"

// One model in each format: a triangle named "Body" that faces along x, with the shader "paint". In the second of its
// two frames it has made a quarter turn about z and risen, and so has "tag_hand", which stands at the model's origin.

constexpr std::array<Vec3, 3> kTestTriangle = {{{4, 0, 0}, {4, 2, 0}, {4, 0, 2}}};
constexpr float kTestRise = 8;

constexpr Vec3 InSecondFrame(Vec3 point) { return {-point.y, point.x, point.z + kTestRise}; }

struct ModelVariant {
    uint32_t lastIndex = 2;
    uint32_t bone = 0;        ///< MDR and IQM.
    bool compressed = false;  ///< MDR.
    int frames = 2;           ///< MD3: 1 keeps only the first.
};

std::string MakeMd3(const ModelVariant& variant = {});
std::string MakeMdr(const ModelVariant& variant = {});
/// Its root joint turns and rises; the vertices hang on a child of it.
std::string MakeIqm(const ModelVariant& variant = {});

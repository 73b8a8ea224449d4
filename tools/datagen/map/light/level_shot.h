#pragma once

#include "tools/datagen/map/light/lighting.h"

namespace datagen {

/// A picture of a map from a point towards another, for the menus and the loading screen. It shows the first picture
/// of each shader, standing still.
Image TakeLevelShot(const Scene& scene, const Lighting& lighting, Vec3 eye, Vec3 target);

}  // namespace datagen

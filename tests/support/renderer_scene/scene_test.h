/*
 * Pairs the scene rig with a map under construction. A test adds to the map first and then calls
 * Load, which writes and loads the map as it stands at that moment.
 */
#pragma once

#include <gmock/gmock.h>

#include "tests/support/renderer_scene/scene_rig.h"
#include "tests/support/renderer_scene/test_map.h"

using testing::ElementsAre;
using testing::HasSubstr;

// GoogleTest finds this by its name and uses it to show vectors in failure messages.
inline void PrintTo(const Vec3& v, std::ostream* out) { *out << "(" << v.x << " " << v.y << " " << v.z << ")"; }

// The tolerance bounds the straight distance, not each coordinate by itself.
inline auto IsNear(Vec3 expected, float tolerance = 0.01f) {
    return testing::Truly([=](Vec3 actual) { return Distance(actual, expected) <= tolerance; });
}

class SceneTest : public testing::Test, public SceneRig {
protected:
    void Load() {
        LoadMap(map);
        loadMessages = TakePrinted();
    }

    static refEntity EntityAt(Vec3 origin, RefEntityType type, ModelHandle model = 0) {
        return {.reType = type, .model = model, .axis = kIdentityAxis, .origin = origin, .oldOrigin = origin};
    }
    static void Add(const refEntity& entity) { RE_AddRefEntityToScene(&entity, false); }

    /// A sky whose shader carries a sun, high above a floor named "floor" that reaches 500 units each way.
    void AddSunlitFloor() {
        ShaderNamed("sky").sun = {true, {1, 1, 0}, Normalized({1, 2, 3}), {}, 100};
        ShaderNamed("sky").surfaceFlags = kSurfaceSky;
        // (10, 0, 0) x (0, -10, 0) = (0, 0, -100), so the sky faces down at the floor.
        map.AddFace("sky", {0, 0, 1000}, {10, 0, 0}, {0, -10, 0});
        map.AddFloor("floor", {}, 500);
    }

    static int CountSurfaces(const DynamicLight& light, SurfaceUse use) {
        int count = 0;
        for (const LitSurface* entry = light.firstSurface; entry; entry = entry->next) count += entry->use == use;
        return count;
    }

    TestMap map;
    std::string loadMessages;
};

#pragma once

#include "abi/world/contents.h"
#include "tools/datagen/pipeline/build.h"
#include "tools/datagen/pipeline/error.h"

namespace datagen {

/// How a picture is laid on a face.
enum class TextureFit {
    kWorld,  ///< It repeats, fixed to the world's axes.
    kStrip,  ///< Its height covers the shorter side of the face, and it repeats along the longer.
    kWhole,  ///< One copy covers the face.
};

struct Sunlight {
    Vec3 color = kVecZero;    ///< With its strength.
    Vec3 direction = kVecUp;  ///< Towards the sun.
};

/// What the map builder knows of a shader, or of a picture that is used without one.
struct Material {
    std::string name;
    int32_t surfaceFlags = 0;
    int32_t contents = kContentsSolid;
    const Image* image = nullptr;  ///< Stands for its looks.

    TextureFit fit = TextureFit::kWorld;
    float unitsPerTexel = 0.5f;
    float tessellation = 0;  ///< Faces are cut into squares of this size, for a shader that moves their vertices.
    Vec3 glow = kVecZero;    ///< The light that it gives.
    Vec3 albedo = kVecZero;  ///< The share of light that it gives back.
    Sunlight sun;

    bool IsDrawn() const { return !(surfaceFlags & kSurfaceNoDraw); }
    bool IsSky() const { return surfaceFlags & kSurfaceSky; }
    bool IsLit() const { return !(surfaceFlags & (kSurfaceNoLightmap | kSurfaceSky)); }
    /// Whether a brush of it hides what is inside.
    bool IsOpaque() const { return (contents & (kContentsSolid | kContentsTranslucent)) == kContentsSolid; }
};

/// The shaders under "textures/" in a build's scripts, and its pictures there. Materials live as long as this does.
class MaterialLibrary {
public:
    explicit MaterialLibrary(const Build& build);
    MaterialLibrary(MaterialLibrary&&) = default;

    /// By its name without "textures/".
    Material& Find(const std::string& name, const SourceLocation& where);

private:
    std::map<std::string, Material> materials_;
};

}  // namespace datagen

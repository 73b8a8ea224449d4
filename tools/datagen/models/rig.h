#pragma once

#include <span>
#include <string>
#include <vector>

#include "tools/datagen/formats/md3_writer.h"

// A model as rigid pieces hung on a tree of joints. Each frame turns and moves the joints; the pieces follow.

namespace datagen {

/// How a frame turns a joint about its own place, and moves it, in its parent's frame.
struct JointMotion {
    Vec3 angles;  ///< Pitch, yaw and roll in degrees.
    Vec3 offset;
};

/// A place in the frame of the joint it belongs to.
struct RigPoint {
    int joint = 0;
    Vec3 position;
    Vec3 normal;
};

struct RigMesh {
    std::string name;
    std::string shader;
    std::vector<RigPoint> points;
    std::vector<Vec2> texCoords;
    std::vector<std::array<int, 3>> triangles;
};

struct RigTag {
    std::string name;
    int joint = 0;
    Vec3 origin;
    Axis axis = kIdentityAxis;
};

struct Joint {
    int parent = -1;  ///< Of an earlier joint; the root has none.
    Vec3 origin;      ///< In the parent's frame.
    Axis axis = kIdentityAxis;
};

/// The ends of the pieces, before they are joined into triangles.
struct RigCorner {
    Vec3 position;
    Vec3 normal;
    Vec2 st;
};

class Rig {
public:
    Rig() : joints_(1) {}

    int AddJoint(int parent, Vec3 origin, const Axis& axis) {
        joints_.push_back({parent, origin, axis});
        return static_cast<int>(joints_.size()) - 1;
    }
    int JointCount() const { return static_cast<int>(joints_.size()); }
    /// The mesh of that name, made when it is new.
    RigMesh& Mesh(const std::string& name, const std::string& shader);
    /// A flat or curved piece: a fan of triangles over the corners, which go round anticlockwise seen from outside.
    void AddPolygon(RigMesh& mesh, int joint, std::span<const RigCorner> corners);
    /// Two rows of corners joined by quads, as the side of a cylinder or a band of a sphere.
    void AddStrip(RigMesh& mesh, int joint, std::span<const RigCorner> lower, std::span<const RigCorner> upper);
    void AddTag(RigTag tag) { tags_.push_back(std::move(tag)); }

    /// One frame more, with a motion for each joint.
    void AddFrame(std::vector<JointMotion> motions) { frames_.push_back(std::move(motions)); }
    int AddedFrames() const { return static_cast<int>(frames_.size()); }
    int FrameCount() const { return frames_.empty() ? 1 : static_cast<int>(frames_.size()); }

    Md3File Bake(const std::string& name) const;

private:
    struct Placement {
        Vec3 origin;
        Axis axis;
    };
    std::vector<Placement> PlaceJoints(const std::vector<JointMotion>& motions) const;

    std::vector<Joint> joints_;
    std::vector<RigMesh> meshes_;
    std::vector<RigTag> tags_;
    std::vector<std::vector<JointMotion>> frames_;
};

}  // namespace datagen

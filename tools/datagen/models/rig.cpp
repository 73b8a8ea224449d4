/*
 * Keeps geometry in the frames of its joints and works out model space only at the end. Corners
 * are stored with a joint number as they arrive, and frames hold nothing but joint motions. Baking
 * places the joints once per frame and carries points, normals and tags along with them.
 */
#include "tools/datagen/models/rig.h"

namespace datagen {

// `shader` counts only when the name is new. The result refers into a vector, so making another
// mesh may invalidate it.
RigMesh& Rig::Mesh(const std::string& name, const std::string& shader) {
    for (RigMesh& mesh : meshes_) {
        if (mesh.name == name) return mesh;
    }
    return meshes_.emplace_back(RigMesh{.name = name, .shader = shader});
}

// Corners are not shared between polygons, so each polygon keeps its own normals. Four corners
// added after 8 points give the triangles 8, 9, 10 and 8, 10, 11.
void Rig::AddPolygon(RigMesh& mesh, int joint, std::span<const RigCorner> corners) {
    const int first = static_cast<int>(mesh.points.size());
    for (const RigCorner& corner : corners) {
        mesh.points.push_back({joint, corner.position, corner.normal});
        mesh.texCoords.push_back(corner.st);
    }
    for (int i = 2; i < static_cast<int>(corners.size()); ++i)
        mesh.triangles.push_back({first, first + i - 1, first + i});
}

// `upper` needs at least as many corners as `lower`. Nothing joins the last corner to the first,
// so a closed band must repeat its first corner at the end.
void Rig::AddStrip(RigMesh& mesh, int joint, std::span<const RigCorner> lower, std::span<const RigCorner> upper) {
    for (size_t i = 0; i + 1 < lower.size(); ++i) {
        const RigCorner quad[] = {lower[i], lower[i + 1], upper[i + 1], upper[i]};
        AddPolygon(mesh, joint, quad);
    }
}

// Parents come earlier in the list, so one pass forward finds them already placed. The root stays
// at the origin whatever its motion says, and joints beyond the end of `motions` stay at rest.
std::vector<Rig::Placement> Rig::PlaceJoints(const std::vector<JointMotion>& motions) const {
    std::vector<Placement> placed(joints_.size(), {{}, kIdentityAxis});
    for (size_t i = 1; i < joints_.size(); ++i) {
        const Joint& joint = joints_[i];
        const JointMotion motion = i < motions.size() ? motions[i] : JointMotion{};
        const Placement& parent = placed[joint.parent];
        const Axis local = B_Matrix3Multiply(B_AxisFromAngles(motion.angles), joint.axis);
        // The offset is added before the parent's axis applies, so the joint's own turn does not
        // affect its direction.
        placed[i] = {parent.origin + B_VecFromLocal(joint.origin + motion.offset, parent.axis),
                     B_Matrix3Multiply(local, parent.axis)};
    }
    return placed;
}

Md3File Rig::Bake(const std::string& name) const {
    Md3File file{.name = name, .frameCount = FrameCount()};
    for (const RigMesh& mesh : meshes_) {
        file.meshes.push_back({.name = mesh.name,
                               .shader = mesh.shader,
                               .texCoords = mesh.texCoords,
                               .triangles = mesh.triangles,
                               .frames = {}});
    }
    for (int frame = 0; frame < file.frameCount; ++frame) {
        const std::vector<Placement> placed =
            PlaceJoints(frames_.empty() ? std::vector<JointMotion>{} : frames_[frame]);
        for (size_t i = 0; i < meshes_.size(); ++i) {
            std::vector<Md3Point>& points = file.meshes[i].frames.emplace_back();
            // Points keep their order in every frame, which lets one set of triangles and texture
            // coordinates serve them all.
            for (const RigPoint& point : meshes_[i].points) {
                const Placement& at = placed[point.joint];
                points.push_back({at.origin + B_VecFromLocal(point.position, at.axis),
                                  Normalized(B_VecFromLocal(point.normal, at.axis))});
            }
        }
        std::vector<Md3Tag>& tags = file.tags.emplace_back();
        for (const RigTag& tag : tags_) {
            const Placement& at = placed[tag.joint];
            tags.push_back(
                {tag.name, at.origin + B_VecFromLocal(tag.origin, at.axis), B_Matrix3Multiply(tag.axis, at.axis)});
        }
    }
    return file;
}

}  // namespace datagen

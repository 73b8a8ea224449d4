#pragma once

#include "tools/datagen/models/rig.h"

// The pieces that models are built of. Each takes one texture coordinate for all its corners, the middle of its colour
// on a palette, or else, with `spread`, covers the whole picture on every face.

namespace datagen {

struct Paint {
    Vec2 st;
    bool spread = false;
};

/// A rigid piece in the frame of one joint.
struct PieceTarget {
    Rig& rig;
    RigMesh& mesh;
    int joint;
    Paint paint;
};

void AddBox(const PieceTarget& target, Vec3 mins, Vec3 maxs);
/// A box whose top slopes down from the back (least x) to the front edge, which has `frontHeight` left.
void AddWedge(const PieceTarget& target, Vec3 mins, Vec3 maxs, float frontHeight);
/// From one end to the other, with a radius at each, closed at both.
void AddCylinder(const PieceTarget& target, Vec3 from, Vec3 to, float fromRadius, float toRadius, int sides);
void AddSphere(const PieceTarget& target, Vec3 centre, Vec3 radii, int rings, int sides);
/// A flat card seen from both sides.
void AddQuad(const PieceTarget& target, std::span<const Vec3, 4> corners);

}  // namespace datagen

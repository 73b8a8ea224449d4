#include "game/server/entities/placement.h"

#include "base/math/angles.h"
#include "base/text/format.h"

void G_PlaceEntityAt(GameEntity& entity, Vec3 point) {
    entity.state.pos = {.trType = kTrajectoryStationary, .trBase = point, .gravity = entity.state.pos.gravity};
    entity.currentOrigin = point;
}

Vec3 G_AnglesToMoveDir(Vec3& angles) {
    constexpr Vec3 kMeansUp = {0, -1, 0};
    constexpr Vec3 kMeansDown = {0, -2, 0};
    const Vec3 direction = angles == kMeansUp ? kVecUp : angles == kMeansDown ? -kVecUp : B_AnglesToForward(angles);
    angles = kVecZero;
    return direction;
}

const char* G_VectorText(Vec3 vector) {
    constexpr int kBufferCount = 8;
    constexpr size_t kLongestText = 40;
    static char buffers[kBufferCount][kLongestText];
    static int next = 0;

    next = (next + 1) % kBufferCount;
    B_Format(buffers[next], "(%i %i %i)", B_FloatToInt(vector.x), B_FloatToInt(vector.y), B_FloatToInt(vector.z));
    return buffers[next];
}

float G_VectorYaw(Vec3 vector) { return B_VecToYaw(vector); }

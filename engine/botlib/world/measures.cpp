/*
 * Measures faces and areas from their edge lists: the size and midpoint of a face, and the volume
 * of an area, which is summed from its face sizes.
 */
#include "engine/botlib/world/measures.h"

#include "engine/botlib/world/world.h"

float AAS_FaceAreaSize(int face) {
    const std::span<const int32_t> edges = aasWorld->EdgesOf(aasWorld->Face(face));
    if (edges.size() < 3) return 0;
    const Vec3 hub = aasWorld->EdgeStart(edges.front());
    float size = 0;
    // Splits the face into a fan of triangles around the hub. The first and last edges touch the
    // hub and would add nothing, so a square yields two triangles.
    for (const int edge : edges.subspan(1, edges.size() - 2)) {
        size += 0.5f * Length(Cross(aasWorld->EdgeStart(edge) - hub, aasWorld->EdgeEnd(edge) - hub));
    }
    return size;
}

Vec3 AAS_FaceMidpoint(int face) {
    const std::span<const int32_t> edges = aasWorld->EdgesOf(aasWorld->Face(face));
    Vec3 sum = kVecZero;
    for (const int edge : edges) sum += aasWorld->EdgeMiddle(edge);
    return edges.empty() ? sum : sum / static_cast<float>(edges.size());
}

float AAS_AreaVolumeOf(int area) {
    const std::span<const int32_t> faces = aasWorld->FacesOf(area);
    if (faces.empty() || aasWorld->Face(faces.front()).edgeCount == 0) return 0;
    const Vec3 apex = aasWorld->EdgeStart(aasWorld->EdgesOf(aasWorld->Face(faces.front())).front());
    float volume = 0;
    for (const int face : faces) {
        const AasFace& record = aasWorld->Face(face);
        // Planes are stored in opposite pairs whose numbers differ in the lowest bit. Flipping it
        // for a face that has this area in front makes the normal point out of the area.
        const AasPlane& outward = aasWorld->planes[record.plane ^ (record.backArea != area)];
        // The apex is behind or on each outward plane, so its distance is negative or 0 and
        // subtracting adds a pyramid. In a cube of side 2, the three faces away from the apex add
        // 8 each, and 24 / 3 is 8.
        volume -= AAS_FaceAreaSize(face) * outward.DistanceTo(apex);
    }
    return volume / 3;
}

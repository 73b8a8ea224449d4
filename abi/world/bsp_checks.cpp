/*
 * Checks the records already copied from a map file, so that later code can follow their indexes
 * and ranges without testing them again. Fogs are checked first, then surfaces, then the other
 * kinds; the first fault ends the work and travels back as text, where an empty text means sound.
 * Some checks also rewrite what they test: empty ranges are moved to 0, and patches and flares get
 * new vertex and index ranges.
 */
#include "abi/world/bsp_checks.h"

#include <algorithm>

#include "abi/world/trace.h"
#include "base/text/format.h"

namespace {

constexpr size_t kMaxFaultLength = 256;
/// Far beyond any playable map, and small enough that sums and products of coordinates stay finite.
constexpr float kMaxCoordinate = 1e9f;
// Keeps the cluster + 1 of BspFile::LeafClusterCount far from overflow.
constexpr int32_t kMaxClusters = 1 << 20;

template <typename Record>
bool Indexes(int32_t index, const std::vector<Record>& records) {
    return B_InRange(index, std::ssize(records));
}

/// Files leave the start of an empty range at anything, so it is set to 0.
template <typename Record>
bool Fits(BspRange& range, const std::vector<Record>& records) {
    if (range.count == 0) range.first = 0;
    // The sum is taken in 64 bits, because a first of 2147483647 with a count of 1 would overflow
    // 32.
    return range.first >= 0 && range.count >= 0 && int64_t{range.first} + range.count <= std::ssize(records);
}

// A NaN fails this comparison too, so it is refused along with infinities and huge values.
bool IsSane(float value) { return B_AbsFloat(value) <= kMaxCoordinate; }
bool IsSane(Vec3 v) { return IsSane(v.x) && IsSane(v.y) && IsSane(v.z); }

// The records are mutable because some tests call Fits, which rewrites empty ranges.
template <typename Record, typename Test>
bool All(std::vector<Record>& records, Test test) {
    return std::all_of(records.begin(), records.end(), test);
}

std::string CheckFogs(const BspFile& file) {
    for (const BspFog& fog : file.fogs) {
        if (!Indexes(fog.brush, file.brushes)) return "fog brushNumber out of range";
        // The brush's own side count plays no part: with a first side of 10, the lump must hold at
        // least 16 sides. Brushes have not been checked yet at this point, so their first side may
        // still be anything. The range is a copy, and the brush stays as it was.
        BspRange sides = {file.brushes[fog.brush].sides.first, kBspAxialSides};
        if (!Fits(sides, file.brushSides)) return "fog brush sideNumber out of range";
    }
    return {};
}

bool PatchFits(BspSurface& surface, const BspFile& file) {
    const int64_t points = int64_t{surface.patchWidth} * surface.patchHeight;
    // The signs are tested one by one, since -3 by -3 would give a plausible 9 points.
    if (surface.patchWidth < 0 || surface.patchHeight < 0 || points > kBspMaxPatchPoints) return false;
    // The count stored in the file is replaced: a patch of 3 by 5 gets 15 vertices, whatever the
    // file said. Fits then tests this new count.
    surface.vertices.count = static_cast<int32_t>(points);
    surface.indexes = {};
    return Fits(surface.vertices, file.vertices);
}

std::string CheckSurface(BspFile& file, int number, const char* name) {
    BspSurface& surface = file.surfaces[number];
    switch (surface.kind) {
        case BspSurfaceKind::kPlanar:
        case BspSurfaceKind::kTriangles:
            if (Fits(surface.vertices, file.vertices) && Fits(surface.indexes, file.indexes)) break;
            return BspFault("%s(): surface %i has a bad vertex or index range in %s", "R_LoadSurfaces", number, name);
        case BspSurfaceKind::kPatch:
            if (PatchFits(surface, file)) break;
            return BspFault("%s(): patch surface %i has a bad size or vertex range in %s", "R_LoadSurfaces", number,
                            name);
        // A flare uses neither vertices nor indexes, so whatever the file holds there is cleared
        // instead of refused.
        case BspSurfaceKind::kFlare: surface.vertices = surface.indexes = {}; break;
        default: return BspFault("Bad surfaceType %i", static_cast<int>(surface.kind));
    }
    if (!Indexes(surface.shader, file.shaders)) {
        return BspFault("%s(): surface %i has a bad shader number in %s", "R_LoadSurfaces", number, name);
    }
    if (surface.kind == BspSurfaceKind::kTriangles) {
        // BspSlice does no bounds check of its own, so this must follow the Fits calls above.
        // Indexes count from the surface's first vertex: with 4 vertices, 0 to 3 pass, wherever
        // the surface starts in the lump.
        for (const int32_t index : BspSlice(file.indexes, surface.indexes)) {
            if (!B_InRange(index, surface.vertices.count)) return "Bad index in triangle surface";
        }
    }
    return {};
}

/// Walks from the root. A node that is met twice would make a walk loop, or take exponential time.
bool IsTree(const BspFile& file, int32_t child, int depth, std::vector<bool>& met) {
    if (child < 0) return true;
    // The root has depth 0, so a node at depth 1024 passes and one at 1025 fails. The limit also
    // bounds this function's own recursion.
    if (depth > kBspMaxTreeDepth || met[child]) return false;
    met[child] = true;
    const auto [front, back] = file.nodes[child].children;
    return IsTree(file, front, depth + 1, met) && IsTree(file, back, depth + 1, met);
}

bool TreeIsSound(BspFile& file) {
    const auto exists = [&](int32_t child) {
        // Child -1 is leaf 0 and child -2 is leaf 1; even the smallest int32_t maps to a valid
        // number without overflow.
        return child < 0 ? Indexes(BspLeafOfChild(child), file.leaves) : Indexes(child, file.nodes);
    };
    const auto linked = [&](const BspNode& node) {
        return Indexes(node.plane, file.planes) && exists(node.children[0]) && exists(node.children[1]);
    };
    std::vector<bool> met(file.nodes.size());
    // The order matters: IsTree indexes nodes and marks without a bounds check, so there must be a
    // root and every link must be proven first.
    return !file.nodes.empty() && All(file.nodes, linked) && IsTree(file, 0, 0, met);
}

/// The name of the first kind of record that is unsound, or null.
const char* FindUnsoundRecords(BspFile& file) {
    const auto plane = [](const BspPlane& p) { return IsSane(p.normal) && IsSane(p.dist); };
    const auto vertex = [](const BspVertex& v) { return IsSane(v.position); };
    const auto side = [&](const BspBrushSide& s) {
        return Indexes(s.plane, file.planes) && Indexes(s.shader, file.shaders);
    };
    const auto brush = [&](BspBrush& b) { return Fits(b.sides, file.brushSides) && Indexes(b.shader, file.shaders); };
    const auto leaf = [&](BspLeaf& l) {
        // Cluster and area have only an upper limit, because negative values are legal inside
        // walls.
        return l.cluster < kMaxClusters && l.area < kMaxMapAreas && Fits(l.surfaces, file.leafSurfaces) &&
               Fits(l.brushes, file.leafBrushes);
    };
    const auto model = [&](BspModel& m) {
        return IsSane(m.bounds.mins) && IsSane(m.bounds.maxs) && Fits(m.surfaces, file.surfaces) &&
               Fits(m.brushes, file.brushes);
    };
    if (!All(file.planes, plane)) return "plane";
    if (!All(file.vertices, vertex)) return "vertex";
    if (!All(file.brushSides, side)) return "brush side";
    if (!All(file.brushes, brush)) return "brush";
    if (!All(file.leafSurfaces, [&](int32_t i) { return Indexes(i, file.surfaces); })) return "leaf surface";
    if (!All(file.leafBrushes, [&](int32_t i) { return Indexes(i, file.brushes); })) return "leaf brush";
    if (!All(file.leaves, leaf)) return "leaf";
    if (!TreeIsSound(file)) return "node tree";
    // At least one model is required, since model 0 is the world.
    if (file.models.empty() || !All(file.models, model)) return "model";
    return nullptr;
}

}  // namespace

std::string BspFault(const char* format, ...) {
    char text[kMaxFaultLength];
    ZARN_FORMAT_INTO(text, format);
    return text;
}

std::string BSP_CheckRecords(BspFile& file, const char* caller, const char* name) {
    std::string fault = CheckFogs(file);
    // A fault from the fogs or from an earlier surface ends the loop before the next call can
    // overwrite it.
    for (int i = 0; fault.empty() && i < std::ssize(file.surfaces); ++i) fault = CheckSurface(file, i, name);
    if (!fault.empty()) return fault;
    if (const char* kind = FindUnsoundRecords(file)) return BspFault("%s: %s has a bad %s", caller, name, kind);
    return {};
}

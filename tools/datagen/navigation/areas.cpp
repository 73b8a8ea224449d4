/*
 * Builds the navigation tables of a map from its open space. The space is cut into cells, the
 * cells are merged, the faces between them are found, and whatever no entity can reach becomes
 * solid. The writer then gives the remaining cells area numbers, which the faces and the tree look
 * up, so areas must be written first. The face lists of the areas come after the faces they
 * number. Cell 0 and area 0 both stand for solid.
 */
#include "tools/datagen/navigation/areas.h"

#include "tools/datagen/navigation/edge_mesh.h"
#include "tools/datagen/navigation/faces.h"

namespace datagen {
namespace {

constexpr size_t kLeastEdges = 3;

/// Drops the hollows that no entity stands in or could get to.
void DropSealedCells(CellTree& tree, std::vector<CellFace>& faces, const MapSource& map) {
    std::vector<std::vector<int>> neighbours(tree.cells.size());
    for (const CellFace& face : faces) {
        neighbours[face.front].push_back(face.back);
        neighbours[face.back].push_back(face.front);
    }
    std::vector<int> pending;
    // The search starts from the entities without a model, leaving out the first entity in the
    // list.
    for (const Entity& entity : std::span(map.entities).subspan(1)) {
        if (!entity.HasModel()) pending.push_back(tree.CellAt(entity.origin));
    }
    std::vector<bool> reached(tree.cells.size());
    while (!pending.empty()) {
        const int cell = pending.back();
        pending.pop_back();
        // Solid must stop the search. Its neighbours are all the cells that touch a wall, so
        // passing through it would reach sealed hollows too. An entity that stands in solid starts
        // nothing for the same reason.
        if (cell == 0 || reached[cell]) continue;
        reached[cell] = true;
        pending.insert(pending.end(), neighbours[cell].begin(), neighbours[cell].end());
    }

    for (int cell = 1; cell < std::ssize(tree.cells); ++cell) {
        if (!reached[cell] && tree.cells[cell].Exists()) tree.ReplaceCell(cell, 0);
    }
    // Testing the front is enough: the search crosses faces both ways, so an open cell behind a
    // reached front is reached as well. Faces with solid in front go too, as cell 0 is never
    // marked.
    std::erase_if(faces, [&](const CellFace& face) { return !reached[face.front]; });
    if (faces.empty()) Fail(map.World().where, "no entity stands where a player fits");
}

/// Fills the tables from the cells that exist.
class TableWriter {
public:
    // Cells start out with area 0, so those that no longer exist count as solid wherever they are
    // looked up.
    TableWriter(const CellTree& tree, AreaTables& tables)
        : tree_(tree), tables_(tables), areaOfCell_(tree.cells.size()) {}

    // Areas are numbered without gaps. If cells 1 and 3 exist and 2 is gone, they become areas 1
    // and 2. Settings share the index of their area, so both tables must grow together.
    void AddAreas() {
        tables_.areas.resize(1);
        tables_.areaSettings.resize(1);
        for (size_t number = 1; number < tree_.cells.size(); ++number) {
            const Cell& cell = tree_.cells[number];
            if (!cell.Exists()) continue;
            areaOfCell_[number] = static_cast<int>(tables_.areas.size());
            tables_.areas.push_back({.number = areaOfCell_[number],
                                     .mins = cell.shape.bounds.mins,
                                     .maxs = cell.shape.bounds.maxs,
                                     .center = CenterOf(cell.shape.Corners())});
            // The flags for ground and ladders are added later, from the faces.
            tables_.areaSettings.push_back({.contents = cell.kind.contents,
                                            .flags = cell.kind.liquid ? AAS_AREAFLAG_LIQUID : 0,
                                            .presenceType = cell.kind.presence});
        }
    }

    void AddFaces(const std::vector<CellFace>& faces) {
        EdgeMesh mesh(tables_);
        // The corners of all faces go in before any edges are asked for, so the mesh knows every
        // corner by then.
        for (const CellFace& face : faces) mesh.AddCorners(face.polygon);
        // Face 0 is left unused because the sign of a face number tells the side, and 0 has none.
        tables_.faces.resize(1);
        for (const CellFace& face : faces) {
            const std::vector<int32_t> edges = mesh.EdgesAround(face.polygon);
            if (edges.size() < kLeastEdges) continue;
            // The first edge is the size of the index before this face's edges are appended, so
            // the record has to be made first.
            tables_.faces.push_back({Plane(face.plane), face.flags, static_cast<int32_t>(edges.size()),
                                     static_cast<int32_t>(tables_.edgeIndex.size()), areaOfCell_[face.front],
                                     areaOfCell_[face.back]});
            tables_.edgeIndex.insert(tables_.edgeIndex.end(), edges.begin(), edges.end());
        }
    }

    // An area lists a face as positive when it lies in front and as negative when it lies behind.
    // Face 5 between area 2 and solid is listed as 5 in area 2; the -5 gathered for area 0 is not
    // written.
    void ListFacesOfAreas() {
        std::vector<std::vector<int32_t>> facesOf(tables_.areas.size());
        for (int32_t number = 1; number < std::ssize(tables_.faces); ++number) {
            const AasFace& face = tables_.faces[number];
            facesOf[face.frontArea].push_back(number);
            facesOf[face.backArea].push_back(-number);
            if (face.flags & AAS_FACE_GROUND) tables_.areaSettings[face.frontArea].flags |= AAS_AREAFLAG_GROUNDED;
            if (face.flags & AAS_FACE_LADDER) tables_.areaSettings[face.frontArea].flags |= AAS_AREAFLAG_LADDER;
        }
        for (AasArea& area : std::span(tables_.areas).subspan(1)) {
            const std::vector<int32_t>& faces = facesOf[area.number];
            area.firstFace = static_cast<int32_t>(tables_.faceIndex.size());
            area.faceCount = static_cast<int32_t>(faces.size());
            tables_.faceIndex.insert(tables_.faceIndex.end(), faces.begin(), faces.end());
        }
    }

    void AddTree() {
        // Node 0 is a placeholder, since a child of 0 means solid.
        tables_.nodes.resize(1);
        AddBranch(kAasRootNode);
    }

private:
    /// Copies the pair on first use.
    int32_t Plane(int number) {
        // Both planes of a pair are copied together, so that flipping the lowest bit still gives
        // the opposite side. If plane 7 is wanted first and 10 planes are stored, 6 and 7 become
        // 10 and 11.
        const auto [pair, isNew] = planePairs_.emplace(number & ~1, static_cast<int32_t>(tables_.planes.size()));
        if (isNew) {
            for (const int side : {0, 1}) {
                const ClipPlane plane = tree_.planes[pair->first + side];
                tables_.planes.push_back({plane.normal, plane.dist, B_PlaneTypeOf(Abs(plane.normal))});
            }
        }
        return pair->second + (number & 1);
    }

    /// Leaves out the nodes that merging has left with nothing to decide.
    int32_t AddBranch(int child) {
        if (child <= 0) return -areaOfCell_[-child];
        const AasNode& node = tree_.nodes[child];
        const auto number = static_cast<int32_t>(tables_.nodes.size());
        // The place is taken before the children are added, so a parent is numbered before them.
        // It is filled in by index afterwards, because the recursion may move the vector.
        tables_.nodes.emplace_back();
        const int32_t front = AddBranch(node.children[0]);
        const int32_t back = AddBranch(node.children[1]);
        // Node numbers are unique, so equal children are the same area or both solid. Neither has
        // left nodes behind, which makes this node the last one and free to be removed.
        if (front == back) {
            tables_.nodes.pop_back();
            return front;
        }
        tables_.nodes[number] = {Plane(node.plane), {front, back}};
        return number;
    }

    const CellTree& tree_;
    AreaTables& tables_;
    std::vector<int> areaOfCell_;
    std::map<int, int32_t> planePairs_;
};

}  // namespace

AreaTables BuildAreas(const MapSource& map) {
    const Obstacles obstacles(map);
    CellTree tree = CutIntoCells(obstacles);
    MergeCells(tree);
    // Faces refer to cells by number and follow their outlines, so they are found only once
    // merging has settled both.
    std::vector<CellFace> faces = FindFaces(tree, obstacles);
    DropSealedCells(tree, faces, map);

    AreaTables tables;
    tables.presenceBoxes = {{AAS_PRESENCE_NORMAL, 0, kNormalPresenceBox.mins, kNormalPresenceBox.maxs},
                            {AAS_PRESENCE_CROUCH, 0, kCrouchPresenceBox.mins, kCrouchPresenceBox.maxs}};
    TableWriter writer(tree, tables);
    writer.AddAreas();
    writer.AddFaces(faces);
    writer.ListFacesOfAreas();
    writer.AddTree();
    return tables;
}

}  // namespace datagen

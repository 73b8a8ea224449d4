/*
 * Cuts the world's geometry tables down to the ladder faces and the edges and vertices that those
 * faces use. Keeping a face copies it and, through nested Keep calls, its edges and their
 * vertices, and each record gets its new number on first use. Links are renumbered only after the
 * faces of every area have been visited, because a face not yet kept would read as dropped. The
 * tables are replaced last, since all copying and looking up until then goes by the old numbers.
 */
#include "engine/botlib/world/compact.h"

#include "engine/botlib/support/host.h"
#include "engine/botlib/world/world.h"

namespace {

// Edge and face numbers carry a sign beside the index, and it must survive: if edge 12 becomes 5,
// then -12 becomes -5.
int WithSignOf(int original, int number) { return original < 0 ? -number : number; }

/// The records of one table that are kept, and the new number of each.
template <typename Record>
class Survivors {
public:
    /// `unused` records stand before the first that is kept.
    Survivors(BotArray<Record>& table, size_t unused)
        : table_(table), kept_(unused), newNumbers_(static_cast<size_t>(table.size()), kDropped) {}

    /// The new number, with the sign of the old. On first use the record is copied and handed to `adjust`.
    int Keep(int signedNumber, auto adjust) {
        int& number = newNumbers_[static_cast<size_t>(std::abs(signedNumber))];
        if (number == kDropped) {
            // The size before the append is the index that the copy will get. With one unused
            // record in front, the first kept edge becomes 1.
            number = static_cast<int>(kept_.size());
            // `adjust` holds a reference into kept_. That works because the nested calls append to
            // the Survivors of other tables, never to this one.
            adjust(kept_.emplace_back(table_[std::abs(signedNumber)]));
        }
        return WithSignOf(signedNumber, number);
    }

    /// 0 for what was not kept, or never existed.
    int Renumbered(int signedNumber) const {
        if (signedNumber <= -table_.size() || signedNumber >= table_.size()) return 0;
        const int number = newNumbers_[static_cast<size_t>(std::abs(signedNumber))];
        return number == kDropped ? 0 : WithSignOf(signedNumber, number);
    }

    void ReplaceTable() { table_ = BotArray<Record>::ZoneCopyOf(kept_); }

private:
    static constexpr int kDropped = -1;

    BotArray<Record>& table_;
    BotVector<Record> kept_;
    BotVector<int> newNumbers_;
};

class Compactor {
public:
    void KeepLadderFaces(int area) {
        const int first = static_cast<int>(faceIndex_.size());
        for (const int face : aasWorld->FacesOf(area)) {
            if (aasWorld->Face(face).flags & AAS_FACE_LADDER) faceIndex_.push_back(KeepFace(face));
        }
        // The new range counts in faceIndex_, while the world still has its old index. From here
        // until ReplaceTables, FacesOf must not be used on this area again.
        aasWorld->areas[area].firstFace = first;
        aasWorld->areas[area].faceCount = static_cast<int>(faceIndex_.size()) - first;
    }

    void Renumber(AasReachability& link) const {
        const int type = link.Type();
        // Links of these types keep both fields exactly as they are, so whatever they hold there
        // is not treated as a face or edge number.
        if (type == AAS_TRAVEL_ELEVATOR || type == AAS_TRAVEL_JUMPPAD || type == AAS_TRAVEL_FUNCBOB) return;
        link.face = faces_.Renumbered(link.face);
        link.edge = edges_.Renumbered(link.edge);
    }

    void ReplaceTables() {
        vertices_.ReplaceTable();
        edges_.ReplaceTable();
        faces_.ReplaceTable();
        aasWorld->edgeIndex = BotArray<int32_t>::ZoneCopyOf(edgeIndex_);
        aasWorld->faceIndex = BotArray<int32_t>::ZoneCopyOf(faceIndex_);
    }

private:
    int KeepEdge(int signedEdge) {
        return edges_.Keep(signedEdge, [this](AasEdge& edge) {
            for (int32_t& vertex : edge.vertices) vertex = vertices_.Keep(vertex, [](Vec3&) {});
        });
    }

    int KeepFace(int signedFace) {
        return faces_.Keep(signedFace, [this](AasFace& face) {
            const int first = static_cast<int>(edgeIndex_.size());
            for (const int edge : aasWorld->EdgesOf(face)) edgeIndex_.push_back(KeepEdge(edge));
            // Set only after the loop, because EdgesOf reads the old range through this same copy.
            // The edge count stays right since every edge of a kept face is kept.
            face.firstEdge = first;
        });
    }

    // Edges and faces start at 1 because 0 stands for none and cannot carry a sign. Vertices are
    // plain indices and start at 0.
    Survivors<Vec3> vertices_{aasWorld->vertices, 0};
    Survivors<AasEdge> edges_{aasWorld->edges, 1};
    Survivors<AasFace> faces_{aasWorld->faces, 1};
    BotVector<int32_t> edgeIndex_;
    BotVector<int32_t> faceIndex_;
};

}  // namespace

void AAS_CompactWorldData() {
    Compactor compactor;
    for (int area = 1; area < aasWorld->areas.size(); ++area) compactor.KeepLadderFaces(area);
    for (AasReachability& link : aasWorld->reachabilities) compactor.Renumber(link);
    compactor.ReplaceTables();
    BotLib_Message("AAS data optimized.\n");
}

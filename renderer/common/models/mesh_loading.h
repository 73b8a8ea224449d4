#pragma once

#include "base/bytes/byte_reader.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/models/mesh.h"

// For the readers of model files.

constexpr size_t kFileTriangleSize = 12;

/// A reader of all that lies at and after an offset.
inline ByteReader R_ReaderFrom(const ByteReader& whole, int64_t offset) {
    return whole.Slice(offset, static_cast<int64_t>(whole.Size()) - offset);
}

/// The next `count` records, on the hunk. The caller has made sure that the file has so many.
template <typename ReadRecord>
auto R_ReadRecords(int64_t count, ReadRecord read) {
    const auto records = R_HunkArray<decltype(read())>(static_cast<size_t>(count));
    for (auto& record : records) record = read();
    return records;
}

/// The parts of a hostile file can all point at the same bytes. This limits how much they may read together.
class ReadBudget {
public:
    explicit ReadBudget(size_t fileSize) : left_(int64_t{kTimesOver} * fileSize) {}

    /// As ByteReader::Slice, but it also fails once the budget is spent.
    ByteReader Slice(const ByteReader& whole, int64_t offset, int64_t count, size_t stride) {
        ByteReader part = whole.Slice(offset, count, stride);
        if (!Spend(part.Size())) part.Fail();
        return part;
    }
    bool Spend(size_t bytes) { return (left_ -= bytes) >= 0; }

private:
    static constexpr int kTimesOver = 4;
    int64_t left_;
};

/// The box, the centre and the radius.
MeshFrame R_ReadMeshFrame(ByteReader& in);

/// Warns when a surface would not fit into a batch.
bool R_SurfaceFitsBatch(const char* loader, const char* modelName, std::string_view surfaceName, int32_t vertexCount,
                        int32_t triangleCount);

void R_NameMeshSurface(MeshSurface& surface, SurfaceKind kind, std::string_view name);
/// Reads all of `triangles`. False when one leaves the surface's vertices, which the file numbers from `firstVertex`.
bool R_ReadMeshTriangles(MeshSurface& surface, ByteReader triangles, int64_t vertexCount, int64_t firstVertex = 0);
/// The default shader when there is none of that name.
const Shader* R_LoadMeshShader(std::string_view name);

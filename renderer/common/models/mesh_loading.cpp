/*
 * Gives the readers of model files their shared steps: reading a frame, checking a surface's size,
 * naming it, turning its triangles into 16-bit indexes and finding its shader. Failures are
 * returned to the caller, which decides whether to drop the model.
 */
#include "renderer/common/models/mesh_loading.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"

// Braces evaluate their parts from left to right, which keeps the reads in file order.
MeshFrame R_ReadMeshFrame(ByteReader& in) { return {{in.Vector(), in.Vector()}, in.Vector(), in.F32()}; }

bool R_SurfaceFitsBatch(const char* loader, const char* modelName, std::string_view surfaceName, int32_t vertexCount,
                        int32_t triangleCount) {
    if (surfaceName.empty()) surfaceName = "a surface";
    const auto within = [&](int32_t count, int limit, const char* things) {
        // Negative counts fail too.
        if (count >= 0 && count <= limit) return true;
        R_Warn("%s: %s has more than %i %s on %.*s (%i).\n", loader, modelName, limit, things,
               ZARN_VIEW_ARGS(surfaceName), count);
        return false;
    };
    return within(vertexCount, SHADER_MAX_VERTEXES, "verts") &&
           within(triangleCount, SHADER_MAX_INDEXES / 3, "triangles");
}

void R_NameMeshSurface(MeshSurface& surface, SurfaceKind kind, std::string_view name) {
    surface.kind = kind;
    B_strncpyz(surface.name, name);
    B_LowercaseInPlace(surface.name);
}

bool R_ReadMeshTriangles(MeshSurface& surface, ByteReader triangles, int64_t vertexCount, int64_t firstVertex) {
    surface.indexes = R_HunkArray<uint16_t>(triangles.Remaining() / sizeof(uint32_t));
    for (uint16_t& index : surface.indexes) {
        // Signed 64-bit arithmetic keeps an index below the first vertex negative: 5 with a first
        // vertex of 8 gives -3, which is refused.
        const int64_t vertex = triangles.U32() - firstVertex;
        if (!B_InRange(vertex, vertexCount)) return false;
        index = static_cast<uint16_t>(vertex);
    }
    // Catches reads that failed along the way.
    return triangles.Ok();
}

const Shader* R_LoadMeshShader(std::string_view name) {
    char terminated[kMaxGamePath];
    B_strncpyz(terminated, name);
    const Shader* shader = R_FindOrLoadShader(terminated, kLightmapNone, true);
    return shader->isDefault ? builtinShaders.missing : shader;
}

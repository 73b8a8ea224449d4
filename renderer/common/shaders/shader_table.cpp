/*
 * Keeps finished shaders reachable by handle, in drawing order and through hash chains by name,
 * all three holding pointers to the same hunk copies. A new shader is appended to the first list,
 * which fixes its handle, then slid into its place in the second and put at the head of its name's
 * chain. The back end is told last, when the handle and the links are set.
 */
#include "renderer/common/shaders/shader_table.h"

#include "base/text/text.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr uint32_t kHashSize = 1024;

FixedVector<Shader*, MAX_SHADERS> byHandle;
FixedVector<Shader*, MAX_SHADERS> bySort;
std::array<Shader*, kHashSize> buckets;
bool anySamplesScreen;

Shader*& BucketOf(std::string_view name) { return buckets[B_PathHash(name, kHashSize)]; }

Shader& CopyToHunk(const ShaderDraft& draft) {
    Shader& shader = R_HunkNew<Shader>() = draft.shader;
    shader.deforms = R_HunkCopy(std::span(draft.deforms));
    shader.stages = R_HunkCopy(std::span(draft.stages));
    for (ShaderPass& stage : shader.stages) {
        // Copying a stage copies only the view of its modifiers; without this the shader would go
        // on referring to the draft's.
        for (PassTexture& texture : stage.bundles) texture.modifiers = R_HunkCopy(texture.modifiers);
    }
    return shader;
}

/// It goes after all shaders of the same sort value.
void InsertSorted(Shader& shader) {
    int place = static_cast<int>(bySort.size());
    bySort.push_back(nullptr);
    // With sorts 3, 5, 9 and a new 5, the 9 moves from place 2 to 3, the equal 5 stops the loop,
    // and the new shader takes place 2.
    for (; place > 0 && bySort[place - 1]->sort > shader.sort; --place) {
        bySort[place] = bySort[place - 1];
        bySort[place]->sortedIndex = place;
    }
    bySort[place] = &shader;
    shader.sortedIndex = place;
    // Sort keys hold sortedIndex, so keys already queued for the shaders that moved up would
    // otherwise name their neighbours.
    R_ShiftQueuedSortKeys(place);
}

void PrintShader(const Shader& shader) {
    R_Print("%i %s%s%s%s: %s%s\n", static_cast<int>(shader.stages.size()), shader.lightmapIndex >= 0 ? "L " : "  ",
            shader.multitextured ? "MT(x) " : "      ", shader.explicitlyDefined ? "E " : "  ",
            shader.isSky ? "sky " : "gen ", shader.name, shader.isDefault ? " (DEFAULTED)" : "");
}

}  // namespace

void R_ClearShaderTable() {
    byHandle.clear();
    bySort.clear();
    buckets = {};
    anySamplesScreen = false;
}

Shader* GeneratePermanentShader(const ShaderDraft& draft) {
    // Checked before the copy, so a full table costs no hunk memory.
    if (byHandle.full()) {
        R_Warn("WARNING: GeneratePermanentShader - MAX_SHADERS hit\n");
        return builtinShaders.missing;
    }
    Shader& shader = CopyToHunk(draft);
    shader.index = static_cast<ShaderHandle>(byHandle.size());
    byHandle.push_back(&shader);
    InsertSorted(shader);
    shader.hashNext = BucketOf(shader.name);
    BucketOf(shader.name) = &shader;
    anySamplesScreen |= shader.hasScreenMap;
    Backend_ShaderFinished(shader);
    return &shader;
}

Shader* R_NextShaderNamed(std::string_view name, const Shader* after) {
    // `after` must come from this name's chain, where other names may be mixed in, hence the
    // comparison at each link.
    Shader* shader = after ? after->hashNext : BucketOf(name);
    while (shader && !B_SameTextNoCase(shader->name, name)) shader = shader->hashNext;
    return shader;
}

Shader* R_GetShaderByHandle(ShaderHandle handle) {
    if (B_InRange(handle, std::ssize(byHandle))) return byHandle[handle];
    R_Warn("R_GetShaderByHandle: out of range hShader '%d'\n", handle);
    return builtinShaders.missing;
}

std::span<Shader* const> R_Shaders() { return byHandle; }
std::span<Shader* const> R_SortedShaders() { return bySort; }
bool R_AnyShaderSamplesScreen() { return anySamplesScreen; }

void R_PrintShaderList() {
    R_Print("-----------------------\n");
    for (const Shader* shader : services.ArgCount() > 1 ? bySort : byHandle) PrintShader(*shader);
    R_Print("%i total shaders\n", static_cast<int>(byHandle.size()));
    R_Print("------------------\n");
}

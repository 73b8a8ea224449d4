/*
 * Keeps the table of models and fills it by name. RE_RegisterModel returns the handle of a known
 * name, or else takes a new record and tries the file formats on it until one sets the record's
 * kind. Records live on the hunk and the table holds pointers to them, with a bad model in entry
 * 0, so handle 0 stands for failure everywhere. R_InitModelTable must run before any lookup.
 */
#include "renderer/common/models/model.h"

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/models/iqm.h"
#include "renderer/common/models/md3.h"
#include "renderer/common/models/mdr.h"

namespace {

// Leaves room for a full-length name with a level suffix and another extension.
constexpr size_t kMaxFileName = 2 * kMaxGamePath;

FixedVector<Model*, kMaxModels> models;

/// Without the bad model.
std::span<Model* const> RegisteredModels() { return std::span(models).subspan(models.empty() ? 0 : 1); }

uint32_t IdentifierOf(const AssetFile& file) { return ByteReader(file.Bytes()).U32(); }

const Md3Model* LoadMd3Level(const AssetFile& file, const char* name) {
    if (file.Size() < kMd3HeaderSize) {
        R_Warn("R_RegisterMD3: truncated header for %s\n", name);
    } else if (IdentifierOf(file) != kMd3Identifier) {
        R_Warn("R_RegisterMD3: unknown fileid for %s\n", name);
    } else {
        return R_LoadMD3(file.Bytes(), name);
    }
    return nullptr;
}

/// "box.md3" has its coarser levels in "box_1.md3" and "box_2.md3".
void NameMd3Level(std::string_view name, int lod, std::span<char> path) {
    // Taking the stem also moves `name` past the dot. For "box.md3" and level 1, the stem is
    // "box", the rest is "md3" and the path is "box_1.md3". A name without a dot leaves nothing,
    // hence the "md3".
    const std::string_view stem = B_TakeUntil(name, '.');
    const std::string_view extension = name.empty() ? "md3" : name;
    B_Format(path, "%.*s%s.%.*s", ZARN_VIEW_ARGS(stem), lod > 0 ? B_FormatTemp("_%d", lod) : "",
             ZARN_VIEW_ARGS(extension));
}

bool R_RegisterMD3(const char* name, Model& model) {
    int loaded = 0;
    int unreached = 0;
    // Goes from the coarsest level to the finest. A missing file is passed over, but one that
    // fails to load ends the search.
    for (int lod = kMaxMd3Lods - 1; lod >= 0; --lod) {
        char path[kMaxFileName];
        NameMd3Level(name, lod, path);
        const AssetFile file(path);
        if (!file) continue;
        model.md3[lod] = LoadMd3Level(file, name);
        if (!model.md3[lod]) {
            // The levels below this one were not tried, and there are `lod` of them. If level 2
            // loads and level 1 is bad, lodCount is 1 + 1 = 2, and both levels are filled from
            // level 2 below.
            unreached = lod;
            break;
        }
        model.dataSize += model.md3[lod]->fileSize;
        ++loaded;
    }
    if (loaded == 0) {
        R_DeveloperPrint("^3R_RegisterMD3: couldn't load %s\n", name);
        return false;
    }
    // Fills gaps from the next coarser level, working downward so that a filled level can fill the
    // one after it. This ensures that md3[0] is set, which other code reads without a check.
    for (int lod = kMaxMd3Lods - 2; lod >= 0; --lod) {
        if (!model.md3[lod]) model.md3[lod] = model.md3[lod + 1];
    }
    model.kind = ModelKind::kMd3;
    model.lodCount = loaded + unreached;
    return true;
}

bool R_RegisterMDR(const char* name, Model& model) {
    const AssetFile file(name);
    if (file.Size() < sizeof(kMdrIdentifier)) return false;
    if (IdentifierOf(file) == kMdrIdentifier) model.mdr = R_LoadMDR(file.Bytes(), name);
    // Covers both a wrong identifier and a failed load, as each leaves the pointer null.
    if (!model.mdr) {
        R_Warn("R_RegisterMDR: couldn't load %s\n", name);
        return false;
    }
    model.kind = ModelKind::kMdr;
    model.dataSize = model.mdr->expandedSize;
    model.lodCount = static_cast<int>(model.mdr->lods.size());
    return true;
}

bool R_RegisterIQM(const char* name, Model& model) {
    const AssetFile file(name);
    if (!file) return false;
    model.iqm = R_LoadIQM(file.Bytes(), name);
    if (!model.iqm) {
        R_Warn("R_RegisterIQM: couldn't load %s\n", name);
        return false;
    }
    model.kind = ModelKind::kIqm;
    model.dataSize = model.iqm->fileSize;
    model.lodCount = 1;
    return true;
}

struct ModelLoader {
    const char* extension;
    bool (*load)(const char* name, Model& model);
};

// This is also the order in which the fallback tries the formats.
constexpr ModelLoader kModelLoaders[] = {{"iqm", R_RegisterIQM}, {"mdr", R_RegisterMDR}, {"md3", R_RegisterMD3}};

const ModelLoader* LoaderForName(std::string_view name) {
    for (const ModelLoader& loader : kModelLoaders) {
        if (B_SameTextNoCase(B_ExtensionOf(name), loader.extension)) return &loader;
    }
    return nullptr;
}

/// The name's own format first, and then the others.
void LoadInAnyFormat(Model& model) {
    const ModelLoader* ownLoader = LoaderForName(model.name);
    if (ownLoader && ownLoader->load(model.name, model)) return;
    // Only a known extension is cut off: "tank.v2" keeps its ending and is tried as "tank.v2.iqm".
    const std::string_view stem = ownLoader ? B_WithoutExtension(model.name) : model.name;
    for (const ModelLoader& loader : kModelLoaders) {
        char path[kMaxFileName];
        B_Format(path, "%.*s.%s", ZARN_VIEW_ARGS(stem), loader.extension);
        // The name's own loader has already failed above, so it is not run again.
        if (&loader == ownLoader || !loader.load(path, model)) continue;
        if (ownLoader) R_DeveloperPrint("Model fallback: %s -> %s\n", model.name, path);
        return;
    }
}

ModelHandle HandleOf(const Model& model) { return model.kind != ModelKind::kBad ? model.index : 0; }

int DistinctMd3Levels(const Model& model) {
    int count = 1;
    // Filled gaps repeat their neighbour's pointer and are not counted: levels A, A, B give 2.
    // Models of other kinds have no levels here and give 1.
    for (int lod = 1; lod < kMaxMd3Lods; ++lod) count += model.md3[lod] && model.md3[lod] != model.md3[lod - 1];
    return count;
}

}  // namespace

void R_InitModelTable() {
    models.clear();
    RB_ForgetBlendedPoses();
    R_ForgetMuzzleFlashModels();
    // The first record stays kBad and becomes entry 0, the one that R_ModelForHandle falls back
    // on.
    R_AllocModel();
}

Model* R_AllocModel() {
    if (models.full()) return nullptr;
    Model& model = R_HunkNew<Model>();
    model.index = static_cast<ModelHandle>(models.size());
    models.push_back(&model);
    return &model;
}

const Model& R_ModelForHandle(ModelHandle handle) {
    return *models[B_InRange(handle, std::ssize(models)) ? handle : 0];
}

ModelHandle RE_RegisterModel(const char* name) {
    const std::string_view wanted = B_TextOrEmpty(name);
    if (wanted.empty() || wanted.size() >= kMaxGamePath) {
        R_Print(wanted.empty() ? "RE_RegisterModel: NULL name\n" : "Model name exceeds MAX_BPATH\n");
        return 0;
    }
    for (const Model* model : RegisteredModels()) {
        // The match is exact, including case. A model that failed to load keeps its record, so
        // asking again gives 0 without another search for files.
        if (model->name == wanted) return HandleOf(*model);
    }
    Model* model = R_AllocModel();
    if (!model) {
        R_Warn("RE_RegisterModel: R_AllocModel() failed for '%s'\n", name);
        return 0;
    }
    // The name must be set before loading, which takes the path from it.
    B_strncpyz(model->name, wanted);
    LoadInAnyFormat(*model);
    return HandleOf(*model);
}

void R_PrintModelList() {
    int total = 0;
    for (const Model* model : RegisteredModels()) {
        R_Print("%8i : (%i) %s\n", model->dataSize, DistinctMd3Levels(*model), model->name);
        total += model->dataSize;
    }
    R_Print("%8i : Total models\n", total);
}

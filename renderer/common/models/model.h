#pragma once

#include <array>
#include <optional>

#include "abi/renderer/scene.h"
#include "base/math/bounds.h"
#include "base/text/path.h"

struct BrushModel;
struct IqmModel;
struct Md3Model;
struct MdrData;
struct SceneEntity;
struct ShadowCasterContext;
struct Surface;

enum class ModelKind { kBad, kBrush, kMd3, kMdr, kIqm };

constexpr int kMaxModels = 1024;
constexpr int kMaxMd3Lods = 3;

struct Model {
    char name[kMaxGamePath] = "";
    ModelKind kind = ModelKind::kBad;
    ModelHandle index = 0;
    int dataSize = 0;  ///< In bytes.
    int lodCount = 0;

    /// The one that the kind names is set.
    const BrushModel* brush = nullptr;
    std::array<const Md3Model*, kMaxMd3Lods> md3{};  ///< The most detailed first.
    const MdrData* mdr = nullptr;
    const IqmModel* iqm = nullptr;
};

void R_InitModelTable();
/// A new record with the next handle; null when the table is full.
Model* R_AllocModel();
/// The bad model for a handle out of range.
const Model& R_ModelForHandle(ModelHandle handle);

ModelHandle RE_RegisterModel(const char* name);
bool RE_GetModelTag(TagOrientation* tag, ModelHandle model, int startFrame, int endFrame, float fraction,
                    const char* name);
void RE_GetModelBounds(ModelHandle model, Vec3* mins, Vec3* maxs);

/// The command "modellist".
void R_PrintModelList();

// These queue the surfaces of the front end's current entity: for the view, or with a context as one light's casters.
void R_AddMD3Surfaces(SceneEntity& entity, ShadowCasterContext* casters);
/// The level of detail of an MD3 entity as the current view sees it.
int R_SelectModelLod(const refEntity& entity);
void R_MDRAddAnimSurfaces(SceneEntity& entity, ShadowCasterContext* casters);
void R_AddIQMSurfaces(SceneEntity& entity, ShadowCasterContext* casters);
/// The box, in the entity's own space, of all that a mesh model's casters may cover in its pose; none when the model
/// has no box and may reach anywhere.
std::optional<Bounds> R_MeshCasterBox(SceneEntity& entity);

// These add a surface, posed as the back end's current entity, to the batch.
void RB_TessMD3(const Surface& surface);
/// A new view begins: its entities are posed afresh, and the models of the last one may be gone.
void RB_ForgetBlendedPoses();
void RB_TessMDR(const Surface& surface);
void RB_TessIQM(const Surface& surface);

/// The box, in the model's space, around a surface of a mesh model in both of the entity's frames. False without one.
bool R_ModelSurfaceBounds(const Surface& surface, const refEntity& entity, Bounds& bounds);

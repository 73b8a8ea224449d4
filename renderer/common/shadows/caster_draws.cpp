#include "renderer/common/shadows/caster_draws.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_meshes.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

/// A caster that the back end draws straight from its world buffers takes no mesh.
bool DrawnFromWorldBuffers(const LightCaster& caster) {
    const WorldBufferCasterDraws* direct = Backend_WorldBufferCasterDraws();
    return direct && direct->holds(*caster.entry, caster.fields.entityNumber);
}

LightCasterMeshes lightMeshes(DrawnFromWorldBuffers);

LightCasterFaces lightFaces;

/// Draws casters depth only, in batches of the default shader grouped by their culling: static world surfaces that
/// the back end keeps in its world buffers straight from there, a light's own casters as meshes that were tessellated
/// and moved off their surfaces once for all its faces, and the rest through the tessellator. A batch holds either
/// such meshes or surfaces that its flush moves.
class CasterDrawer {
public:
    /// `face` is the light's cube face that is drawn; -1 for none.
    explicit CasterDrawer(double sceneSeconds, int face = -1)
        : seconds_(sceneSeconds), face_(face), direct_(Backend_WorldBufferCasterDraws()) {}
    CasterDrawer(const CasterDrawer&) = delete;
    CasterDrawer& operator=(const CasterDrawer&) = delete;
    ~CasterDrawer() {
        Flush();
        LeaveDirectDraws();
        RB_MakeEntityCurrent(kWorldEntityNumber, seconds_);
    }

    /// `index` is the caster's place in its light's list, for the cache of boxes; -1 for none. `mesh`, when given, is
    /// what the light's faces draw of it.
    void Add(const DrawSurface& entry, const SortKeyFields& fields, int index, const CasterMesh* mesh = nullptr) {
        Enter(fields.entityNumber);
        MakeEntityCurrent();
        if (!r_nocull->integer && Culled(*entry.surface, index)) return;
        Draw(entry, fields, mesh);
    }

    /// A caster that is known to lie inside the face: it is drawn without being tested again.
    void AddInside(const DrawSurface& entry, const SortKeyFields& fields, const CasterMesh* mesh) {
        Enter(fields.entityNumber);
        MakeEntityCurrent();
        Draw(entry, fields, mesh);
    }

    /// A caster of `entityNumber` that is known to lie outside the face: it is not drawn, but it ends the casters of
    /// the entity before it all the same.
    void Pass(int entityNumber) { Enter(entityNumber); }

    int Drawn() const { return drawn_; }

private:
    void Draw(const DrawSurface& entry, const SortKeyFields& fields, const CasterMesh* mesh) {
        const Shader& shader = fields.shader->Drawn();
        if (batchOpen_ && tess.casterCull != shader.cullType) Flush();
        ++drawn_;
        if (direct_ && direct_->holds(entry, fields.entityNumber) && DrawDirectly(entry, shader)) return;
        LeaveDirectDraws();
        OpenBatch(shader.cullType, mesh != nullptr);
        mesh ? LightCasterMeshes::Append(*mesh) : RB_TessSurface(*entry.surface);
    }

    /// The casters of `entityNumber` follow: those of the entity before it are drawn. The entity is made current only
    /// once one of its casters is tested or drawn, so that one whose casters all lie outside the face costs nothing.
    void Enter(int entityNumber) {
        if (entityNumber == entityNumber_) return;
        Flush();
        // Direct draws may wait for the casters that follow them: they are drawn in the entity they belong to.
        LeaveDirectDraws();
        entityNumber_ = entityNumber;
        entityCurrent_ = false;
    }

    void MakeEntityCurrent() {
        if (entityCurrent_) return;
        RB_MakeEntityCurrent(entityNumber_, seconds_);
        entityCurrent_ = true;
    }

    bool Culled(const Surface& surface, int index) {
        const refEntity* entity = backEnd.DrawsWorldEntity() ? nullptr : backEnd.entity;
        if (index >= 0) return lightFaces.Outside(index, face_, surface, entityNumber_, entity);
        const std::optional<Bounds> bounds = R_GetSurfaceBounds(surface, entity);
        return bounds && R_BoxCornersInLightSpace(*bounds, backEnd.orientation, backEnd.view,
                                                  r_dlightShadowCasterNormalBias->value);
    }

    bool DrawDirectly(const DrawSurface& entry, const Shader& shader) {
        Flush();
        directDraws_ = true;
        if (!direct_->draw(entry, shader)) return false;
        ++shadowCaches.counters.dlightDraws;
        return true;
    }

    void LeaveDirectDraws() {
        if (!directDraws_) return;
        direct_->end();
        directDraws_ = false;
    }

    void OpenBatch(CullType cull, bool offsetApplied) {
        if (batchOpen_ && tess.casterOffsetApplied != offsetApplied) Flush();
        if (batchOpen_) return;
        R_BeginTessSurface(*builtinShaders.missing, 0);
        tess.worldBufferAllowed = false;
        tess.casterCull = cull;
        tess.casterOffsetApplied = offsetApplied;
        batchOpen_ = true;
    }

    void Flush() {
        if (!batchOpen_) return;
        if (tess.indexCount > 0) {
            ++shadowCaches.counters.dlightBatches;
            ++shadowCaches.counters.dlightDraws;
        }
        RB_EndSurface();
        tess.casterOffsetApplied = false;
        batchOpen_ = false;
    }

    double seconds_;
    int face_;
    const WorldBufferCasterDraws* direct_;
    /// The entity whose casters are added now; -1 before the first.
    int entityNumber_ = -1;
    /// Whether `entityNumber_` has been made the back end's current entity.
    bool entityCurrent_ = false;
    int drawn_ = 0;
    bool batchOpen_ = false;
    bool directDraws_ = false;
};

/// What each cube face of a light draws of its casters, once the first face that was drawn has tested them all and so
/// found which faces each lies outside of: most lie outside most faces, and the later faces walk only their own lists.
class FaceCasterLists {
public:
    /// A caster in a face's list: drawn there, or passed over for the change of entity that it brings.
    struct Entry {
        uint32_t place;  ///< In the light's casters.
        bool inside;     ///< Known to lie inside the face; otherwise known to lie outside it.
    };

    /// Another light begins, whose casters are untested.
    void Begin() { state_ = State::kUntested; }
    /// A face of the light was drawn; `tested` when each of its casters was tested against it.
    void FaceDrawn(bool tested) {
        if (tested && state_ == State::kUntested) state_ = State::kTested;
    }
    /// Whether the light's faces have their own lists, which are made here once its casters were tested.
    bool Ready(std::span<const LightCaster> casters, const LightCasterFaces& faces) {
        if (state_ == State::kTested) Build(casters, faces);
        return state_ == State::kListed;
    }
    std::span<const Entry> Of(int face) const {
        return {entries_.data() + static_cast<size_t>(face) * casters_, counts_[static_cast<size_t>(face)]};
    }

private:
    enum class State : uint8_t { kUntested, kTested, kListed };
    using FaceMask = CubeFaceSides::FaceMask;
    static constexpr FaceMask kEveryFace = (1u << kCubeFaces) - 1;

    void Build(std::span<const LightCaster> casters, const LightCasterFaces& faces);

    /// The faces that the light's `index`th caster is known to lie outside of, asked of each face in turn.
    template <size_t... Faces>
    static FaceMask FacesOutside(const LightCasterFaces& faces, int index, std::index_sequence<Faces...>) {
        return static_cast<FaceMask>(((FaceMask{faces.KnownOutside(index, Faces)} << Faces) | ...));
    }

    /// Each face's list takes `casters_` places, face after face; kept from light to light, so that it rarely grows.
    std::vector<Entry> entries_;
    size_t casters_ = 0;
    std::array<size_t, kCubeFaces> counts_{};
    State state_ = State::kUntested;
};

// The first face tested every caster, which found all the faces it lies outside of: one not known to lie outside a
// face lies inside it. A caster outside a face ends the casters of the entity before it there, when it brings another
// entity; one of the same entity as the caster before it changes nothing, and so is left out of the face's list.
void FaceCasterLists::Build(std::span<const LightCaster> casters, const LightCasterFaces& faces) {
    casters_ = casters.size();
    if (entries_.size() < casters_ * kCubeFaces) entries_.resize(casters_ * kCubeFaces);
    counts_.fill(0);
    int entityNumber = -1;
    for (size_t place = 0; place < casters_; ++place) {
        const LightCaster& caster = casters[place];
        const bool bringsEntity = caster.fields.entityNumber != std::exchange(entityNumber, caster.fields.entityNumber);
        const FaceMask outside = FacesOutside(faces, caster.index, std::make_index_sequence<kCubeFaces>{});
        for (auto listed = static_cast<FaceMask>(bringsEntity ? kEveryFace : outside ^ kEveryFace); listed != 0;
             listed &= static_cast<FaceMask>(listed - 1)) {
            const auto face = static_cast<size_t>(std::countr_zero(listed));
            entries_[face * casters_ + counts_[face]++] = {static_cast<uint32_t>(place), !((outside >> face) & 1)};
        }
    }
    state_ = State::kListed;
}

FaceCasterLists faceLists;

}  // namespace

void RB_ForgetWorldCasterMeshes() { lightMeshes.ForgetWorld(); }

void RB_BeginLightCasterView() { lightMeshes.BeginView(); }

std::span<const LightCaster> RB_BeginLightCasterFaces(const DynamicLight& light,
                                                      std::span<const ViewSetup, kCubeFaces> faces) {
    lightMeshes.Begin(light);
    lightFaces.Begin(faces, lightMeshes.Casters());
    faceLists.Begin();
    return lightMeshes.Casters();
}

int RB_DrawDlightShadowCasters(int face) {
    const double seconds = backEnd.scene.seconds;
    lightMeshes.Build(seconds);
    CasterDrawer drawer(seconds, face);
    const bool culls = !r_nocull->integer;
    const std::vector<LightCaster>& casters = lightMeshes.Casters();
    if (culls && faceLists.Ready(casters, lightFaces)) {
        for (const FaceCasterLists::Entry& listed : faceLists.Of(face)) {
            const LightCaster& caster = casters[listed.place];
            if (listed.inside) {
                drawer.AddInside(*caster.entry, caster.fields, lightMeshes.MeshOf(listed.place));
            } else {
                drawer.Pass(caster.fields.entityNumber);
            }
        }
        return drawer.Drawn();
    }
    // The light's first face tests every caster, for all six faces at once.
    for (size_t place = 0; place < casters.size(); ++place) {
        const LightCaster& caster = casters[place];
        drawer.Add(*caster.entry, caster.fields, caster.index, lightMeshes.MeshOf(place));
    }
    faceLists.FaceDrawn(culls);
    return drawer.Drawn();
}

int RB_DrawSunShadowCasters(std::span<const DrawSurface> surfaces, const SunCascade& cascade, double sceneSeconds) {
    int drawn = 0;
    int entityNumber = -1;
    for (const DrawSurface& entry : surfaces) {
        if (!R_IsShadowCaster(entry, CasterPass::kSun)) continue;
        const int number = R_SortKeyEntity(entry.key);
        if (number != entityNumber) {
            RB_EndSurface();
            tess.casterPass = false;
            RB_MakeEntityCurrent(number, sceneSeconds);
            entityNumber = number;
        }
        const refEntity* entity = backEnd.DrawsWorldEntity() ? nullptr : backEnd.entity;
        if (R_SurfaceOutsideSunCascade(*entry.surface, entity, backEnd.orientation, cascade)) continue;
        if (!tess.casterPass || tess.indexCount == 0) {
            RB_EndSurface();
            R_BeginTessSurface(*builtinShaders.missing, 0);
            tess.worldBufferAllowed = false;
            tess.casterPass = true;
        }
        RB_TessSurface(*entry.surface);
        ++drawn;
    }
    RB_EndSurface();
    tess.casterPass = false;
    shadowCaches.counters.sunCasters += drawn;
    return drawn;
}

void RB_DrawSunShadowReceivers(std::span<const DrawSurface> surfaces, const SunShadowPlan& sun, double sceneSeconds) {
    ShadowPassCounters& counters = shadowCaches.counters;
    for (size_t cascade = 0; cascade < sun.cascades.size(); ++cascade) {
        int entityNumber = -1;
        for (const DrawSurface& entry : surfaces) {
            if (entry.use != SurfaceUse::kDrawn || !R_IsShadowCaster(entry, CasterPass::kSun)) continue;
            const int number = R_SortKeyEntity(entry.key);
            if (number != entityNumber) {
                RB_EndSurface();
                tess.sunReceiverBatch = false;
                RB_MakeEntityCurrent(number, sceneSeconds);
                entityNumber = number;
            }
            const bool isWorld = number == kWorldEntityNumber;
            if (isWorld &&
                R_SurfaceOutsideSunCascade(*entry.surface, nullptr, backEnd.orientation, sun.cascades[cascade])) {
                continue;
            }
            if (!tess.sunReceiverBatch || tess.indexCount == 0) {
                RB_EndSurface();
                R_BeginTessSurface(*builtinShaders.white, 0);
                tess.worldBufferAllowed = false;
                tess.sunReceiverBatch = true;
                tess.sunReceiverCascade = static_cast<int>(cascade);
            }
            RB_TessSurface(*entry.surface);
            ++(isWorld ? counters.sunReceiversWorld : counters.sunReceiversEntities);
        }
        RB_EndSurface();
        tess.sunReceiverBatch = false;
    }
}

int RB_DrawSpotShadowCasters(std::span<const DrawSurface> surfaces, double sceneSeconds) {
    CasterDrawer drawer(sceneSeconds);
    for (const DrawSurface& entry : surfaces) {
        const SortKeyFields fields = R_UnpackSortKey(entry.key);
        if (R_IsShadowCaster(entry, fields, CasterPass::kLight)) drawer.Add(entry, fields, -1);
    }
    return drawer.Drawn();
}

/*
 * Shows the points of a race course, as models in the world and as icons over the view. Both
 * drawing functions put an entity through CG_ClassifyRaceMarker, which weighs its model against
 * the viewed player's run, so that model and icon agree. Nothing is stored between frames: a
 * change of the run shows at the next draw.
 */
#include <optional>

#include "game/client/entities/drawing.h"
#include "game/client/hud/item_presentation.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/markers.h"
#include "game/client/overlays/race.h"
#include "game/client/overlays/race_run.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr float kBaseDepth = 16;
constexpr float kIconHeight = 64;
constexpr int kMaxIcons = 32;
constexpr Color kStartColour = {0, 1, 0, 1};
/// In a marker's `generic1`.
constexpr int kMarkerWithoutBase = 0x1;

/// How a point of the course looks to the viewed player just now.
struct RaceMarker {
    ModelHandle model;
    ShaderHandle icon = 0;
    Color iconColour{};
    // Leaves out the point's model, but not the base beneath it.
    bool hidden = false;
};

RaceMarker NextCheckpointMarker(ModelHandle ownModel, bool finish) {
    const CGMedia& media = cgs.media;
    const bool racing = !CG_IsFreeSpectator();
    // A free spectator has no next checkpoint to reach, so it looks inactive and gets no icon. The
    // finish keeps its model for everyone.
    const ModelHandle model = finish   ? media.raceFinishModel
                              : racing ? media.raceCheckpointModel
                                       : media.raceInactiveModel;
    // The entity's own model stands in when the chosen one has no handle.
    RaceMarker marker = {.model = model ? model : ownModel,
                         .iconColour = finish ? kRedMarkerColour : kBlueMarkerColour};
    if (racing) marker.icon = finish ? media.raceFinishIcon : media.raceCheckpointIcon;
    return marker;
}

std::optional<RaceMarker> CG_ClassifyRaceMarker(const entityState& state) {
    const ModelHandle model = CG_GameModel(state.modelindex);
    // An entity without a model must leave here: its handle of 0 would equal that of any course
    // model that is not loaded.
    if (cgs.gameType != kGameRace || state.eType != ET_GENERAL || !model) return std::nullopt;
    const RaceRun& run = CG_RaceRun();
    const CGMedia& media = cgs.media;
    // Comes before the tests by model, since the next point may carry the inactive model and would
    // then be hidden during a run. A second model index marks the finish.
    if (state.number == run.nextCheckpoint) return NextCheckpointMarker(model, state.modelindex2 != 0);
    if (model == media.raceStartModel) {
        // The start calls for attention only while no checkpoint is due.
        const bool beckons = run.nextCheckpoint == kNoCheckpoint && !CG_IsFreeSpectator();
        return RaceMarker{.model = model, .icon = beckons ? media.raceStartIcon : 0, .iconColour = kStartColour};
    }
    if (model == media.raceInactiveModel || model == media.raceFinishModel) {
        // With 70 next and 71 following, point 72 is hidden during the run. Between runs these
        // points are all shown.
        return RaceMarker{.model = model, .hidden = run.running && state.number != run.followingCheckpoint};
    }
    if (model == media.raceCheckpointModel) return RaceMarker{.model = model};
    return std::nullopt;
}

/// Chosen by the point's own model, which the server gives it, and not by the one that shows the run.
SkinHandle BaseSkinUnder(ModelHandle pointModel) {
    if (pointModel == cgs.media.raceFinishModel) return cgs.media.raceBaseRedSkin;
    // Blue is for those who race; a free spectator sees the neutral skin.
    const bool due = pointModel == cgs.media.raceCheckpointModel && !CG_IsFreeSpectator();
    return due ? cgs.media.raceBaseBlueSkin : cgs.media.raceBaseNeutralSkin;
}

}  // namespace

bool CG_DrawRaceMarkerEntity(const ClientEntity& entity) {
    const entityState& state = entity.current;
    const std::optional<RaceMarker> marker = CG_ClassifyRaceMarker(state);
    if (!marker) return false;
    // Drawn ahead of the test for `hidden`, so a hidden point still leaves its base on the ground.
    if (!(state.generic1 & kMarkerWithoutBase) && cgs.media.raceBaseModel) {
        refEntity base = CG_ModelAt(cgs.media.raceBaseModel, entity.drawOrigin - kVecUp * kBaseDepth, kIdentityAxis);
        base.customSkin = BaseSkinUnder(CG_GameModel(state.modelindex));
        CG_SysAddEntity(base);
    }
    // Still true, or the caller would go on to draw the entity itself.
    if (marker->hidden) return true;

    const int effects = cg_itemFx.integer;
    refEntity render = CG_ModelAt(marker->model, entity.drawOrigin + kVecUp * CG_ItemBobOffset(effects, cg.time),
                                  effects & kItemEffectSpin ? cg.fastSpinAxis : cg.slowSpinAxis);
    // Equal frames leave the renderer nothing to blend between.
    render.frame = render.oldFrame = state.frame;
    if (state.number == CG_ViewedClient()) render.renderfx = kRenderMirrorsOnly;
    CG_SysAddEntity(render);
    return true;
}

void CG_DrawRaceIcons() {
    if (cgs.gameType != kGameRace || !cg.snap) return;
    int drawn = 0;
    for (const entityState& state : CG_EntitiesOf(*cg.snap)) {
        const std::optional<RaceMarker> marker = CG_ClassifyRaceMarker(state);
        if (!marker || !marker->icon) continue;
        CG_DrawMarker(clientEntities[state.number].drawOrigin + kVecUp * kIconHeight, CG_MarkerSizes(1),
                      marker->iconColour, marker->icon);
        // Counts icons drawn, not entities looked at, so points without an icon take no place.
        if (++drawn == kMaxIcons) return;
    }
}

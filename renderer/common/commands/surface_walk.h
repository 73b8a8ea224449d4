#pragma once

#include "renderer/common/scene/draw_surface.h"

struct DrawViewCommand;
struct DynamicLight;

/// Makes the command's view the back end's: its scene, view and shadow plan. What was blended for the view before
/// is forgotten, since each view poses its models anew.
void RB_TakeView(const DrawViewCommand& command);

/// Makes an entity of the back end's scene current for its view: its orientation, and its clock as it runs from
/// `sceneSeconds`. The model-view matrix is loaded.
void RB_MakeEntityCurrent(int entityNumber, double sceneSeconds);

/// Turns sorted surfaces into batches, and follows them from entity to entity.
class SurfaceWalk {
public:
    /// With a light, that one is kept in each entity's space in place of the scene's projected lights.
    explicit SurfaceWalk(DynamicLight* light = nullptr);

    /// Whether the surface has the key of the one before, and so only needs tessellating.
    bool Continues(const DrawSurface& entry) const { return hasKey_ && entry.key == key_; }
    bool NeedsNewBatch(const DrawSurface& entry, const SortKeyFields& fields) const;
    /// Adds the surface to the open batch, as its entity's.
    void Add(const DrawSurface& entry, const SortKeyFields& fields);

    /// Draws the open batch, and returns to the world, the scene's time and the whole depth range. Other drawing may
    /// follow, after which the walk can go on with a new batch.
    void Suspend();

private:
    void ChangeEntity(int entityNumber);
    void SetDepthHack(bool depthHack, bool crosshair);

    DynamicLight* light_;
    double sceneSeconds_;
    bool hasKey_ = false;
    uint32_t key_ = 0;
    bool depthHack_ = false;
    bool crosshair_ = false;
};

/// Which of the surfaces a light shines on a pass takes; the filter sees only the sort key, so that surfaces of one
/// batch are taken or left together.
using LitSurfaceFilter = bool (*)(const DrawSurface& surface);

/// Draws the surfaces that a light shines on: all of them, or those that `filter` takes.
void RB_DrawLightSurfaces(DynamicLight& light, LitSurfaceFilter filter = nullptr);

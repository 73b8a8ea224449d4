/*
 * Draws a 3D model inside a menu item's rectangle, as a small scene of its own without the world.
 * ModelItem_Draw advances the angle, places the model so that its height fits the view, and passes
 * both to the host's scene callbacks.
 */
#include "game/menu/controls/model_view.h"

#include "base/math/axis.h"
#include "game/menu/host.h"
#include "game/menu/paint/colours.h"

namespace {

constexpr int kFullTurn = 360;
/// The tangent of the angle that half of the model's height takes up.
constexpr float kHalfHeightPerDistance = 0.268f;

// The view lies one unit inside the item's rectangle and is converted to pixels. The bias shifts
// only x, since it is the margin left of the virtual screen.
SceneDef ViewOf(const MenuRect& rect, const ModelData& model) {
    const float width = (rect.w - 2) * menuHost->xScale;
    const float height = (rect.h - 2) * menuHost->yScale;
    return {.x = B_FloatToInt((rect.x + 1) * menuHost->xScale + menuHost->bias),
            .y = B_FloatToInt((rect.y + 1) * menuHost->yScale),
            .width = B_FloatToInt(width),
            .height = B_FloatToInt(height),
            .fovX = model.fovX != 0 ? model.fovX : width,
            .fovY = model.fovY != 0 ? model.fovY : height,
            .viewAxis = kIdentityAxis,
            .time = menuHost->realTime,
            .flags = RDF_NOWORLDMODEL};
}

Vec3 CentredBeforeView(ModelHandle model) {
    Vec3 mins{}, maxs{};
    menuHost->modelBounds(model, mins, maxs);
    // For a model from -24 to 29.6 in height, half the height is 26.8, so it stands 26.8 / 0.268 =
    // 100 units away, lowered by 2.8 to bring its middle level with the eye.
    return {(maxs.z - mins.z) / 2 / kHalfHeightPerDistance, (mins.y + maxs.y) / 2, -(mins.z + maxs.z) / 2};
}

}  // namespace

void ModelItem_Draw(MenuItem& item) {
    ModelData* model = item.Data<ModelData>();
    if (!model) return;
    // An interval of 0 keeps the model still. Otherwise each step turns it by one degree, and 359
    // is followed by 0.
    if (model->rotationInterval && Window_TakeStep(item, model->rotationInterval)) {
        model->angle = (model->angle + 1) % kFullTurn;
    }

    refEntity entity{.renderfx = kRenderNoShadow | kRenderLightingOrigin, .model = item.asset};
    entity.origin = entity.oldOrigin = entity.lightingOrigin = CentredBeforeView(item.asset);
    entity.axis = B_AxisFromAngles({0, static_cast<float>(model->angle), 0});
    const SceneDef view = ViewOf(item.rect, *model);
    // Clearing comes first, so that entities added earlier do not show up in this view.
    menuHost->clearScene();
    menuHost->addRefEntity(entity);
    menuHost->renderScene(&view);
}

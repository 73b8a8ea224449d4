/*
 * Offers the input under three model file names, queries the tag and bounds of the model that
 * registers, and renders a scene with it. The surfaces queued by that scene are then tessellated
 * and measured one by one.
 */
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/models/model.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"
#include "tests/support/renderer_assets/asset_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static AssetRig rig;
    // With culling on, a model out of view could queue no surfaces for the loop at the end.
    rig.SetCvar("r_nocull", "1");
    for (const char* name : {"m.iqm", "m.mdr", "m.md3"}) rig.AddFile(name, ByteSpan(data, size));
    rig.Restart();
    const ModelHandle model = RE_RegisterModel("m");
    if (!model) return 0;

    TagOrientation tag;
    Bounds bounds;
    RE_GetModelTag(&tag, model, 0, 1, 0.5f, "tag_hand");
    RE_GetModelBounds(model, &bounds.mins, &bounds.maxs);

    // Frame 1 with a backLerp of 0.5 calls for a blend of two frames, not a copy of one.
    const refEntity entity = {
        .model = model, .axis = kIdentityAxis, .origin = {99, 0, 0}, .frame = 1, .backLerp = 0.5f};
    const SceneDef scene = {
        .width = 64, .height = 64, .fovX = 90, .fovY = 90, .viewAxis = kIdentityAxis, .flags = RDF_NOWORLDMODEL};
    RE_AddRefEntityToScene(&entity, false);
    R_RenderScene(&scene);
    // RB_TessSurface takes only the surface, so the current entity has to be set here by hand.
    backEnd.entity = &frameData.entities.From(0)[0];
    for (const DrawSurface& queued : frameData.drawSurfaces.From(0)) {
        R_BeginTessSurface(*builtinShaders.missing, 0);
        tess.needsNormals = true;
        RB_TessSurface(*queued.surface);
        R_ModelSurfaceBounds(*queued.surface, entity, bounds);
    }
    return 0;
}

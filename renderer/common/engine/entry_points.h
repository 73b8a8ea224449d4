#pragma once

#include "renderer/common/backend.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/scratch_images.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/ad_cells.h"
#include "renderer/common/world/decals.h"
#include "renderer/common/world/visibility.h"
#include "renderer/common/world/world.h"

// What every renderer module answers the same way. A module's entry point starts from this table and fills in what
// only it can answer: its life cycle, and where its back end differs.

/// Starts the renderer for a level: the back end's R_Init, and the front end's state.
void RE_StartRegistration(GlConfig* config);
/// How every back end's R_Init begins: the wave, fog and noise tables, the cvars and commands, and the frame's lists.
void R_InitFrontEndState();

/// The front end's entry points; those of the module's life cycle are null.
constexpr RefExport R_FrontEndEntryPoints() {
    return {
        .RE_StartRegistration = RE_StartRegistration,
        .RE_RegisterModel = RE_RegisterModel,
        .RE_RegisterSkin = RE_RegisterSkin,
        .RE_GetShaderHandle = RE_GetShaderHandle,
        .RE_GetShaderHandleNoMips = RE_GetShaderHandleNoMips,
        .RE_LoadWorldMap = RE_LoadWorldMap,
        .RE_SetWorldVisibility = RE_SetWorldVisibility,
        .RE_FinishRegistration = [] {},
        .RE_ResetScene = RE_ResetScene,
        .RE_AddRefEntityToScene = RE_AddRefEntityToScene,
        .RE_AddPolyToScene = RE_AddPolyToScene,
        .RE_SampleLightAtPoint = RE_SampleLightAtPoint,
        .RE_AddDynamicLight = RE_AddDynamicLight,
        .RE_AddAdditiveDynamicLight = RE_AddAdditiveDynamicLight,
        .RE_AddLinearLight = RE_AddLinearLight,
        .RE_AddLiquidRipple = RE_AddLiquidRipple,
        .RE_SetUnderwaterState = RE_SetUnderwaterState,
        .R_RenderScene = R_RenderScene,
        .RE_RefreshAdCells = RE_RefreshAdCells,
        .RE_SetDrawColor = RE_SetDrawColor,
        .RE_DrawStretchedPic = RE_DrawStretchedPic,
        .Draw_StretchRaw = Draw_StretchRaw,
        .RE_UploadCinematic = RE_UploadCinematic,
        .RE_UploadWebUIImage = RE_UploadWebUIImage,
        .RE_BeginFrame = RE_BeginFrame,
        .RE_FinishFrame = RE_FinishFrame,
        .RE_ClipDecalFragments = RE_ClipDecalFragments,
        .RE_GetModelTag = RE_GetModelTag,
        .RE_GetModelBounds = RE_GetModelBounds,
        .RE_RegisterFont = RE_RegisterFont,
        .RE_DrawTTFText = RE_DrawTTFText,
        .RE_MeasureTTFText = RE_MeasureTTFText,
        .RE_GetTTFMetrics = RE_GetTTFMetrics,
        .RE_GetTTFStatus = RE_GetTTFStatus,
        .RE_RemapShader = RE_RemapShader,
        .RE_ReadEntityToken = RE_ReadEntityToken,
        .RE_PointInVisibleSet = RE_PointInVisibleSet,
        .RE_CaptureVideoFrame = RE_CaptureVideoFrame,
        .RE_SkipBackEndThisFrame = RE_SkipBackEndThisFrame,
        .RE_FinishBloom = RE_FinishBloom,
        .RE_SetMenuBlur = RE_SetMenuBlur,
        .RE_UpdateGammaTables = RE_UpdateGammaTables,
        .RE_GetGLConfig = []() -> const GlConfig* { return &display.config; },
        .RE_SetGameViewActive = [](bool active) { renderer.gameViewActive = active; },
        .RE_RegisterImageShader = RE_RegisterImageShader,
        .RE_WorldPointToClip = RE_WorldPointToClip,
        .RE_ClipToScreen = RE_ClipToScreen,
    };
}

/// What GetRefAPI answers: the module's table when the engine speaks its version.
const RefExport* R_AnswerRefAPI(int version, const RefImport& table, const RefExport& entryPoints);

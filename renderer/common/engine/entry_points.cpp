/*
 * Answers the engine's request for the module's table, and brings the renderer up for a level.
 */
#include "renderer/common/engine/entry_points.h"

#include "renderer/common/images/fog_curve.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/settings/registration.h"
#include "renderer/common/tessellator/waves.h"

const RefExport* R_AnswerRefAPI(int version, const RefImport& table, const RefExport& entryPoints) {
    // Attached before the version is checked, so this happens even when the answer is null.
    R_AttachEngine(table);
    if (version == REF_API_VERSION) return &entryPoints;
    R_Print("Mismatched REF_API_VERSION: expected %i, got %i\n", REF_API_VERSION, version);
    return nullptr;
}

void RE_StartRegistration(GlConfig* config) {
    R_Init();
    *config = display.config;
    R_ForgetViewCluster();
    R_ResetFlareList();
    RE_ResetScene();
    // Set last: until then Queue gives null, and RE_BeginFrame returns at once.
    renderer.registered = true;
}

void R_InitFrontEndState() {
    R_InitWaveTables();
    R_InitHalfPowerTable();
    R_InitNoiseTables();
    R_RegisterCvarsAndCommands();
    R_AllocFrameData();
    R_ResetFrameLists();
}

#include "renderer/common/engine/entry_points.h"

const RefExport* R_AnswerRefAPI(int version, const RefImport& table, const RefExport& entryPoints) {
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
    renderer.registered = true;
}

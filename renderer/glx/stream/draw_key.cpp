/*
 * Has the material code judge a stage for the stream's tier, then lets the stream's key gates
 * decide from that verdict, the stage's flags and its modifier counts.
 */
#include "renderer/glx/materials/component.h"
#include "renderer/glx/stream/gates.h"

bool GLX_StreamAcceptDrawKey(const GLxStageDescription& stage) {
    const GLxMaterialVerdict verdict = GLX_MaterialJudgeStage(stage, glxStream.tier);
    return GLX_StreamEvaluateDrawKey({.stageFlags = stage.flags,
                                      .texMods = stage.modifierCounts,
                                      .reasons = verdict.reasons,
                                      .keyBuilt = verdict.built});
}

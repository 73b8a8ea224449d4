/*
 * Keeps one model, chosen on the console, and adds it to the scene in each frame. A plain test
 * model stays where the command put it, while a test gun is moved with the view. The entity lives
 * here between frames, and a model handle of 0 means that there is nothing to show.
 */
#include "game/client/view/test_model.h"

#include <algorithm>

#include "base/math/angles.h"
#include "base/text/numbers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr float kDistanceFromView = 100;

refEntity testEntity;
char testModelPath[kMaxGamePath];

void Step(int32_t& number, int change, const char* name) {
    // Stops at 0 but has no upper limit, as the model's count of frames or skins is not consulted.
    number = std::max(number + change, 0);
    CG_ConsolePrintf("%s %i\n", name, number);
}

}  // namespace

void CG_ClearTestModel() {
    testEntity = {};
    cg.testGun = false;
}

void CG_TestModelCommand() {
    // Clearing first means that the command without a model name just removes the current one.
    CG_ClearTestModel();
    if (CG_SysArgumentCount() < 2) return;
    CG_SysArgumentInto(1, testModelPath);
    testEntity.model = CG_SysRegisterModel(testModelPath);
    if (!testEntity.model) return CG_ConsolePrintf("Can't register model '%s'.\n", testModelPath);
    // The count includes the command's own name. With frame 1 and the old frame still 0 from the
    // clearing, the third argument sets the blend between the two.
    if (CG_SysArgumentCount() == 3) {
        testEntity.backLerp = B_TextToFloat(CG_CmdArg(2));
        testEntity.frame = 1;
    }
    testEntity.origin = cg.scene.viewOrigin + cg.scene.viewAxis[kAxisForward] * kDistanceFromView;
    // Half a turn from the view's yaw makes the model face the camera; pitch and roll stay 0 to
    // keep it upright.
    testEntity.axis = B_AxisFromAngles({0, cg.viewAngles[kYaw] + 180, 0});
}

void CG_TestGunCommand() {
    CG_TestModelCommand();
    // Must follow CG_TestModelCommand, which resets the flag.
    cg.testGun = true;
    testEntity.renderfx = kRenderMinimumLight | kRenderOwnViewOnly | kRenderDepthHack;
}

void CG_TestModelNextFrame() { Step(testEntity.frame, 1, "frame"); }
void CG_TestModelPreviousFrame() { Step(testEntity.frame, -1, "frame"); }
void CG_TestModelNextSkin() { Step(testEntity.skinNumber, 1, "skin"); }
void CG_TestModelPreviousSkin() { Step(testEntity.skinNumber, -1, "skin"); }

void CG_AddTestModel() {
    if (!testEntity.model) return;
    // Looked up by its path again in each frame. A failure leaves 0 in the entity, so the message
    // appears once and later frames return above.
    testEntity.model = CG_SysRegisterModel(testModelPath);
    if (!testEntity.model) return CG_SysPrintText("Can't register model\n");
    if (cg.testGun) {
        testEntity.axis = cg.scene.viewAxis;
        testEntity.origin =
            cg.scene.viewOrigin + B_VecFromLocal({cg_gunX.value, cg_gunY.value, cg_gunZ.value}, cg.scene.viewAxis);
    }
    CG_SysAddEntity(testEntity);
}

#include "base/text/text.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

/// A model whose name starts so is drawn at its own size.
constexpr std::string_view kUnscaledModelPrefix = "bulk";
/// The height that a model is brought to, before the server's own factor, and what the tags leave out.
constexpr float kStandardHeight = 56;
constexpr float kFeetToOrigin = 24;

float TagHeight(ModelHandle model, int frame, const char* tag) {
    TagOrientation orientation = {};
    CG_SysInterpolateTag(orientation, model, frame, frame, 1, tag);
    return orientation.origin.z;
}

float MeasuredScale(const ClientInfo& client) {
    const float headTop = CG_SysModelBounds(client.headModelHandle).maxs.z;
    const float torsoTag = TagHeight(client.legsModelHandle, client.animations[kLegsIdle].firstFrame, "tag_torso");
    const float headTag = TagHeight(client.torsoModelHandle, client.animations[kTorsoStand].firstFrame, "tag_head");
    const float height = headTop + headTag + torsoTag + kFeetToOrigin;
    return height > 0 ? kStandardHeight / height * cgs.playerModelScale : 0;
}

}  // namespace

void CG_ComputeModelScale(ClientInfo& client, const char* modelName) {
    const bool unscaled = B_HasPrefix(B_TextOrEmpty(modelName), kUnscaledModelPrefix);
    client.modelScale = unscaled ? 1 : MeasuredScale(client);
}

void CG_UpdateModelScales() {
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        ClientInfo& client = cgs.clients[clientNum];
        if (client.valid) CG_ComputeModelScale(client, client.chosenModel);
    }
}

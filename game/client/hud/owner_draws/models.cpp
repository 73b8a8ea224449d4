/*
 * Draws small models and pictures in rectangles given in virtual screen units, for the HUD's
 * icons. Flags and heads choose between a 3D model and a flat picture from cg_draw3dIcons and
 * cg_drawIcons. A model is placed in front of a fixed camera from its own bounds and then rendered
 * by RenderModel as a little scene of its own. The flat helpers convert the rectangle and draw
 * directly, and tinting goes through the engine's current draw colour, which is reset after use.
 */
#include "base/math/axis.h"
#include "base/math/trig.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

constexpr float kIconFov = 30;
/// How far the camera stands back for the model to fill the rectangle: the tangent of half the field of view.
constexpr float kIconFovTangent = 0.268f;
constexpr float kHeadDistance = 0.7f;
/// The flag turns to and fro once in this many ms, over this many degrees either way.
constexpr int kFlagSwingWrap = 5730265;
constexpr float kFlagSwingPeriod = 2000;
constexpr float kFlagSwing = 60;

bool ShowsIcons() { return cg_drawIcons.integer != 0; }
bool Shows3dIcons() { return cg_draw3dIcons.integer != 0; }

// The camera stays at the scene's origin with the identity axes, so the entity's origin decides
// how far off and how high the model appears.
void RenderModel(float x, float y, float w, float h, const refEntity& entity) {
    // Converts its own copies of the rectangle in place; the scene below needs screen pixels, not
    // virtual units.
    CG_VirtualToScreen(x, y, w, h);
    SceneDef scene = {};
    scene.x = static_cast<int>(x);
    scene.y = static_cast<int>(y);
    scene.width = static_cast<int>(w);
    scene.height = static_cast<int>(h);
    scene.fovX = scene.fovY = kIconFov;
    scene.viewAxis = kIdentityAxis;
    scene.time = cg.time;
    // Tells the renderer that no world is behind the model, so that just the entity is drawn.
    scene.flags = RDF_NOWORLDMODEL;
    // Clearing comes first so that entities left from an earlier scene do not appear in the icon.
    CG_SysClearScene();
    CG_SysAddEntity(entity);
    CG_SysRenderView(&scene);
}

ModelHandle FlagModel(int team) {
    if (team == kTeamRed) return cgs.media.redFlagModel;
    if (team == kTeamBlue) return cgs.media.blueFlagModel;
    return cgs.media.neutralFlagModel;
}

constexpr int FlagPowerup(int team) {
    return team == kTeamRed ? kPowerupRedFlag : team == kTeamBlue ? kPowerupBlueFlag : kPowerupNeutralFlag;
}

}  // namespace

void CG_Draw3DModel(float x, float y, float w, float h, ModelHandle model, SkinHandle skin, Vec3 origin, Vec3 angles,
                    ByteColor shaderColour) {
    // Both settings must be on; with 3D icons on but icons off nothing is drawn.
    if (!Shows3dIcons() || !ShowsIcons()) return;
    refEntity entity = {};
    entity.reType = kRefModel;
    entity.model = model;
    entity.customSkin = skin;
    entity.origin = origin;
    entity.axis = B_AxisFromAngles(angles);
    entity.renderfx = kRenderNoShadow;
    entity.shaderColor = shaderColour;
    RenderModel(x, y, w, h, entity);
}

void CG_DrawFlagIcon(float x, float y, float w, float h, int team, bool force2D) {
    // Free stands for the neutral flag here; other teams that are neither red nor blue have no
    // flag to show.
    if (team != kTeamFree && !IsRedOrBlue(team)) return;
    if (force2D || !Shows3dIcons()) {
        if (!ShowsIcons()) return;
        const ItemRecord* item = BG_ItemForPowerupNum(FlagPowerup(team));
        if (!item) return;
        // The icon is read from itemInfos right after, so the item's visuals must be registered by
        // then.
        CG_RegisterItemVisuals(BG_ItemIndex(*item));
        CG_DrawPicVirtual(x, y, w, h, itemInfos[BG_ItemIndex(*item)].icon);
        return;
    }
    // The sine takes radians, so one cycle lasts 2000 times two pi, about 12566 ms. The wrap is
    // 456 such cycles, which keeps the float small without a visible jump when the clock passes
    // it.
    const float yaw = kFlagSwing * B_Sin(static_cast<float>(cg.time % kFlagSwingWrap) / kFlagSwingPeriod);
    // The red flag is measured whatever the team, so the three flags share one distance and
    // position.
    const Bounds bounds = CG_SysModelBounds(cgs.media.redFlagModel);
    // Half the height over the tangent of half the view angle is the distance at which the model
    // fills the view: 40 units high gives 20 / 0.268, about 75. The last component brings its
    // middle to eye level.
    const Vec3 origin = {(bounds.maxs.z - bounds.mins.z) / 2 / kIconFovTangent, (bounds.mins.y + bounds.maxs.y) / 2,
                         -(bounds.mins.z + bounds.maxs.z) / 2};
    CG_Draw3DModel(x, y, w, h, FlagModel(team), 0, origin, {0, yaw, 0});
}

void CG_DrawHead(float x, float y, float w, float h, int clientNum, Vec3 angles, const Color* colour) {
    const ClientInfo* client = CG_ValidClient(clientNum);
    if (!client) return;
    if (Shows3dIcons()) {
        // A client without a head model shows nothing in 3D mode; the flat icon is not used
        // instead.
        if (!client->headModelHandle) return;
        const Bounds bounds = CG_SysModelBounds(client->headModelHandle);
        // The factor of 0.7 brings the head closer than a full fit: 20 units high gives about 52
        // instead of 75 / 2, roughly 37, scaled from the distance rule without the halving.
        const Vec3 origin = Vec3{(bounds.maxs.z - bounds.mins.z) * kHeadDistance / kIconFovTangent,
                                 (bounds.mins.y + bounds.maxs.y) / 2, -(bounds.mins.z + bounds.maxs.z) / 2} +
                            client->headOffset;
        // A colour from the caller takes the place of the client's own head colour.
        const Vec3 rgb = colour ? colour->Rgb() : client->headColour;
        const ByteColor tint = ToByteColor(Color::FromRgb(rgb, 1));
        if (!ShowsIcons()) return;
        refEntity entity = {};
        entity.reType = kRefModel;
        entity.model = client->headModelHandle;
        entity.customSkin = client->headSkinHandle;
        entity.origin = origin;
        entity.axis = B_AxisFromAngles(angles);
        entity.renderfx = kRenderNoShadow;
        entity.shaderColor = tint;
        RenderModel(x, y, w, h, entity);
    } else if (ShowsIcons()) {
        CG_DrawPicVirtual(x, y, w, h, client->iconHandle);
    }
    if (client->deferred) CG_DrawPicVirtual(x, y, w, h, cgs.media.deferIcon);
}

void CG_DrawTeamBackground(float x, float y, float w, float h, float alpha, int team) {
    if (!IsRedOrBlue(team)) return;
    const Color colour = team == kTeamRed ? Color{1, 0, 0, alpha} : Color{0, 0.1f, 1, alpha};
    CG_DrawColouredIcon(x, y, w, h, colour, cgs.media.colorBar);
}

void CG_DrawScaledPic(float x, float y, float w, float h, float scale, float s0, float t0, float s1, float t1,
                      ShaderHandle shader) {
    // The size is scaled before the conversion to pixels, so the picture grows from its top left
    // corner, which stays put.
    w *= scale;
    h *= scale;
    CG_VirtualToScreen(x, y, w, h);
    CG_SysDrawPicture(x, y, w, h, s0, t0, s1, t1, shader);
}

void CG_DrawColouredIcon(float x, float y, float w, float h, const Color& colour, ShaderHandle shader) {
    CG_SysSetDrawColour(&colour);
    CG_DrawPicVirtual(x, y, w, h, shader);
    // The draw colour is engine state that outlives this call; without the reset later pictures
    // would be tinted too.
    CG_SysSetDrawColour(nullptr);
}
